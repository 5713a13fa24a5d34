// What an ordinary account (not the owner) may do on a new database: it
// reads its own system-user row only (never a password), and appends audit
// rows that carry its own login and the server's time. The
// embedded engine takes the login's name without a password check, so the
// rights of the grants apply as they would on a server.
#include "tests/support/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tarvex;

namespace {

struct Attempt {
    const char* what;
    const char* sql;
    bool allowed;
};

TEST(CreationGrants, OrdinaryAccountRights)
{
    auto t = test::TestDatabase::create(QStringLiteral("derechos"));
    ASSERT_TRUE(t);
    QString error;
    // A row for the ordinary account to try to change.
    ASSERT_TRUE(t->session().exec(QStringLiteral("INSERT INTO Bitacora (Login, ClaveConcepto, Referencia, FechaEvento) "
                                                 "VALUES ('SYSDBA', 100, 'Alta', ?)"),
                                  {QDateTime(QDate(2026, 12, 16), QTime(9, 0))}, &error))
        << error.toStdString();
    // Two system users, each with his enciphered password.
    for (const char* login : {"Capturista", "ADMIN"})
        ASSERT_TRUE(t->session().exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Tarvexs) "
                                                     "VALUES (?, 'cifrado', 0, 'derechos')"),
                                      {QString::fromLatin1(login)}, &error))
            << error.toStdString();
    const QDateTime antes = t->session().scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")).toDateTime();
    t->session().close();

    db::ConnectionSettings s = t->settings();
    s.user = QStringLiteral("CAPTURISTA");
    db::Session user;
    ASSERT_TRUE(user.open(s, &error)) << error.toStdString();

    const Attempt attempts[] = {
        // No account reads the stored passwords; each reads its own row.
        {"leer usuarios", "SELECT COUNT(*) FROM UsuariosSistema", false},
        {"leer contraseñas", "SELECT Password FROM UsuariosSistema", false},
        {"leer su propio usuario", "SELECT Tarvexs FROM UsuarioSistemaActual", true},
        {"cambiar su propio usuario", "UPDATE UsuarioSistemaActual SET Tarvexs = 'todos'", false},
        {"alta de usuario", "INSERT INTO UsuariosSistema (Login) VALUES ('INTRUSO')", false},
        {"cambiar usuarios", "UPDATE UsuariosSistema SET Login = Login", false},
        {"leer bitácora", "SELECT COUNT(*) FROM Bitacora", true},
        {"agregar a la bitácora",
         "INSERT INTO Bitacora (Login, ClaveConcepto, Referencia, FechaEvento) "
         "VALUES ('CAPTURISTA', 100, 'Entrada', CURRENT_TIMESTAMP)",
         true},
        // The number a statement brings is replaced by the next one.
        {"agregar a la bitácora con número propio",
         "INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto) VALUES (2000000000, 'CAPTURISTA', 101)", true},
        // The login and the time are the database's: another's name and
        // another date are replaced.
        {"agregar a la bitácora a nombre de otro",
         "INSERT INTO Bitacora (Login, ClaveConcepto, Referencia, FechaEvento) "
         "VALUES ('ADMIN', 102, 'Falsa', '2001-01-01 00:00:00')",
         true},
        {"agregar a la bitácora sin nombre", "INSERT INTO Bitacora (Login, ClaveConcepto) VALUES ('', 103)", true},
        // The audit numbering cannot be moved back or switched off.
        {"retroceder la numeración de la bitácora", "SELECT GEN_ID(NumEvento, -1000) FROM RDB$DATABASE", false},
        {"tomar un número de la bitácora", "SELECT NEXT VALUE FOR NumEvento FROM RDB$DATABASE", false},
        {"reiniciar la numeración de la bitácora", "ALTER SEQUENCE NumEvento RESTART WITH 0", false},
        {"fijar la numeración de la bitácora", "SET GENERATOR NumEvento TO 0", false},
        {"desactivar la numeración de la bitácora", "ALTER TRIGGER Bitacora_NumEvento INACTIVE", false},
        {"suprimir la numeración de la bitácora", "DROP TRIGGER Bitacora_NumEvento", false},
        {"cambiar la bitácora", "UPDATE Bitacora SET Referencia = 'x'", false},
        {"borrar la bitácora", "DELETE FROM Bitacora", false},
        // Punches, attendance rows, incidences and periods are numbered by
        // their tables' triggers; no account moves those generators, nor the
        // work orders' one.
        {"registrar checada", "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (NULL, 5, CURRENT_TIMESTAMP, 1)", true},
        {"registrar asistencia", "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha) VALUES (NULL, 5, CURRENT_DATE)", true},
        {"incidencia", "INSERT INTO Incidencias (NumIncidencia, ClaveIncidencia, ClaveEmpleado) VALUES (NULL, 5, 5)", true},
        {"periodo", "INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (NULL, '2031-01-01', '2031-01-07', 9, 1)", true},
        {"retroceder checadas", "SELECT GEN_ID(NumChecada, -2) FROM RDB$DATABASE", false},
        {"retroceder asistencia", "SELECT GEN_ID(NumAsistencia, -2) FROM RDB$DATABASE", false},
        {"retroceder incidencias", "SELECT GEN_ID(NumIncidencia, -2) FROM RDB$DATABASE", false},
        {"retroceder periodos", "SELECT GEN_ID(ID_Periodo, -2) FROM RDB$DATABASE", false},
        {"retroceder órdenes", "SELECT GEN_ID(TaskId, -2) FROM RDB$DATABASE", false},
        {"tomar número de checada", "SELECT NEXT VALUE FOR NumChecada FROM RDB$DATABASE", false},
        {"número de checada en la sentencia", "INSERT INTO Checadas (NumChecada, ID, Fecha) VALUES (GEN_ID(NumChecada, 1), 5, CURRENT_TIMESTAMP)", false},
        {"reiniciar checadas", "ALTER SEQUENCE NumChecada RESTART WITH 0", false},
        {"desactivar la numeración de checadas", "ALTER TRIGGER Checadas_NumChecada INACTIVE", false},
        {"borrar fechas", "DELETE FROM Fechas WHERE Fecha < '1900-01-01'", true},
        {"métodos de acceso", "SELECT COUNT(*) FROM AccessMethod", false},
        {"reglas vacacionales", "SELECT COUNT(*) FROM ReglaVacacionalMaestro", false},
        {"leer el estado de la creación", "SELECT COUNT(*) FROM EstadoCreacion", true},
        {"cambiar el estado de la creación", "UPDATE EstadoCreacion SET Estado = 'incompleta'", false},
        {"borrar el estado de la creación", "DELETE FROM EstadoCreacion", false},
    };
    for (const Attempt& a : attempts) {
        QString err;
        bool ok = user.begin(&err) && user.exec(QString::fromUtf8(a.sql), {}, &err);
        ok = ok && user.commit(&err);
        if (!ok)
            user.rollback();
        EXPECT_EQ(ok, a.allowed) << a.what << ": " << err.toStdString();
        if (!a.allowed) {
            EXPECT_TRUE(err.contains(QStringLiteral("no permission"))) << a.what << ": " << err.toStdString();
        }
    }
    EXPECT_EQ(user.scalar(QStringLiteral("SELECT LIST(NumEvento, ' ') FROM (SELECT NumEvento FROM Bitacora ORDER BY NumEvento)"))
                  .toString(),
              QStringLiteral("1 2 3 4 5"));
    QSqlQuery q;
    ASSERT_TRUE(user.select(q, QStringLiteral("SELECT Login, FechaEvento FROM Bitacora WHERE NumEvento > 1")));
    int filas = 0;
    while (q.next()) {
        ++filas;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("CAPTURISTA"));
        EXPECT_GE(q.value(1).toDateTime(), antes);
    }
    EXPECT_EQ(filas, 4);
    // Each numbered row took the next number of its generator.
    for (const char* sql : {"SELECT NumChecada FROM Checadas WHERE ID = 5", "SELECT NumAsistencia FROM Asistencia WHERE ClaveEmpleado = 5",
                            "SELECT NumIncidencia FROM Incidencias WHERE ClaveEmpleado = 5",
                            "SELECT ID FROM Periodos WHERE TipoPeriodo = 9"})
        EXPECT_GT(user.scalar(QString::fromLatin1(sql)).toInt(), 0) << sql;
    // The view shows the account's own row only, whatever the letter case
    // the login was stored in.
    ASSERT_TRUE(user.select(q, QStringLiteral("SELECT Login, Tarvexs FROM UsuarioSistemaActual")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Capturista"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("derechos"));
    EXPECT_FALSE(q.next());
}

} // namespace
