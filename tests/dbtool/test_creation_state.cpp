// The mark of a finished creation: only a run in which every step succeeded
// leaves a file the programs accept; a stopped or failed run leaves one they
// refuse, and a second run on it says so. User names with quotes are refused
// before anything is made.
#include "tests/dbtool/creation_fixture.h"
#include "tests/dbtool/test_schema_probe.h"

#include "shared/db/creation_state.h"

#include <QFileInfo>

using namespace tarvex;
using namespace tarvex::test;

namespace {

using State = db::CreationState;

const QString kIncompleteAgain = QStringLiteral(
    "El archivo seleccionado ya existe, pero su creación no terminó y no se puede usar.\n"
    "Bórrelo o elija otro archivo y cree la base de datos de nuevo.");

TEST(CreationState, OnlyARunWithoutAFailedStepLeavesAUsableFile)
{
    struct Case {
        const char* failLabel;
        State state;
        bool reachedEnd;
    };
    const Case cases[] = {
        // Stopped part-way, as a run killed there leaves it.
        {"Empleados", State::Incomplete, false},
        // Reached its end with a failed step.
        {"Documentos", State::Incomplete, true},
        // Everything made but the very last statement.
        {"Creación completa", State::Incomplete, true},
        // The mark itself could not be made: nothing else is made either,
        // and the file is no database of this system at all.
        {"EstadoCreacion", State::Unmarked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failLabel);
        const QString label = QString::fromUtf8(c.failLabel);
        auto r = runCreation([&](dbtool::CreationOptions& o) { o.failLabel = label; },
                             QStringLiteral("marca") + QString::number(int(&c - cases)));
        EXPECT_TRUE(r->result.fileCreated);
        EXPECT_FALSE(r->result.success());
        EXPECT_EQ(r->result.reachedEnd, c.reachedEnd);
        EXPECT_TRUE(r->result.failedSteps.contains(label));

        {
            db::Session s;
            ASSERT_TRUE(s.open(r->settings));
            EXPECT_EQ(db::creationState(s), c.state);
            EXPECT_EQ(db::creationRefusal(s).isEmpty(), c.state == State::Unmarked);
            if (c.state == State::Unmarked) {
                EXPECT_FALSE(schema::tableExists(s, QStringLiteral("Checadas")));
            }
        }

        // A second run names the file as unusable and leaves it as it is.
        const qint64 size = QFileInfo(r->settings.database).size();
        auto again = runCreation([&](dbtool::CreationOptions& o) { o.settings = r->settings; });
        EXPECT_FALSE(again->result.fileCreated);
        EXPECT_EQ(again->observer.boxes(),
                  QStringList{c.state == State::Incomplete ? kIncompleteAgain
                                                           : QStringLiteral("El archivo seleccionado ya existe")});
        EXPECT_EQ(QFileInfo(r->settings.database).size(), size);
    }
}

TEST(CreationState, ADatabaseOfAnEarlierInstallationIsAccepted)
{
    auto t = TestDatabase::create(QStringLiteral("anterior"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    EXPECT_EQ(db::creationState(s), State::Complete);
    QString error;
    ASSERT_TRUE(s.execInTransaction(QStringLiteral("DROP TABLE EstadoCreacion"), {}, &error)) << error.toStdString();
    EXPECT_EQ(db::creationState(s), State::Unmarked);
    EXPECT_TRUE(db::creationRefusal(s).isEmpty());

    // A mark table without its row is a creation stopped between its first
    // statements.
    ASSERT_TRUE(s.execInTransaction(QStringLiteral("CREATE TABLE EstadoCreacion (Estado VARCHAR(10) NOT NULL)"), {}, &error));
    EXPECT_EQ(db::creationState(s), State::Incomplete);
    EXPECT_EQ(db::creationRefusal(s), db::incompleteDatabaseText());
}

TEST(CreationState, AUserNameWithQuotesIsRefusedBeforeAnythingIsMade)
{
    for (const char* user : {"o'brien", "el \"jefe\"", "'"}) {
        SCOPED_TRACE(user);
        auto r = runCreation([&](dbtool::CreationOptions& o) { o.settings.user = QString::fromUtf8(user); },
                             QStringLiteral("comillas"));
        EXPECT_FALSE(r->result.fileCreated);
        EXPECT_FALSE(QFileInfo::exists(r->settings.database));
        ASSERT_EQ(r->observer.boxes().size(), 1);
        EXPECT_TRUE(r->observer.boxes().first().startsWith(QStringLiteral("El nombre de usuario no puede llevar comillas")));
        EXPECT_FALSE(r->observer.texts(CreationEvent::Status).contains(QStringLiteral("Creando DB...")));
    }
}

// Names without quotes, also those the engine keeps in their own letter case,
// make a database whose owner can make its tables.
TEST(CreationState, UserNamesWithoutQuotesOwnTheirTables)
{
    for (const char* user : {"juan.perez", "josé"}) {
        SCOPED_TRACE(user);
        auto r = runCreation([&](dbtool::CreationOptions& o) {
            o.settings.user = QString::fromUtf8(user);
            o.failLabel = QStringLiteral("Records");   // the first table and its grant are enough
        }, QStringLiteral("usuario"));
        EXPECT_TRUE(r->result.fileCreated);
        EXPECT_EQ(r->result.failedSteps, QStringList{QStringLiteral("Records")});
        db::Session s;
        ASSERT_TRUE(s.open(r->settings));
        EXPECT_TRUE(schema::tableExists(s, QStringLiteral("Checadas")));
        EXPECT_TRUE(schema::tableExists(s, QStringLiteral("AccessMethod")));
    }
}

} // namespace
