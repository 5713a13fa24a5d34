/*
 * Gives the dialog tests a way to insert an employee and an object to hand to a dialog as its
 * opener. RecordingOpener derives from QObject and from the target interfaces listed below, so one
 * instance can take the callbacks of many different dialogs. What they pick or write lands in
 * `calls` in order of arrival, which lets a test compare both values and sequence. The three
 * duplicate questions add nothing to `calls`; they answer from `listed`, which the test fills
 * itself and which the Escribe methods leave unchanged. The test also sets `calendarRowId` before
 * the dialog runs, because EscribeCalendario hands it back.
 */
#pragma once
// Rows the dialog tests need beyond the seed rows of a new database, and an
// opener that records what the dialogs call.
#include "dialogs/logic/pick_targets.h"
#include "shared/db/session.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <set>

namespace tarvex::test {

// Employee `key` in the given organisation rows.
inline bool addEmpleado(db::Session& s, int key, const QVariant& nombre, const QVariant& paterno, const QVariant& materno,
                        int depto, int puesto, int sucursal, int centro, const QString& rfc = QString(),
                        const QString& curp = QString(), const QString& referencia = QString(), int plan = 0)
{
    // Needed only for the warning below; the caller learns no more than true or false.
    QString error;
    // The values bind by position, so the list of values must keep the order of the twelve columns
    // and a new column needs a marker and a value at the same place. The name parts are QVariant
    // so that a test can pass a null one for an employee without, say, a second surname.
    const bool ok = s.execInTransaction(
        QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, "
                       "ClavePuesto, ClaveSucursal, ClaveCentroDeCosto, RFC, CURP, Referencia, ClavePlan) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {key, nombre, paterno, materno, depto, puesto, sucursal, centro, rfc, curp, referencia, plan}, &error);
    // A failed insert prints a warning but doesn't fail the running test.
    if (!ok)
        qWarning("addEmpleado: %s", qPrintable(error));
    // A test that depends on the row has to check this result, or it goes on without the employee.
    return ok;
}

// Records every call as "Operation(value)".
class RecordingOpener : public QObject,
                        public dialogs::TraeDepartamentoTarget,
                        public dialogs::TraeDepartamentoPadreTarget,
                        public dialogs::TraePuestoTarget,
                        public dialogs::TraeSucursalTarget,
                        public dialogs::TraeCentroDeCostoTarget,
                        public dialogs::TraeEstadoTarget,
                        public dialogs::TraePaisTarget,
                        public dialogs::TraeNacionalidad1Target,
                        public dialogs::TraeNacionalidad2Target,
                        public dialogs::TraeIdiomaTarget,
                        public dialogs::TraeReligionTarget,
                        public dialogs::TraeReglaTarget,
                        public dialogs::TraePlanTarget,
                        public dialogs::TraeCalendarioTarget,
                        public dialogs::TraeHorarioTarget,
                        public dialogs::TraeHorarioSelectTarget,
                        public dialogs::TraeEmpleadoTarget,
                        public dialogs::IncidenciasPorEmpleadoTarget,
                        public dialogs::TraeUsuarioTarget,
                        public dialogs::ClaveEmpleadoTarget,
                        public dialogs::DeportesListaTarget,
                        public dialogs::PasatiemposListaTarget,
                        public dialogs::CalendariosListaTarget,
                        public dialogs::DocumentosListaTarget,
                        public dialogs::IdiomasListaTarget {
public:
    QStringList calls;
    std::set<int> listed;       // keys the opener's in-memory list already holds
    int calendarRowId = 1;      // ID of the focused row of the calendar group

    void TraeDepartamento(int k) override { rec("TraeDepartamento", k); }
    void TraeDepartamentoPadre(int k) override { rec("TraeDepartamentoPadre", k); }
    void TraePuesto(int k) override { rec("TraePuesto", k); }
    void TraeSucursal(int k) override { rec("TraeSucursal", k); }
    void TraeCentroDeCosto(int k) override { rec("TraeCentroDeCosto", k); }
    void TraeEstado(int k) override { rec("TraeEstado", k); }
    void TraePais(int k) override { rec("TraePais", k); }
    void TraeNacionalidad1(int k) override { rec("TraeNacionalidad1", k); }
    void TraeNacionalidad2(int k) override { rec("TraeNacionalidad2", k); }
    void TraeIdioma(int k) override { rec("TraeIdioma", k); }
    void TraeReligion(int k) override { rec("TraeReligion", k); }
    void TraeRegla(int k) override { rec("TraeRegla", k); }
    void TraePlan(int k) override { rec("TraePlan", k); }
    void TraeCalendario(int k) override { rec("TraeCalendario", k); }
    void TraeHorario(int k) override { rec("TraeHorario", k); }
    void TraeHorarioSelect(int k) override { rec("TraeHorarioSelect", k); }
    void TraeEmpleado(int k) override { rec("TraeEmpleado", k); }
    void OpenDataIncidenciasPorEmpleado(int k) override { rec("OpenDataIncidenciasPorEmpleado", k); }
    void TraeUsuario(const QString& login) override { calls << QStringLiteral("TraeUsuario(%1)").arg(login); }
    bool SeRepiteDeporte(int k) override { return listed.count(k) > 0; }
    void EscribeDeporte(int k, const QString& d) override { calls << QStringLiteral("EscribeDeporte(%1,%2)").arg(k).arg(d); }
    bool SeRepitePasatiempo(int k) override { return listed.count(k) > 0; }
    void EscribePasatiempo(int k, const QString& d) override
    {
        // The number goes in first and the free text last, so a percent sign in the description
        // can't be taken for a placeholder. Key 3 with "Ajedrez" gives
        // "EscribePasatiempo(3,Ajedrez)". SeRepitePasatiempo(3) still answers false afterwards
        // unless the test put 3 into `listed`.
        calls << QStringLiteral("EscribePasatiempo(%1,%2)").arg(k).arg(d);
    }
    bool SeRepite(int k) override { return listed.count(k) > 0; }
    int EscribeCalendario(int k, const QString& d) override
    {
        // Recorded with the key that was picked, which is independent of the row ID returned next.
        calls << QStringLiteral("EscribeCalendario(%1,%2)").arg(k).arg(d);
        // With the default, writing calendar 5 returns 1, not 5; a test that follows the ID
        // further should set a value that differs from its keys.
        return calendarRowId;
    }
    void EscribeDocumento(int k, const QString& d) override { calls << QStringLiteral("EscribeDocumento(%1,%2)").arg(k).arg(d); }
    void EscribeIdioma(int k, const QString& d) override { calls << QStringLiteral("EscribeIdioma(%1,%2)").arg(k).arg(d); }

private:
    void rec(const char* op, int k) { calls << QStringLiteral("%1(%2)").arg(QLatin1String(op)).arg(k); }
};

} // namespace tarvex::test
