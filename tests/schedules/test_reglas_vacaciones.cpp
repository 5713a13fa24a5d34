// Vacation rules: the list of years, the editor's rows and audit, and the
// bulk assignment of a rule within the user's restriction.
#include "tests/schedules/vacaciones_fixture.h"

#include <gtest/gtest.h>

namespace tarvex::test {
namespace {

using schedules::AjustaYear;
using schedules::FilaRegla;

// Years 1 to n, all with the same days, so year y sits at index y - 1. The default of 7 is also
// what the code under test gives to new years, so filas(40) equals the list of a new rule.
QList<FilaRegla> filas(int n, int dias = 7)
{
    QList<FilaRegla> l;
    for (int i = 1; i <= n; ++i)
        l.append({i, dias});
    return l;
}

TEST(AjustaYear, GrowsWithSevenDaysAndCutsFromTheEndKeepingDays)
{
    struct Caso {
        const char* nombre;
        QList<FilaRegla> antes;
        int years;
        QList<FilaRegla> despues;
    };
    QList<FilaRegla> cuarenta = filas(40, 16);
    // The cases use 16 days where it matters to tell kept years from added ones: growing 10 to 12
    // leaves ten years at 16 and appends two at 7. Shrinking 40 to 10 drops years 11 to 40.
    const Caso casos[] = {
        {"40 to 10 keeps years 1..10 with their days", cuarenta, 10, filas(10, 16)},
        {"10 to 12 appends 11 and 12 with 7 days", filas(10, 16), 12, filas(10, 16) + QList<FilaRegla>{{11, 7}, {12, 7}}},
        {"same size changes nothing", {{1, 3}, {2, 5}}, 2, {{1, 3}, {2, 5}}},
        {"0 empties the list", filas(3), 0, {}},
        {"empty list to 2", {}, 2, filas(2)},
    };
    for (const Caso& c : casos) {
        // AjustaYear() changes the list in place and the cases are const, so it works on a copy.
        QList<FilaRegla> l = c.antes;
        AjustaYear(l, c.years);
        EXPECT_EQ(l, c.despues) << c.nombre;
    }
    EXPECT_EQ(schedules::CreaColumnas(), filas(40));
}

class ReglasEditor : public VacacionesFixture {
protected:
    // Built together with the fixture object, which is before SetUp() runs; the tests therefore
    // call abrir() in their own bodies.
    schedules::ReglasVacacionalesController ctl{env()};
    // Reads the stored rows of a rule straight from the database, so a test compares what was
    // saved and not what the editor still holds. It uses EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    QList<FilaRegla> detalle(int clave)
    {
        schedules::ReglaLeida r;
        bool found = false;
        QString err;
        EXPECT_TRUE(schedules::leeRegla(db->session(), clave, &r, &found, &err)) << err.toStdString();
        return r.filas;
    }
};

TEST_F(ReglasEditor, SeededRuleLoadsItsThirtyFourYears)
{
    ctl.abrir();
    ASSERT_TRUE(ctl.TraeRegla(1));
    EXPECT_EQ(ctl.descripcion, QStringLiteral("Basada en el artículo 76 de la LFT"));
    EXPECT_EQ(ctl.years, 34);
    ASSERT_EQ(ctl.lista.size(), 34);
    // A sample around the steps of the table: years 5 and 9 both give 16 days and year 10 moves to
    // 18; years 30 and 34 both give 28.
    const std::pair<int, int> esperado[] = {{1, 7}, {2, 9}, {3, 11}, {4, 14}, {5, 16}, {9, 16},
                                            {10, 18}, {15, 21}, {20, 23}, {25, 25}, {30, 28}, {34, 28}};
    for (auto [year, dias] : esperado)
        EXPECT_EQ(ctl.lista[year - 1], (FilaRegla{year, dias})) << year;
}

TEST_F(ReglasEditor, NewRuleSavedUntouchedThenShortenedRewritesAllRows)
{
    ctl.abrir();
    EXPECT_EQ(ctl.claveEdit, 0);
    EXPECT_EQ(ctl.lista, schedules::CreaColumnas());
    ctl.Nuevo();
    // The key is taken from the editor instead of being fixed, as it depends on the rules already
    // stored. Rule 1 is seeded, hence the check for more than 1.
    const int clave = ctl.claveEdit;
    ASSERT_GT(clave, 1);
    EXPECT_EQ(statusText, catalogue::kNuevoRegistro);
    ctl.descripcion = QStringLiteral("Regla de prueba");
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(statusText, catalogue::kDatosActualizados);
    EXPECT_EQ(detalle(clave), filas(40));

    ctl.AplicarYears(10);
    EXPECT_EQ(statusText, QStringLiteral("Se ajustó a 10 años de servicio"));
    // These are row positions, not years: 0 and 2 change years 1 and 3.
    ctl.AplicarDias({0, 2}, 12);
    ASSERT_TRUE(ctl.Guardar());
    QList<FilaRegla> esperado = filas(10);
    esperado[0].Dias = esperado[2].Dias = 12;
    // The second save leaves ten rows where the first had stored forty, so the rows of years 11 to
    // 40 must be gone from the table too.
    EXPECT_EQ(detalle(clave), esperado);
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{18, QStringLiteral("Regla: %1").arg(clave)},
                                                         {19, QStringLiteral("Regla: %1").arg(clave)}}));
}

TEST_F(ReglasEditor, SaveAndDeleteRefusals)
{
    ctl.abrir();
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_FALSE(ctl.Suprimir());
    // A key typed in without a stored rule gets past the first check of both calls: saving then
    // stops at the description, blank apart from spaces, and deleting finds no such rule.
    ctl.claveEdit = 777;
    ctl.descripcion = QStringLiteral("   ");
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_FALSE(ctl.Suprimir());
    EXPECT_FALSE(ctl.TraeRegla(778));
    // One message for each of the five calls, in the order they were made.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Para registrar una nueva Regla de Vacaciones oprima el botón Nuevo"),
                                          QStringLiteral("Seleccione la Regla de Vacaciones que desea suprimir"),
                                          QStringLiteral("Falta la descripción"),
                                          QStringLiteral("La Regla de Vacaciones ya ha sido suprimida o no existe"),
                                          QStringLiteral("La Regla de Vacaciones no ha sido registrada")}));
    EXPECT_EQ(count(QStringLiteral("ReglaVacacionalMaestro"), QStringLiteral("ClaveRegla = 777")), 0);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(ReglasEditor, DeleteAfterYesKeepsEmployeesPointingAtTheRule)
{
    regla(60, {5, 6});
    empleado(6001, 60);
    ctl.abrir();
    ASSERT_TRUE(ctl.TraeRegla(60));
    EXPECT_FALSE(ctl.Suprimir());   // the recording boxes answer "No"
    EXPECT_EQ(count(QStringLiteral("ReglaVacacionalDetalle"), QStringLiteral("ClaveRegla = 60")), 2);

    boxes.answers.push_back(ui::MsgAnswer::Yes);
    ASSERT_TRUE(ctl.Suprimir());
    EXPECT_EQ(count(QStringLiteral("ReglaVacacionalMaestro"), QStringLiteral("ClaveRegla = 60")), 0);
    EXPECT_EQ(count(QStringLiteral("ReglaVacacionalDetalle"), QStringLiteral("ClaveRegla = 60")), 0);
    // Deleting a rule does not touch the employees: 6001 still carries key 60, which no longer has
    // a rule.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClaveRegla FROM Empleados WHERE ClaveEmpleado = 6001")).toInt(), 60);
    // After the deletion the editor goes back to the list of 40 years, and the status text left
    // standing is the one from that resizing.
    EXPECT_EQ(statusText, QStringLiteral("Se ajustó a 40 años de servicio"));
    EXPECT_TRUE(ctl.claveLabel.isEmpty());
    EXPECT_EQ(ctl.lista, filas(40));
    // Only the confirmed deletion is audited; the one answered "No" leaves no row.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{20, QStringLiteral("Regla: 60")}}));
}

class AsignarReglas : public VacacionesFixture {
protected:
    void SetUp() override
    {
        VacacionesFixture::SetUp();
        // Rule 61 is the one to assign. The employees below start with rule 0, so a 0 read later
        // means that nothing was assigned.
        regla(61, {7});
        // Department 1 and department 2; the filter narrows to this key range.
        empleado(6101, 0, 1);
        empleado(6102, 0, 2);
        empleado(6103, 0, 1);
    }
    // Loads the list with a filter on keys only. The department is left at its default, so any
    // narrowing by department has to come from the user's restriction.
    void abre(schedules::AsignarReglasController& ctl)
    {
        dialogs::FiltroEmpleados f;
        f.fClaveEmpleadoINI = 6101;
        f.fClaveEmpleadoFIN = 6103;
        ctl.setFiltroEmpleados(f);
        ASSERT_TRUE(ctl.OpenDataEmpleados());
    }
    QList<int> listados(const schedules::AsignarReglasController& ctl)
    {
        QList<int> l;
        for (const QVariantList& r : ctl.empleados())
            l << r[0].toInt();
        return l;
    }
    // Reads the table and not the controller's list, so it shows what was really written.
    int reglaDe(int empleado)
    {
        return scalar(QStringLiteral("SELECT ClaveRegla FROM Empleados WHERE ClaveEmpleado = ?"), {empleado}).toInt();
    }
};

// Payroll type, contract type, relation, sex and status read as words, as in
// reprocessing and the bulk tools.
TEST_F(AsignarReglas, CodedColumnsReadAsWords)
{
    struct Caso {
        int empleado, nomina, contrato, relacion;
        const char* sexo;
        int status;
        QStringList palabras;
    };
    // The words follow the order in which the columns are read at the end: payroll, contract,
    // relation, sex, status. Employee 6103, with 4, 2, 2, F and 0, reads Especial, Honorarios,
    // Externo, Femenino, Alta.
    const Caso casos[] = {
        {6101, 0, 0, 0, "M", 0, {"Semanal", "Base o Permanente", "Sindicalizado", "Masculino", "Alta"}},
        {6102, 1, 1, 1, "F", 0, {"Quincenal", "Temporal o Eventual", "Confianza", "Femenino", "Alta"}},
        {6103, 4, 2, 2, "F", 0, {"Especial", "Honorarios", "Externo", "Femenino", "Alta"}},
    };
    // The codes have to be stored before abre(), which loads the rows.
    for (const Caso& c : casos)
        ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Empleados SET TipoNomina = ?, TipoContrato = ?, "
                                                      "TipoRelacion = ?, Sexo = ?, Status = ? WHERE ClaveEmpleado = ?"),
                                       {c.nomina, c.contrato, c.relacion, QString::fromLatin1(c.sexo), c.status,
                                        c.empleado}));
    schedules::AsignarReglasController ctl(aenv());
    abre(ctl);
    const QStringList cols = schedules::AsignarReglasController::columnasEmpleados();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empleado);
        // Rows are found by employee key, not by position. begin and end come from separate calls
        // to empleados(), so it must return a reference to one and the same list.
        const auto fila = std::find_if(ctl.empleados().begin(), ctl.empleados().end(),
                                       [&](const QVariantList& r) { return r[0].toInt() == c.empleado; });
        ASSERT_NE(fila, ctl.empleados().end());
        QStringList leidas;
        // The position is looked up by column name, so reordering the columns does not break the
        // test.
        for (const char* col : {"TipoNomina", "TipoContrato", "TipoRelacion", "Sexo", "Status"})
            leidas << (*fila)[cols.indexOf(QLatin1String(col))].toString();
        EXPECT_EQ(leidas, c.palabras);
    }
}

TEST_F(AsignarReglas, WithoutRuleNothingIsAssigned)
{
    schedules::AsignarReglasController ctl(aenv());
    abre(ctl);
    // With all rows checked, the missing rule is the only reason to stop. The run ends before any
    // write, and unlike a run with nothing checked it is not audited.
    ctl.setTodos(true);
    ctl.AsignarRegla();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Seleccione una Regla de Vacaciones")});
    EXPECT_EQ(reglaDe(6101), 0);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(AsignarReglas, CheckedRowsOnlyAndEveryRunAudited)
{
    schedules::AsignarReglasController ctl(aenv());
    ASSERT_TRUE(ctl.TraeRegla(61));
    EXPECT_EQ(ctl.lblDescripcion, QStringLiteral("  Regla 61"));
    abre(ctl);
    EXPECT_EQ(listados(ctl), (QList<int>{6101, 6102, 6103}));
    EXPECT_EQ(ctl.sel, (std::vector<bool>{false, false, false}));
    ctl.AsignarRegla();   // nothing checked: no change, still audited
    EXPECT_EQ(reglaDe(6101), 0);
    EXPECT_EQ(statusText, QStringLiteral("Fin del Proceso"));

    // The flags run parallel to the rows listed above, so this picks 6101 and 6103 and skips 6102.
    // Loading the list sets them all to false.
    ctl.sel = {true, false, true};
    ctl.AsignarRegla();
    EXPECT_EQ(ctl.asignados, 2);
    EXPECT_EQ((QList<int>{reglaDe(6101), reglaDe(6102), reglaDe(6103)}), (QList<int>{61, 0, 61}));
    // One audit row for each run, not for each employee: the empty run and the run over two
    // employees leave one each.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{21, QString()}, {21, QString()}}));
}

TEST_F(AsignarReglas, RestrictedUserListsAndChangesOnlyHisDepartment)
{
    state.iClaveDepartamentoUsuario = 1;
    schedules::AsignarReglasController ctl(aenv());
    ASSERT_TRUE(ctl.TraeRegla(61));
    abre(ctl);   // filter department 0: the restriction still applies
    EXPECT_EQ(listados(ctl), (QList<int>{6101, 6103}));
    // 6102 belongs to department 2, so asking for exactly that key must give an empty list and not
    // lift the restriction.
    ctl.fClaveEmpleado = 6102;   // through the finder
    ASSERT_TRUE(ctl.OpenDataEmpleados());
    EXPECT_TRUE(listados(ctl).isEmpty());
    // Called directly with a key the list does not show: the write applies the restriction by
    // itself and reports failure without changing the row.
    EXPECT_FALSE(ctl.UpdateRegla(6102, 61));
    EXPECT_EQ(reglaDe(6102), 0);
    EXPECT_TRUE(ctl.UpdateRegla(6103, 61));
    EXPECT_EQ(reglaDe(6103), 61);
}

TEST_F(AsignarReglas, FailedWriteIsNotCountedAndShownOnce)
{
    schedules::AsignarReglasController ctl(aenv());
    ASSERT_TRUE(ctl.TraeRegla(61));
    abre(ctl);
    // The failing employee is the middle one, so rule 61 on 6103 proves that the run continues
    // past an error. Two assigned and one failed add up to the three checked rows.
    rompeEscrituras(QStringLiteral("Empleados"), 6102);
    ctl.setTodos(true);
    ctl.AsignarRegla();
    reparaEscrituras(QStringLiteral("Empleados"));
    EXPECT_EQ(ctl.asignados, 2);
    EXPECT_EQ(ctl.fallidos, 1);
    EXPECT_EQ((QList<int>{reglaDe(6101), reglaDe(6102), reglaDe(6103)}), (QList<int>{61, 0, 61}));
    EXPECT_EQ(boxes.texts(), QStringList{schedules::kErrorAsignar});
    EXPECT_TRUE(logText().contains(QStringLiteral("|Asignar Reglas|Error: |")));
}

} // namespace
} // namespace tarvex::test
