// The boxes of a failed connection or creation: the Spanish sentence first,
// the engine's message after it.
#include "shared/db/failure_text.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

using namespace tarvex;
using db::DbAction;

namespace {

// The cause is picked from the wording of the engine's message, so each row pairs a message with
// the sentence it must produce. The action sets the opening words and, when the wording is not
// recognised, the general cause as well.
TEST(FailureText, TheCauseComesFirstAndTheEngineMessageAfterIt)
{
    struct Case {
        DbAction action;
        const char* engine;
        const char* cause;
    };
    // The order of the checks matters. The second message also contains "Error while trying to
    // open file", as the third does, yet must be reported as a file in use and not as a missing
    // one. The last two rows give the same unknown text under both actions.
    const Case cases[] = {
        {DbAction::Connect,
         "I/O error during \"lock\" operation for file \"/datos/a.fdb\" Database already opened with engine instance, "
         "incompatible with current",
         "el archivo de la base de datos está abierto por otro programa"},
        {DbAction::Connect,
         "I/O error during \"CreateFile (open)\" operation for file \"C:\\DB\\A.FDB\" Error while trying to open file "
         "The process cannot access the file because it is being used by another process.",
         "el archivo de la base de datos está abierto por otro programa"},
        {DbAction::Connect,
         "I/O error during \"open\" operation for file \"/x.fdb\" Error while trying to open file No such file or directory",
         "no se encontró el archivo de la base de datos"},
        {DbAction::Connect, "I/O error during \"read\" operation for file \"/j.fdb\" File size is less than expected",
         "el archivo no es una base de datos de Firebird"},
        {DbAction::Connect, "Your user name and password are not defined. Ask your database administrator",
         "el usuario o el password no son válidos"},
        {DbAction::Connect, "Unable to complete network request to host \"srv\". Failed to establish a connection.",
         "no se pudo comunicar con el servidor de Firebird"},
        {DbAction::Create,
         "I/O error during \"open O_CREAT\" operation for file \"/ro/x.fdb\" Error while trying to create file "
         "Permission denied",
         "no hay permiso para usar el archivo"},
        {DbAction::Connect, "something the engine never said", "no se pudo abrir la base de datos"},
        {DbAction::Create, "something the engine never said", "no se pudo crear el archivo de la base de datos"},
    };
    for (const Case& c : cases) {
        const QString engine = QString::fromUtf8(c.engine);
        const QString lead = c.action == DbAction::Create ? QStringLiteral("Error al crear la DB: ")
                                                          : QStringLiteral("Error al conectarse a la DB: ");
        // Only the two ends of the text are compared: the opening with its cause, and the engine's
        // message, unchanged, after a blank line.
        const QString text = db::failureText(c.action, engine);
        EXPECT_TRUE(text.startsWith(lead + QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nMensaje de Firebird: ") + engine)) << text.toStdString();
    }
    // A blank engine message leaves out the "Mensaje de Firebird" part, so the text ends with the
    // sentence itself.
    EXPECT_EQ(db::failureText(DbAction::Connect, QStringLiteral("  ")),
              QStringLiteral("Error al conectarse a la DB: no se pudo abrir la base de datos."));
}

// The message the embedded engine really gives while another program holds
// the file.
TEST(FailureText, AFileHeldByAnotherProgramIsNamedAsSuch)
{
    // The test needs a second process holding the file, and isql plays that part. Where it is not
    // installed the test is skipped, not failed.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) no está instalado";
    auto t = test::TestDatabase::create(QStringLiteral("ocupada"));
    ASSERT_TRUE(t);
    // This process must let go of the file first, or isql could not open it.
    t->session().close();

    QProcess other;
    other.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                       QStringLiteral("masterkey"), t->path()});
    ASSERT_TRUE(other.waitForStarted());
    // A started process has not necessarily opened the database yet. The answer to this query
    // proves that it has, so the attempt below cannot run too early.
    other.write("SELECT 'conectado' FROM RDB$DATABASE;\n");
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until the word appears. Ten seconds without
    // any output ends the loop, and the assertion then shows what was received.
    while (!out.contains("conectado") && other.waitForReadyRead(10000))
        out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains("conectado")) << out.toStdString() << other.readAllStandardError().toStdString();

    db::Session s;
    QString error;
    EXPECT_FALSE(s.open(t->settings(), &error));
    const QString text = db::failureText(DbAction::Connect, error);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error al conectarse a la DB: el archivo de la base de datos está abierto "
                                               "por otro programa")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(error.trimmed()));

    // The end of its input makes isql finish and release the file; waiting for its exit has to
    // come before the file is opened again.
    other.closeWriteChannel();
    other.waitForFinished(10000);
    // Once the other program lets go, the file opens again.
    EXPECT_TRUE(s.open(t->settings(), &error)) << error.toStdString();
}

} // namespace
