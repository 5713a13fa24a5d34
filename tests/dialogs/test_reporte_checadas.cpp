// The punch report: its rows and decoded columns from a small database, the
// date range and the user's restriction, the photo panel, and the print of
// report key -9 with the built-in template and with "Original".
#include "core/logic/connection.h"
#include "dialogs/gridreport/logic/reporte_checadas.h"
#include "dialogs/gridreport/ui/reporte_checadas_window.h"
#include "platform/grid/gridview.h"
#include "platform/report/render.h"
#include "platform/report/widgets/printbutton.h"
#include "tests/support/services_fixture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tarvex;
using namespace tarvex::gridreport;

namespace {

// Each test gets a database and services of its own, filled with two employees and five punches.
// The tests can therefore change the restriction or the dates without affecting one another.
class ReporteChecadasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create(QStringLiteral("checadas"));
        ASSERT_TRUE(db);
        svc = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("repchec"));
        ASSERT_TRUE(svc->connection.ConnectDB());
        sql("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (55, 'PLANTA')");
        sql("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (91, 'OFICINA')");
        sql("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, ClavePlan) "
            "VALUES (1, 'ANA', 'RUIZ', 'PEÑA', 55, 91)");
        // Luis has no second surname, no plan and no UsuariosTerminal row, and his department 66
        // is not added here. His line in the report shows that a punch stays listed when those
        // lookups find nothing.
        sql("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ClaveDepartamento) VALUES (2, 'LUIS', 'SOTO', 66)");
        sql("INSERT INTO Terminales (Estacion, Descripcion) VALUES (3, 'PUERTA NORTE')");
        sql("INSERT INTO UsuariosTerminal (ID, UserType) VALUES (1, 2)");
        // A small picture encoded in memory. QBuffer writes straight into fotoJpeg, so this has to
        // come before the punch that stores it.
        QImage foto(8, 8, QImage::Format_RGB32);
        foto.fill(Qt::red);
        QBuffer b(&fotoJpeg);
        b.open(QIODevice::WriteOnly);
        foto.save(&b, "JPG");
        // Manual punch on Sunday 2 March 2025, terminal punches, a punch of
        // a user who is no employee, an unknown punch type, New Year's Day.
        checada(1, "2025-03-02 08:00:00", 1, 0, "Registro Manual", 0);
        // The one punch with a photo. It is added before the 08:00 and 09:00 punches of the same
        // day, so the insertion order differs from the order by time.
        checada(1, "2025-03-03 17:00:00", 3, 3, "SERIE-1", 1, fotoJpeg);
        checada(2, "2025-03-03 08:00:00", 9, 3, "SERIE-1", 15);
        checada(77, "2025-03-03 09:00:00", 1, 3, "SERIE-1", 2);
        checada(1, "2025-01-01 10:00:00", 1, 3, "SERIE-1", 1);
    }
    // A failed statement ends this helper and not SetUp(), and the test is then marked as failed
    // with the database's message.
    void sql(const char* text)
    {
        QString e;
        ASSERT_TRUE(db->session().exec(QString::fromUtf8(text), {}, &e)) << e.toStdString();
    }
    // fecha must have the form "yyyy-MM-dd HH:mm:ss", or the parsed date is invalid. Without a
    // photo a null of the byte array type is bound, so the column holds NULL and not an empty
    // picture.
    void checada(int id, const char* fecha, int tipo, int estacion, const char* serial, int verificacion,
                 const QByteArray& foto = {})
    {
        QString e;
        ASSERT_TRUE(db->session().exec(
            QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada, Estacion, Serial, Modelo, IP, "
                           "Verificacion, Foto) VALUES (GEN_ID(NumChecada, 1), ?, ?, ?, ?, ?, 'M', '1.2.3.4', ?, ?)"),
            {id, QDateTime::fromString(QString::fromLatin1(fecha), QStringLiteral("yyyy-MM-dd HH:mm:ss")), tipo, estacion,
             QString::fromLatin1(serial), verificacion, foto.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(foto)},
            &e))
            << e.toStdString();
    }
    // Takes the same way as a report: set the columns, build the conditions from range and user,
    // then read. The conditions use svc->state as it is at the call, so a test must set its
    // restriction first. An empty result still counts as a successful read.
    std::unique_ptr<grid::GridModel> lee(const char* ini, const char* fin)
    {
        auto m = std::make_unique<grid::GridModel>();
        m->setColumns(reporteChecadas().columns);
        EXPECT_TRUE(OpenDataRegistros(db->session(), svc->log, reporteChecadas(),
                                      condicionesChecadas(QDateTime::fromString(QString::fromLatin1(ini), Qt::ISODate),
                                                          QDateTime::fromString(QString::fromLatin1(fin), Qt::ISODate),
                                                          svc->state),
                                      *m));
        return m;
    }
    // Uses the displayed text, so decoded words and date formats are compared. An empty cell shows
    // as nothing between two bars.
    static QStringList filas(const grid::GridModel& m, const QStringList& campos)
    {
        QStringList out;
        for (int r = 0; r < m.sourceRowCount(); ++r) {
            QStringList celdas;
            for (const QString& c : campos)
                celdas << m.displayText(r, m.columnIndex(c));
            out << celdas.join(QLatin1Char('|'));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the services go before the database they were
    // built on.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<test::ServicesFixture> svc;
    QByteArray fotoJpeg;
};

TEST_F(ReporteChecadasTest, RowsOfTheRangeWithTheirDecodedColumns)
{
    // The times of the edits are not used: whole days.
    const auto m = lee("2025-03-02T23:00:00", "2025-03-03T00:00:00");
    // The start at 23:00 still takes in the punch of 08:00 on 2 March, and the end at 00:00 the
    // one of 17:00 on 3 March. Rows come by time. Codes without a word stay visible, as punch type
    // 9 does, while verification 0 of the manual punch shows as empty. Sunday is day 7 of the
    // week.
    EXPECT_EQ(filas(*m, {"ID", "NombreTerminal", "Nombre", "TipoChecada", "DiaSemana", "Mes", "TipoVerificacion",
                        "Clave Rol", "DescripcionRol", "DescripcionDepartamento", "DescripcionPlan"}),
              (QStringList{
                  "1|Registro Manual|ANA RUIZ PEÑA|Entrada|7 Domingo|03 Marzo||2|Supervisor|PLANTA|OFICINA",
                  "2|PUERTA NORTE|LUIS SOTO|9|1 Lunes|03 Marzo|Face||||",   // no second surname
                  "77|PUERTA NORTE||Entrada|1 Lunes|03 Marzo|PIN||||",
                  "1|PUERTA NORTE|ANA RUIZ PEÑA|Salida|1 Lunes|03 Marzo|FP|2|Supervisor|PLANTA|OFICINA",
              }));
    const auto enero = lee("2025-01-01T00:00:00", "2025-01-01T00:00:00");
    ASSERT_EQ(enero->sourceRowCount(), 1);
    // The day of the year counts from zero, so 1 January is 0.
    EXPECT_EQ(enero->value(0, QStringLiteral("DiaAno")).toInt(), 0);
    EXPECT_EQ(lee("2025-03-03T00:00:00", "2025-03-02T00:00:00")->sourceRowCount(), 0);   // end before start
}

TEST_F(ReporteChecadasTest, RestrictedUserSeesOnlyHisEmployeesPunches)
{
    // Department 55 is Ana's. Luis is in 66 and user 77 has no employee row that could match, so
    // both drop out. Ana's punch of 1 January lies outside the range.
    svc->state.iClaveDepartamentoUsuario = 55;
    const auto m = lee("2025-03-01T00:00:00", "2025-03-31T00:00:00");
    EXPECT_EQ(filas(*m, {"ID", "Fecha"}), (QStringList{"1|02/03/2025 08:00", "1|03/03/2025 17:00"}));
}

TEST_F(ReporteChecadasTest, WindowPhotoPanelAndPrintOfKeyMinus9)
{
    ReporteChecadasWindow w(*svc->services);
    w.abre();
    // The first date comes from the services' clock, so the check does not depend on the real day.
    EXPECT_EQ(w.dtFechaINI->date(), svc->clock.today());
    w.dtFechaINI->setDate(QDate(2025, 3, 2));
    w.dtFechaFIN->setDate(QDate(2025, 3, 3));
    // The new dates are applied by the refresh. The four rows are those of the first test, in the
    // same order.
    w.btnRefreshClick();
    ASSERT_EQ(w.gcRegistros->model().sourceRowCount(), 4);

    EXPECT_TRUE(w.pnlFoto->isHidden());
    w.cbMostrarFoto->setChecked(true);
    EXPECT_FALSE(w.pnlFoto->isHidden());
    // Row 3 is the punch of 17:00, the one with a photo. Row 0 is the manual punch without one,
    // and moving there must clear the picture so that it is not shown for the wrong row.
    w.gcRegistros->setCurrentSourceRow(3);
    EXPECT_FALSE(w.imgFoto->pixmap().isNull());
    w.gcRegistros->setCurrentSourceRow(0);
    EXPECT_TRUE(w.imgFoto->pixmap().isNull());
    w.cbMostrarFoto->setChecked(false);
    EXPECT_TRUE(w.pnlFoto->isHidden());

    QStringList vistas;
    report::RenderedReport ultimo;
    // Records the title and page count of each preview and keeps the last report for the checks
    // below.
    w.btnImprimir->setPreviewHook([&](const report::RenderedReport& r, const QString& titulo) {
        vistas << titulo + QStringLiteral(": %1").arg(r.pages.size());
        ultimo = r;
    });
    const QList<QAction*> menu = w.btnImprimir->commandMenu()->actions();
    ASSERT_EQ(menu.size(), 4);
    // This entry must give no preview. Both entries are triggered before the count is checked, so
    // the single preview has to come from "Imprimir".
    menu[2]->trigger();   // "Original" on a key without a stored template
    menu[0]->trigger();   // "Imprimir": the built-in template
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(ultimo.warnings.isEmpty()) << ultimo.warnings.join(u'\n').toStdString();
    // The four punches fit on one page. The size is asserted because page 0 is drawn further down.
    ASSERT_EQ(ultimo.pages.size(), 1);
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        report::pageImage(ultimo, 0, 80).save(dir + QStringLiteral("/reporte-checadas-impresion.png"));
        // The panel was hidden again above, so it is switched on and the row with the photo
        // selected to get both into the picture.
        w.cbMostrarFoto->setChecked(true);
        w.gcRegistros->setCurrentSourceRow(3);
        w.resize(1200, 420);
        w.show();
        // Lets the window lay itself out and paint before it is captured.
        QApplication::processEvents();
        w.grab().save(dir + QStringLiteral("/reporte-checadas.png"));
    }
}

} // namespace
