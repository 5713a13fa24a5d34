// System users against a private Firebird server: a user saved in the window
// logs in to the main program over "host/port:path" with his password and
// only with it, gets his rights, restriction keys and grants (none he could
// pass on, his own system-user row only to read, never a password), keeps
// his password when the boxes
// stay empty, is one user in any letter case, and can no longer connect once
// deleted. No password or user statement reaches the text log.
#include "admin/logic/usuarios_sistema.h"
#include "admin/ui/usuarios_window.h"
#include "core/logic/login_flow.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/gridreport/logic/reportes_pequenos.h"
#include "platform/grid/gridmodel.h"
#include "tests/support/fbserver.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

const QString kPassword = QStringLiteral("Cla've 1");
constexpr int kDepartamento = 3;   // a department of the seed rows

class UsuariosServidor : public test::FirebirdServerSuite {
protected:
    void SetUp() override
    {
        FirebirdServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        settings = newDatabase(QStringLiteral("usuarios"));
        fx = std::make_unique<test::ServicesFixture>(test::TestDatabase::shared(), QStringLiteral("srv"));
        fx->state.iBitacora = 1;
        comoSysdba();
        ASSERT_TRUE(fx->connection.ConnectDB()) << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
        db::Session& s = fx->connection.session();
        QString err;
        for (int k = 1; k <= 4; ++k)
            ASSERT_TRUE(s.execInTransaction(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, "
                                                           "ApellidoMaterno, ClaveDepartamento) VALUES (?, 'E', 'P', 'M', ?)"),
                                            {k, k <= 3 ? kDepartamento : 1}, &err))
                << err.toStdString();
    }

    void comoSysdba()
    {
        fx->state.sServer = server().host();
        fx->state.iPort = server().port();
        fx->state.sDataBase = settings.database;
        fx->state.sUserName = QStringLiteral("SYSDBA");
        fx->state.sPassword = server().sysdbaPassword();
    }

    // The main program's login with these values.
    core::LoginOutcome entra(const QString& login, const QString& password)
    {
        fx->boxes.messages.clear();
        core::LoginFlow flow(fx->connection, fx->audit, fx->config, fx->secretsValues, fx->clock, fx->boxes, fx->exit,
                             {});
        core::LoginFields f;
        f.userName = login;
        f.password = password;
        f.server = server().host();
        f.dataBase = settings.database;
        fx->state.iPort = server().port();
        return flow.aceptar(f);
    }

    // A query as SYSDBA on a connection of its own.
    QVariant comoAdministrador(const QString& sql, const QVariantList& values = {})
    {
        db::Session s(QStringLiteral("srv-admin"));
        QString err;
        EXPECT_TRUE(s.open(settings, &err)) << err.toStdString();
        const QVariant v = s.scalar(sql, values, &err);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return v;
    }

    // The window fills a new user and saves him.
    void guardaEnVentana(UsuariosSistemaWindow& w, const QString& login, const QString& password, const QSet<int>& derechos)
    {
        w.btnNuevoClick();
        w.edLogin->setText(login);
        w.edNombre->setText(QStringLiteral("Juana"));
        w.edApellidoPaterno->setText(QStringLiteral("Núñez"));
        w.edPasswordA->setText(password);
        w.edPasswordB->setText(password);
        w.edClave[0]->setText(QString::number(kDepartamento));
        QTest::keyClick(w.edClave[0], Qt::Key_Return);
        w.InitOpciones(false);
        for (int p : derechos)
            w.casilla(p)->setChecked(true);
        w.btnGuardar->click();
    }

    db::ConnectionSettings settings;
    std::unique_ptr<test::ServicesFixture> fx;
};

TEST_F(UsuariosServidor, SavedUserLogsInWithHisPasswordRightsRestrictionAndGrants)
{
    const QSet<int> derechos = {1, 9, 47};
    {
        UsuariosSistemaWindow w(**fx);
        guardaEnVentana(w, QStringLiteral("Juana"), kPassword, derechos);
        EXPECT_TRUE(fx->boxes.texts().isEmpty()) << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
    }
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'JUANA'")).toInt(), 1);
    // No grant he could pass on; the system users only to read.
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'JUANA' "
                                               "AND RDB$GRANT_OPTION <> 0"))
                  .toInt(),
              0);
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES "
                                               "WHERE RDB$USER = 'JUANA' AND RDB$RELATION_NAME = 'USUARIOSSISTEMA'"))
                  .toInt(),
              0);
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT LIST(TRIM(RDB$PRIVILEGE)) FROM RDB$USER_PRIVILEGES "
                                               "WHERE RDB$USER = 'JUANA' AND RDB$RELATION_NAME = 'USUARIOSISTEMAACTUAL'"))
                  .toString(),
              QStringLiteral("S"));

    // A wrong password is refused by the server.
    EXPECT_EQ(entra(QStringLiteral("juana"), QStringLiteral("Cla've 2")), core::LoginOutcome::Failed);
    ASSERT_EQ(fx->boxes.messages.size(), 1);
    EXPECT_EQ(fx->boxes.messages.first().icon, ui::MsgIcon::Error);
    EXPECT_FALSE(fx->boxes.messages.first().text.contains(QStringLiteral("Cla've")));

    // His own password, in another letter case of the login.
    ASSERT_EQ(entra(QStringLiteral("juana"), kPassword), core::LoginOutcome::Connected)
        << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fx->state.sTarvexs, EncodeTarvexs(derechos));
    EXPECT_EQ(fx->state.iClaveDepartamentoUsuario, kDepartamento);
    EXPECT_EQ(fx->state.iClavePuestoUsuario, 0);

    // The restriction narrows his lists; the grants let him read what the
    // setup tool grants nobody; he cannot write the system users nor pass
    // a right on.
    db::Session& s = fx->connection.session();
    core::Condiciones w = core::restriccionEmpleados(fx->state, QStringLiteral("E"));
    QSqlQuery q;
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT COUNT(*) FROM Empleados E") + w.where(), w.values()) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    QString err;
    EXPECT_TRUE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM ReglaVacacionalMaestro"), {}, &err).isValid()) << err.toStdString();
    EXPECT_FALSE(s.execInTransaction(QStringLiteral("UPDATE UsuariosSistema SET Nivel = 1")));
    EXPECT_FALSE(s.execInTransaction(QStringLiteral("GRANT SELECT ON Empleados TO PUBLIC")));

    const QString log = fx->logText();
    EXPECT_FALSE(log.contains(QStringLiteral("Cla've"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("CREATE USER"), Qt::CaseInsensitive));
    EXPECT_FALSE(log.contains(QStringLiteral("ALTER USER"), Qt::CaseInsensitive));
}

TEST_F(UsuariosServidor, OneUserInAnyCaseEmptyBoxesKeepThePasswordAndDeletedUserCannotConnect)
{
    {
        UsuariosSistemaWindow w(**fx);
        guardaEnVentana(w, QStringLiteral("pedro"), QStringLiteral("uno"), {1});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
        // The same login in capitals is the same user: a new password.
        guardaEnVentana(w, QStringLiteral("PEDRO"), QStringLiteral("dos"), {1, 5});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
        // Loaded, with the password boxes left empty: the password stays.
        w.TraeUsuario(QStringLiteral("pedro"));
        EXPECT_TRUE(w.edPasswordA->text().isEmpty());
        w.casilla(9)->setChecked(true);
        w.btnGuardar->click();
        EXPECT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
        EXPECT_TRUE(fx->boxes.texts().isEmpty()) << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM UsuariosSistema")).toInt(), 1);
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT Login FROM UsuariosSistema")).toString(), QStringLiteral("pedro"));

    EXPECT_EQ(entra(QStringLiteral("pedro"), QStringLiteral("uno")), core::LoginOutcome::Failed);
    ASSERT_EQ(entra(QStringLiteral("Pedro"), QStringLiteral("dos")), core::LoginOutcome::Connected);
    EXPECT_EQ(fx->state.sTarvexs, EncodeTarvexs({1, 5, 9}));

    // Back as the administrator: deleting him removes the row and the server user.
    comoSysdba();
    {
        UsuariosSistemaWindow w(**fx);
        w.TraeUsuario(QStringLiteral("PEDRO"));
        fx->boxes.messages.clear();
        fx->boxes.answers = {ui::MsgAnswer::Yes};
        w.btnSuprimir->click();
        EXPECT_EQ(fx->boxes.texts(),
                  (QStringList{QStringLiteral("¿Desea suprimir este Usuario?"), QStringLiteral("Usuario suprimido")}));
        EXPECT_TRUE(w.lblLogin->text().isEmpty());
    }
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM UsuariosSistema")).toInt(), 0);
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'PEDRO'")).toInt(), 0);
    EXPECT_EQ(entra(QStringLiteral("pedro"), QStringLiteral("dos")), core::LoginOutcome::Failed);
    const QString log = fx->logText();
    for (const char* secreto : {"uno", "dos"})
        EXPECT_FALSE(log.contains(QLatin1String("|") + QLatin1String(secreto))) << log.toStdString();
}

// An ordinary account logged in with his password cannot read the other
// users' rows nor any stored password; he reads his own row through the
// view, and the login takes his rights from it.
TEST_F(UsuariosServidor, AnAccountReadsItsOwnRowAndNoPassword)
{
    {
        UsuariosSistemaWindow w(**fx);
        guardaEnVentana(w, QStringLiteral("Juana"), kPassword, {1, 9});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
        guardaEnVentana(w, QStringLiteral("jefe"), QStringLiteral("secreto del jefe"), {1, 2, 3, 55});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
    }
    ASSERT_EQ(entra(QStringLiteral("juana"), kPassword), core::LoginOutcome::Connected)
        << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fx->state.sTarvexs, EncodeTarvexs({1, 9}));
    EXPECT_FALSE(fx->logText().contains(QStringLiteral("|Usuarios del Sistema|Error"))) << fx->logText().toStdString();

    db::Session& s = fx->connection.session();
    const struct {
        const char* sql;
        bool permitido;
    } intentos[] = {
        {"SELECT Password FROM UsuariosSistema WHERE Login = 'jefe'", false},
        {"SELECT COUNT(*) FROM UsuariosSistema", false},
        {"SELECT Tarvexs FROM UsuariosSistema WHERE Login = 'Juana'", false},
        {"SELECT COUNT(*) FROM UsuarioSistemaActual", true},
        {"SELECT Password FROM UsuarioSistemaActual", false},   // the view has no such column
    };
    for (const auto& i : intentos) {
        SCOPED_TRACE(i.sql);
        QString err;
        const QVariant v = s.scalar(QString::fromLatin1(i.sql), {}, &err);
        EXPECT_EQ(err.isEmpty(), i.permitido) << err.toStdString();
        if (i.permitido) {
            EXPECT_EQ(v.toInt(), 1);
        }
    }
}

// The audit trail's listing shows each event's user by name to an account
// that holds its right but may not read the users' table.
TEST_F(UsuariosServidor, AnAccountWithTheAuditRightSeesTheUsersNames)
{
    {
        UsuariosSistemaWindow w(**fx);
        guardaEnVentana(w, QStringLiteral("Auditora"), kPassword, {1, 68});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
    }
    ASSERT_EQ(entra(QStringLiteral("Auditora"), kPassword), core::LoginOutcome::Connected)
        << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    db::Session& s = fx->connection.session();
    QString err;
    // The trigger writes the connection's own login and the server's time.
    ASSERT_TRUE(s.execInTransaction(QStringLiteral("INSERT INTO Bitacora (Login, ClaveConcepto, Referencia) "
                                                   "VALUES ('otro', 1, 'evento de prueba')"),
                                    {}, &err))
        << err.toStdString();
    const gridreport::GridReportDef def = gridreport::reporteBitacora(&s);
    grid::GridModel model;
    model.setColumns(def.columns);
    const QDate hoy = s.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    ASSERT_TRUE(gridreport::OpenDataRegistros(s, fx->log, def, gridreport::condicionesBitacora(hoy, hoy), model))
        << fx->logText().toStdString();
    const int login = model.columnIndex(QStringLiteral("Login"));
    const int nombre = model.columnIndex(QStringLiteral("Nombre"));
    ASSERT_GE(login, 0);
    ASSERT_GE(nombre, 0);
    bool visto = false;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.value(r, login).toString().compare(QStringLiteral("Auditora"), Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(model.value(r, nombre).toString().trimmed(), QStringLiteral("Juana Núñez"));
            visto = true;
        }
    EXPECT_TRUE(visto) << "no event of the login in today's audit trail";
}

// A database made before the view existed: every account reads the table,
// as it always did, and the users window grants it as before.
TEST_F(UsuariosServidor, ADatabaseMadeBeforeTheViewKeepsWorking)
{
    {
        db::Session admin(QStringLiteral("srv-antes"));
        QString err;
        ASSERT_TRUE(admin.open(settings, &err)) << err.toStdString();
        ASSERT_TRUE(admin.execInTransaction(QStringLiteral("DROP VIEW UsuarioSistemaActual"), {}, &err))
            << err.toStdString();
        ASSERT_TRUE(admin.execInTransaction(QStringLiteral("GRANT SELECT ON UsuariosSistema TO PUBLIC"), {}, &err))
            << err.toStdString();
    }
    fx->connection.close();
    ASSERT_TRUE(fx->connection.ConnectDB());
    {
        UsuariosSistemaWindow w(**fx);
        guardaEnVentana(w, QStringLiteral("Juana"), kPassword, {1, 47});
        ASSERT_EQ(w.pnlMensaje->text(), QStringLiteral("Se actualizarón los datos"));
    }
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT LIST(TRIM(RDB$PRIVILEGE)) FROM RDB$USER_PRIVILEGES "
                                               "WHERE RDB$USER = 'JUANA' AND RDB$RELATION_NAME = 'USUARIOSSISTEMA'"))
                  .toString(),
              QStringLiteral("S"));
    ASSERT_EQ(entra(QStringLiteral("juana"), kPassword), core::LoginOutcome::Connected)
        << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fx->state.sTarvexs, EncodeTarvexs({1, 47}));
    EXPECT_EQ(fx->state.iClaveDepartamentoUsuario, kDepartamento);
}

TEST_F(UsuariosServidor, ServerUserFallsBackBetweenCreateAndAlter)
{
    UsuariosSistemaController ctl(**fx);
    // A server user made elsewhere, without privileges: create fails, alter sets his password.
    ASSERT_TRUE(ctl.CreateUsuario(QStringLiteral("luis"), QStringLiteral("antes")));
    EXPECT_FALSE(ctl.ExisteUser(QStringLiteral("luis")));
    UsuarioSistema u;
    u.login = QStringLiteral("Luis");
    u.nombre = QStringLiteral("Luis");
    u.tarvexs = {1};
    fx->clearLog();
    ASSERT_TRUE(ctl.Guardar(u, QStringLiteral("despues"), QStringLiteral("despues"), [](const QString&) {}));
    EXPECT_TRUE(fx->logText().contains(QStringLiteral("|DBError, Usuarios del Sistema|Error al crear al usuario|Error: |")));
    EXPECT_FALSE(fx->logText().contains(QStringLiteral("despues")));
    EXPECT_TRUE(ctl.ExisteUser(QStringLiteral("LUIS")));
    EXPECT_EQ(entra(QStringLiteral("luis"), QStringLiteral("despues")), core::LoginOutcome::Connected);

    // A privileged name whose server user is gone: alter fails, create makes him again.
    comoSysdba();
    ASSERT_TRUE(ctl.DropUsuario(QStringLiteral("luis")));
    EXPECT_TRUE(ctl.ExisteUser(QStringLiteral("luis")));
    ASSERT_TRUE(ctl.Guardar(u, QStringLiteral("otra"), QStringLiteral("otra"), [](const QString&) {}));
    EXPECT_EQ(entra(QStringLiteral("luis"), QStringLiteral("otra")), core::LoginOutcome::Connected);
}

} // namespace
