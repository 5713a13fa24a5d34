// The incident window offscreen: loading an incident and an employee, the
// "Sel" column of the block list and a block run shown in the grid and the
// results page.
#include "schedules/ui/aplicar_incidencias_window.h"
#include "tests/schedules/incidencias_fixture.h"
#include "tests/support/services_fixture.h"

#include "platform/grid/gridview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tarvex::test {
namespace {

// Saves a picture only when the environment variable names a folder, so an ordinary run writes no
// files.
void captura(QWidget& w, const char* nombre)
{
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(nombre)));
}

TEST(AplicarIncidenciasWindow, BloqueMarcadoAplicaYMuestraStatusYResultados)
{
    ServicesFixture fx;
    db::Session& s = TestDatabase::shared().session();
    ejecuta(s, QStringLiteral("DELETE FROM Incidencias"));
    // One a week, Monday to Friday. The colours and the paid flag are not among the helper's
    // columns, so the update below adds them before the window reads the row.
    incidencia(s, 31, {0, 0, 0, 1, 0}, "1111100", 0);
    ejecuta(s, QStringLiteral("UPDATE CatalogoIncidencias SET Red = 255, Green = 200, Blue = 0, ConGoceDeSueldo = 1 "
                              "WHERE ClaveIncidencia = 31"));
    for (int e : {501, 502, 503})
        empleado(s, e);
    // Set before the window is built, so a date it takes from the clock while opening is fixed to
    // this Monday.
    fx.clock.time = QDateTime(QDate(2026, 12, 14), QTime(9, 30));

    schedules::AplicarIncidenciasWindow w(*fx.services);
    w.resize(1320, 780);
    w.show();
    w.TraeIncidencia(31);
    // The two leading blanks are part of the label text and must match as well.
    EXPECT_EQ(w.lblTipo->text(), QStringLiteral("  Justifica Día"));
    EXPECT_EQ(w.lblConSueldo->text(), QStringLiteral("  Si"));
    EXPECT_EQ(w.lblDescripcionCorta->palette().color(QPalette::Window), QColor(255, 200, 0));
    // Index 3 is the weekly limit, in the same order as Limites.
    EXPECT_EQ(w.lblMax[3]->text(), QStringLiteral("1"));

    w.TraeEmpleado(501);
    w.OpenDataIncidenciasPorEmpleado(501);
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral("  Empleado 501 Pérez López"));
    captura(w, "aplicar-incidencias.png");

    w.pcPaginas->setCurrentIndex(1);
    w.btnRefrescarEmpleadosClick();
    grid::GridModel& m = w.gcEmpleados->model();
    ASSERT_EQ(m.sourceRowCount(), 3);
    // Each click turns the mark around: row 0 is clicked once and ends marked, row 2 twice and
    // ends unmarked.
    w.selClick(0);
    w.selClick(2);
    w.selClick(2);
    EXPECT_EQ(m.displayText(0, 0), QStringLiteral("Sí"));
    EXPECT_EQ(m.displayText(2, 0), QStringLiteral("No"));
    // The box sets all the rows instead of inverting them; row 0 was already marked and stays so.
    w.chkSel->click();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m.displayText(r, 0), QStringLiteral("Sí"));
    // Leaves rows 0 and 2 marked, so the run has an unmarked row between two marked ones.
    w.selClick(1);

    // A period of two days with one allowed a week: the second is refused.
    w.cbModo->setCurrentIndex(1);
    w.dtpFechaINI->setDate(QDate(2026, 12, 14));
    w.dtpFechaFIN->setDate(QDate(2026, 12, 15));
    w.btnAplicarClick();
    EXPECT_EQ(m.displayText(0, 1), QStringLiteral("Ok"));
    EXPECT_EQ(m.displayText(1, 1), QString());
    EXPECT_EQ(m.displayText(2, 1), QStringLiteral("Ok"));
    // Two employees with one day each. The 15th is refused for both, yet their rows still say
    // "Ok".
    EXPECT_EQ(cuenta(s, QStringLiteral("ClaveIncidencia = 31")), 2);
    // The refused days bring the results page to the front, which is why the test goes back to tab
    // 1 before the second picture.
    EXPECT_EQ(w.pcPaginas->currentWidget(), w.mmResultados);
    EXPECT_TRUE(w.mmResultados->toPlainText().contains(QStringLiteral("¡La regla semanal no permite aplicar esta incidencia!")));
    // The button can be used again once the run is over.
    EXPECT_TRUE(w.btnAplicar->isEnabled());
    EXPECT_EQ(w.gcIncidencias->model().sourceRowCount(), 2);
    w.pcPaginas->setCurrentIndex(1);
    captura(w, "aplicar-incidencias-bloque.png");
}

} // namespace
} // namespace tarvex::test
