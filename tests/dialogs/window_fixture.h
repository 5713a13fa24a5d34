#pragma once
// Window tests of the filters: the services over the shared test database,
// and an opener that stands in for the list, report and incident windows.
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/incident_filter.h"
#include "dialogs/logic/period_filter.h"
#include "tests/dialogs/filter_fixture.h"
#include "tests/support/services_fixture.h"

#include <QSqlQuery>
#include <QWidget>

namespace tarvex::test {

// The shared database and the services of a window, with the clock in 2046.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { fx.clock.time = QDateTime(QDate(2046, 3, 14), QTime(10, 30)); }
    db::Session& session() { return TestDatabase::shared().session(); }

    ServicesFixture fx;
    core::CoreServices& services = *fx;
    core::LoginState& state = fx.state;
    ui::RecordingMessageBoxes& boxes = fx.boxes;
    ui::FixedClock& clock = fx.clock;
};

// A list window that keeps the filter fields, a report window that keeps the
// period, and the incident window: what the real openers will do, in small.
class TestOpener : public QWidget,
                   public dialogs::FiltroEmpleadosOpener,
                   public dialogs::PeriodoOpener,
                   public dialogs::TraeIncidenciaTarget {
public:
    TestOpener(db::Session& session, const core::LoginState& login) : m_session(session), m_login(login) {}

    // Filter fields.
    dialogs::FiltroEmpleados filtro;
    int fClaveEmpleado = 0;
    dialogs::FiltroEmpleados filtroEmpleados() const override { return filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { filtro = f; }

    // The employees the window lists after the filter closed: the filter's
    // conditions and the login's restriction added back.
    QList<int> recarga() const
    {
        core::Condiciones w = dialogs::condicionesClaves(filtro, m_login, QStringLiteral("E"));
        QSqlQuery q;
        QList<int> keys;
        if (m_session.select(q, QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where()
                                    + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
                             w.values()))
            while (q.next())
                keys << q.value(0).toInt();
        return keys;
    }

    // Period fields.
    QDateTime dtFechaINI, dtFechaFIN;
    int NumPeriodo = -1;
    QString lblPeriodo = QStringLiteral("Período: ");
    QDateTime fechaPeriodo() const override { return dtFechaINI; }
    void TraeFechasPeriodo(const QDateTime& i, const QDateTime& f) override
    {
        dtFechaINI = i;
        dtFechaFIN = f;
    }
    void TraePeriodo(int n, const QString& l) override
    {
        NumPeriodo = n;
        lblPeriodo = l;
    }

    // Incident window.
    QList<int> incidencias;
    void TraeIncidencia(int clave) override { incidencias << clave; }

private:
    db::Session& m_session;
    const core::LoginState& m_login;
};

} // namespace tarvex::test
