// The employee lists: the coded columns as text, the filter and finder
// conditions within the login's restriction, employees with a null name
// part, the views (the card view among them) and the printed list.
#include "employees/ui/reporte_empleados_window.h"

#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Makes a small picture in memory. QBuffer writes straight into bytes and must be open for writing
// before the image is saved to it.
QByteArray jpeg()
{
    QImage img(30, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return bytes;
}

// The rows are inserted once for the whole suite, and the tests only read them. A test that
// changed a row would affect those after it; the login state in f is new for each test.
struct ReporteEmpleados : ::testing::Test {
    // These are plain inserts, so the keys 851, 852 and 5001 to 5004 must still be free.
    // ASSERT_TRUE leaves at the first failed statement.
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        // The special cases are in the data: 5002 lacks the second surname, 5003 has left (status
        // 2) and has an end date with a time, and 5004 has no given name and is active although it
        // has an end date.
        const char* const filas[] = {
            "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (851, 'Almacén Sur')",
            "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (852, 'Ventas Sur')",
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Sexo, Status, TipoNomina, "
            "TipoContrato, TipoRelacion, ClaveDepartamento, RedondeoTiempoExtra, PagoPorHora, TiempoExtraAntes, "
            "PeriodoRetardos) VALUES (5001, 'Ana', 'Ríos', 'Vega', 'F', 0, 3, 0, 1, 851, 2, 1, 0, 7)",
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Sexo, Status, TipoNomina, "
            "TipoContrato, ClaveDepartamento, FechaDeContratacion) "
            "VALUES (5002, 'Luis', 'Peña', NULL, 'M', 0, 9, 1, 852, '2020-03-01')",
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Status, "
            "FechaDeFinDeLabores, ClaveDepartamento) VALUES (5003, 'Eva', 'Soto', 'Gil', 2, '2024-06-30 17:45', 851)",
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Status, "
            "FechaDeFinDeLabores, ClaveDepartamento) VALUES (5004, NULL, 'Mora', 'Paz', 0, '2024-06-30', 851)",
            "INSERT INTO UsuariosTerminal (ID, Name, FotoActiva) VALUES (5001, 'ANA RIOS', 2)",
            "INSERT INTO UsuariosTerminal (ID, Name) VALUES (5002, 'LUIS')",
        };
        for (const char* sql : filas) {
            QString e;
            ASSERT_TRUE(s.execInTransaction(QString::fromUtf8(sql), {}, &e)) << sql << qPrintable(e);
        }
        QString e;
        // Binary values are bound as parameters. The 101 bytes of Face here and the 100 bytes for
        // 5002 below lie on either side of the limit: the list says "Si" for the first and "No"
        // for the second. FP3 is the only fingerprint written.
        ASSERT_TRUE(s.execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Face = ?, FP3 = ?, Foto2 = ? WHERE ID = 5001"),
                                        {QByteArray(101, 'f'), QByteArray("huella"), jpeg()}, &e))
            << qPrintable(e);
        ASSERT_TRUE(s.execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Face = ? WHERE ID = 5002"),
                                        {QByteArray(100, 'f')}, &e))
            << qPrintable(e);
    }

    test::ServicesFixture f;
    void SetUp() override { ASSERT_TRUE(f.connection.ConnectDB()); }

    // The list as the window reads it, narrowed to the test's own employees.
    std::unique_ptr<grid::GridModel> lee(Listado tipo, dialogs::FiltroEmpleados filtro, int clave = 0)
    {
        // Keeps employees of other tests in the shared database out of the result. With a finder
        // key or a range set by the caller the filter is left as it is, so the key alone selects
        // the employee.
        if (filtro.fClaveEmpleadoFIN == 0 && clave == 0) {
            filtro.fClaveEmpleadoINI = 5001;
            filtro.fClaveEmpleadoFIN = 5099;
        }
        auto m = std::make_unique<grid::GridModel>();
        const gridreport::GridReportDef def = reporteEmpleadosDef(tipo);
        // The columns come before the data, since the rows are then read into this model.
        m->setColumns(def.columns);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The conditions take the restriction from f.state at this moment, so a test must set it
        // before calling lee.
        EXPECT_TRUE(gridreport::OpenDataRegistros(f.connection.session(), f.log, def,
                                                  condicionesReporte(filtro, clave, f.state), *m));
        return m;
    }
    // Employee numbers in the order of the source rows; comparing with a list therefore checks the
    // sorting as well.
    static QList<int> claves(const grid::GridModel& m)
    {
        QList<int> r;
        for (int i = 0; i < m.sourceRowCount(); ++i)
            r << m.value(i, QStringLiteral("ClaveEmpleado")).toInt();
        return r;
    }
    // An employee who is not in the list gives a marker text, so a missing row cannot pass for an
    // empty value.
    static QString texto(const grid::GridModel& m, int clave, const char* campo)
    {
        for (int i = 0; i < m.sourceRowCount(); ++i)
            if (m.value(i, QStringLiteral("ClaveEmpleado")).toInt() == clave)
                return m.value(i, QLatin1String(campo)).toString();
        return QStringLiteral("<sin renglón>");
    }
};

TEST_F(ReporteEmpleados, CodedColumnsArriveAsText)
{
    // pm owns the model and must live as long as the reference m is used.
    const auto pm = lee(Listado::Completo, {});
    const grid::GridModel& m = *pm;
    struct Caso {
        int clave;
        const char* campo;
        const char* esperado;
    };
    // Each text follows from the stored code: TipoNomina 3 is "Catorcenal" and 9 is "Especial",
    // TipoContrato 0 is "Base o Permanente" and 1 is "Temporal o Eventual". The rounding of 5002
    // is not set in its insert, so "Horas" comes from the column's default or a null. 5004 has no
    // terminal user at all, yet it is listed, with "No" for the face.
    const Caso casos[] = {
        {5001, "Sexo", "Femenino"},          {5002, "Sexo", "Masculino"},
        {5001, "Status", "Alta"},            {5001, "TipoNomina", "Catorcenal"},
        {5002, "TipoNomina", "Especial"},    {5001, "TipoContrato", "Base o Permanente"},
        {5002, "TipoContrato", "Temporal o Eventual"}, {5001, "TipoRelacion", "Confianza"},
        {5001, "RedondeoTiempoExtra", "Sin redondeo"}, {5002, "RedondeoTiempoExtra", "Horas"},
        {5001, "PagoPorHora", "Si"},         {5001, "TiempoExtraAntes", "No"},
        {5001, "PeriodoRetardos", "Especial"}, {5001, "NombreTerminal", "ANA RIOS"},
        {5001, "Face", "Si"},                {5002, "Face", "No"},
        {5004, "Face", "No"},                {5001, "FingerPrint", "Si"},
        {5002, "FingerPrint", "No"},         {5001, "DescripcionDepartamento", "Almacén Sur"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(texto(m, k.clave, k.campo), QString::fromUtf8(k.esperado)) << k.clave << " " << k.campo;
}

TEST_F(ReporteEmpleados, FilterFinderAndRestriction)
{
    dialogs::FiltroEmpleados alta;
    // Only the active ones at first; a null name part does not hide anybody.
    EXPECT_EQ(claves(*lee(Listado::Completo, alta)), (QList<int>{5001, 5002, 5004}));

    struct Caso {
        const char* nombre;
        int status;
        int departamento;
        int restriccion;
        int finder;
        QList<int> esperadas;
    };
    // Expected numbers by case. With filter 852 and restriction 851 the result is 5001 and 5004,
    // both of 851; 5003 is in 851 too but has status 2. With the finder on 5002 and restriction
    // 851 nothing is left, since 5002 belongs to 852.
    const Caso casos[] = {
        {"luis", 0, 0, 0, 0, {5002}},          // surname missing: still found by name
        {"MORA", 0, 0, 0, 0, {5004}},          // given name missing
        {"", 2, 0, 0, 0, {5003}},
        {"", 0, 852, 0, 0, {5002}},
        {"", 0, 852, 851, 0, {5001, 5004}},    // the restriction wins over the filter
        {"", 0, 0, 0, 5003, {}},               // the finder keeps the status filter
        {"", 2, 0, 0, 5003, {5003}},
        {"", 0, 0, 851, 5002, {}},             // nor does the finder leave the restriction
    };
    for (const Caso& k : casos) {
        // A new filter for each case, so that no condition carries over from the one before.
        dialogs::FiltroEmpleados filtro;
        filtro.fNombre = QString::fromUtf8(k.nombre);
        filtro.fStatus = k.status;
        filtro.fClaveDepartamento = k.departamento;
        f.state.iClaveDepartamentoUsuario = k.restriccion;
        EXPECT_EQ(claves(*lee(Listado::Completo, filtro, k.finder)), k.esperadas)
            << k.nombre << " " << k.status << " " << k.departamento << " " << k.restriccion << " " << k.finder;
    }
    // Lifts the last case's restriction, otherwise 5002 would be missing from the reads below.
    f.state.iClaveDepartamentoUsuario = 0;

    // The end date shows for "Baja" only, as a date.
    dialogs::FiltroEmpleados baja;
    baja.fStatus = 2;
    // 5003 is the only row with status 2 in the range, so it is row 0.
    EXPECT_EQ(lee(Listado::Abreviado, baja)->value(0, QStringLiteral("FechaDeFinDeLabores")).toDate(), QDate(2024, 6, 30));
    // Row 2 is 5004, after 5001 and 5002. Its end date is stored, but with status 0 the list
    // leaves it empty.
    EXPECT_TRUE(lee(Listado::Abreviado, alta)->value(2, QStringLiteral("FechaDeFinDeLabores")).isNull());
    // The missing second surname counts as an empty text and does not make the whole name null;
    // the blank before it stays, hence the one at the end.
    EXPECT_EQ(texto(*lee(Listado::Abreviado, alta), 5002, "Nombre2"), QStringLiteral("Luis Peña "));
}

TEST_F(ReporteEmpleados, ShortListCardsAndViews)
{
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmReporteEmpleadosAbreviado"))(*f, nullptr)};
    auto& v = *static_cast<ReporteEmpleadosWindow*>(w.get());
    // The window has to be shown, because isVisible is false for the children of a hidden window.
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte Empleados Abreviado"));
    const int filas = v.gcRegistros->model().sourceRowCount();
    // This list is not narrowed to the test's employees, so only a minimum can be expected: the
    // three active ones, 5001, 5002 and 5004.
    ASSERT_GE(filas, 3);
    // View 0 is the grid and 1 to 3 are cards. Each switch must give one card per row of the list,
    // without adding to the cards of the view before.
    for (int vista : {1, 2, 3}) {
        v.cbVista->setCurrentIndex(vista);
        EXPECT_TRUE(v.tarjetas->isVisible()) << vista;
        EXPECT_FALSE(v.gcRegistros->isVisible()) << vista;
        EXPECT_EQ(v.tarjetas->count(), filas) << vista;
    }
    EXPECT_FALSE(v.tarjetas->isWrapping());   // the carousel is one row
    QStringList textos;
    for (int i = 0; i < v.tarjetas->count(); ++i)
        textos << v.tarjetas->item(i)->text();
    // The cards are joined with a bar so that the text sought cannot run from one card into the
    // next, and the place of 5001 among them does not matter.
    EXPECT_TRUE(textos.join(QLatin1Char('|')).contains(QStringLiteral("Nombre: Ana Ríos Vega\nDepto.: Almacén Sur")));

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        v.cbVista->setCurrentIndex(2);
        w->resize(1100, 560);
        // Lets the pending resize and layout events run before the picture is taken. This part
        // only runs when the variable names a folder.
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("reporte_empleados_tarjetas.png")));
    }

    v.cbVista->setCurrentIndex(0);
    EXPECT_TRUE(v.gcRegistros->isVisible());
    EXPECT_EQ(v.gcRegistros->model().sourceRowCount(), filas);

    // The printed list comes from the rows on screen.
    QStringList vistas;
    // The hook receives the finished report and its title, and must be set before imprimir. Its
    // own checks would pass unnoticed if it were never called; the comparison of vistas at the end
    // shows that it ran exactly once.
    v.printButton()->setPreviewHook([&](const report::RenderedReport& r, const QString& t) {
        vistas << t;
        EXPECT_TRUE(r.warnings.isEmpty()) << qPrintable(r.warnings.join(QLatin1Char('\n')));
        EXPECT_GE(r.pages.size(), 1);
    });
    ASSERT_NE(v.printButton()->commands(0), nullptr);
    EXPECT_TRUE(v.printButton()->commands(0)->imprimir());
    EXPECT_EQ(vistas, QStringList{QStringLiteral("Reporte Abreviado de empleados")});
}

TEST_F(ReporteEmpleados, FullListCompactViewKeepsEveryValue)
{
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmReporteEmpleados"))(*f, nullptr)};
    auto& v = *static_cast<ReporteEmpleadosWindow*>(w.get());
    // A reference to the window's own model, so the checks below see it as each change of view
    // leaves it.
    grid::GridModel& m = v.gcRegistros->model();
    // Returns the raw value and not its text, so that the value before and after the change of
    // view can be compared as it is. An unknown employee gives an invalid QVariant.
    const auto valor = [&](int clave, const char* campo) {
        for (int i = 0; i < m.sourceRowCount(); ++i)
            if (m.value(i, QStringLiteral("ClaveEmpleado")).toInt() == clave)
                return m.value(i, QLatin1String(campo));
        return QVariant();
    };
    const QVariant terminal = valor(5001, "NombreTerminal");
    EXPECT_EQ(terminal.toString(), QStringLiteral("ANA RIOS"));
    v.cbVista->setCurrentIndex(1);
    // Collects the headings of the visible columns, each once and in column order; a heading whose
    // columns are all hidden does not appear.
    QStringList bandas;
    for (const grid::GridColumn& c : m.columns())
        if (c.visible && !bandas.contains(c.band))
            bandas << c.band;
    EXPECT_EQ(bandas, (QStringList{QStringLiteral("Generales"), QStringLiteral("Generales II"), QStringLiteral("Ubicación")}));
    // The compact view changes which columns are shown, and the rows keep the values read before.
    EXPECT_EQ(valor(5001, "NombreTerminal"), terminal);
    v.cbVista->setCurrentIndex(0);
    EXPECT_EQ(valor(5001, "DescripcionDepartamento").toString(), QStringLiteral("Almacén Sur"));
    // Taken after the return to view 0, so the checks on visibility and order describe the full
    // view.
    const auto& cols = m.columns();
    int visibles = 0;
    for (const grid::GridColumn& c : cols)
        if (c.visible)
            ++visibles;
    EXPECT_EQ(cols[m.columnIndex(QStringLiteral("PagoPorHora"))].visible, true);
    // Positions are compared with those of the neighbouring column, so columns added elsewhere do
    // not disturb the check.
    EXPECT_EQ(m.columnIndex(QStringLiteral("PagoPorHora")), m.columnIndex(QStringLiteral("Salario")) + 1);
    EXPECT_EQ(m.columnIndex(QStringLiteral("DescontarComida")), m.columnIndex(QStringLiteral("PeriodoRetardos")) + 1);
    EXPECT_FALSE(cols[m.columnIndex(QStringLiteral("Estado"))].visible);
    EXPECT_FALSE(cols[m.columnIndex(QStringLiteral("FechaDeInicioDeLabores"))].visible);
    // A lower bound only: it catches a full view that comes back with most columns hidden, without
    // fixing their exact number.
    EXPECT_GT(visibles, 60);
}

} // namespace
