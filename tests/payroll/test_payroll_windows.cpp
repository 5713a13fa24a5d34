// The CONTPAQi window and the sheet importer driven offscreen: the two modes
// and their tabs, the export buttons with their messages and file, the
// connection tab over the stand-in ODBC database, an import tab, and the
// sheets typed, pasted, keyed and imported.
#include "payroll/ui/contpaqi_window.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "payroll/ui/importar_window.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/payroll/contpaqi_fixture.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;
using namespace tarvex::payroll;

namespace {

// The window's tool button captioned `texto`.
QToolButton* boton(QWidget& w, const char* texto)
{
    // Captions are compared whole and decoded as UTF-8, so accents must match. When two buttons
    // share a caption the first one found wins.
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (b->text() == QString::fromUtf8(texto))
            return b;
    // The failure is recorded before returning, so the log names the caption that was not found
    // whatever the caller does with the null.
    ADD_FAILURE() << "no button " << texto;
    return nullptr;
}

// Ties the window tests to one notion of "today". The database gives the date, and the services'
// clock is set to noon of that same day, so dates the window takes from the clock and dates the
// SQL compares belong to one day.
class VentanasTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base goes first: the query and the services below both work on the database it sets
        // up.
        EngineTest::SetUp();
        hoy = db().scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("ventanas"));
        svc->state.iBitacora = 1;
        svc->clock.time = QDateTime(hoy, QTime(12, 0));
    }
    // An employee hired long before the dates of the cases.
    void empleado(int clave, int plan, QVariantMap extra = {})
    {
        // A case that passes its own hiring date keeps it; the default of 3 January 2000 fills the
        // gap otherwise.
        if (!extra.contains(QStringLiteral("FechaDeContratacion")))
            extra.insert(QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2000, 1, 3), QTime(0, 0)));
        // The qualified call reaches the base version. Without `EngineTest::` the method would
        // call itself without end.
        EngineTest::empleado(clave, plan, extra);
    }
    // The captions of the tabs on view, in order. The modes hide tabs instead of removing them, so
    // a hidden tab keeps its index and its place in count(); the list returned here is therefore
    // not indexed like the tab widget.
    QStringList pestanas(const QTabWidget* t)
    {
        QStringList out;
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                out << t->tabText(i);
        return out;
    }
    // The reference must match exactly, accents included. Tests use it in both directions: 0 after
    // an export that was refused or failed, 1 after one that ended.
    int count65(const char* referencia)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 65 AND Referencia = ?"),
                     {QString::fromUtf8(referencia)});
    }

    // With TARVEX_SCREENSHOT_DIR set, the window as a main-window child
    // would show it on a 1366x768 screen, saved under `nombre`.
    static void captura(QWidget& w, const char* nombre)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        // In a normal run this leaves the window as it was, neither resized nor shown, so no case
        // may count on being visible after a capture.
        if (dir.isEmpty())
            return;
        w.resize(1340, 600);
        w.show();
        // Showing only queues the layout and paint work; it has to run before grab() for the image
        // to have the new size.
        QApplication::processEvents();
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(nombre)));
    }

    QDate hoy;
    // Held by pointer because it can be built only once SetUp has the database ready.
    std::unique_ptr<test::ServicesFixture> svc;
};

} // namespace

// One employee with one planned day and no punches added, so that day gives exactly one movement,
// an unjustified absence. The case first goes through the refusals and then exports the same
// movement three times, with three different answers from the file dialog.
TEST_F(VentanasTest, ExportModeCalculatesAndWritesTheFile)
{
    // The keys chain the data: schedule 901 is used by the plan day of plan 91, and employee 1
    // belongs to plan 91. Breaking one link would leave the range without its movement.
    horario(901, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
    plan(91);
    empleado(1, 91, {{QStringLiteral("Referencia"), QStringLiteral("A-1")}});
    planDia(91, hoy.addDays(-2), 901);

    ContpaqiWindow w(*svc->services);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("iNóminas"));
    EXPECT_EQ(pestanas(w.tabs), (QStringList{"Empleados", "Exportar Incidencias"}));
    EXPECT_TRUE(w.lblDBConexion->isHidden());
    // The range opens on the fixture's date, which is why the first calculation further down
    // covers today alone.
    EXPECT_EQ(w.dtFechaINI->date(), hoy);

    // Triples bring doubles along, and lose them with them.
    w.cbExportarHorasExtrasDobles->setChecked(false);
    EXPECT_FALSE(w.cbExportarHorasExtrasTriples->isChecked());
    w.cbExportarHorasExtrasTriples->setChecked(true);
    EXPECT_TRUE(w.cbExportarHorasExtrasDobles->isChecked());

    // Nothing has been calculated yet, so this click must stop with kCalculePrimero before it asks
    // for a file.
    w.btnGeneraIncidceniasClick();
    w.btnCalcularIncidenciasClick();   // today only: nothing is a movement, but the day is there
    EXPECT_TRUE(w.movimientos().empty());
    // The start is one day after the end, so the range holds no day at all. That is a different
    // result from a day that is present but gives no movement.
    w.dtFechaINI->setDate(hoy.addDays(30));
    w.dtFechaFIN->setDate(hoy.addDays(29));
    w.btnCalcularIncidenciasClick();
    // Three clicks, two messages: the calculation for today alone says nothing even though its
    // list of movements is empty.
    EXPECT_EQ(svc->boxes.texts(), (QStringList{kCalculePrimero, kNoHayRegistros}));

    // Both ends on the planned day, two days back, the one date with a plan.
    w.dtFechaINI->setDate(hoy.addDays(-2));
    w.dtFechaFIN->setDate(hoy.addDays(-2));
    w.btnCalcularIncidenciasClick();
    ASSERT_EQ(w.movimientos().size(), size_t(1));
    EXPECT_EQ(w.gridIncidencias->model().value(0, QStringLiteral("ClaveIncidencia")).toString(),
              QStringLiteral("Faltas injustificadas"));
    w.tabs->setCurrentIndex(1);
    captura(w, "contpaqi-exportaciones.png");

    QTemporaryDir dir;
    // Emptied so that the positions read from `t` below start with the first export.
    svc->boxes.messages.clear();
    // One answer per export, taken in order: an empty name as on Cancel, a path inside a folder
    // that does not exist, and a path that can be written.
    svc->dialogs.answers = {QString(), dir.filePath(QStringLiteral("no/hay/carpeta.txt")), dir.filePath(QStringLiteral("m.txt"))};
    w.btnGeneraIncidceniasClick();
    w.btnGeneraIncidceniasClick();
    // Checked between the second and third exports: neither the missing name nor the failed write
    // may leave a row in the log.
    EXPECT_EQ(count65("Exportó Incidencias"), 0);
    w.btnGeneraIncidceniasClick();
    const QStringList t = svc->boxes.texts();
    // Fatal on purpose, since the at() calls below need three entries.
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(0), kSeleccioneArchivo);
    EXPECT_TRUE(t.at(1).startsWith(QStringLiteral("No se pudo escribir el archivo"))) << t.at(1).toStdString();
    EXPECT_EQ(t.at(2), textoArchivoGenerado(dir.filePath(QStringLiteral("m.txt"))));
    // The suffix is the period box, which still has its starting value of 1.
    EXPECT_EQ(svc->dialogs.dialogs.at(0).proposedName, QStringLiteral("MovimientoDYH_1.txt"));
    EXPECT_EQ(w.lblArchivo->text(), dir.filePath(QStringLiteral("m.txt")));
    EXPECT_EQ(count65("Exportó Incidencias"), 1);
    QFile f(dir.filePath(QStringLiteral("m.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected bytes are made again from the window's own movements and options. This proves
    // that the file holds exactly that text, not that the text has the right layout.
    EXPECT_EQ(f.readAll(), archivoMovimientos(w.movimientos(), w.opciones()));
}

// A ticked option with its code box emptied: "Calcular" and "Generar
// archivo" both refuse it with the box's name, before reading anything or
// asking for a file; the movements calculated before stay as they were.
TEST_F(VentanasTest, EmptyCodeBoxOfATickedOptionIsRefused)
{
    horario(901, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
    plan(91);
    empleado(1, 91, {{QStringLiteral("Referencia"), QStringLiteral("A-1")}});
    planDia(91, hoy.addDays(-2), 901);

    ContpaqiWindow w(*svc->services);
    w.dtFechaINI->setDate(hoy.addDays(-2));
    w.dtFechaFIN->setDate(hoy.addDays(-2));
    w.btnCalcularIncidenciasClick();
    // The starting point of the rounds below: each needs one movement in the list when it begins.
    ASSERT_EQ(w.movimientos().size(), size_t(1));

    // An option, the code box that belongs to it, and the message that names the box when it is
    // left empty.
    struct Caso {
        QCheckBox* opcion;
        QLineEdit* caja;
        const char* mensaje;
    };
    // The last row shows that the message takes the name of the box, "Clave Vacaciones", and not
    // that of the option, which has a wider meaning.
    const Caso casos[] = {
        {w.cbExportarFaltasPorAusentismo, w.edAusentismo, "Escriba una clave en \"Faltas por ausentismo\""},
        {w.cbExportarRetardos, w.edRetardos, "Escriba una clave en \"Retardos\""},
        {w.cbExportarDiasTrabajados, w.edDiasTrabajados, "Escriba una clave en \"Días Trabajados\""},
        {w.cbExportarHorasExtrasDobles, w.edClaveTiempoExtraDoble, "Escriba una clave en \"Horas extras dobles\""},
        {w.cbExportarHorasExtrasTriples, w.edClaveTiempoExtraTriple, "Escriba una clave en \"Horas extras triples\""},
        {w.cbExportarIncidenciasVarias, w.edClaveVacaciones, "Escriba una clave en \"Clave Vacaciones\""},
    };
    for (const Caso& c : casos) {
        // State and code are kept so that the round can put them back; otherwise the box emptied
        // here would make the later rounds fail with its message.
        const bool marcada = c.opcion->isChecked();
        const QString codigo = c.caja->text();
        c.opcion->setChecked(true);
        c.caja->clear();
        svc->boxes.messages.clear();
        // An answer stands ready so that a dialog opened by mistake would go through and be
        // recorded, which the next check would then show.
        svc->dialogs.answers = {QDir::temp().filePath(QStringLiteral("no-se-escribe.txt"))};
        boton(w, "Generar archivo")->click();
        EXPECT_TRUE(svc->dialogs.dialogs.isEmpty()) << c.mensaje;
        // The two refusals differ in what they leave. After "Generar archivo" the movement is
        // still there; after "Calcular" the list is expected to be empty.
        EXPECT_EQ(w.movimientos().size(), size_t(1)) << c.mensaje;
        boton(w, "Calcular")->click();
        // One message from each button, with the same text.
        EXPECT_EQ(svc->boxes.texts(), (QStringList{QString::fromUtf8(c.mensaje), QString::fromUtf8(c.mensaje)}));
        EXPECT_TRUE(w.movimientos().empty()) << c.mensaje;
        // Typed again, the option calculates.
        c.caja->setText(codigo);
        c.opcion->setChecked(marcada);
        svc->boxes.messages.clear();
        w.btnCalcularIncidenciasClick();
        EXPECT_TRUE(svc->boxes.messages.isEmpty()) << c.mensaje << ": " << svc->boxes.texts().join(QLatin1Char('|')).toStdString();
        // Besides proving that the option works again, this leaves the one movement that the next
        // round expects to find.
        EXPECT_EQ(w.movimientos().size(), size_t(1)) << c.mensaje;
    }
    EXPECT_EQ(count65("Exportó Incidencias"), 0);
}

// The period chosen in the period filter numbers the file: its box, the
// proposed file name and the period field of every movement line.
TEST_F(VentanasTest, ChosenPeriodNumbersTheFile)
{
    horario(901, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
    plan(91);
    empleado(1, 91);
    // The file keys its lines by the reference (the window's default).
    sql(QStringLiteral("UPDATE Empleados SET Referencia = 'R1' WHERE ClaveEmpleado = 1"));
    // The plan, the period and the range all use this single date, so the chosen period selects
    // exactly the planned day.
    const QDate dia = hoy.addDays(-2);
    planDia(91, dia, 901);
    // A special period of one day, the only one of its type.
    sql(QStringLiteral("DELETE FROM Periodos WHERE TipoPeriodo = 4"));
    // Number 50 differs from the box's initial 1, so a period that was not passed on would show in
    // the checks below.
    sql(QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (950, ?, ?, 4, 50)"),
        {dia, dia});

    ContpaqiWindow w(*svc->services);
    EXPECT_EQ(w.edPeriodo->value(), 1);
    auto dlg = dialogs::creaFiltroPorPeriodo(*svc->services, QStringLiteral("iNominas"), &w);
    // The combo index has to select the type stored as 4 in the row inserted above.
    dlg->cbTipoPeriodo->setCurrentIndex(4);
    // The year comes from the day and not from today: on 1 January 2027 the day is 30 December
    // 2026, and the period would be missing from the list for 2027.
    dlg->edAnio->setValue(dia.year());
    dlg->OpenDataPeriodos();
    ASSERT_EQ(dlg->periodos().size(), size_t(1));
    // Accepting the row hands over both dates and the number; the case never sets them in the
    // window itself.
    dlg->cxPeriodosDBTableViewDblClick();
    EXPECT_EQ(w.dtFechaINI->date(), dia);
    EXPECT_EQ(w.dtFechaFIN->date(), dia);
    EXPECT_EQ(w.edPeriodo->value(), 50);

    w.btnCalcularIncidenciasClick();
    ASSERT_EQ(w.movimientos().size(), size_t(1));
    QTemporaryDir dir;
    svc->dialogs.answers = {dir.filePath(QStringLiteral("m.txt"))};
    w.btnGeneraIncidceniasClick();
    ASSERT_EQ(svc->dialogs.dialogs.size(), 1);
    EXPECT_EQ(svc->dialogs.dialogs.at(0).proposedName, QStringLiteral("MovimientoDYH_50.txt"));
    QFile f(dir.filePath(QStringLiteral("m.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    int movimientos = 0;
    for (const QByteArray& l : lineas)
        if (l.startsWith("D ")) {
            ++movimientos;
            // The period takes three characters from offset 25, counted from zero, and is padded
            // on the left: 50 is written as " 50".
            EXPECT_EQ(l.mid(25, 3), QByteArray(" 50")) << l.constData();
        }
    // Without this count the loop would also pass on a file with no movement line.
    EXPECT_EQ(movimientos, 1);

    // Chosen without a period (an empty list): the number typed stays.
    w.edPeriodo->setValue(7);
    auto vacio = dialogs::creaFiltroPorPeriodo(*svc->services, QStringLiteral("iNominas"), &w);
    vacio->edAnio->setValue(1990);
    vacio->OpenDataPeriodos();
    vacio->cxPeriodosDBTableViewDblClick();
    EXPECT_EQ(w.edPeriodo->value(), 7);
}

TEST_F(VentanasTest, ImportModeConnectsAndImports)
{
    // Declared before the window so that it is destroyed after it, and the database outlives the
    // connection the window holds.
    test::ContpaqiFalso falso;
    // The single source row. Its key, 907, is what the counts and the search after the import look
    // for.
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10006 VALUES (907, 'CHOFER')"));
    ContpaqiWindow w(*svc->services);
    w.cbExportaImporta->setCurrentIndex(1);
    EXPECT_EQ(pestanas(w.tabs), (QStringList{"Base de Datos", "Importar Empleados", "Importar Departamentos",
                                             "Importar Puestos", "Incidencias"}));
    EXPECT_EQ(w.tabs->tabText(w.tabs->currentIndex()), QStringLiteral("Base de Datos"));
    EXPECT_FALSE(w.lblDBConexion->isHidden());
    EXPECT_EQ(w.lblDBConexion->text(), kSinConexion);

    // Opening a table and connecting are refused for different reasons: there is no connection,
    // and a string of blanks counts as no string.
    w.abreTabla(ImportacionContpaqi::Puestos);
    w.edConnectionString->setText(QStringLiteral("  "));
    w.Conectar();
    EXPECT_EQ(svc->boxes.texts(), (QStringList{kNoHayConexion, kGenereCadena}));

    // A string typed with its password in clear: once connecting (failed
    // or not) the box shows it masked, and the masked box still connects.
    w.edConnectionString->setText(QStringLiteral("DRIVER={NoExiste};DATABASE=x;PWD=clave"));
    w.Conectar();
    EXPECT_EQ(w.edConnectionString->text(), QStringLiteral("DRIVER={NoExiste};DATABASE=x;PWD=*****"));
    EXPECT_EQ(w.lblDBConexion->text(), kSinConexion);
    ASSERT_EQ(svc->boxes.messages.size(), 3);
    // The error shown to the user must not repeat the password either.
    EXPECT_FALSE(svc->boxes.messages.back().text.contains(QStringLiteral("clave")));
    w.edConnectionString->setText(falso.cadena(QStringLiteral("clave")));
    w.Conectar();
    EXPECT_EQ(w.lblDBConexion->text(), kConectado);
    EXPECT_EQ(w.cbTablas->count(), 5);
    EXPECT_EQ(w.edConnectionString->text(), cadenaOculta(falso.cadena(QStringLiteral("clave"))));
    EXPECT_FALSE(w.edConnectionString->text().contains(QStringLiteral("clave")));
    // The box now holds asterisks, so this works only if the connection keeps the clear string
    // apart from what is displayed. The check on sConnectionString() confirms it.
    w.Conectar();
    EXPECT_EQ(w.lblDBConexion->text(), kConectado);
    EXPECT_EQ(w.conexion().sConnectionString(), falso.cadena(QStringLiteral("clave")));
    // Typed and left: masked as the box loses the focus.
    w.edConnectionString->setText(QString());
    // Typed key by key, because setText() does not emit textEdited as a user's typing does. The
    // connection must already have the clear string before the box is masked.
    QTest::keyClicks(w.edConnectionString, QStringLiteral("DRIVER={SQLite3};PWD=otra"));
    EXPECT_EQ(w.conexion().sConnectionString(), QStringLiteral("DRIVER={SQLite3};PWD=otra"));
    // Emitted by hand to stand for the loss of focus. The mask has one asterisk per character:
    // "otra" gives four, "clave" gave five.
    emit w.edConnectionString->editingFinished();
    EXPECT_EQ(w.edConnectionString->text(), QStringLiteral("DRIVER={SQLite3};PWD=****"));
    // The typed string replaced the working one, so it is set again before the tables are used.
    w.edConnectionString->setText(falso.cadena(QStringLiteral("clave")));
    w.Conectar();
    EXPECT_EQ(w.lblDBConexion->text(), kConectado);

    auto& tab = w.importaciones[size_t(ImportacionContpaqi::Puestos)];
    w.abreTabla(ImportacionContpaqi::Puestos);
    EXPECT_EQ(tab.lblTabla->text(), QStringLiteral("NOM10006"));
    EXPECT_EQ(tab.gridContpaqi->model().sourceRowCount(), 1);
    // Found through the page that holds the label, since tab indexes also count the hidden tabs of
    // the other mode.
    w.tabs->setCurrentIndex(w.tabs->indexOf(tab.lblTabla->parentWidget()));
    captura(w, "contpaqi-importaciones.png");
    w.tabs->setCurrentIndex(2);
    captura(w, "contpaqi-base-de-datos.png");

    // The string dialog shows the parts, the password masked, and makes the string again.
    CadenaConexionDialog dlg(QStringLiteral("DRIVER={FreeTDS};SERVER=nominas;PORT=1433;DATABASE=ctEmpresa;UID=sa;PWD=x"));
    EXPECT_EQ(dlg.edServidor->text(), QStringLiteral("nominas"));
    EXPECT_EQ(dlg.edPassword->echoMode(), QLineEdit::Password);
    // The round trip must return the same text, in the same order. The password is hidden on
    // screen only; cadena() gives it in clear.
    EXPECT_EQ(dlg.cadena(), QStringLiteral("DRIVER={FreeTDS};SERVER=nominas;PORT=1433;DATABASE=ctEmpresa;UID=sa;PWD=x"));
    if (!qEnvironmentVariable("TARVEX_SCREENSHOT_DIR").isEmpty()) {
        dlg.show();
        QApplication::processEvents();
        dlg.grab().save(QDir(qEnvironmentVariable("TARVEX_SCREENSHOT_DIR")).filePath(QStringLiteral("cadena-conexion.png")));
    }
    w.integraTabla(ImportacionContpaqi::Puestos);
    EXPECT_TRUE(tab.progreso->isHidden());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto = 907")), 1);
    EXPECT_EQ(count65("Importó Puestos"), 1);
    // The company grid may hold other rows in another order, so the key is looked for in column 0
    // of all source rows.
    bool visto = false;
    for (int i = 0; i < tab.gridEmpresa->model().sourceRowCount(); ++i)
        visto = visto || tab.gridEmpresa->model().value(i, 0).toInt() == 907;
    EXPECT_TRUE(visto);

    // Back to the export: the connection stays.
    w.cbExportaImporta->setCurrentIndex(0);
    EXPECT_TRUE(w.conexion().conectado());
}

TEST_F(VentanasTest, SheetsTypedPastedKeyedAndImported)
{
    ImportarWindow w(*svc->services);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importar Datos"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("Empleados"));
    auto& dep = w.pagina(TipoHoja::Departamentos);
    EXPECT_EQ(dep.sheet->model().columns().at(1).caption, QStringLiteral("Descripción Departamento"));
    EXPECT_EQ(dep.sheet->model().sourceRowCount(), kFilasHoja);

    dep.sheet->setCurrentSourceRow(0);
    // Pasting starts at the current row. The leading tab leaves the key column empty, and the
    // second line ends after two cells, so its third stays unset until it is typed below.
    w.pega(TipoHoja::Departamentos, QStringLiteral("\tALMACEN\tALM\r\n\tVENTAS\r\n"));
    EXPECT_EQ(dep.hoja.celda(1, 2), std::nullopt);
    w.celdaEditada(TipoHoja::Departamentos, 1, 2, QStringLiteral("VEN"));
    dep.rbClave->setChecked(true);
    w.btnImportaClick(TipoHoja::Departamentos);
    // Two is the number of rows with data; the blank rest of the sheet's kFilasHoja rows does not
    // count.
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("2/2"));
    const int clave = dep.sheet->model().value(0, 0).toInt();
    EXPECT_GT(clave, 0);
    // The keys left empty are given during the import and written back to the sheet, one after the
    // other.
    EXPECT_EQ(dep.sheet->model().value(1, 0).toInt(), clave + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE DescripcionDepartamentoCorta IN ('ALM', 'VEN')")), 2);
    // One log row stands for the whole sheet, not one per department.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 66")), 1);

    // "Cancelar" in the progress dialog stops the pass before its next batch.
    auto& pue = w.pagina(TipoHoja::Puestos);
    pue.sheet->setCurrentSourceRow(0);
    w.pega(TipoHoja::Puestos, QStringLiteral("\tCHOFER\tCHF\n\tAYUDANTE\tAYU"));
    QTimer cancela;
    // With interval 0 the timer fires whenever events are processed. The import call blocks this
    // function, so the cancel can arrive only while the import itself lets events run.
    cancela.setInterval(0);
    QObject::connect(&cancela, &QTimer::timeout, &w, [&w] {
        for (QProgressDialog* d : w.findChildren<QProgressDialog*>())
            d->cancel();
    });
    cancela.start();
    w.btnImportaClick(TipoHoja::Puestos);
    cancela.stop();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE DescripcionPuestoCorta IN ('CHF', 'AYU')")), 0);
    ASSERT_EQ(svc->boxes.texts().size(), 1);
    // Messages number the sheet from 2: source rows 0 and 1 are reported as 2 and 3.
    EXPECT_TRUE(svc->boxes.texts().at(0).contains(
        QStringLiteral("Renglones 2 a 3: no se importaron: importación cancelada por el usuario")))
        << svc->boxes.texts().at(0).toStdString();
    EXPECT_TRUE(w.findChildren<QProgressDialog*>().isEmpty());
    svc->boxes.messages.clear();

    w.btnGenerarClavesClick(TipoHoja::Puestos);
    // Keys are filled down the sheet as row index plus one, well past the two rows pasted: index
    // 99 holds 100.
    EXPECT_EQ(w.pagina(TipoHoja::Puestos).sheet->model().value(99, 0).toString(), QStringLiteral("100"));

    auto& emp = w.pagina(TipoHoja::Empleados);
    emp.sheet->setCurrentSourceRow(0);
    // February has no 31st, so the row of 600 is rejected while that of 601 goes in. One bad row
    // does not hold back the others.
    w.pega(TipoHoja::Empleados, QStringLiteral("600\t\t\tROSA\t\t\t\t\t\t\t\t\t\t\t31/02/2020\n601\t\t\tLUZ"));
    w.btnImportaClick(TipoHoja::Empleados);
    captura(w, "importar-datos.png");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (600, 601)")), 1);
    ASSERT_EQ(svc->boxes.texts().size(), 1);
    // Row 2 is the first source row, which identifies 600 as the one left out.
    EXPECT_TRUE(svc->boxes.texts().at(0).contains(QStringLiteral("Renglón 2")));
}
