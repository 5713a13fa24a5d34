// User-defined queries as an ordinary account on a private Firebird server:
// the account may run every object of the fixture, and still no spelling of
// a name (quotes, trailing or leading blanks, a tab, letter case; through a
// procedure, a view over a view, a function or a computed column) reaches
// a generator that its plain name is refused for.
#include "shared/db/read_only_select.h"
#include "tests/admin/nombres_consulta.h"
#include "tests/support/fbserver.h"

#include <gtest/gtest.h>

using namespace tarvex;

namespace {

const QString kCuenta = QStringLiteral("CONSULTOR");
const QString kClave = QStringLiteral("Clave de prueba 2");

class ConsultasServidor : public test::FirebirdServerSuite {
protected:
    void SetUp() override
    {
        FirebirdServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_owner = newDatabase(QStringLiteral("consultas"));
        ASSERT_TRUE(m_admin.open(m_owner, &m_error)) << m_error.toStdString();
        // The account may already exist from an earlier test of this server.
        m_admin.exec(QStringLiteral("CREATE USER ") + kCuenta + QStringLiteral(" PASSWORD '") + kClave
                     + QLatin1Char('\''));
        for (const QString& sql : test::objetosConNombres() + test::permisosConNombres())
            ASSERT_TRUE(m_admin.exec(sql, {}, &m_error)) << sql.toStdString() << m_error.toStdString();
        m_cuenta = m_owner;
        m_cuenta.user = kCuenta;
        m_cuenta.password = kClave;
    }

    qint64 generador()
    {
        return m_admin.scalar(QStringLiteral("SELECT GEN_ID(ClaveConsulta, 0) FROM RDB$DATABASE")).toLongLong();
    }

    db::ConnectionSettings m_owner, m_cuenta;
    db::Session m_admin{QStringLiteral("consultas-admin")};
    QString m_error;
};

TEST_F(ConsultasServidor, NoSpellingOfANameReachesAGeneratorAsAnOrdinaryAccount)
{
    db::Session s(QStringLiteral("consultas-cuenta"));
    ASSERT_TRUE(s.open(m_cuenta, &m_error)) << m_error.toStdString();
    // The account's rights reach the generator: the check alone stops it.
    QString error;
    const qint64 inicial = generador();
    ASSERT_TRUE(s.scalar(QStringLiteral("SELECT R FROM \"G3\t \""), {}, &error).isValid()) << error.toStdString();
    ASSERT_EQ(generador(), inicial + 1);
    for (const auto& c : test::kConsultasConNombres) {
        SCOPED_TRACE(c.sql);
        const qint64 antes = generador();
        db::SelectResult r;
        error.clear();
        EXPECT_EQ(db::runReadOnlySelect(s, QString::fromUtf8(c.sql), &r, &error),
                  c.rechazada ? db::SelectOutcome::WriteRefused : db::SelectOutcome::Rows)
            << error.toStdString();
        if (!c.rechazada) {
            EXPECT_EQ(r.rows.size(), 1u);
        }
        EXPECT_EQ(generador(), antes);
    }
}

} // namespace
