#pragma once
// The catalogue fixture (services of a logged-in program on the seeded test
// database, audit on) plus the controller environment of the schedule
// windows and a failure switch: a trigger that makes chosen writes fail.
#include "tests/catalogue/catalogue_fixture.h"

namespace tarvex::test {

class SchedulesFixture : public CatalogueFixture {
protected:
    void TearDown() override
    {
        for (const QString& t : m_triggers)
            conn->session().exec(QStringLiteral("DROP TRIGGER ") + t);
        m_triggers.clear();
    }

    // Makes `event` ("BEFORE INSERT", "BEFORE DELETE", ...) on `table` fail
    // whenever `condition` (over NEW or OLD) holds, until the test ends.
    void fallaCuando(const QString& table, const QString& event, const QString& condition)
    {
        // Already there after the first call of the binary: the failure is harmless.
        conn->session().exec(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'Falla de prueba'"));
        QString err;
        const QString name = QStringLiteral("T_PRUEBA_%1").arg(m_triggers.size());
        ASSERT_TRUE(conn->session().exec(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" FOR ") + table + QLatin1Char(' ')
                                             + event + QStringLiteral(" AS BEGIN IF (") + condition
                                             + QStringLiteral(") THEN EXCEPTION E_PRUEBA; END"),
                                         {}, &err))
            << err.toStdString();
        m_triggers << name;
    }

    // Texts of the boxes shown since the last call.
    QStringList mensajes()
    {
        QStringList out;
        for (const ui::RecordedMessage& m : boxes.messages)
            out << m.text;
        boxes.messages.clear();
        return out;
    }

private:
    QStringList m_triggers;
};

} // namespace tarvex::test
