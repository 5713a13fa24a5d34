#pragma once
// Vacation tests: the catalogue fixture's logged-in services plus builders of
// the few rows a case needs (employees, rules, incident days) and the seams
// of the vacation and rule controllers.
#include "schedules/logic/reglas_vacaciones.h"
#include "schedules/logic/vacaciones.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <QSqlQuery>

namespace tarvex::test {

class VacacionesFixture : public CatalogueFixture {
protected:
    schedules::VacacionesEnv venv()
    {
        return {conn->session(), fx.audit, fx.log, boxes, state, fx.clock,
                [this] { return conn->ConnectDB(); }, [this](const QString& text) { statusText = text; }, {},
                nullptr};
    }
    schedules::AsignarReglasEnv aenv() { return {env(), state, {}}; }

    // An employee in status "Alta"; any earlier row of the key and its
    // incidents are removed first.
    void empleado(int clave, int regla, int departamento = 0,
                  const QDateTime& contratacion = QDateTime(QDate(2020, 1, 1), QTime(0, 0)))
    {
        exec(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = ?"), {clave});
        exec(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ?"), {clave});
        exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                            "ClaveRegla, ClaveDepartamento, FechaDeContratacion) VALUES (?, ?, 'Prueba', 'Vac', ?, ?, ?)"),
             {clave, QStringLiteral("Emp%1").arg(clave), regla, departamento, contratacion});
    }
    // A rule with the given days for years 1, 2, ...
    void regla(int clave, const QList<int>& dias)
    {
        exec(QStringLiteral("DELETE FROM ReglaVacacionalDetalle WHERE ClaveRegla = ?"), {clave});
        exec(QStringLiteral("DELETE FROM ReglaVacacionalMaestro WHERE ClaveRegla = ?"), {clave});
        exec(QStringLiteral("INSERT INTO ReglaVacacionalMaestro (ClaveRegla, DescripcionRegla) VALUES (?, ?)"),
             {clave, QStringLiteral("Regla %1").arg(clave)});
        for (int i = 0; i < dias.size(); ++i)
            exec(QStringLiteral("INSERT INTO ReglaVacacionalDetalle (ClaveRegla, Antiguedad, Dias) VALUES (?, ?, ?)"),
                 {clave, i + 1, dias[i]});
    }
    void incidencia(int empleado, const QDate& fecha, const QString& slot, int clave, int ejercicio = 0)
    {
        exec(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                            "FechaIncidencia, EjercicioVacaciones) VALUES (GEN_ID(NumIncidencia, 1), ?, ?, ?, ?, ?)"),
             {slot, clave, empleado, fecha, ejercicio});
    }
    // "slot:key" of the employee's incidents on a day, ordered by slot.
    QStringList slotsDe(int empleado, const QDate& fecha)
    {
        QStringList out;
        QSqlQuery q;
        if (db->session().select(q, QStringLiteral("SELECT Incidencia, ClaveIncidencia FROM Incidencias WHERE ClaveEmpleado = ? "
                                                   "AND FechaIncidencia = ? ORDER BY Incidencia"),
                                 {empleado, fecha}))
            while (q.next())
                out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return out;
    }
    int vacaciones(int empleado, int ejercicio)
    {
        return count(QStringLiteral("Incidencias"),
                     QStringLiteral("ClaveEmpleado = ? AND ClaveIncidencia = 200 AND EjercicioVacaciones = ?"),
                     {empleado, ejercicio});
    }
    // Writes to Incidencias (or Empleados) for one employee fail from now on.
    void rompeEscrituras(const QString& tabla, int empleado)
    {
        const QString nombre = QStringLiteral("TRG_FALLA_") + tabla.toUpper();
        exec(QStringLiteral("CREATE OR ALTER EXCEPTION EX_PRUEBA 'escritura rechazada'"));
        exec(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 BEFORE INSERT OR UPDATE AS BEGIN "
                            "IF (NEW.ClaveEmpleado = %3) THEN EXCEPTION EX_PRUEBA; END")
                 .arg(nombre, tabla)
                 .arg(empleado));
    }
    void reparaEscrituras(const QString& tabla)
    {
        exec(QStringLiteral("DROP TRIGGER TRG_FALLA_") + tabla.toUpper());
    }
};

} // namespace tarvex::test
