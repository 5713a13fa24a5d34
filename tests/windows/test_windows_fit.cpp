// Every window and dialog of the main program on a 1366x768 laptop screen,
// on the demo company the way ./scripts/run.sh builds it: each opens through
// the main window as a clerk opens it, and the test fails when a widget lies
// outside the screen or outside the part of its window that shows it, when a
// column is narrower than its caption, when a key box takes letters, or when
// a time or date box ignores digits typed into it.
//
// ctest gives the offscreen platform a 1366x768 screen (pantalla_1366x768.json)
// so dialogs size and place themselves as on that laptop. With
// TARVEX_SCREENSHOT_DIR set, each window is saved there as it looked.
#include "attendance/ui/ajuste_dia_window.h"
#include "attendance/ui/aplicar_incidencia_dialog.h"
#include "core/logic/commands.h"
#include "core/logic/rango_fechas.h"
#include "core/ui/login_window.h"
#include "core/ui/main_window.h"
#include "core/ui/placeholder_window.h"
#include "core/ui/window_factory.h"
#include "dialogs/logic/picker.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/incident_filter_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/preview.h"
#include "platform/ui/recording_seams.h"
#include "platform/ui/sin_foto.h"
#include "reports/estadisticas/ui/estadisticas_window.h"
#include "shared/cipher.h"
#include "shared/db/session.h"
#include "shared/secrets.h"
#include "terminals/logic/lectura_registros.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>
#include <QChart>
#include <QTreeView>

using namespace tarvex;

namespace {

// The screen of a 1366x768 laptop less its taskbar (40 px) and a window's
// title bar (30 px): what a maximised main window or a dialog has for its
// contents.
const QSize kPantalla(1366, 768 - 40 - 30);

bool corre(const QStringList& args, QString* salida)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("masterkey"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"), args);
    const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *salida = QString::fromUtf8(p.readAllStandardError()).right(2000);
    return ok;
}

// The widgets a clerk reads or uses; Qt's own inner parts are left out.
bool deUsuario(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w)
        || qobject_cast<const QTabWidget*>(w) || (qobject_cast<const QLabel*>(w) && !static_cast<const QLabel*>(w)->text().isEmpty());
}

// True when the widget sits inside scrolled content or inside a part Qt
// manages itself (an item view's editors, a tab bar's scroll buttons, a
// calendar, a combo's own line edit).
bool desplazableOInterno(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    }
    return false;
}

QString nombre(const QWidget* w)
{
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += QLatin1Char(' ') + w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    if (const auto* l = qobject_cast<const QLabel*>(w))
        n += QStringLiteral(" \"") + l->text().left(40) + QLatin1Char('"');
    return n;
}

// The width a header caption needs: its widest line between the margins.
int anchoEncabezado(const QHeaderView* h, int logical)
{
    const QString text = h->model()->headerData(logical, Qt::Horizontal).toString();
    if (text.isEmpty())
        return 0;
    int linea = 0;
    for (const QString& l : text.split(QLatin1Char('\n')))
        linea = std::max(linea, h->fontMetrics().horizontalAdvance(l));
    return linea + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

// What is wrong with `top` as it shows inside `area` (its rectangle in the
// coordinates of `top`'s window).
QStringList revisa(QWidget* top, const QRect& area)
{
    QStringList fallas;
    const QRect propio(top->mapTo(top->window(), QPoint(0, 0)), top->size());
    if (!area.contains(propio))
        fallas << QStringLiteral("la ventana (%1x%2) no cabe en %3x%4")
                      .arg(top->width()).arg(top->height()).arg(area.width()).arg(area.height());
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(top) || !deUsuario(w) || desplazableOInterno(w, top))
            continue;
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        if (r.isEmpty())
            continue;
        if (!QRect(QPoint(0, 0), top->size()).contains(r)) {
            fallas << nombre(w) + QStringLiteral(" fuera de la ventana");
            continue;
        }
        for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
            const QRect rp(p->mapTo(top, QPoint(0, 0)), p->size());
            if (!rp.contains(r)) {
                fallas << nombre(w) + QStringLiteral(" cortado por ") + nombre(p);
                break;
            }
        }
        if (const auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i) && h->sectionSize(i) > 0 && h->sectionSize(i) < anchoEncabezado(h, i))
                    fallas << QStringLiteral("columna \"%1\" más angosta que su encabezado")
                                  .arg(h->model()->headerData(i, Qt::Horizontal).toString());
        }
    }
    // Headers are inside their views (scroll areas): looked at apart.
    for (QHeaderView* h : top->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(top) || !h->model())
            continue;
        for (int i = 0; i < h->count(); ++i)
            if (!h->isSectionHidden(i) && h->sectionSize(i) > 0 && h->sectionSize(i) < anchoEncabezado(h, i))
                fallas << QStringLiteral("columna \"%1\" (%2 px) más angosta que su encabezado (%3 px)")
                              .arg(h->model()->headerData(i, Qt::Horizontal).toString())
                              .arg(h->sectionSize(i))
                              .arg(anchoEncabezado(h, i));
    }
    // Every tab of a tab bar in sight, none behind its scroll arrows.
    for (QTabBar* b : top->findChildren<QTabBar*>()) {
        if (!b->isVisibleTo(top) || b->count() == 0 || qobject_cast<QMdiArea*>(b->parentWidget()))
            continue;
        int ultima = 0;
        for (int i = 0; i < b->count(); ++i)
            if (b->isTabVisible(i))
                ultima = std::max(ultima, b->tabRect(i).right());
        if (ultima > b->width())
            fallas << QStringLiteral("pestañas cortadas: ") + b->tabText(b->count() - 1);
    }
    // Key boxes take digits only.
    for (QLineEdit* e : top->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^edClave")))) {
        if (!e->isEnabled() || e->isReadOnly())
            continue;
        const QString antes = e->text();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("abc"));
        if (e->text().contains(QLatin1String("abc")))
            fallas << nombre(e) + QStringLiteral(" acepta letras");
        e->setText(antes);
    }
    // Where no photo is loaded, the one "no photo" picture. The finder
    // shows the photo of the employee its list opens on (the demo's
    // employees all have one), so there only a text is wrong.
    const bool cargaFoto = top->objectName() == QLatin1String("TfrmFiltrarPorEmpleado");
    for (QLabel* l : top->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^imgFoto")))) {
        const QPixmap pm = l->pixmap();
        if (l->isVisibleTo(top) && pm.isNull() && !l->text().isEmpty())
            fallas << nombre(l) + QStringLiteral(" muestra un texto en lugar de la imagen \"Sin Foto\"");
        else if (!cargaFoto && l->isVisibleTo(top) && !pm.isNull() && pm.toImage() != ui::sinFoto(pm.size()).toImage())
            fallas << nombre(l) + QStringLiteral(" no muestra la imagen \"Sin Foto\"");
    }
    // Captions spelt as a clerk reads them: the misspellings once shown.
    static const QStringList malEscritas = {QStringLiteral("Conmsultas"), QStringLiteral("Acivar"),
                                            QStringLiteral("Periiodo"),   QStringLiteral("Retados"),
                                            QStringLiteral("TiempoExtra"), QStringLiteral("despué ")};
    QStringList textos{top->windowTitle()};
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) && !qobject_cast<QComboBox*>(w))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            textos << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            textos << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            textos << g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            for (int i = 0; i < c->count(); ++i)
                textos << c->itemText(i);
        else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    textos << h->model()->headerData(i, h->orientation()).toString();
    }
    for (const QString& t : textos)
        for (const QString& m : malEscritas)
            if (t.contains(m))
                fallas << QStringLiteral("texto mal escrito: \"%1\"").arg(t);
    fallas.removeDuplicates();
    return fallas;
}

// Time, date and date-time boxes that do not take digits typed after a click
// into their first part, on every tab of the window.
QStringList cajasQueNoTeclean(QWidget* top)
{
    QStringList fallas;
    QSet<QDateTimeEdit*> vistas;
    const auto revisaVisibles = [&] {
        for (QDateTimeEdit* e : top->findChildren<QDateTimeEdit*>()) {
            if (vistas.contains(e) || !e->isVisibleTo(top) || !e->isEnabled() || e->isReadOnly()
                || desplazableOInterno(e, top))
                continue;
            vistas.insert(e);
            QLineEdit* edit = e->findChild<QLineEdit*>();
            const QDateTime antes = e->dateTime();
            const QFontMetrics fm(edit->font());
            const int x = edit->contentsMargins().left() + edit->textMargins().left() + 2
                + fm.horizontalAdvance(edit->text().left(1)) / 2;
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            QTest::keyClicks(e, QStringLiteral("19"));
            if (!edit->text().startsWith(QLatin1String("19")))
                fallas << nombre(e) + QStringLiteral(" no toma los dígitos tecleados (\"19\" dejó \"%1\")").arg(edit->text());
            e->setDateTime(antes);
        }
    };
    revisaVisibles();
    for (QTabWidget* t : top->findChildren<QTabWidget*>()) {
        if (!t->isVisibleTo(top))
            continue;
        const int actual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            revisaVisibles();
        }
        t->setCurrentIndex(actual);
    }
    return fallas;
}

void captura(QWidget* w, const QString& archivo)
{
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty() || archivo.isEmpty())
        return;
    w->grab().save(QDir(dir).filePath(archivo + QStringLiteral(".png")));
}

// Whether `texto` shows whole in a cell `ancho` pixels wide (3 pixels of
// margin a side), laid out as the grid's cells lay it (in fractions of a
// pixel, as the elision is decided): on one line, or broken at blanks onto
// at most two lines in a column whose text takes two.
bool cabeEnCelda(const QFont& font, const QString& texto, int ancho, bool dosLineas)
{
    const qreal util = ancho - 6;
    QTextLayout layout(texto, font);
    QTextOption opcion;
    opcion.setWrapMode(dosLineas ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(opcion);
    layout.beginLayout();
    int lineas = 0;
    bool entera = true;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(util);
        ++lineas;
        entera = entera && l.naturalTextWidth() <= util;
    }
    layout.endLayout();
    return entera && lineas <= (dosLineas ? 2 : 1);
}

// The screenshot file of a window class: its own class name in lower case.
QString archivoDe(const QString& clase) { return QStringLiteral("pantalla-") + clase.toLower(); }

class VentanasEnPantalla : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = new QString(test::tempDir(QStringLiteral("programa")));
        const QString base = *carpeta + QStringLiteral("/TarvexDB.fdb");
        const QString fuente = qEnvironmentVariable("TARVEX_SOURCE_DIR");
        QString salida;
        // The demo company exactly as ./scripts/run.sh lays it.
        ASSERT_TRUE(corre({QStringLiteral("mkdb"), QStringLiteral("--path"), base, QStringLiteral("--user"),
                           QStringLiteral("SYSDBA"), QStringLiteral("--password"), QStringLiteral("masterkey")},
                          &salida))
            << salida.toStdString();
        for (const char* demo : {"demo_asistencia.txt", "demo_terminales.txt"})
            ASSERT_TRUE(corre({QStringLiteral("scenario"), fuente + QStringLiteral("/scripts/") + QLatin1String(demo),
                               QStringLiteral("--base"), base, QStringLiteral("--carga")},
                              &salida))
                << demo << ": " << salida.toStdString();
        const QString pw = Encripta(QStringLiteral("masterkey"), Secrets::defaults().claveBaseDatos);
        QFile ini(*carpeta + QStringLiteral("/Tarvex.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Firebird]\r\nServer=embebido\r\nDataBase=" + base + "\r\nUserName=SYSDBA\r\nPassword=" + pw
                   + "\r\nGP=1\r\nPort=3050\r\n[Tarvex]\r\nSkin=Office2010Blue\r\n")
                      .toLatin1());
        ini.close();
        const QString nombre = QStringLiteral("empresas-demo");
        {
            QSqlDatabase sq = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            sq.setDatabaseName(*carpeta + QStringLiteral("/Empresas.db"));
            ASSERT_TRUE(sq.open());
            QSqlQuery q(sq);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Empresas (ID INTEGER PRIMARY KEY, Empresa TEXT, Server TEXT, "
                                              "DB TEXT, UserName TEXT, Password TEXT)")));
            q.prepare(QStringLiteral("INSERT INTO Empresas VALUES (1, ?, 'embebido', ?, 'SYSDBA', ?)"));
            q.addBindValue(QStringLiteral("Empresa de demostración"));
            q.addBindValue(base);
            q.addBindValue(pw);
            ASSERT_TRUE(q.exec());
            sq.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }

    void SetUp() override
    {
        if (HasFatalFailure() || !carpeta)
            GTEST_SKIP();
        deps.programFolder = *carpeta;
        deps.boxes = &boxes;
        deps.dialogs = &dialogs;
        deps.shell = &shell;
        deps.clock = &clock;
        deps.exit = &salir;
        deps.registryFile = *carpeta + QStringLiteral("/registro.ini");
        clock.time = QDateTime(QDate::currentDate(), QTime(12, 0));
        main = std::make_unique<core::MainWindow>(deps);
        main->setModalRunner([this](QDialog* d) { return modal(d); });
        // It opens maximised by itself; the laptop's taskbar and title bar
        // leave it kPantalla.
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        EXPECT_TRUE(main->isMaximized());
        main->resize(kPantalla);
        ASSERT_TRUE(main->muestraLogin());
        QApplication::processEvents();
    }

    // The main window's modal runner: the login logs in as SYSDBA; any other
    // modal window is looked at, then closed.
    int modal(QDialog* d)
    {
        if (auto* login = qobject_cast<core::LoginWindow*>(d)) {
            revisaDialogo(login, QStringLiteral("pantalla-login"));
            login->edUserName->setText(QStringLiteral("SYSDBA"));
            login->btnAceptarClick();
            return login->result();
        }
        revisaDialogo(d, archivoDe(d->objectName()));
        d->reject();
        return QDialog::Rejected;
    }

    // A dialog as it first shows; its title bar is outside its geometry.
    void revisaDialogo(QWidget* d, const QString& archivo)
    {
        d->show();
        d->move(0, 0);
        QApplication::processEvents();
        const QStringList fallas = revisa(d, QRect(QPoint(0, 0), kPantalla)) + cajasQueNoTeclean(d);
        EXPECT_TRUE(fallas.isEmpty()) << d->objectName().toStdString() << " \"" << d->windowTitle().toStdString()
                                      << "\":\n  " << fallas.join(QStringLiteral("\n  ")).toStdString();
        captura(d, archivo);
        ++revisadas;
    }

    core::CoreServices& services() { return main->services(); }

    // Every command of the ribbon that opens a window of its own in the
    // tabbed area, its lists read as a clerk first reads them (so columns
    // hold rows), handed to `revisaUna`, then closed.
    void cadaVentana(const std::function<void(const core::CommandDef&, QMdiSubWindow*, QWidget*)>& revisaUna,
                     const std::function<void(const core::CommandDef&, QWidget*)>& antesDeCargar = {})
    {
        QMdiArea* mdi = main->mdiArea();
        for (const core::CommandDef& c : core::commandTable()) {
            if (c.windowClass.isEmpty() || !core::windowFactory(c.windowClass)
                || c.kind == core::OpenKind::CompanyChange || c.kind == core::OpenKind::Skins)
                continue;
            SCOPED_TRACE(c.id.toStdString() + " " + c.windowClass.toStdString());
            boxes.messages.clear();
            main->ejecuta(c.id);
            QApplication::processEvents();
            QMdiSubWindow* sub = mdi->activeSubWindow();
            QWidget* w = core::MainWindow::ventanaDe(sub);
            if (!w || qobject_cast<core::PlaceholderWindow*>(w))
                continue;   // a modal window (looked at by the runner) or one not built
            if (antesDeCargar)
                antesDeCargar(c, w);
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                const QString t = b->text().trimmed().isEmpty() ? b->toolTip().trimmed() : b->text().trimmed();
                if (b->isVisibleTo(w) && b->isEnabled() && (t == QLatin1String("Actualizar") || t == QLatin1String("Refrescar")))
                    b->click();
            }
            QApplication::processEvents();
            revisaUna(c, sub, w);
            ++revisadas;
            sub->close();
            QApplication::processEvents();
        }
    }

    static inline QString* carpeta = nullptr;
    core::MainWindowDeps deps;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::RecordingShellOpener shell;
    ui::FixedClock clock;
    ui::RecordingAppExit salir;
    std::unique_ptr<core::MainWindow> main;
    int revisadas = 0;
};

// The demo company shows every feature on first start: each row a clerk
// would miss is there.
TEST_F(VentanasEnPantalla, LaEmpresaDeDemostracionTraeDeTodo)
{
    db::Session& s = services().connection.session();
    const int anio = QDate::currentDate().year();
    const struct {
        const char* que;
        const char* sql;
        QVariantList valores;
        int minimo;
    } casos[] = {
        {"razón social", "SELECT COUNT(*) FROM Empresa WHERE ID = 1 AND RazonSocial <> ''", {}, 1},
        {"departamento de más alta jerarquía", "SELECT COUNT(*) FROM Departamentos WHERE Jerarquia = 2", {}, 1},
        {"departamentos bajo él", "SELECT COUNT(*) FROM Departamentos WHERE ClavePadre <> 0", {}, 5},
        {"puestos distintos", "SELECT COUNT(DISTINCT ClavePuesto) FROM Empleados", {}, 10},
        {"mujeres", "SELECT COUNT(*) FROM Empleados WHERE Sexo = 'F'", {}, 10},
        {"hombres", "SELECT COUNT(*) FROM Empleados WHERE Sexo = 'M'", {}, 10},
        {"años de contratación distintos", "SELECT COUNT(DISTINCT EXTRACT(YEAR FROM FechaDeContratacion)) FROM Empleados",
         {}, 8},
        {"empleados adultos", "SELECT COUNT(*) FROM Empleados WHERE FechaDeNacimiento <= DATEADD(-18 YEAR TO CURRENT_DATE)",
         {}, 31},
        {"con la regla de vacaciones", "SELECT COUNT(*) FROM Empleados WHERE ClaveRegla = 1", {}, 31},
        {"periodos semanales de este año", "SELECT COUNT(*) FROM Periodos WHERE TipoPeriodo = 0 AND EXTRACT(YEAR FROM FechaINI) = ?",
         {anio}, 52},
        {"periodos semanales del siguiente", "SELECT COUNT(*) FROM Periodos WHERE TipoPeriodo = 0 AND EXTRACT(YEAR FROM FechaINI) = ?",
         {anio + 1}, 52},
        // Identity and payroll data of every employee, in the shapes the
        // payroll links read.
        {"RFC, CURP, NSS y referencia con su forma",
         "SELECT COUNT(*) FROM Empleados WHERE RFC SIMILAR TO '[A-Z&]{4}[0-9]{6}[A-Z0-9]{3}' "
         "AND CURP SIMILAR TO '[A-Z]{4}[0-9]{6}[HM][A-Z]{5}[0-9A-Z][0-9]' AND SeguroSocial SIMILAR TO '[0-9]{11}' "
         "AND Referencia <> ''",
         {}, 31},
        {"referencias distintas", "SELECT COUNT(DISTINCT Referencia) FROM Empleados", {}, 31},
        {"con salario", "SELECT COUNT(*) FROM Empleados WHERE Salario > 0", {}, 31},
        {"salarios distintos", "SELECT COUNT(DISTINCT Salario) FROM Empleados", {}, 10},
        {"centros de costo", "SELECT COUNT(*) FROM CentrosDeCosto WHERE DescripcionCentroDeCosto <> ''", {}, 4},
        {"centros de costo en uso",
         "SELECT COUNT(DISTINCT E.ClaveCentroDeCosto) FROM Empleados E JOIN CentrosDeCosto C "
         "ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto",
         {}, 4},
        // A year of history before the last two weeks.
        {"meses con asistencia en el último año",
         "SELECT COUNT(DISTINCT EXTRACT(YEAR FROM Fecha) * 100 + EXTRACT(MONTH FROM Fecha)) FROM Asistencia "
         "WHERE Fecha >= DATEADD(-1 YEAR TO CURRENT_DATE)",
         {}, 12},
        {"días trabajados antes de las dos semanas",
         "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND StatusEntrada = 'S'", {}, 5000},
        {"retardos del año", "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND Retardo > 0", {}, 100},
        {"tiempo extra del año", "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND TiempoExtra > 0", {},
         100},
        {"salidas sin checar del año",
         "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND StatusEntrada = 'S' AND StatusSalida = 'N'",
         {}, 5},
        {"noches del año", "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND ClaveHorario = 5 "
                           "AND StatusEntrada = 'S' AND StatusSalida = 'S'",
         {}, 500},
        {"sábados trabajados del año",
         "SELECT COUNT(*) FROM Asistencia WHERE Fecha < CURRENT_DATE - 15 AND EXTRACT(WEEKDAY FROM Fecha) = 6 "
         "AND StatusEntrada = 'S'",
         {}, 10},
        {"permisos y faltas injustificadas del año",
         "SELECT COUNT(DISTINCT ClaveIncidencia) FROM Incidencias WHERE FechaIncidencia < CURRENT_DATE - 15 "
         "AND ClaveIncidencia IN (2, 6, 13)",
         {}, 3},
        {"incapacidades con certificado",
         "SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = 9 AND CertificadoIMSS <> ''", {}, 6},
        {"faltas por retardos", "SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = 100", {}, 1},
        {"empleados con vacaciones en el año",
         "SELECT COUNT(DISTINCT ClaveEmpleado) FROM Incidencias WHERE ClaveIncidencia = 200 "
         "AND FechaIncidencia < CURRENT_DATE - 15",
         {}, 20},
        // Every employee but the newest (enrolled without a face).
        {"empleados con rostro en la terminal",
         "SELECT COUNT(*) FROM Empleados E JOIN UsuariosTerminal U ON U.ID = E.ClaveEmpleado WHERE U.Face IS NOT NULL", {},
         30},
        {"checadas sin nombre de terminal",
         "SELECT -COUNT(*) FROM Checadas C LEFT JOIN Terminales T ON T.Estacion = C.Estacion "
         "WHERE C.Estacion <> 0 AND COALESCE(T.Descripcion, '') = ''",
         {}, 0},
    };
    for (const auto& c : casos) {
        QString error;
        const QVariant v = s.scalar(QString::fromLatin1(c.sql), c.valores, &error);
        ASSERT_TRUE(v.isValid()) << c.que << ": " << error.toStdString();
        EXPECT_GE(v.toInt(), c.minimo) << c.que;
    }
    // Hire dates spread over years; the sex as the first name says.
    const QStringList mujeres = {QStringLiteral("MARÍA FERNANDA"), QStringLiteral("ANA SOFÍA"), QStringLiteral("GABRIELA"),
                                 QStringLiteral("VERÓNICA"), QStringLiteral("TERESA")};
    for (const QString& n : mujeres)
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT MIN(Sexo) FROM Empleados WHERE Nombre = ?"), {n}).toString(),
                  QStringLiteral("F"))
            << n.toStdString();
    // The faces are drawn, not a block of one colour.
    for (int clave : {1, 12, 27}) {
        QImage cara;
        ASSERT_TRUE(cara.loadFromData(
            s.scalar(QStringLiteral("SELECT Face FROM UsuariosTerminal WHERE ID = ?"), {clave}).toByteArray(), "JPEG"))
            << clave;
        QSet<QRgb> tonos;
        for (int y = 0; y < cara.height(); y += 2)
            for (int x = 0; x < cara.width(); x += 2)
                tonos.insert(cara.pixel(x, y) & 0xF0F0F0);
        EXPECT_GE(tonos.size(), 6) << clave;
    }
    EXPECT_NE(main->state().sRazonSocial, QStringLiteral("Inválida"));
    EXPECT_FALSE(main->state().sRazonSocial.isEmpty());
}

// Every command of the ribbon that opens a window of its own: children in the
// tabbed area of the maximised main window, modal windows as they show.
TEST_F(VentanasEnPantalla, CadaVentanaDelMenuCabe)
{
    QMdiArea* mdi = main->mdiArea();
    captura(main.get(), QStringLiteral("pantalla-principal"));
    cadaVentana([&](const core::CommandDef& c, QMdiSubWindow*, QWidget* w) {
        const QRect area(mdi->viewport()->mapTo(main.get(), QPoint(0, 0)), mdi->viewport()->size());
        const QStringList fallas = revisa(w, area) + cajasQueNoTeclean(w);
        EXPECT_TRUE(fallas.isEmpty()) << c.windowClass.toStdString() << " \"" << w->windowTitle().toStdString()
                                      << "\":\n  " << fallas.join(QStringLiteral("\n  ")).toStdString();
        captura(main.get(), archivoDe(c.windowClass));
        // The names of the employee tools' list read whole.
        if (c.windowClass == QLatin1String("TfrmHerramientasEmpleados"))
            for (grid::TarvexGrid* g : w->findChildren<grid::TarvexGrid*>()) {
                const int col = g->model().columnIndex(QStringLiteral("Nombre"));
                if (col < 0 || !g->isVisibleTo(w))
                    continue;
                EXPECT_GT(g->model().sourceRowCount(), 0);
                const QFontMetrics fm(g->view()->font());
                for (int r = 0; r < g->model().sourceRowCount(); ++r) {
                    const QString t = g->model().value(r, col).toString();
                    EXPECT_LE(fm.horizontalAdvance(t) + 8, g->view()->columnWidth(col)) << t.toStdString();
                }
            }
    }, [&](const core::CommandDef& c, QWidget* w) {
        // Grids before their first load: the captions whole too.
        const QRect area(mdi->viewport()->mapTo(main.get(), QPoint(0, 0)), mdi->viewport()->size());
        const QStringList fallas = revisa(w, area);
        EXPECT_TRUE(fallas.isEmpty()) << c.windowClass.toStdString() << " antes de cargar:\n  "
                                      << fallas.join(QStringLiteral("\n  ")).toStdString();
    });
    EXPECT_GT(revisadas, 40);
}

// With the main window restored to its normal size (790x560), a window
// larger than its tab scrolls there: it is not squeezed, and every control
// lies inside it, to be reached with the scroll bars.
TEST_F(VentanasEnPantalla, UnaVentanaMayorQueSuPestanaSeDesplaza)
{
    main->showNormal();
    main->resize(790, 560);
    QApplication::processEvents();
    int desplazadas = 0;
    cadaVentana([&](const core::CommandDef& c, QMdiSubWindow* sub, QWidget* w) {
        const QStringList fallas = revisa(w, QRect(w->mapTo(main.get(), QPoint(0, 0)), w->size()));
        EXPECT_TRUE(fallas.isEmpty()) << c.windowClass.toStdString() << " \"" << w->windowTitle().toStdString()
                                      << "\":\n  " << fallas.join(QStringLiteral("\n  ")).toStdString();
        const QSize minimo = w->minimumSizeHint();
        EXPECT_GE(w->width(), std::min(minimo.width(), w->maximumWidth())) << c.windowClass.toStdString();
        EXPECT_GE(w->height(), std::min(minimo.height(), w->maximumHeight())) << c.windowClass.toStdString();
        auto* marco = qobject_cast<QScrollArea*>(sub->widget());
        ASSERT_NE(marco, nullptr) << c.windowClass.toStdString();
        if (marco->horizontalScrollBar()->maximum() > 0 || marco->verticalScrollBar()->maximum() > 0)
            ++desplazadas;
    });
    EXPECT_GT(revisadas, 40);
    EXPECT_GT(desplazadas, 0);   // the attendance report among them
}

// One rule for every window with a from/to range and a refresh button: a
// reversed range is refused with a message before anything is read; a range
// without rows says so; the status bar's count is that of the grid shown.
TEST_F(VentanasEnPantalla, RangosInvertidosYVaciosEnCadaVentana)
{
    const QDate hoy = QDate::currentDate();
    const struct {
        const char* que;
        QDate ini, fin;
        QString mensaje;   // null: not looked at (the demo may or may not have rows)
    } casos[] = {
        {"esta semana", hoy.addDays(-6), hoy, QString()},
        {"al revés", hoy, hoy.addDays(-7), core::kRangoInvertido},
        {"un mes sin datos", QDate(2001, 1, 1), QDate(2001, 1, 31), core::kNoHayRegistros},
    };
    QStringList conRango;
    cadaVentana([&](const core::CommandDef& c, QMdiSubWindow*, QWidget* w) {
        auto* ini = w->findChild<QDateTimeEdit*>(QStringLiteral("dtFechaINI"));
        auto* fin = w->findChild<QDateTimeEdit*>(QStringLiteral("dtFechaFIN"));
        QAbstractButton* refresco = nullptr;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QString t = b->text().trimmed().isEmpty() ? b->toolTip().trimmed() : b->text().trimmed();
            if (b->isVisibleTo(w) && b->isEnabled() && (t == QLatin1String("Actualizar") || t == QLatin1String("Refrescar")))
                refresco = b;
        }
        // The reprocess's refresh reads its employee list; its range is read
        // by "Reprocesar" (tests/attendance/test_reproceso.cpp).
        if (!ini || !fin || !refresco || !ini->isVisibleTo(w) || c.windowClass == QLatin1String("TfrmReproceso"))
            return;
        conRango << c.windowClass;
        main->setStatusText(0, QString());
        for (const auto& caso : casos) {
            SCOPED_TRACE(c.windowClass.toStdString() + " " + caso.que);
            ini->setDate(caso.ini);
            fin->setDate(caso.fin);
            boxes.messages.clear();
            refresco->click();
            QApplication::processEvents();
            if (!caso.mensaje.isNull()) {
                EXPECT_EQ(boxes.texts().join(QLatin1Char('|')).toStdString(), caso.mensaje.toStdString());
            }
            static const QRegularExpression cuenta(QStringLiteral("^(\\d+) reg en "));
            const QRegularExpressionMatch m = cuenta.match(main->statusText(0));
            if (!m.hasMatch())
                continue;
            QStringList filas;
            bool igual = false;
            for (grid::TarvexGrid* g : w->findChildren<grid::TarvexGrid*>()) {
                if (!g->isVisibleTo(w))
                    continue;
                filas << QString::number(g->model().sourceRowCount());
                igual = igual || g->model().sourceRowCount() == m.captured(1).toInt();
            }
            EXPECT_TRUE(igual) << "barra de estado \"" << main->statusText(0).toStdString() << "\", rejilla "
                               << filas.join(QLatin1Char(',')).toStdString();
        }
    });
    // The attendance reports, the attendance control, the punch and log listings.
    EXPECT_GE(conRango.size(), 8) << conRango.join(QLatin1Char(' ')).toStdString();
}

// The status bar's count is that of the window in front: the attendance
// control's after it loads, none over windows that never count, the same
// count again back on the attendance control, none with every window closed.
TEST_F(VentanasEnPantalla, LaCuentaDeLaBarraEsLaDeLaVentanaAlFrente)
{
    QMdiArea* mdi = main->mdiArea();
    main->ejecuta(QStringLiteral("btnControlAsistencia"));
    QApplication::processEvents();
    QMdiSubWindow* control = mdi->activeSubWindow();
    QWidget* w = core::MainWindow::ventanaDe(control);
    ASSERT_NE(w, nullptr);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->isEnabled() && (b->text().trimmed() == QLatin1String("Refrescar")
                                                    || b->toolTip().trimmed() == QLatin1String("Refrescar")
                                                    || b->text().trimmed() == QLatin1String("Actualizar")))
            b->click();
    QApplication::processEvents();
    const QString cuenta = main->statusText(0);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d+ reg en ")).match(cuenta).hasMatch()) << cuenta.toStdString();
    const struct {
        const char* paso;
        std::function<void()> haz;
        QString panel;
    } pasos[] = {
        {"Lectura de Registros", [&] { main->ejecuta(QStringLiteral("mnuLecturaDeRegistros")); }, QString()},
        {"NOI", [&] { main->ejecuta(QStringLiteral("btnNOI")); }, QString()},
        {"Estadísticas", [&] { main->ejecuta(QStringLiteral("btnEstadisticas")); }, QString()},
        {"de vuelta al control de asistencia", [&] { mdi->setActiveSubWindow(control); }, cuenta},
        {"todas cerradas", [&] { mdi->closeAllSubWindows(); }, QString()},
    };
    for (const auto& p : pasos) {
        p.haz();
        QApplication::processEvents();
        EXPECT_EQ(main->statusText(0).toStdString(), p.panel.toStdString()) << p.paso;
    }
}

// Grids whose columns a clerk works with must show without scrolling
// sideways, on their tab, before and after the button that loads them: every
// column inside the grid's viewport, also with the vertical scroll bar of a
// long list, no caption cut, no value the demo loads cut, and no text a
// column can come to show cut either (the verdicts a processing run writes).
TEST_F(VentanasEnPantalla, CadaColumnaALaVista)
{
    const struct {
        const char* comando;
        const char* pestana;   // caption of the tab holding the grid
        const char* rejilla;
        const char* carga;     // the button that loads it
        const char* proceso;   // a button that rewrites the loaded rows (nullptr: none)
        const char* columna;   // a column and every text it can show
        QStringList textos;
    } casos[] = {
        {"mnuLecturaDeRegistros", "Procesar", "gcRegistros", "btnRegistros", "btnProcesarRegistros", "Status",
         terminals::textosStatus()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        main->ejecuta(QString::fromLatin1(c.comando));
        QApplication::processEvents();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        QWidget* w = core::MainWindow::ventanaDe(sub);
        ASSERT_NE(w, nullptr);
        for (QTabWidget* t : w->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == QLatin1String(c.pestana))
                    t->setCurrentIndex(i);
        auto* g = w->findChild<grid::TarvexGrid*>(QString::fromLatin1(c.rejilla));
        auto* boton = w->findChild<QAbstractButton*>(QString::fromLatin1(c.carga));
        ASSERT_TRUE(g && boton);
        QTreeView* vista = g->view();
        QHeaderView* h = vista->header();
        const auto encabezado = [h](int i) { return h->model()->headerData(i, Qt::Horizontal).toString(); };
        // Before the load, loaded, and after the run that rewrites the rows.
        for (int etapa : {0, 1, 2}) {
            const bool cargada = etapa > 0;
            if (etapa == 2 && !c.proceso)
                break;
            if (etapa == 1)
                boton->click();
            if (etapa == 2) {
                auto* proceso = w->findChild<QAbstractButton*>(QString::fromLatin1(c.proceso));
                ASSERT_TRUE(proceso);
                proceso->click();
            }
            SCOPED_TRACE(etapa == 0 ? "antes de cargar" : etapa == 1 ? "cargada" : "procesada");
            QApplication::processEvents();
            for (auto barra : {Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOn}) {
                vista->setVerticalScrollBarPolicy(barra);
                QApplication::processEvents();
                QStringList fuera, cortados;
                for (int i = 0; i < h->count(); ++i) {
                    if (h->isSectionHidden(i))
                        continue;
                    if (h->sectionViewportPosition(i) + h->sectionSize(i) > vista->viewport()->width())
                        fuera << encabezado(i);
                    if (h->sectionSize(i) < anchoEncabezado(h, i))
                        cortados << encabezado(i);
                }
                EXPECT_TRUE(fuera.isEmpty()) << (cargada ? "cargada" : "antes de cargar")
                                             << (barra == Qt::ScrollBarAlwaysOn ? ", con barra vertical: " : ": ")
                                             << fuera.join(QStringLiteral(", ")).toStdString() << " (" << h->length()
                                             << " px en " << vista->viewport()->width() << ")";
                EXPECT_TRUE(cortados.isEmpty()) << "encabezados cortados: " << cortados.join(QStringLiteral(", ")).toStdString();
            }
            vista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            if (!cargada)
                continue;
            EXPECT_GT(g->model().sourceRowCount(), 0) << "la empresa de demostración trae registros por procesar";
            // Each value whole: its text and the cell's margins (3 pixels a side).
            const auto& columnas = g->model().columns();
            const auto dosLineas = [&](int col) { return columnas[col].twoLineText; };
            QStringList cortadas;
            for (int col = 0; col < h->count(); ++col)
                for (int r = 0; r < g->model().sourceRowCount() && !h->isSectionHidden(col); ++r)
                    if (const QString t = g->model().displayText(r, col);
                        !cabeEnCelda(vista->font(), t, h->sectionSize(col), dosLineas(col))) {
                        cortadas << encabezado(col) + QStringLiteral(": ") + t;
                        break;
                    }
            const int col = g->model().columnIndex(QString::fromLatin1(c.columna));
            ASSERT_GE(col, 0);
            for (const QString& t : c.textos)
                if (!cabeEnCelda(vista->font(), t, h->sectionSize(col), dosLineas(col)))
                    cortadas << encabezado(col) + QStringLiteral(": ") + t;
            EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(QStringLiteral(", ")).toStdString() << " ("
                                            << h->sectionSize(col) << " px)";
            // A column whose text takes two lines has rows two lines tall.
            if (dosLineas(col)) {
                const QFontMetrics fm(vista->font());
                const QModelIndex primera = vista->model()->index(0, col);
                EXPECT_GE(vista->visualRect(primera).height(), fm.height() + fm.lineSpacing());
            }
            captura(main.get(), archivoDe(w->objectName()) + QStringLiteral("-") + QString::fromLatin1(c.pestana).toLower()
                                    + (etapa == 2 ? QStringLiteral("-procesados") : QString()));
        }
        EXPECT_TRUE(revisa(w, QRect(w->mapTo(main.get(), QPoint(0, 0)), w->size())).isEmpty());
        sub->close();
        QApplication::processEvents();
    }
}

// The statistics chart's title, spelt as a clerk reads it, for every metric
// over the demo company; the late-time chart is the picture of the window.
TEST_F(VentanasEnPantalla, TituloDeLaGraficaDeEstadisticas)
{
    main->ejecuta(QStringLiteral("btnEstadisticas"));
    QApplication::processEvents();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    auto* w = qobject_cast<reports::TfrmEstadisticas*>(core::MainWindow::ventanaDe(sub));
    ASSERT_NE(w, nullptr);
    const int retardos = int(reports::Metrica::TiempoAcumuladoEnRetados);
    ASSERT_EQ(w->cbTipoIncidencia->count(), 5);
    for (int m = 0; m < w->cbTipoIncidencia->count(); ++m) {
        if (m == retardos)
            continue;   // last, for the picture
        w->cbTipoIncidencia->setCurrentIndex(m);
        w->btnRefresh->click();
        QApplication::processEvents();
        EXPECT_FALSE(w->grafica()->title().contains(QStringLiteral("retados"), Qt::CaseInsensitive))
            << w->grafica()->title().toStdString();
    }
    w->cbTipoIncidencia->setCurrentIndex(retardos);
    w->btnRefresh->click();
    QApplication::processEvents();
    EXPECT_EQ(w->grafica()->title(), QStringLiteral("Tiempo acumulado en retardos <br> (Mensual) "));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    captura(main.get(), archivoDe(w->objectName()) + QStringLiteral("-retardos"));
    sub->close();
    QApplication::processEvents();
}

// The dialogs the windows open: every picker, the finder and the filters,
// the day adjustment, the apply-incident dialog and the print preview.
TEST_F(VentanasEnPantalla, CadaDialogoCabe)
{
    const QDate dia = QDate::currentDate().addDays(-3);
    struct Caso {
        QString archivo;
        std::function<QWidget*()> crea;
    };
    QList<Caso> casos;
    for (const dialogs::PickerDef& def : dialogs::pickerDefs())
        casos.append({archivoDe(def.windowClass), [this, def] {
                          return dialogs::creaSelector(services(), def, QString(), nullptr, main->mdiArea()).release();
                      }});
    casos.append({QStringLiteral("pantalla-buscar-empleado"), [this] {
                      auto* d = new dialogs::EmployeeFinderDialog(services(), main.get());
                      d->adjustSize();
                      d->TraeEmpleado(4, QString(), dialogs::PorClave);   // no photo
                      return d;
                  }});
    casos.append({QStringLiteral("pantalla-filtrar-empleados"),
                  [this] { return new dialogs::FiltrarEmpleadosDialog(services(), main.get()); }});
    casos.append({QStringLiteral("pantalla-filtrar-periodo"),
                  [this] { return new dialogs::FiltrarPorPeriodoDialog(services(), main.get()); }});
    casos.append({QStringLiteral("pantalla-filtrar-incidencia"),
                  [this] { return new dialogs::FiltrarPorIncidenciaDialog(services(), main.get()); }});
    casos.append({QStringLiteral("pantalla-ajuste-dia"), [this, dia] {
                      auto* d = new attendance::AjusteDiaWindow(services(), main.get());
                      d->abre(9, dia.addDays(-(dia.dayOfWeek() > 5 ? dia.dayOfWeek() - 5 : 0)));
                      return d;
                  }});
    casos.append({QStringLiteral("pantalla-aplicar-incidencia"), [this, dia] {
                      auto* d = new attendance::AplicarIncidenciaDialog(services(), main.get());
                      d->ClaveEmpleado = 1;
                      d->Incidencia = QStringLiteral("A");
                      d->Fecha = dia;
                      return d;
                  }});
    casos.append({QStringLiteral("pantalla-vista-previa"), [this] {
                      auto r = std::make_shared<report::RenderedReport>();
                      r->pageSize = QSizeF(215.9, 279.4);
                      r->pages.resize(2);
                      return new report::ReportPreview(r, QStringLiteral("Vista previa"), dialogs, boxes, main.get());
                  }});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        QWidget* d = c.crea();
        revisaDialogo(d, c.archivo);
        if (auto* picker = qobject_cast<dialogs::PickerDialog*>(d)) {
            // The name column takes the room the other columns leave.
            QTreeView* view = picker->grid()->view();
            int ocupado = 0;
            for (int i = 0; i < view->model()->columnCount(); ++i)
                ocupado += view->isColumnHidden(i) ? 0 : view->columnWidth(i);
            EXPECT_GE(ocupado, view->viewport()->width() - 2) << "espacio sin usar a la derecha";
        }
        d->close();
        delete d;
    }
}

} // namespace
