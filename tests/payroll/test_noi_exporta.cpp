// The NOI exports on a real company database: which days are absences, the
// identifier and incident columns, the order, the overtime sums by weekday,
// and the files with their audit rows, messages and failures.
#include "attendance/engine/scenario.h"
#include "payroll/logic/noi.h"
#include "tests/payroll/noi_fixture.h"
#include "tests/platform_xls/xls_readback.h"

#include <QFile>
#include <QJsonArray>

using namespace tarvex;
using namespace tarvex::payroll;

namespace {

// The Monday three weeks before today: every test date lies in the past.
QDate lunesBase()
{
    const QDate hoy = QDate::currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: on a Wednesday this goes back 2 + 21 days,
    // on a Sunday 6 + 21. The last fixture date counted from this Monday, 12 days on, is thus at
    // least 9 days old.
    return hoy.addDays(-(hoy.dayOfWeek() - 1) - 21);
}

// One company database serves the whole suite, and each test gets a new Noi on it. Rows a test
// inserts stay for the later ones, so a test that adds data needs its own employee and dates
// outside the common range, and audit entries are compared before and after an export.
class NoiExporta : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        e = new test::EmpresaPrueba(QStringLiteral("exporta"));
        const QDate l = lunesBase();
        const QDate hoy = QDate::currentDate();
        // Three cases of the identifier: a reference, one of blanks only, which falls back to the
        // employee key, and an employee whose status keeps her out of the list.
        e->empleado(1, QStringLiteral("ANA"), QStringLiteral("R-1"));
        e->empleado(2, QStringLiteral("BETO"), QStringLiteral("   "));
        e->empleado(3, QStringLiteral("CARLA"), QStringLiteral("R-3"), 2);   // "Baja"
        e->tipoIncidencia(7, 3);   // "Falta"
        e->tipoIncidencia(8, 4);   // "Sanción"
        e->tipoIncidencia(5, 0);   // "Justifica Día"
        // The two flags are the entry and the exit mark, so true, false is an entry without exit.
        // The number before them is the day's type, and a last argument, where given, the overtime
        // minutes.
        e->asistencia(1, l, 0, false, false);              // Falta (no mark on a past day)
        e->asistencia(1, l.addDays(1), 0, true, false);    // Sin Salida
        e->asistencia(1, l.addDays(2), 0, false, true);    // Sin Entrada
        e->asistencia(1, l.addDays(3), 0, true, true);     // Asistencia
        e->asistencia(1, l.addDays(4), 0, false, false);   // Falta through an incident of type 3
        e->incidencia(1, l.addDays(4), "A", 7, 1, 60, QStringLiteral("AB123"), 62.5);
        e->asistencia(1, l.addDays(5), 3, false, false);   // Descanso
        e->asistencia(1, l.addDays(6), 0, false, false);   // Falta Justificada
        e->incidencia(1, l.addDays(6), "A", 5);
        e->asistencia(1, l.addDays(7), 0, true, false);    // two turns, both Sin Salida
        e->asistencia(1, l.addDays(7), 0, true, false);
        // The absence test expects this day with the default absence type and incapacity key 0,
        // not with 8.
        e->asistencia(1, l.addDays(8), 0, false, false);   // Sanción in slot B
        e->incidencia(1, l.addDays(8), "B", 8);
        e->asistencia(1, hoy, 0, false, false);            // today without marks: no status
        e->asistencia(1, hoy.addDays(1), 0, false, false); // the future: "?"
        e->asistencia(2, l, 0, false, false);              // Falta, blank reference
        e->asistencia(3, l, 0, false, false);              // another status: never listed
        // Overtime: 45 + 45 minutes on Monday, 20 on Tuesday, 90 and 30 on two Saturdays.
        e->empleado(4, QStringLiteral("DORA"));
        // Two records of 45 minutes tell rounding per record from rounding the sum: in half hours
        // they give 0.5 + 0.5 = 1, while 90 minutes taken together would give 1.5.
        e->asistencia(4, l, 0, true, true, 45);
        e->asistencia(4, l, 0, true, true, 45);
        e->asistencia(4, l.addDays(5), 0, true, true, 90);
        e->asistencia(4, l.addDays(12), 0, true, true, 30);
        e->empleado(5, QStringLiteral("ELSA"));
        e->asistencia(5, l.addDays(1), 0, true, true, 20);
    }
    static void TearDownTestSuite()
    {
        delete e;
        e = nullptr;
    }

    // Some tests call this again by hand between cases, to start from a Noi with no list and empty
    // logs. The boxes, dialogs and shell belong to the shared company, so what they recorded has
    // to be cleared here. The queued dialog answers are not cleared; tests assign them before
    // exporting.
    void SetUp() override
    {
        noi = std::make_unique<Noi>(**e->fx);
        noi->opciones.fechaINI = lunesBase();
        // The range runs past today so that the records of today and tomorrow lie inside it and
        // have to be left out for what they are, not by their date. The clock time, ahora, stays
        // unset.
        noi->opciones.fechaFIN = QDate::currentDate().addDays(3);
        noi->opciones.hoy = QDate::currentDate();
        e->fx->boxes.messages.clear();
        e->fx->dialogs.dialogs.clear();
        e->fx->shell.opened.clear();
    }

    QString ruta(const QString& nombre) const
    {
        // Only builds the path: a missing subfolder in nombre is not created, which the tests of
        // failed exports rely on.
        return QDir(test::tempDir(QStringLiteral("salidas"))).filePath(nombre);
    }

    static test::EmpresaPrueba* e;
    std::unique_ptr<Noi> noi;
};
test::EmpresaPrueba* NoiExporta::e = nullptr;

TEST_F(NoiExporta, AbsencesAreTheFourStatusesInKeyAndDateOrder)
{
    noi->opciones.usarReferencia = true;
    noi->CalculaFaltas();
    const QDate l = lunesBase();
    struct Esperada {
        const char* ref;
        int dia;
        int tipo;
        int incapacidad;
    };
    // Days 3, 5 and 6 are missing because they are attendance, rest and a justified absence; today
    // and tomorrow are missing too. Employee 2 comes last although "2" sorts before "R-1" as text:
    // the order follows the employee key, not the reference.
    const Esperada esperadas[] = {{"R-1", 0, 2, 0}, {"R-1", 1, 2, 0}, {"R-1", 2, 2, 0}, {"R-1", 4, 7, 7},
                                  {"R-1", 7, 2, 0}, {"R-1", 7, 2, 0}, {"R-1", 8, 2, 0}, {"2", 0, 2, 0}};
    const QList<FilaFalta>& f = noi->faltas();
    ASSERT_EQ(f.size(), int(std::size(esperadas)));
    for (int i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].Referencia, QLatin1String(esperadas[i].ref)) << i;
        EXPECT_EQ(f[i].FechaINI, l.addDays(esperadas[i].dia)) << i;
        EXPECT_EQ(f[i].FechaFIN, f[i].FechaINI) << i;
        EXPECT_EQ(f[i].TipoFalta, esperadas[i].tipo) << i;
        EXPECT_EQ(f[i].ClaveIncapacidad, esperadas[i].incapacidad) << i;
        EXPECT_EQ(f[i].PorCientFalta, 100) << i;
    }
    // The incident in slot A brings its payment data.
    EXPECT_EQ(f[3].PagaEmpresa, QStringLiteral("S"));
    EXPECT_EQ(f[3].PorCienEmpresa, 60);
    EXPECT_EQ(f[3].CertificadoIMSS, QStringLiteral("AB123"));
    EXPECT_EQ(f[3].PorCienIMSS, 62.5);
    EXPECT_EQ(f[0].PagaEmpresa, QStringLiteral("N"));
    EXPECT_EQ(f[0].Nombre, QStringLiteral("ANA PRUEBA NOI"));

    // Without the reference and with another default absence type; one employee only.
    noi->opciones.usarReferencia = false;
    // Blanks around the number are tolerated: the row comes out as type 4. The second calculation
    // replaces the list, so one row remains and not nine.
    noi->opciones.ausentismo = QStringLiteral(" 4 ");
    noi->fClaveEmpleado = 2;
    noi->CalculaFaltas();
    ASSERT_EQ(noi->faltas().size(), 1);
    EXPECT_EQ(noi->faltas()[0].Referencia, QStringLiteral("2"));
    EXPECT_EQ(noi->faltas()[0].TipoFalta, 4);
}

// A day that has not ended is no absence: with a fixed clock, today's entry
// without exit waits for the planned exit (17:00); without a clock time,
// only the days before today count. Dates before the other tests' range.
TEST_F(NoiExporta, TodayIsAnAbsenceOnlyOnceTheTurnHasEnded)
{
    // A Monday one week before the base, so the records added here stay out of the lists of tests
    // whose range starts at lunesBase.
    const QDate h = lunesBase().addDays(-7);
    e->empleado(6, QStringLiteral("FELIPE"));
    // Which dates these are depends on the day the test runs. Clearing the holidays from the whole
    // range leaves the result to the marks and the clock alone.
    test::ejecuta(e->s(), QStringLiteral("DELETE FROM Festivos WHERE Fecha BETWEEN ? AND ?"), {h.addDays(-1), h.addDays(2)});
    // Both days carry an entry mark and no exit, with the planned turn of 8:00 to 17:00 stored in
    // the row. GEN_ID draws the next number from the database's generator, so the keys do not
    // collide with others drawn from it.
    for (const QDate& d : {h.addDays(-1), h})
        test::ejecuta(e->s(),
                      QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, "
                                     "ClaveHorario, Entrada, Salida, StatusEntrada, StatusSalida) "
                                     "VALUES (GEN_ID(NumAsistencia, 1), 6, ?, 0, 99, 0, ?, ?, 'S', 'N')"),
                      {d, QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(17, 0))});
    noi->fClaveEmpleado = 6;
    noi->opciones.fechaINI = h.addDays(-1);
    noi->opciones.fechaFIN = h.addDays(2);
    noi->opciones.hoy = h;
    struct Case {
        QDateTime ahora;
        QList<QDate> faltas;
    };
    // The day before h counts in all three cases, since only h is treated as today. h itself joins
    // at 17:00 exactly and not at 16:59: the moment of the planned exit already counts as ended.
    const Case cases[] = {
        {QDateTime(), {h.addDays(-1)}},
        {QDateTime(h, QTime(16, 59)), {h.addDays(-1)}},
        {QDateTime(h, QTime(17, 0)), {h.addDays(-1), h}},
    };
    for (const Case& c : cases) {
        noi->opciones.ahora = c.ahora;
        noi->CalculaFaltas();
        QList<QDate> fechas;
        for (const FilaFalta& f : noi->faltas())
            fechas << f.FechaINI;
        EXPECT_EQ(fechas, c.faltas) << c.ahora.toString(Qt::ISODate).toStdString();
    }
}

// A reversed range is refused before anything is read; a range without
// days says so; a range with days computes without a message.
TEST_F(NoiExporta, CalcularRefusesAReversedRangeAndSaysWhenNothingIsFound)
{
    noi->CalculaFaltas();
    ASSERT_FALSE(noi->faltas().isEmpty());
    // The order matters: noi is kept across the cases, and the two refused ones must come before
    // an empty range replaces the list computed above.
    const struct {
        int tipo;             // 0 absences, 1 overtime
        int ini, fin;         // days from the base Monday
        const char* mensaje;  // "" none
        bool lista;           // the list computed holds rows
    } casos[] = {
        {0, 6, 0, "La fecha inicial no puede ser posterior a la fecha final", true},   // the last list stays
        {1, 6, 0, "La fecha inicial no puede ser posterior a la fecha final", true},
        {0, -300, -290, "No hay registros", false},
        {1, -300, -290, "No hay registros", false},
        {0, 0, 6, "", true},
    };
    const QDate l = lunesBase();
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.ini) + ".." + std::to_string(c.fin));
        e->fx->boxes.messages.clear();
        noi->opciones.tipoExportacion = c.tipo;
        noi->opciones.fechaINI = l.addDays(c.ini);
        noi->opciones.fechaFIN = l.addDays(c.fin);
        noi->btnCalcularClick();
        EXPECT_EQ(e->fx->boxes.texts().join(QLatin1Char('|')).toStdString(), std::string(c.mensaje));
        // Which list to look at comes from noi and not from the case: after the refused overtime
        // calculation the absences are still the current list.
        EXPECT_EQ(noi->lista() == Noi::Lista::Extras ? !noi->extras().isEmpty() : !noi->faltas().isEmpty(), c.lista);
    }
}

TEST_F(NoiExporta, OvertimeSumsByWeekday)
{
    const QDate l = lunesBase();
    struct Caso {
        RedondeoNoi r;
        int dias;                     // last day of the range after the Monday
        std::optional<qint64> dora[7];   // employee 4, Sunday first
        std::optional<qint64> elsa[7];   // employee 5
    };
    using O = std::optional<qint64>;
    const O n = std::nullopt;
    // Each record is rounded before it is added. Dora's Monday of 45 + 45 minutes gives 5000 +
    // 5000 in half hours, 0 + 0 in whole hours and 7500 + 7500 as a fraction. From an employee's
    // first overtime on, a weekday reached without any is 0; one not reached is empty. In the last
    // case Dora's Saturdays give 15000 + 5000, and Elsa's 20 minutes round down to 0.
    const Caso casos[] = {
        // Monday to Wednesday: the other weekdays stay empty; Elsa's Monday lies before her first overtime.
        {RedondeoNoi::MediasHoras, 2, {n, 10000, 0, 0, n, n, n}, {n, n, 0, 0, n, n, n}},
        {RedondeoNoi::HorasCompletas, 2, {n, 0, 0, 0, n, n, n}, {n, n, 0, 0, n, n, n}},
        {RedondeoNoi::ParteFraccionaria, 2, {n, 15000, 0, 0, n, n, n}, {n, n, 3333, 0, n, n, n}},
        // Two weeks: both Saturdays add up (90 and 30 minutes); Elsa's second Monday is reached.
        {RedondeoNoi::MediasHoras, 13, {0, 10000, 0, 0, 0, 0, 20000}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        noi->opciones.redondeo = c.r;
        noi->opciones.fechaFIN = l.addDays(c.dias);
        noi->opciones.diasPorSemana = QStringLiteral("5");
        noi->opciones.horasPorDia = QStringLiteral("8");
        noi->CalculaHorasExtra();
        const QList<FilaExtra>& x = noi->extras();
        ASSERT_EQ(x.size(), 2) << int(c.r) << " " << c.dias;
        EXPECT_EQ(x[0].Referencia, QStringLiteral("4"));
        EXPECT_EQ(x[0].Semana, l);
        EXPECT_EQ(x[0].DiasPorSemana, 5);
        EXPECT_EQ(x[0].HorasPorDia, 8);
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(x[0].horas[size_t(d)], c.dora[d]) << "Dora día " << d << " redondeo " << int(c.r) << " " << c.dias;
            EXPECT_EQ(x[1].horas[size_t(d)], c.elsa[d]) << "Elsa día " << d << " redondeo " << int(c.r) << " " << c.dias;
        }
    }
}

TEST_F(NoiExporta, FilesAreWrittenAuditedAndOpened)
{
    noi->opciones.usarReferencia = true;
    noi->CalculaFaltas();
    // The log belongs to the shared database, so the growth is checked and not the total.
    const int antes = e->bitacora(QStringLiteral("Exportó Faltas TXT"));
    const QString txt = ruta(QStringLiteral("faltas.txt"));
    e->fx->dialogs.answers = {txt};
    EXPECT_EQ(noi->btnExportaTXTClick(), ResultadoExportacion::Escrito);
    ASSERT_EQ(e->fx->dialogs.dialogs.size(), 1);
    EXPECT_EQ(e->fx->dialogs.dialogs[0].proposedName, QStringLiteral("FaltasTarvex.txt"));
    EXPECT_EQ(e->fx->dialogs.dialogs[0].filter, QStringLiteral("TXT | *.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), textoFaltas(noi->faltas()));
    EXPECT_EQ(e->bitacora(QStringLiteral("Exportó Faltas TXT")), antes + 1);
    EXPECT_EQ(e->fx->boxes.messages.last().text, QStringLiteral("Se generó el Archivo de datos:\n\r") + txt);
    // Text files are not opened after the export; the workbooks below are.
    EXPECT_TRUE(e->fx->shell.opened.isEmpty());

    // Both workbook layouts follow the version combo.
    for (VersionNoi v : {VersionNoi::Noi10, VersionNoi::Noi9}) {
        noi->opciones.version = v;
        const QString xls = ruta(QStringLiteral("faltas%1.xls").arg(int(v)));
        e->fx->dialogs.answers = {xls};
        EXPECT_EQ(noi->btnExportaXLSClick(), ResultadoExportacion::Escrito);
        EXPECT_EQ(e->fx->dialogs.dialogs.last().proposedName, QStringLiteral("Faltas.xls"));
        EXPECT_EQ(e->fx->shell.opened.last(), xls);
        const QJsonObject o = test::readBackXls(xls);
        ASSERT_FALSE(o.contains(QStringLiteral("error"))) << o.value(QStringLiteral("error")).toString().toStdString();
        const QJsonObject h = o.value(QStringLiteral("sheets")).toArray().at(0).toObject();
        // Row 1 is the header, so row 5 is the fourth absence, the one with the incident of type
        // 7, and row 9 the eighth and last, employee 2 without a usable reference.
        EXPECT_EQ(test::xlsCell(h, QStringLiteral("A5")).value(QStringLiteral("value")).toString(), QStringLiteral("R-1"));
        EXPECT_EQ(test::xlsCell(h, QStringLiteral("B5")).value(QStringLiteral("value")).toDouble(), 7);
        const QString columnaIncapacidad = v == VersionNoi::Noi10 ? QStringLiteral("H") : QStringLiteral("J");
        EXPECT_EQ(test::xlsCell(h, columnaIncapacidad + QStringLiteral("5")).value(QStringLiteral("value")).toDouble(), 7);
        EXPECT_EQ(test::xlsCell(h, QStringLiteral("A9")).value(QStringLiteral("value")).toString(), QStringLiteral("2"));
    }
    EXPECT_GE(e->bitacora(QStringLiteral("Exportó Faltas")), 2);

    // The overtime list replaces the absences; its files follow.
    noi->opciones.tipoExportacion = 1;
    // The click follows tipoExportacion, unlike a direct call of CalculaHorasExtra. It empties the
    // absence list, and the export after it takes the overtime file name and audit text.
    noi->btnCalcularClick();
    EXPECT_EQ(noi->lista(), Noi::Lista::Extras);
    EXPECT_TRUE(noi->faltas().isEmpty());
    const QString extras = ruta(QStringLiteral("extras.txt"));
    e->fx->dialogs.answers = {extras};
    EXPECT_EQ(noi->btnExportaTXTClick(), ResultadoExportacion::Escrito);
    EXPECT_EQ(e->fx->dialogs.dialogs.last().proposedName, QStringLiteral("HorasExtrasTarvex.txt"));
    // An exact count, so this has to stay the only test in the suite that completes an overtime
    // text export.
    EXPECT_EQ(e->bitacora(QStringLiteral("Exportó Horas Extras TXT")), 1);
}

TEST_F(NoiExporta, NumberBoxesWithoutAWholeNumberAreRefusedBeforeComputing)
{
    struct Caso {
        const char* nombre;
        int tipo;                                   // 0 Faltas, 1 Horas Extra
        const char *ausentismo, *dias, *horas;
        const char* mensaje;                        // "" computed
    };
    const char* ausentismo = "Escriba un número entero en \"Clave Ausentismo por default\"";
    const char* dias = "Escriba un número entero en \"Días por semana\"";
    const char* horas = "Escriba un número entero en \"Horas por día\"";
    // A sign is refused even before a whole number, and 99999999999 exceeds the 2147483647 a
    // 32-bit int can hold. Each type of export checks just the boxes it uses, so an invalid value
    // in a box of the other type does not matter.
    const Caso casos[] = {
        {"letters as the absence type", 0, "xy", "3", "3", ausentismo},
        {"empty absence type", 0, "  ", "3", "3", ausentismo},
        {"a fraction", 0, "2.5", "3", "3", ausentismo},
        {"a sign", 0, "-2", "3", "3", ausentismo},
        {"more digits than a whole number holds", 0, "99999999999", "3", "3", ausentismo},
        {"absences do not read the overtime boxes", 0, "2", "abc", "", ""},
        {"letters as days per week", 1, "2", "abc", "3", dias},
        {"empty hours per day", 1, "2", "5", "", horas},
        {"overtime does not read the absence type", 1, "xy", "5", "8", ""},
    };
    for (const Caso& c : casos) {
        // A new Noi for each case, since lista() has to start at Ninguna for the check that a
        // refused click computed nothing.
        SetUp();
        noi->opciones.tipoExportacion = c.tipo;
        noi->opciones.ausentismo = QString::fromUtf8(c.ausentismo);
        noi->opciones.diasPorSemana = QString::fromUtf8(c.dias);
        noi->opciones.horasPorDia = QString::fromUtf8(c.horas);
        const bool calcula = !*c.mensaje;
        EXPECT_EQ(noi->btnCalcularClick(), calcula) << c.nombre;
        if (calcula) {
            EXPECT_TRUE(e->fx->boxes.messages.isEmpty()) << c.nombre;
            EXPECT_NE(noi->lista(), Noi::Lista::Ninguna) << c.nombre;
        } else {
            EXPECT_EQ(e->fx->boxes.texts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.nombre;
            EXPECT_EQ(noi->lista(), Noi::Lista::Ninguna) << c.nombre;   // nothing was computed
        }
    }

    // The overtime files write the boxes as they stand: a box emptied after
    // computing stops the export before the save dialog.
    SetUp();
    // Rows are needed here, or the exports below could end in SinRegistros instead.
    noi->CalculaHorasExtra();
    ASSERT_FALSE(noi->extras().isEmpty());
    noi->opciones.diasPorSemana = QString();
    // An answer is ready, so an export that went on to the dialog would have a name to write to;
    // the checks below show that the dialog was not reached.
    e->fx->dialogs.answers = {ruta(QStringLiteral("extras-vacio.txt"))};
    EXPECT_EQ(noi->btnExportaTXTClick(), ResultadoExportacion::NumeroNoValido);
    EXPECT_EQ(noi->btnExportaXLSClick(), ResultadoExportacion::NumeroNoValido);
    EXPECT_TRUE(e->fx->dialogs.dialogs.isEmpty());
    EXPECT_FALSE(QFile::exists(ruta(QStringLiteral("extras-vacio.txt"))));
    EXPECT_EQ(e->fx->boxes.texts(), (QStringList{QString::fromUtf8(dias), QString::fromUtf8(dias)}));
}

TEST_F(NoiExporta, RefusedAndFailedExportsWriteNothing)
{
    struct Caso {
        const char* nombre;
        bool calcula;
        QString respuesta;
        ResultadoExportacion esperado;
        const char* mensaje;   // "" none
    };
    const QString carpetaFaltante = ruta(QStringLiteral("no/existe/faltas.xls"));
    // A null answer stands for a cancelled dialog and ends without a message; a name of blanks
    // counts as confirmed but empty and gets one.
    const Caso casos[] = {
        {"sin lista", false, QStringLiteral("x.xls"), ResultadoExportacion::SinRegistros, "No hay registros por exportar"},
        {"cancelado", true, QString(), ResultadoExportacion::Cancelado, ""},
        {"nombre en blanco", true, QStringLiteral("   "), ResultadoExportacion::SinNombre, "Seleccione un Nombre de Archivo"},
        {"carpeta que no existe", true, carpetaFaltante, ResultadoExportacion::Fallido, "No se pudo exportar el archivo"},
    };
    for (const Caso& c : casos) {
        SetUp();
        if (c.calcula)
            noi->CalculaFaltas();
        const int antes = e->bitacora(QStringLiteral("Exportó Faltas"));
        e->fx->dialogs.answers = {c.respuesta};
        EXPECT_EQ(noi->btnExportaXLSClick(), c.esperado) << c.nombre;
        EXPECT_EQ(e->bitacora(QStringLiteral("Exportó Faltas")), antes) << c.nombre;
        EXPECT_TRUE(e->fx->shell.opened.isEmpty()) << c.nombre;
        if (*c.mensaje) {
            ASSERT_EQ(e->fx->boxes.messages.size(), 1) << c.nombre;
            EXPECT_TRUE(e->fx->boxes.messages[0].text.startsWith(QString::fromUtf8(c.mensaje))) << c.nombre;
        } else {
            EXPECT_TRUE(e->fx->boxes.messages.isEmpty()) << c.nombre;
        }
    }
    // A text file that cannot be written is shown the same way and not audited.
    SetUp();
    noi->CalculaFaltas();
    e->fx->dialogs.answers = {ruta(QStringLiteral("no/existe/faltas.txt"))};
    const int antes = e->bitacora(QStringLiteral("Exportó Faltas TXT"));
    EXPECT_EQ(noi->btnExportaTXTClick(), ResultadoExportacion::Fallido);
    EXPECT_EQ(e->bitacora(QStringLiteral("Exportó Faltas TXT")), antes);
}

// A scenario's incident item carries the slot's payroll columns to the export.
TEST(NoiEscenario, IncidentColumnsOfTheScenarioReachTheAbsenceList)
{
    // A company of its own and not the suite's, so the scenario runs without the rows of the tests
    // above.
    test::EmpresaPrueba e(QStringLiteral("escenario"));
    const QDate d = QDate::currentDate().addDays(-5);
    // Blanks separate the items of a line, so the certificate is written XY_9 and arrives as "XY
    // 9"; PagaEmpresa=1 arrives as "S".
    const QString texto =
        QStringLiteral("empleado 30 plan=99 FechaDeContratacion=2020-01-01 Referencia=NOI-30\n"
                       "incidencia 30 %1 A 7 PagaEmpresa=1 PorCienEmpresa=40 CertificadoIMSS=XY_9 PorCienIMSS=60.5\n")
            .arg(d.toString(Qt::ISODate));
    engine::Escenario esc;
    QString error;
    ASSERT_TRUE(esc.carga(texto, &error)) << error.toStdString();
    ASSERT_TRUE(esc.ejecuta(e.s(), {}, &error)) << error.toStdString();
    // The scenario supplies the employee and the incident. The incident type and the attendance
    // record are added by hand and must exist before CalculaFaltas runs.
    e.tipoIncidencia(7, 3);
    e.asistencia(30, d, 0, false, false);
    Noi noi(**e.fx);
    noi.opciones.fechaINI = noi.opciones.fechaFIN = d;
    noi.opciones.usarReferencia = true;
    noi.CalculaFaltas();
    ASSERT_EQ(noi.faltas().size(), 1);
    const FilaFalta& f = noi.faltas()[0];
    EXPECT_EQ(f.Referencia, QStringLiteral("NOI-30"));
    EXPECT_EQ(f.TipoFalta, 7);
    EXPECT_EQ(f.PagaEmpresa, QStringLiteral("S"));
    EXPECT_EQ(f.PorCienEmpresa, 40);
    EXPECT_EQ(f.CertificadoIMSS, QStringLiteral("XY 9"));
    EXPECT_EQ(f.PorCienIMSS, 60.5);

    engine::Escenario malo;
    // A value that is not a number is refused on loading, before anything is run against a
    // database, and the error names the column.
    EXPECT_FALSE(malo.carga(QStringLiteral("incidencia 30 2026-01-05 A 7 PorCienIMSS=mucho\n"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("PorCienIMSS"))) << error.toStdString();
}

} // namespace
