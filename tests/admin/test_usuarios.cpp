// System users on the embedded engine: the save refusals in their order, the
// rights boxes and their string, the row written and read back, the four
// restriction lookups, the deletion refusals and the server statements'
// text. The server user itself is tested against a private server
// (test_usuarios_servidor.cpp).
#include "admin/logic/usuarios_sistema.h"
#include "admin/ui/usuarios_window.h"
#include "core/logic/login_state.h"
#include "shared/cipher.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::admin;
using ui::MsgIcon;

namespace {

// ---- pure rules ----

struct Rechazo {
    // The table is plain UTF-8 text; the loop turns each field into a QString, so the accented
    // letters in names and messages survive.
    const char* login;
    const char* nombre;
    const char* passwordA;
    const char* passwordB;
    // Passed as the last argument. True stands for a login that already has a row, and then two
    // empty password boxes are accepted; with false the same kind of gap is "Falta el Password del
    // Usuario".
    bool existe;
    const char* mensaje;   // "" accepted
};

// Several rows break more than one rule and expect only the message of the earliest. "1juan" with
// no name is told about the number, and "Admin" is told it is reserved only once the name is given
// and both passwords agree.
TEST(UsuariosReglas, RefusalsComeInTheirOrder)
{
    // Texts are compared without outer blanks: " 7 " counts as starting with a number, " abc "
    // equals "abc" and " SYSDBA " is reserved. Reserved names match in any letter case but as
    // whole words, so "SuperVisor" is refused and "supervisora" accepted.
    const Rechazo casos[] = {
        {"", "", "", "", false, "Para registrar un nuevo Usuario defina un Login"},
        {"   ", "Ana", "a", "a", false, "Para registrar un nuevo Usuario defina un Login"},
        {"1juan", "", "", "", false, "El Login no puede iniciar con un número, login inválido"},
        {" 7 ", "Ana", "a", "a", false, "El Login no puede iniciar con un número, login inválido"},
        {"+5", "Ana", "a", "a", false, "Login inválido"},
        {"-5", "", "a", "a", false, "Falta el Nombre del Usuario"},
        {"juan", "  ", "a", "a", false, "Falta el Nombre del Usuario"},
        {"juan", "Juan", "  ", "  ", false, "Falta el Password del Usuario"},
        {"juan", "Juan", "", "x", false, "Falta el Password del Usuario"},
        {"juan", "Juan", "abc", "abd", false, "El primer password no es igual al segundo"},
        {"juan", "Juan", " abc ", "abc", false, ""},
        // A stored user keeps his password when both boxes stay empty.
        {"juan", "Juan", "", "", true, ""},
        {"juan", "Juan", "", "x", true, "El primer password no es igual al segundo"},
        {"Admin", "", "a", "a", false, "Falta el Nombre del Usuario"},
        {"Admin", "Ana", "a", "b", false, "El primer password no es igual al segundo"},
        {"Admin", "Ana", "a", "a", false, "Este Login esta reservado"},
        {" SYSDBA ", "Ana", "a", "a", true, "Este Login esta reservado"},
        {"user", "Ana", "a", "a", false, "Este Login esta reservado"},
        {"Administrador", "Ana", "a", "a", false, "Este Login esta reservado"},
        {"normal", "Ana", "a", "a", false, "Este Login esta reservado"},
        {"SuperVisor", "Ana", "a", "a", false, "Este Login esta reservado"},
        {"supervisora", "Ana", "a", "a", false, ""},
    };
    // The row's own values are streamed into the failure text, because all rows share this one
    // check and could not be told apart otherwise.
    for (const Rechazo& c : casos)
        EXPECT_EQ(rechazoGuardar(QString::fromUtf8(c.login), QString::fromUtf8(c.nombre), QString::fromUtf8(c.passwordA),
                                 QString::fromUtf8(c.passwordB), c.existe),
                  QString::fromUtf8(c.mensaje))
            << c.login << "/" << c.nombre << "/" << c.passwordA << "/" << c.passwordB;
}

// The rights string holds one character per position, "1" for granted and "0" for not. Encoding
// and decoding must agree on the positions, since the string is what is stored with the user and
// what the login loads.
TEST(UsuariosReglas, RightsStringAndBoxesAreInverse)
{
    // Every box alone sets exactly its own position, and decodes back to itself.
    for (const CasillaTarvex& c : casillasTarvexs()) {
        // A set with a single position keeps the boxes apart: two boxes sharing a position, or one
        // setting a neighbour, would show up in the checks that follow.
        const QString s = EncodeTarvexs({c.posicion});
        // The length is asserted, not just expected, because the character access below would run
        // past the end of a shorter string.
        ASSERT_EQ(s.size(), core::kRightsLength);
        EXPECT_EQ(s.count(QLatin1Char('1')), 1) << c.posicion;
        // Positions count from 1 and the string from 0, so box 47 is character 46.
        EXPECT_EQ(s.at(c.posicion - 1), QLatin1Char('1')) << c.posicion;
        EXPECT_EQ(DecodeTarvexs(s), QSet<int>{c.posicion}) << c.posicion;
    }
    // Positions without a box stay "0", even with every box checked, and a
    // string of all "1" decodes to the boxes only.
    const QString todas = EncodeTarvexs(todasLasCasillas());
    // These positions are gaps in the numbering. They must stay "0" so that checking every box
    // does not grant a right the window cannot show or take away.
    for (int p : {48, 49, 69, 73, 75, 80, 84, 100})
        EXPECT_EQ(todas.at(p - 1), QLatin1Char('0')) << p;
    // Here the input has a "1" in the gaps too. Decoding drops them, so reading such a string and
    // encoding it again gives fewer ones than it had.
    EXPECT_EQ(DecodeTarvexs(core::allRights()), todasLasCasillas());
    // Boxes beside the gaps: 46 has one although 48 and 49 have none, so the boxes cannot be taken
    // as one unbroken range.
    for (int p : {45, 46, 55, 82, 83})
        EXPECT_TRUE(todasLasCasillas().contains(p)) << p;
}

// User statements are DDL, which Firebird does not take with bound parameters. Name and password
// therefore go into the text itself, and the quoting tested here is what keeps them from ending
// their literal early.
TEST(UsuariosReglas, ServerStatementsQuoteNameAndPassword)
{
    // Firebird folds unquoted names to capitals but keeps quoted ones as written. The name is
    // trimmed and capitalised before it is quoted, so "juan" and "JUAN" reach the same server
    // user.
    EXPECT_EQ(usuarioServidor(QStringLiteral("  juan ")), QStringLiteral("JUAN"));
    // Inside a single-quoted literal an apostrophe is doubled: o'brien becomes 'o''brien'. The
    // password keeps its letter case, unlike the name.
    EXPECT_EQ(sqlCreateUser(QStringLiteral(" juan "), QStringLiteral("o'brien")),
              QStringLiteral("CREATE USER \"JUAN\" PASSWORD 'o''brien'"));
    // Names double the double quote, passwords the single one. After doubling, x' OR '1 is still
    // one literal and not a condition.
    EXPECT_EQ(sqlAlterUser(QStringLiteral("ju\"an"), QStringLiteral("x' OR '1")),
              QStringLiteral("ALTER USER \"JU\"\"AN\" SET PASSWORD 'x'' OR ''1'"));
    // The semicolon and the comment dashes stay inside the quoted name, so the whole input is one
    // odd user name and the text holds a single statement. It is capitalised like any other name.
    EXPECT_EQ(sqlDropUser(QStringLiteral("a\"; DROP TABLE Empleados; --")),
              QStringLiteral("DROP USER \"A\"\"; DROP TABLE EMPLEADOS; --\""));

    const QStringList grants = sqlGrants(QStringLiteral("juan"));
    // first() and last() need a list that is not empty, so an empty one has to stop the test here.
    ASSERT_FALSE(grants.isEmpty());
    // The first and last statements pin both ends of the list and the form of a full grant; the
    // middle is covered by the searches below.
    EXPECT_EQ(grants.first(), QStringLiteral("GRANT ALL ON Checadas TO \"JUAN\""));
    EXPECT_EQ(grants.last(), QStringLiteral("GRANT ALL ON TipoDocumento TO \"JUAN\""));
    for (const QString& g : grants) {
        // With the grant option the user could hand his rights to others. The search ignores
        // letter case so that another spelling of the clause is caught too.
        EXPECT_FALSE(g.contains(QStringLiteral("GRANT OPTION"), Qt::CaseInsensitive)) << g.toStdString();
        // The audit table must not appear in any grant, whatever the privilege.
        EXPECT_FALSE(g.contains(QStringLiteral("Bitacora"))) << g.toStdString();
    }
    // Of the system users, his own row only; a database made before the
    // view existed grants the table to read, as it did.
    EXPECT_TRUE(grants.contains(QStringLiteral("GRANT SELECT ON UsuarioSistemaActual TO \"JUAN\"")));
    // This substring search does not trip over the view's grant: the table is "UsuariosSistema"
    // and the view "UsuarioSistemaActual", without the first s.
    for (const QString& g : grants)
        EXPECT_FALSE(g.contains(QStringLiteral("UsuariosSistema"))) << g.toStdString();
    // The second argument tells whether the view exists. With false the read grant moves from the
    // view to the table itself.
    EXPECT_TRUE(sqlGrants(QStringLiteral("juan"), false).contains(QStringLiteral("GRANT SELECT ON UsuariosSistema TO \"JUAN\"")));
}

// ---- on a database ----

class UsuariosTest : public ::testing::Test {
protected:
    // Runs before each test. A failed assertion in here keeps the test body from running, so no
    // test works on a half-filled database.
    void SetUp() override
    {
        db = test::TestDatabase::create(QStringLiteral("usuarios"));
        // The fixture is built on the database, so the database has to be created first.
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("usuarios"));
        fx->state.sUserName = QStringLiteral("SYSDBA");
        fx->state.iBitacora = 1;
        db::Session& s = db->session();
        // One row in each of the four restriction tables, each with a key of its own. A lookup
        // sent to the wrong table finds nothing instead of passing by chance.
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                          "VALUES (503, 'Ventas')")));
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (504, 'Chofer')")));
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES (505, 'Norte')")));
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCentroDeCosto) "
                                          "VALUES (506, 'Planta')")));
    }
    // Counts the user rows, all of them when no condition is given. The condition is pasted into
    // the SQL as it stands, so callers pass fixed text.
    int filas(const QString& where = QString())
    {
        return db->session()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosSistema") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    // Returns the audit codes in the order the events were written; sorting by event number is
    // what lets a test compare the whole sequence.
    QList<int> conceptos()
    {
        QSqlQuery q = db->session().query();
        // An ASSERT would need a function returning void, so a failing query is reported with
        // EXPECT and the list comes back empty.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ClaveConcepto FROM Bitacora ORDER BY NumEvento")));
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    // A user without the right to manage users, with three rights and two of the four
    // restrictions. Tests change single fields of it to get their own case.
    UsuarioSistema usuario(const QString& login)
    {
        UsuarioSistema u;
        u.login = login;
        u.nombre = QStringLiteral("Ana");
        u.apellidoPaterno = QStringLiteral("Ruiz");
        u.apellidoMaterno = QStringLiteral("Peña");
        u.gestionaUsuarios = false;
        u.tarvexs = {1, 47, 82};
        // The slots follow the lookup order of the window: 0 department, 1 position, 2 branch, 3
        // cost centre. Slots 1 and 2 are left alone and are expected to be stored as 0, no
        // restriction.
        u.claves[0] = 503;
        u.claves[3] = 506;
        return u;
    }
    // Saved when TARVEX_SCREENSHOT_DIR names a folder.
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // The larger of each side is taken: a hint of 700 by 600 gives 900 by 600.
        w.resize(w.sizeHint().expandedTo(QSize(900, 560)));
        w.show();
        // Lets the event loop run so that the window is laid out and painted before it is grabbed.
        QTest::qWait(50);
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }
    // Members are destroyed in reverse order, so the fixture goes before the database it works on.
    // Swapping the two declarations would turn that around.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<test::ServicesFixture> fx;
};

TEST_F(UsuariosTest, RefusedSaveWritesNothingAndTellsWithInformation)
{
    UsuariosSistemaController ctl(**fx);
    QStringList panel;
    // Collects the progress texts that Guardar sends to the window's message panel, so that the
    // test can see how far a save got.
    auto toPanel = [&](const QString& t) { panel << t; };
    EXPECT_FALSE(ctl.Guardar(usuario(QStringLiteral("9ana")), QStringLiteral("a"), QStringLiteral("a"), toPanel));
    // Everything but the name is valid here, so only the reserved-name rule can refuse it.
    EXPECT_FALSE(ctl.Guardar(usuario(QStringLiteral("Admin")), QStringLiteral("a"), QStringLiteral("a"), toPanel));
    // A new login with empty password boxes has no password to keep.
    EXPECT_FALSE(ctl.Guardar(usuario(QStringLiteral("ana")), QString(), QString(), toPanel));
    // Asserted because the texts and icons below are only meaningful with exactly one message per
    // refused call.
    ASSERT_EQ(fx->boxes.messages.size(), 3);
    EXPECT_EQ(fx->boxes.texts(), (QStringList{QStringLiteral("El Login no puede iniciar con un número, login inválido"),
                                              QStringLiteral("Este Login esta reservado"),
                                              QStringLiteral("Falta el Password del Usuario")}));
    for (const auto& m : fx->boxes.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("Tarvex"));
        EXPECT_EQ(m.icon, MsgIcon::Information);
    }
    EXPECT_EQ(filas(), 0);
    // The progress text would show that the save had gone past the checks; together with the row
    // count it shows that the refusal came first.
    EXPECT_FALSE(panel.contains(QStringLiteral("Actualizando datos...")));
}

TEST_F(UsuariosTest, RowIsWrittenEncipheredReadBackWithoutPasswordAndAudited)
{
    UsuariosSistemaController ctl(**fx);
    // Blanks around the password and an apostrophe inside it: the blanks are dropped before
    // enciphering, the apostrophe has to come through unchanged.
    ASSERT_TRUE(ctl.InsertUsuario(usuario(QStringLiteral("Ana")), QStringLiteral("  o'clave  ")));
    // The level is 0 because the sample user does not manage users. The condition also covers a
    // restriction that was never set and an accented surname, so both the default and the
    // character set are checked.
    EXPECT_EQ(filas(QStringLiteral("Login = 'Ana' AND Nivel = 0 AND ClaveDepartamento = 503 AND ClavePuesto = 0 "
                                   "AND ClaveCentroDeCosto = 506 AND ApellidoMaterno = 'Peña'")),
              1);
    // No condition is needed while the table holds this one row.
    const QString stored = db->session().scalar(QStringLiteral("SELECT Password FROM UsuariosSistema")).toString();
    EXPECT_NE(stored, QStringLiteral("o'clave"));
    // The stored text is reversible: deciphering with the users' key returns the trimmed password.
    // The rights string below is kept under the same key.
    EXPECT_EQ(Desencripta(stored, fx->secretsValues.claveUsuarios), QStringLiteral("o'clave"));
    const QString tarvexs = db->session().scalar(QStringLiteral("SELECT Tarvexs FROM UsuariosSistema")).toString();
    EXPECT_EQ(Desencripta(tarvexs, fx->secretsValues.claveUsuarios), EncodeTarvexs({1, 47, 82}));

    // Another letter case is the same user.
    EXPECT_EQ(ctl.loginGuardado(QStringLiteral(" ANA ")), std::optional<QString>(QStringLiteral("Ana")));
    const auto u = ctl.TraeUsuario(QStringLiteral("aNa"));
    // The optional is dereferenced in the following lines, so an absent user must end the test
    // here.
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->nombre, QStringLiteral("Ana"));
    EXPECT_EQ(u->tarvexs, (QSet<int>{1, 47, 82}));
    EXPECT_EQ(u->claves[0], 503);
    EXPECT_EQ(u->claves[3], 506);
    EXPECT_TRUE(u->tarvexsValidos);

    // An update with empty boxes keeps the password; with a new one, changes it.
    UsuarioSistema cambio = usuario(QStringLiteral("ana"));
    cambio.gestionaUsuarios = true;
    cambio.claves[0] = 0;
    // The row is found by the first argument. The login inside the record is "ana", yet the checks
    // below still find "Ana", so an update does not rewrite the stored spelling.
    ASSERT_TRUE(ctl.UpdateUsuario(QStringLiteral("Ana"), cambio, QString()));
    // Turning user management on raises the level from 0 to 1, and a key of 0 lifts the department
    // restriction.
    EXPECT_EQ(filas(QStringLiteral("Login = 'Ana' AND Nivel = 1 AND ClaveDepartamento = 0")), 1);
    EXPECT_EQ(Desencripta(db->session().scalar(QStringLiteral("SELECT Password FROM UsuariosSistema")).toString(),
                          fx->secretsValues.claveUsuarios),
              QStringLiteral("o'clave"));
    ASSERT_TRUE(ctl.UpdateUsuario(QStringLiteral("Ana"), cambio, QStringLiteral("nueva")));
    EXPECT_EQ(Desencripta(db->session().scalar(QStringLiteral("SELECT Password FROM UsuariosSistema")).toString(),
                          fx->secretsValues.claveUsuarios),
              QStringLiteral("nueva"));
    ASSERT_TRUE(ctl.DeleteUsuario(QStringLiteral("Ana")));
    EXPECT_EQ(filas(), 0);
    // One audit entry for each write, in order: 72 for the insert, 73 for each of the two updates,
    // 74 for the deletion.
    EXPECT_EQ(conceptos(), (QList<int>{72, 73, 73, 74}));
    // LIST joins the values with commas. All four entries carry the login as it was stored,
    // including the updates made with "ana" in the record.
    const QString referencias = db->session().scalar(QStringLiteral("SELECT LIST(Referencia) FROM Bitacora")).toString();
    EXPECT_EQ(referencias, QStringLiteral("Ana,Ana,Ana,Ana"));
    // The first password contains this word, so finding it in the log would mean that the password
    // had leaked.
    EXPECT_FALSE(fx->logText().contains(QStringLiteral("clave")));
}

TEST_F(UsuariosTest, FailedRowWriteIsLoggedWithoutPasswordAndNotAudited)
{
    UsuariosSistemaController ctl(**fx);
    UsuarioSistema u = usuario(QStringLiteral("largo"));
    u.nombre = QString(31, QLatin1Char('N'));   // one more than the column holds
    // The insert is refused by the database and not by the rules, since InsertUsuario is called
    // directly and not through Guardar.
    EXPECT_FALSE(ctl.InsertUsuario(u, QStringLiteral("secreto1")));
    EXPECT_EQ(filas(), 0);
    // A write that failed leaves no audit entry; the text log is the only place that tells of it.
    EXPECT_TRUE(conceptos().isEmpty());
    const QString log = fx->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("|Usuarios del Sistema|Error al crear al usuario|Error: |")));
    EXPECT_FALSE(log.contains(QStringLiteral("secreto1")));
}

TEST_F(UsuariosTest, DeletionRefusalsIncludeReservedNames)
{
    // Guardar would refuse this login, so the row is put in with plain SQL. It has to exist, or
    // the refusal could not be told from that of a missing user.
    ASSERT_TRUE(db->session().exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel) VALUES ('Sysdba', 'x', 1)")));
    UsuariosSistemaController ctl(**fx);
    // A single answer is queued because only the last deletion gets as far as asking; the first
    // three are refused before the question.
    fx->boxes.answers = {ui::MsgAnswer::No};
    EXPECT_FALSE(ctl.Suprimir(QStringLiteral("  ")));
    EXPECT_FALSE(ctl.Suprimir(QStringLiteral("Sysdba")));
    EXPECT_FALSE(ctl.Suprimir(QStringLiteral("nadie")));
    ASSERT_TRUE(ctl.InsertUsuario(usuario(QStringLiteral("ana")), QStringLiteral("a")));
    // The question is only reached if "ANA" finds the stored "ana"; otherwise the message would be
    // that the login does not exist.
    EXPECT_FALSE(ctl.Suprimir(QStringLiteral("ANA")));   // answered No
    EXPECT_EQ(fx->boxes.texts(),
              (QStringList{QStringLiteral("Seleccione el Usuario que desea suprimir"), QStringLiteral("Este Login esta reservado"),
                           QStringLiteral("El Login ya ha sido suprimido o no existe"),
                           QStringLiteral("¿Desea suprimir este Usuario?")}));
    EXPECT_TRUE(fx->boxes.messages.last().confirmation);
    // The reserved row and "ana" are both still there.
    EXPECT_EQ(filas(), 2);
}

// ---- the window ----

struct Lookup {
    // Selects the edit box and the two labels of one lookup; the window keeps them in parallel
    // arrays.
    int index;
    int clave;
    const char* seleccione;
    const char* noRegistrada;
    // The leading blank is part of what the window shows, so it belongs to the expected text.
    const char* descripcion;
};

// A lookup is one edit box and two labels. The key label keeps the last valid key while the edit
// box may hold anything typed, so the labels show which restriction is in force.
TEST_F(UsuariosTest, RestrictionLookupsFillClearOrKeepTheirLabels)
{
    UsuariosSistemaWindow w(**fx);
    const Lookup casos[] = {
        {0, 503, "Seleccione un Departamento", "La clave de departamento 99 no ha sido registrada", " Ventas"},
        {1, 504, "Seleccione un Puesto", "La clave de puesto 99 no ha sido registrada", " Chofer"},
        {2, 505, "Seleccione una Sucursal", "La clave de sucursal 99 no ha sido registrada", " Norte"},
        {3, 506, "Seleccione un Centro de Costo", "La clave del centro de costo 99 no ha sido registrada", " Planta"},
    };
    for (const Lookup& c : casos) {
        // Messages of the previous lookup would shift the indexes used below.
        fx->boxes.messages.clear();
        // Typed key and Enter: a known key fills both labels.
        w.edClave[c.index]->setText(QString::number(c.clave));
        QTest::keyClick(w.edClave[c.index], Qt::Key_Return);
        EXPECT_EQ(w.lblClave[c.index]->text(), QString::number(c.clave));
        EXPECT_EQ(w.lblDescripcion[c.index]->text(), QString::fromUtf8(c.descripcion));
        // An unknown key empties the description and keeps the key label.
        w.edClave[c.index]->setText(QStringLiteral("99"));
        QTest::keyClick(w.edClave[c.index], Qt::Key_Return);
        // Key and description part ways on purpose here: the label still shows, say, 503 while the
        // description is empty.
        EXPECT_EQ(w.lblClave[c.index]->text(), QString::number(c.clave));
        EXPECT_TRUE(w.lblDescripcion[c.index]->text().isEmpty());
        // 0 removes the restriction.
        w.edClave[c.index]->setText(QStringLiteral("0"));
        QTest::keyClick(w.edClave[c.index], Qt::Key_Return);
        EXPECT_TRUE(w.lblClave[c.index]->text().isEmpty());
        // Two messages for three entries: the known key adds none, 99 gives the first and 0 the
        // second.
        ASSERT_EQ(fx->boxes.messages.size(), 2);
        EXPECT_EQ(fx->boxes.messages[0].text, QString::fromUtf8(c.noRegistrada));
        EXPECT_EQ(fx->boxes.messages[0].icon, MsgIcon::None);
        EXPECT_EQ(fx->boxes.messages[1].text, QString::fromUtf8(c.seleccione));
        EXPECT_EQ(fx->boxes.messages[1].icon, MsgIcon::Information);
    }
}

TEST_F(UsuariosTest, NewUserHasEveryBoxAndLevelFollowsUsuarios)
{
    UsuariosSistemaWindow w(**fx);
    // Typed before the new-user button is pressed, to show that starting a record keeps the login
    // already entered.
    w.edLogin->setText(QStringLiteral("nuevo"));
    w.btnNuevoClick();
    EXPECT_EQ(w.edLogin->text(), QStringLiteral("nuevo"));
    EXPECT_EQ(w.pnlMensaje->text(), QStringLiteral("Editando nuevo registro"));
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs(todasLasCasillas()));
    EXPECT_TRUE(w.cbGestionaUsuarios->isChecked());
    // The window is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the group itself was hidden.
    EXPECT_FALSE(w.gbRestringirTarvex->isHidden());
    // The rights box and the level box are tied in both directions: clearing this one clears the
    // level and hides the restriction group, and checking the level further down brings both back.
    w.casilla(kPosicionUsuarios)->setChecked(false);
    EXPECT_FALSE(w.cbGestionaUsuarios->isChecked());
    EXPECT_TRUE(w.gbRestringirTarvex->isHidden());
    w.cbGestionaUsuarios->setChecked(true);
    EXPECT_TRUE(w.casilla(kPosicionUsuarios)->isChecked());
    EXPECT_FALSE(w.gbRestringirTarvex->isHidden());
    // Without a main window the personal-file tab is shown.
    EXPECT_TRUE(w.pcUsuarios->isTabVisible(w.pcUsuarios->count() - 1));
}

TEST_F(UsuariosTest, GroupAndImageButtonsToggleEachBoxSeparately)
{
    UsuariosSistemaWindow w(**fx);
    // Starts with all boxes clear, so the strings expected below contain nothing but what the
    // buttons did.
    w.InitOpciones(false);
    w.casilla(47)->setChecked(true);
    // The button flips each box of its group instead of setting them all alike: 47 was on and goes
    // off, 50 was off and goes on.
    w.findChild<QPushButton*>(QStringLiteral("btnGrupoTerminales"))->click();
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs({50}));
    // Boxes of other groups are left alone, so 50 is still in the expected set next to 57 to 60.
    w.findChild<QPushButton*>(QStringLiteral("btnGrupoGerencial"))->click();
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs({50, 57, 58, 59, 60}));
    // The image button is found by an object name that ends in the position of its box. One click
    // checks the box, the next clears it.
    w.findChild<QToolButton*>(QStringLiteral("imgTarvex67"))->click();
    EXPECT_TRUE(w.casilla(67)->isChecked());
    w.findChild<QToolButton*>(QStringLiteral("imgTarvex67"))->click();
    EXPECT_FALSE(w.casilla(67)->isChecked());
    // The caption differs from the object name; the lookup by name does not depend on what the
    // user reads.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("btnGrupoGerencial"))->text(), QStringLiteral("Resumenes"));
    w.findChild<QPushButton*>(QStringLiteral("btnGrupoAsistencia"))->click();
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs({50, 57, 58, 59, 60, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(UsuariosTest, LoadedUserShowsNoPasswordAndDropsThePreviousRestriction)
{
    UsuariosSistemaController ctl(**fx);
    ASSERT_TRUE(ctl.InsertUsuario(usuario(QStringLiteral("ana")), QStringLiteral("secreto")));
    UsuarioSistema libre = usuario(QStringLiteral("beto"));
    // No restrictions, unlike "ana", so anything left over from the first user becomes visible
    // when this one is loaded after her.
    libre.claves[0] = libre.claves[3] = 0;
    libre.gestionaUsuarios = true;
    // The right at kPosicionUsuarios goes together with gestionaUsuarios, because the window ties
    // the two boxes to each other.
    libre.tarvexs = {kPosicionUsuarios, 3};
    ASSERT_TRUE(ctl.InsertUsuario(libre, QStringLiteral("otro")));

    UsuariosSistemaWindow w(**fx);
    w.TraeUsuario(QStringLiteral("ana"));
    EXPECT_EQ(w.lblLogin->text(), QStringLiteral("ana"));
    EXPECT_TRUE(w.edPasswordA->text().isEmpty());
    EXPECT_TRUE(w.edPasswordB->text().isEmpty());
    // Loading looks up the description for the stored key as well; the row itself holds only the
    // number.
    EXPECT_EQ(w.lblDescripcion[0]->text(), QStringLiteral(" Ventas"));
    EXPECT_EQ(w.lblClave[3]->text(), QStringLiteral("506"));
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs({1, 47, 82}));
    EXPECT_TRUE(w.gbRestringirTarvex->isHidden());
    w.pcUsuarios->setCurrentIndex(2);
    shot(w, "usuarios-sistema-asistencia.png");

    w.TraeUsuario(QStringLiteral("BETO"));
    // The label takes the login as it was asked for, not the stored "beto".
    EXPECT_EQ(w.lblLogin->text(), QStringLiteral("BETO"));
    // Slots 0 and 3 held 503 and 506 a moment ago. A value left behind would be saved as a
    // restriction of the wrong user.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(w.lblClave[i]->text().isEmpty()) << i;
        EXPECT_EQ(w.edClave[i]->text(), QStringLiteral("0")) << i;
    }
    EXPECT_TRUE(w.cbGestionaUsuarios->isChecked());
    EXPECT_FALSE(w.gbRestringirTarvex->isHidden());
    // Keys of 0 are set without a message while loading; the same 0 typed with Enter would ask for
    // a selection.
    EXPECT_TRUE(fx->boxes.messages.isEmpty());
    w.edClave[1]->setText(QStringLiteral("504"));
    QTest::keyClick(w.edClave[1], Qt::Key_Return);
    w.edPasswordA->setText(QStringLiteral("nueva"));
    w.pcUsuarios->setCurrentIndex(0);
    shot(w, "usuarios-sistema.png");

    // A login nobody has changes nothing.
    w.TraeUsuario(QStringLiteral("nadie"));
    // The failed load leaves the previous user on screen, his login included.
    EXPECT_EQ(w.lblLogin->text(), QStringLiteral("BETO"));
}

TEST_F(UsuariosTest, ShortStoredRightsClearEveryBox)
{
    // Written with plain SQL because the controller only stores rights strings it has encoded
    // itself. The rights are bound as a parameter.
    ASSERT_TRUE(db->session().exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nombre, Nivel, Tarvexs) "
                                                  "VALUES ('corto', 'x', 'Corto', 0, ?)"),
                                   {QString(79, QLatin1Char('A'))}));
    UsuariosSistemaWindow w(**fx);
    w.TraeUsuario(QStringLiteral("corto"));
    EXPECT_EQ(fx->boxes.texts(), QStringList{QStringLiteral("Error al recuperar los tarvexs")});
    EXPECT_EQ(fx->boxes.messages.first().icon, MsgIcon::None);
    // Unreadable rights fail closed: an empty set encodes to a string without a single "1".
    EXPECT_EQ(w.EncodeTarvexs(), EncodeTarvexs({}));
    // The bad rights do not stop the rest of the row from being loaded, so the user can still be
    // seen and given new rights.
    EXPECT_EQ(w.edNombre->text(), QStringLiteral("Corto"));
}

} // namespace
