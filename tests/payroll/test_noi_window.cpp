// The NOI and version-2.5 windows, offscreen: modes and tabs, the settings
// shown on opening, the export tab driving the computation, and the import
// tabs after a connection test (kept as screenshots when
// TARVEX_SCREENSHOT_DIR is set).
#include "core/ui/window_factory.h"
#include "payroll/ui/importar25_window.h"
#include "payroll/ui/noi_window.h"
#include "platform/grid/gridview.h"
#include "tests/payroll/noi_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeView>
#include <QStyle>
#include <QHeaderView>
#include <QValidator>

using namespace tarvex;
using namespace tarvex::payroll;

namespace {

// Tabs of the other mode are hidden, not removed, so they keep their index and count() includes
// them. An index passed to setCurrentIndex therefore counts hidden tabs too and is not a position
// in the list returned here.
QStringList pestanasVisibles(QTabWidget* t)
{
    QStringList l;
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            l << t->tabText(i);
    return l;
}

// Two employees with a day ten days ago (the second with overtime), and the
// NOI window opened on that company.
std::unique_ptr<QWidget> ventanaConDosEmpleados(test::EmpresaPrueba& e, QDate* dia)
{
    *dia = QDate::currentDate().addDays(-10);
    // The data is chosen so that the two export lists differ in length: both employees appear in
    // the list of absences, and only the second in the one of overtime. A test can tell from the
    // row count which list is shown.
    e.empleado(1, QStringLiteral("ANA"), QStringLiteral("R-1"));
    e.empleado(2, QStringLiteral("BETO"));
    e.asistencia(1, *dia, 0, false, false);
    e.asistencia(2, *dia, 0, true, false, 95);
    // The window is made by name through the factory, as the program's menus would not be
    // available here. It gets no parent, so the returned pointer is its only owner.
    return std::unique_ptr<QWidget>(core::windowFactory(QStringLiteral("TfraNOI"))(**e.fx, nullptr));
}

// Without the variable this returns before showing anything, and the window stays hidden. With it,
// the events are processed after show() so that the layout is finished before the picture is
// taken; the window then remains visible for the rest of the test.
void captura(QWidget* w, const char* nombre)
{
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(QLatin1String(nombre)));
}

TEST(NoiVentana, ModesTabsAndTheExportTab)
{
    test::EmpresaPrueba e(QStringLiteral("ventana"));
    QFile ini(QDir(e.fx->folder).filePath(QStringLiteral("Tarvex.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The file must exist before the window is built, because the settings are read on opening.
    // The empty user becomes sysdba and the port "30a0" becomes 3050, while the empty password
    // stays empty.
    ini.write("[FirebirdNOI]\r\nServer=srv-nomina\r\nUserName=\r\nPassword=\r\nPort=30a0\r\n");
    ini.close();
    QDate l;
    std::unique_ptr<QWidget> w = ventanaConDosEmpleados(e, &l);
    auto* v = qobject_cast<TfraNOI*>(w.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("NOI"));
    EXPECT_EQ(pestanasVisibles(v->pcPaginas), (QStringList{QStringLiteral("Empleados"), QStringLiteral("Exportar Incidencias")}));
    // isVisibleTo asks whether the label would show if the window did. isVisible would be false
    // for each widget here, as the window itself has not been shown.
    EXPECT_FALSE(v->lblDBConexion->isVisibleTo(v));
    EXPECT_EQ(v->conexion.edServer->text(), QStringLiteral("srv-nomina"));
    EXPECT_EQ(v->conexion.edUserName->text(), QStringLiteral("sysdba"));
    EXPECT_EQ(v->conexion.edPassword->text(), QString());
    EXPECT_EQ(v->conexion.edPort->text(), QStringLiteral("3050"));
    EXPECT_EQ(v->dtFechaINI->date(), e.fx->clock.today());
    // The password shows while a mouse button is held on its box.
    QLineEdit* pw = v->conexion.edPassword;
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    // sendEvent delivers the press and the release at once, without an event loop. The release
    // carries NoButton as its state, as a real one does when the last button goes up.
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pw, &pulsa);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pw, &suelta);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v->gcRegistros->model().sourceRowCount(), 0);

    v->btnRefreshClick();
    EXPECT_EQ(v->gcRegistros->model().sourceRowCount(), 2);
    EXPECT_EQ(v->gcRegistros->model().value(0, QStringLiteral("Sexo")).toString(), QStringLiteral("Masculino"));

    // Both ends of the range are set to the day with data; the window opens on today's date, and
    // the attendance is ten days old.
    v->dtFechaINI->setDate(l);
    v->dtFechaFIN->setDate(l);
    v->btnCalcularClick();
    EXPECT_EQ(v->gcGridCalcula->model().sourceRowCount(), 2);   // a Falta and a Sin Salida
    EXPECT_EQ(v->gcGridCalcula->model().columns().first().caption, QStringLiteral("Clave Trabajador"));
    v->cbTipoExportacion->setCurrentIndex(1);                   // the change recomputes
    EXPECT_EQ(v->noi().lista(), Noi::Lista::Extras);
    EXPECT_EQ(v->gcGridCalcula->model().sourceRowCount(), 1);
    EXPECT_EQ(v->gcGridCalcula->model().value(0, QStringLiteral("Referencia")).toString(), QStringLiteral("2"));
    // The number boxes take digits only; one left empty is refused with a
    // message and the list stays as it was computed.
    for (QLineEdit* caja : {v->edAusentismo, v->edDiasPorSemana, v->edHorasPorDia, v->conexion.edPort}) {
        // The validator is asked directly because setText does not apply it, so writing "xy" into
        // the box from code would prove nothing. validate() takes its text and position by
        // reference, hence the two variables.
        ASSERT_NE(caja->validator(), nullptr) << caja->objectName().toStdString();
        QString texto = QStringLiteral("xy");
        int pos = 0;
        EXPECT_EQ(caja->validator()->validate(texto, pos), QValidator::Invalid) << caja->objectName().toStdString();
        texto = QStringLiteral("12");
        EXPECT_EQ(caja->validator()->validate(texto, pos), QValidator::Acceptable) << caja->objectName().toStdString();
    }
    e.fx->boxes.messages.clear();
    v->edDiasPorSemana->clear();
    v->btnCalcularClick();
    EXPECT_EQ(e.fx->boxes.texts(), QStringList{QStringLiteral("Escriba un número entero en \"Días por semana\"")});
    // The one row is the overtime list computed before: the refusal comes before the grid is
    // touched.
    EXPECT_EQ(v->gcGridCalcula->model().sourceRowCount(), 1);
    v->edDiasPorSemana->setText(QStringLiteral("3"));
    v->resize(1240, 600);
    v->pcPaginas->setCurrentIndex(1);
    captura(v, "noi-exportaciones.png");

    v->cbExportaImporta->setCurrentIndex(1);
    EXPECT_EQ(pestanasVisibles(v->pcPaginas),
              (QStringList{QStringLiteral("Base de Datos NOI"), QStringLiteral("Importar Faltas"),
                           QStringLiteral("Importar Empleados"), QStringLiteral("Importar Departamentos"),
                           QStringLiteral("Importar Puestos")}));
    // The current tab was the export one, which this mode hides, so the window has to move to a
    // tab that is visible.
    EXPECT_EQ(v->pcPaginas->tabText(v->pcPaginas->currentIndex()), QStringLiteral("Base de Datos NOI"));
    EXPECT_TRUE(v->lblDBConexion->isVisibleTo(v));

    // A connection test to a NOI database fills the table combos; the refresh button opens one.
    QString path;
    {
        // The session lives only in this block and is closed at its end, before the window
        // connects to the same file.
        auto n = test::baseExterna(QStringLiteral("noi-ventana"), &path);
        test::ejecuta(*n, QStringLiteral("CREATE TABLE DEPTOS01 (CLAVE VARCHAR(5), NOMBRE VARCHAR(60), CUENTA_COI VARCHAR(30))"));
        test::ejecuta(*n, QStringLiteral("INSERT INTO DEPTOS01 VALUES ('3', 'VENTAS', '1-100')"));
    }
    v->conexion.edServer->setText(QStringLiteral("embebido"));
    v->conexion.edUserName->setText(QStringLiteral("SYSDBA"));
    v->conexion.edDataBase->setText(path);
    ASSERT_TRUE(v->btnProbarConexionClick());
    captura(v, "noi-conexion.png");
    EXPECT_EQ(v->lblDBConexion->text(), QStringLiteral("Conectado a ") + path);
    auto& deptos = v->importaciones[size_t(ImportacionNoi::Departamentos)];
    // The first table found is selected without the user choosing it. The database has no absence
    // table, so that combo must be empty.
    EXPECT_EQ(deptos.cbTablas->currentText(), QStringLiteral("DEPTOS01"));
    EXPECT_EQ(v->importaciones[size_t(ImportacionNoi::Faltas)].cbTablas->count(), 0);
    // The refresh comes before the import because it opens the table, and the import works on the
    // opened rows.
    v->refrescaTabla(ImportacionNoi::Departamentos);
    EXPECT_EQ(deptos.gcNOI->model().sourceRowCount(), 1);
    v->importa(ImportacionNoi::Departamentos);
    EXPECT_EQ(v->pnlStatus->text(), QStringLiteral("Fin del Proceso"));
    EXPECT_EQ(test::cuenta(e.s(), QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento = 3")), 1);
    // Nothing here reloads the company's grid, so the rows in it show that the import does so by
    // itself.
    EXPECT_GT(deptos.gcTarvex->model().sourceRowCount(), 0);
    v->pcPaginas->setCurrentIndex(5);
    captura(v, "noi-importaciones.png");
}

// The computation grid sits on a tab the window opens behind another one:
// its captions ("% pagado por empresa", "% pagado por IMSS", ...) must read
// whole there before the first computation and after each one, whichever tab
// is in front. Widths are compared with the captions' text, without painting.
TEST(NoiVentana, TheComputationGridShowsItsCaptionsWhole)
{
    test::EmpresaPrueba e(QStringLiteral("ventana-encabezados"));
    QDate l;
    std::unique_ptr<QWidget> w = ventanaConDosEmpleados(e, &l);
    auto* v = qobject_cast<TfraNOI*>(w.get());
    ASSERT_NE(v, nullptr);
    v->dtFechaINI->setDate(l);
    v->dtFechaFIN->setDate(l);
    // A caption needs its text width plus the style's margin on both sides: with a text of 100
    // pixels and a margin of 4, a section under 108 counts as cut. Hidden sections are left out.
    // The result names each cut caption with its width, to be read in the failure message.
    const auto cortados = [v] {
        QHeaderView* h = v->gcGridCalcula->view()->header();
        const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        QStringList fallas;
        for (int i = 0; i < h->count(); ++i) {
            const QString texto = h->model()->headerData(i, Qt::Horizontal).toString();
            if (!h->isSectionHidden(i) && h->sectionSize(i) < h->fontMetrics().horizontalAdvance(texto) + 2 * margen)
                fallas << QStringLiteral("%1 (%2 px)").arg(texto).arg(h->sectionSize(i));
        }
        return fallas;
    };
    // The order matters. The last two steps move the combo away and back, so each is a real change
    // that recomputes the list, and the second pass starts again from index 0. Ending on 1 would
    // turn its overtime step into no change at all.
    const struct {
        const char* paso;
        std::function<void()> haz;
    } pasos[] = {
        {"al abrir", [] {}},
        {"tras Calcular", [v] { v->btnCalcularClick(); }},
        {"tras cambiar a tiempo extra", [v] { v->cbTipoExportacion->setCurrentIndex(1); }},
        {"de vuelta a faltas", [v] { v->cbTipoExportacion->setCurrentIndex(0); }},
    };
    // The hidden pass has to come first: once the window has been shown and laid out, the state
    // before any display can no longer be tested.
    for (bool alFrente : {false, true}) {
        if (alFrente) {
            v->resize(1240, 600);
            v->show();
            // The page is found as the direct parent of the grid. A container put between the grid
            // and its tab would no longer be a page of the tab widget, and the tab would stay
            // behind.
            v->pcPaginas->setCurrentWidget(v->gcGridCalcula->parentWidget());
            QApplication::processEvents();
        }
        for (const auto& p : pasos) {
            p.haz();
            QApplication::processEvents();
            // With no columns the list of cut captions would be empty and the check below would
            // pass without having measured anything.
            EXPECT_FALSE(v->gcGridCalcula->model().columns().isEmpty()) << p.paso;
            const QStringList f = cortados();
            EXPECT_TRUE(f.isEmpty()) << p.paso << (alFrente ? ", pestaña al frente" : ", pestaña detrás") << ": "
                                     << f.join(QStringLiteral(", ")).toStdString();
        }
    }
}

TEST(Importar25Ventana, OpensWithTheDesignedDefaults)
{
    test::EmpresaPrueba e(QStringLiteral("ventana25"));
    std::unique_ptr<QWidget> w(core::windowFactory(QStringLiteral("TfrmImportar25"))(**e.fx, nullptr));
    auto* v = qobject_cast<TfrmImportar25*>(w.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Importar Datos de Tarvex 2.5"));
    EXPECT_EQ(v->pcPaginas->tabText(v->pcPaginas->currentIndex()), QStringLiteral("Importar"));
    EXPECT_EQ(v->conexion.edServer->text(), QStringLiteral("localhost"));
    EXPECT_EQ(v->conexion.edUserName->text(), QStringLiteral("sysdba"));
    EXPECT_EQ(v->conexion.edPassword->text(), QStringLiteral("plumbhorn"));
    EXPECT_EQ(v->conexion.edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v->conexion.edPort->text(), QStringLiteral("3050"));
    EXPECT_TRUE(v->pnlStatus->text().isEmpty());
    // A button before any connection: the connection fails and a database is asked for.
    v->conexion.edServer->setText(QStringLiteral("embebido"));
    v->conexion.edDataBase->setText(QDir(e.fx->folder).filePath(QStringLiteral("no-existe.fdb")));
    // No connection test comes first: the copy tries to connect by itself with what the boxes
    // hold. The file does not exist, so two messages follow in order, the connection error and
    // then the request to choose a database, and the copy returns false.
    EXPECT_FALSE(v->copia(Catalogo25::Puestos));
    ASSERT_EQ(e.fx->boxes.messages.size(), 2);
    EXPECT_TRUE(e.fx->boxes.messages[0].text.startsWith(QStringLiteral("Error al conectarse a la DB: ")));
    EXPECT_EQ(e.fx->boxes.messages[1].text, QStringLiteral("Seleccione una Base de Datos de Tarvex 2.5"));
    captura(v, "importar-tarvex25.png");
}

} // namespace
