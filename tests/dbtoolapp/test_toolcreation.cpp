/*
 * Drives a whole database creation through the window, once to a complete database and then
 * through runs that are refused or fail part way. The fixture writes a known ini, opens the window
 * and points its boxes at a file that doesn't exist yet. Two hooks reach into a run: one is called
 * repeatedly while it is under way and the other changes its options beforehand. Afterwards the
 * tests compare the recorded result, the message boxes, the ini and the file on disk, which must
 * all tell the same story.
 */
#include "tests/dbtoolapp/tool_fixture.h"

#include "shared/db/creation_state.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace tarvex;
using namespace tarvex::dbtool;
using ui::MsgIcon;

namespace {

// The old server "antes" tells whether a save took place: it must be replaced after a complete run
// and still be there after any other.
const QByteArray kIni = "; instalación de prueba\r\n[Tarvex]\r\nSkin=Blue\r\n[Firebird]\r\nServer=antes\r\n";

using test::readFile;
using test::writeFile;

// A program folder with Tarvex.ini, the window, and the boxes pointed at a
// new file of the embedded engine.
struct Tool : test::ToolFixture {
    Tool() : ToolFixture(QDateTime(QDate(2026, 3, 4), QTime(10, 30))) {}

    // The base class is built before this member, so folder is already set here.
    QString target = folder + QStringLiteral("DB/nueva.fdb");

    // Hides the fixture's open() and depends on its order: the window reads the ini while opening,
    // so the file must be there first, and the boxes are filled afterwards because opening puts
    // the ini's values, such as "antes", into them.
    TfrmMainTarvexDBFB& open()
    {
        writeFile(ini(), kIni);
        ToolFixture::open();
        useEmbedded(target);
        return *window;
    }

    QWidget* creating() const { return child<QPushButton>("btnCrearBaseDeDatos"); }

    // The controls that must not be usable while a creation runs.
    QList<QWidget*> locked() const
    {
        // The Salir menu entry is a QAction and not a widget, so it can't be in this list and is
        // checked separately.
        return {child<QPushButton>("btnCrearBaseDeDatos"), child<QPushButton>("btnProbarConexion"),
                child<QToolButton>("btnBuscarDataBase"), edit("edServer"), edit("edUserName"), edit("edPassword"),
                edit("edDataBase"), child<QSpinBox>("edPort")};
    }

    // Matches the whole text of a box, not a part of it.
    bool sawText(const QString& text) const { return boxes.texts().contains(text); }
};

} // namespace

TEST(ToolCreation, RunLocksTheWindowShowsProgressAndSavesACompleteDatabase)
{
    Tool t;
    TfrmMainTarvexDBFB& w = t.open();
    // Qt reports children of a window that was never shown as not visible, so without this the
    // progress bar checks could not pass.
    w.show();

    QStringList statuses;
    // The hook only counts violations and the test checks the totals once, so a control left
    // enabled doesn't produce a failure for each call.
    int lockedViolations = 0;
    int progressHidden = 0;
    bool triedAgain = false;
    // Stays at -1 if the close was never tried; a real count is 0 or more.
    qsizetype boxesBeforeClose = -1;
    // Called over and over during the run, which makes it the only place where the test can see
    // the window in its busy state.
    t.pump = [&] {
        statuses << t.child<QLabel>("lblStatus")->text();
        for (QWidget* c : t.locked())
            lockedViolations += c->isEnabled() ? 1 : 0;
        lockedViolations += t.child<QAction>("mnuSalir")->isEnabled() ? 1 : 0;
        progressHidden += t.child<QProgressBar>("pbProgreso")->isVisible() ? 0 : 1;
        if (!triedAgain && w.isCreating()) {
            // Set before the nested calls, so that a further call of the hook from inside them
            // can't start the attempt again.
            triedAgain = true;
            // A second run and closing the window are both refused.
            w.btnCrearBaseDeDatosClick();
            // Taken after the refused second run and before the close, so this index belongs to
            // the box that the close shows.
            boxesBeforeClose = t.boxes.messages.size();
            EXPECT_FALSE(w.close());
            EXPECT_TRUE(w.isVisible());
        }
        // The catalogue flavour is read when its rows are written.
        if (statuses.last() == QLatin1String("Creando TipoDia..."))
            t.child<QRadioButton>("rbIncidencias0")->setChecked(true);
    };

    w.btnCrearBaseDeDatosClick();

    const CreationResult& r = w.lastCreation();
    EXPECT_TRUE(r.success()) << r.failedSteps.join(QStringLiteral(", ")).toStdString();
    // The nested click was refused, but the result kept must be that of the outer run.
    EXPECT_FALSE(r.refusedReentry);
    EXPECT_TRUE(triedAgain);
    EXPECT_EQ(lockedViolations, 0);
    EXPECT_EQ(progressHidden, 0);
    EXPECT_GT(statuses.size(), 50);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Creando DB...")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Creando Insert CatalogoIncidencias...")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Fin")));

    // The refused close told the user to wait; the run then ended with the
    // success box only.
    ASSERT_GE(boxesBeforeClose, 0);
    // Makes the index below valid.
    ASSERT_GT(t.boxes.messages.size(), boxesBeforeClose);
    EXPECT_EQ(t.boxes.messages[boxesBeforeClose].text,
              QStringLiteral("Espere a que termine la creación de la base de datos"));
    // One box from the refused close and one for success, which leaves none for the refused second
    // run.
    EXPECT_EQ(t.boxes.messages.size(), 2);
    EXPECT_EQ(t.boxes.messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(t.boxes.messages.last().text, successText());
    EXPECT_EQ(t.boxes.messages.last().caption, QStringLiteral("TarvexDB"));

    // Idle again: controls back, status cleared, connection closed.
    for (QWidget* c : t.locked())
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(t.child<QProgressBar>("pbProgreso")->isVisible());
    EXPECT_TRUE(t.child<QLabel>("lblStatus")->text().isEmpty());
    EXPECT_FALSE(w.isCreating());
    // A creation closes its connection, whereas a successful connection test leaves it open.
    EXPECT_FALSE(w.session().isOpen());

    // The new database is stored as the one to use.
    const QByteArray ini = readFile(toolIniPath(t.folder));
    // Comment and skin are untouched and "antes" has been replaced where it stood.
    EXPECT_TRUE(ini.startsWith("; instalación de prueba\r\n[Tarvex]\r\nSkin=Blue\r\n[Firebird]\r\nServer=embebido\r\n"))
        << ini.toStdString();
    EXPECT_TRUE(ini.contains("DataBase=" + t.target.toLocal8Bit() + "\r\n"));
    EXPECT_TRUE(ini.contains("[DB]\r\nDataBase=Firebird\r\n"));

    // A connection test on it now succeeds; a second run refuses the file.
    t.boxes.messages.clear();
    t.child<QPushButton>("btnProbarConexion")->click();
    EXPECT_EQ(t.boxes.texts(), QStringList{QStringLiteral("La conexión con la base de datos es correcta")});
    t.boxes.messages.clear();
    w.btnCrearBaseDeDatosClick();
    EXPECT_EQ(t.boxes.texts(), QStringList{QStringLiteral("El archivo seleccionado ya existe")});
    // The flag is about this run, not about the disk: the file exists, but this run didn't make
    // it.
    EXPECT_FALSE(w.lastCreation().fileCreated);
}

TEST(ToolCreation, RunThatDoesNotCompleteNeverReportsSuccessNorSaves)
{
    // An empty failLabel forces no failure, and an empty expectedFirstBox leaves the first box
    // unchecked. fileCreated also selects the checks on an unfinished file at the end.
    struct Case {
        const char* name;
        QString path;          // "@" = the default target
        QString failLabel;
        QString expectedFirstBox;
        bool fileCreated;
        QString user = {};
    };
    // The blank path and the quoted user name are refused before anything is written. The two
    // table cases fail after the file was made, one ending the run there and the other letting it
    // go on, and neither may count as success.
    const Case cases[] = {
        {"blank path", QStringLiteral("  "), QString(), QStringLiteral("Defina una archivo válido"), false},
        {"table that stops the run", QStringLiteral("@"), QStringLiteral("Checadas"), QString(), true},
        {"table after which the run goes on", QStringLiteral("@"), QStringLiteral("Reportes"), QString(), true},
        {"user name with a quote", QStringLiteral("@"), QString(),
         QStringLiteral("El nombre de usuario no puede llevar comillas (' o \"). "
                        "Escriba el usuario sin comillas; no se creó ningún archivo."),
         false, QStringLiteral("o'brien")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t;
        TfrmMainTarvexDBFB& w = t.open();
        if (c.path != QLatin1String("@"))
            t.edit("edDataBase")->setText(c.path);
        if (!c.user.isEmpty())
            t.edit("edUserName")->setText(c.user);
        // Runs before the creation starts and names the step that has to fail.
        t.prepare = [&](CreationOptions& o) { o.failLabel = c.failLabel; };
        w.btnCrearBaseDeDatosClick();

        EXPECT_FALSE(w.lastCreation().success());
        EXPECT_EQ(w.lastCreation().fileCreated, c.fileCreated);
        EXPECT_FALSE(t.sawText(successText()));
        ASSERT_FALSE(t.boxes.messages.isEmpty());
        if (!c.expectedFirstBox.isEmpty()) {
            EXPECT_EQ(t.boxes.messages.first().text, c.expectedFirstBox);
        }
        if (c.fileCreated) {
            EXPECT_TRUE(t.boxes.messages.last().text.startsWith(
                QStringLiteral("¡Hubo errores al crear base de datos!, consulte la bitacora.")));
        }
        // An Information icon anywhere would tell the user that something went well.
        for (const auto& m : t.boxes.messages) {
            EXPECT_EQ(m.icon, MsgIcon::Error) << m.text.toStdString();
            EXPECT_EQ(m.caption, QStringLiteral("TarvexDB"));
        }
        // Tarvex.ini keeps pointing where it pointed.
        EXPECT_EQ(readFile(toolIniPath(t.folder)), kIni);
        for (QWidget* ctl : t.locked())
            EXPECT_TRUE(ctl->isEnabled());
        EXPECT_FALSE(w.isCreating());
        // In the blank path case this also shows that no file was made at the default target
        // instead.
        EXPECT_EQ(QFile::exists(t.target), c.fileCreated);

        if (c.fileCreated) {
            // The unfinished file is refused by the connection test and named
            // by a second creation; Tarvex.ini still points where it pointed.
            t.boxes.messages.clear();
            t.button("btnProbarConexion")->click();
            EXPECT_EQ(t.boxes.texts(), QStringList{db::incompleteDatabaseText()});
            EXPECT_FALSE(w.session().isOpen());
            t.boxes.messages.clear();
            w.btnCrearBaseDeDatosClick();
            // Stops here if there is no box, since first() needs one.
            ASSERT_EQ(t.boxes.texts().size(), 1);
            EXPECT_TRUE(t.boxes.texts().first().startsWith(
                QStringLiteral("El archivo seleccionado ya existe, pero su creación no terminó")));
            EXPECT_EQ(readFile(toolIniPath(t.folder)), kIni);
        }
    }
}
