// Saving a file the program writes: what the dialog's answer becomes, what
// is said for a blank name and for a failed write, and when the file is opened.
#include "platform/ui/recording_seams.h"
#include "platform/ui/save_file.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tarvex;
using namespace tarvex::ui;

namespace {

// One set of recorders plus a writer whose success the test chooses. The recorders accumulate over
// calls to save(), so a test that counts entries needs a new Fixture or must count across its
// saves.
struct Fixture {
    RecordingFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    RecordingShellOpener shell;
    QStringList written;   // paths the writer was called with

    SaveOutcome save(const SaveFileRequest& request, const QString& answer, bool writerOk, QString* path = nullptr)
    {
        // The answer must be queued before saveFile asks for it.
        dialogs.answers.push_back(answer);
        return saveFile({dialogs, boxes, nullptr, &shell}, request,
                        [&](const QString& p, QString* error) {
                            // Recorded before the result is decided, so a failing writer still
                            // leaves its path here. Its error text, "disco lleno", is what the
                            // failure message must carry.
                            written << p;
                            if (!writerOk)
                                *error = QStringLiteral("disco lleno");
                            return writerOk;
                        },
                        path);
    }
};

// Captions, icons, failure text and silentCancel are left at their defaults; a test sets those it
// wants to vary.
SaveFileRequest txtRequest(const QString& folder)
{
    SaveFileRequest r;
    r.title = QStringLiteral("Tarvex Sucursales");
    r.folder = folder;
    // A pattern, not a usable name: accepting it unchanged counts as giving no name.
    r.proposedName = QStringLiteral("*.txt");
    r.filter = QStringLiteral(" | *.txt");
    r.suffix = QStringLiteral("txt");
    return r;
}

TEST(GuardarArchivo, TheAnswerOfTheDialogDecidesWhatIsWrittenAndSaid)
{
    const QString folder = test::tempDir(QStringLiteral("guardar"));
    // The default failure text shows the path with the platform's separators, so the expected text
    // is converted the same way.
    const QString error = QStringLiteral("No se pudo exportar el archivo %1\r\n\r\ndisco lleno")
                              .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("lista.txt"))));
    struct Case {
        const char* what;
        QString answer;        // "" is what the dialog gives on Cancel
        bool silentCancel;
        bool writerOk;
        SaveOutcome outcome;
        QString file;          // the file written, inside the folder; "" none
        QString message;       // "" none
        MsgIcon icon;
    };
    const QString lista = QDir(folder).filePath(QStringLiteral("lista.txt"));
    // silentCancel matters just for an empty answer: three spaces give NoName even with it set.
    // Names are trimmed, placed in the folder and given the suffix when they lack one, so "  lista
    // " and "lista." both become lista.txt, while lista.csv keeps its own extension.
    const Case cases[] = {
        {"cancelled, silently", QString(), true, true, SaveOutcome::Cancelled, {}, {}, MsgIcon::None},
        {"cancelled, as a blank name", QString(), false, true, SaveOutcome::NoName, {}, kSeleccioneArchivo,
         MsgIcon::None},
        {"blank name", QStringLiteral("   "), true, true, SaveOutcome::NoName, {}, kSeleccioneArchivo, MsgIcon::None},
        {"the proposed pattern as it stands", QStringLiteral("*.txt"), true, true, SaveOutcome::NoName, {},
         kSeleccioneArchivo, MsgIcon::None},
        {"the writer fails", lista, false, false, SaveOutcome::Failed, QStringLiteral("lista.txt"), error,
         MsgIcon::Error},
        {"written", lista, false, true, SaveOutcome::Written, QStringLiteral("lista.txt"), {}, MsgIcon::None},
        {"a bare name goes into the folder", QStringLiteral("  lista  "), false, true, SaveOutcome::Written,
         QStringLiteral("lista.txt"), {}, MsgIcon::None},
        {"a final dot is no extension", QDir(folder).filePath(QStringLiteral("lista.")), false, true,
         SaveOutcome::Written, QStringLiteral("lista.txt"), {}, MsgIcon::None},
        {"another extension is kept", QDir(folder).filePath(QStringLiteral("lista.csv")), false, true,
         SaveOutcome::Written, QStringLiteral("lista.csv"), {}, MsgIcon::None},
    };
    for (const Case& c : cases) {
        // A new fixture per case keeps the counts below exact, with nothing carried over from the
        // previous row.
        Fixture f;
        SaveFileRequest request = txtRequest(folder);
        request.silentCancel = c.silentCancel;
        QString path;
        EXPECT_EQ(f.save(request, c.answer, c.writerOk, &path), c.outcome) << c.what;

        // One dialog even after a blank name: the user is told, not asked again.
        ASSERT_EQ(f.dialogs.dialogs.size(), 1) << c.what;
        const RecordedDialog& d = f.dialogs.dialogs.first();
        EXPECT_EQ(d.title, QStringLiteral("Tarvex Sucursales"));
        EXPECT_EQ(d.folder, folder);
        EXPECT_EQ(d.proposedName, QStringLiteral("*.txt"));
        EXPECT_EQ(d.filter, QStringLiteral(" | *.txt"));
        EXPECT_EQ(d.defaultSuffix, QStringLiteral("txt"));

        // Without a file in the case, the path must stay empty and the writer must not be called.
        // A failed write still reports the path it tried.
        const QString expected = c.file.isEmpty() ? QString() : QDir(folder).filePath(c.file);
        EXPECT_EQ(path, expected) << c.what;
        EXPECT_EQ(f.written, expected.isEmpty() ? QStringList() : QStringList{expected}) << c.what;
        // The file is opened after a successful write and in no other outcome.
        const bool opened = c.outcome == SaveOutcome::Written;
        EXPECT_EQ(f.shell.opened, opened ? QStringList{expected} : QStringList()) << c.what;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.boxes.messages.isEmpty()) << c.what;
            // Nothing to say in this case, so the message checks below do not apply.
            continue;
        }
        ASSERT_EQ(f.boxes.messages.size(), 1) << c.what;
        const RecordedMessage& m = f.boxes.messages.first();
        EXPECT_EQ(m.caption, c.icon == MsgIcon::Error ? QStringLiteral("Tarvex ¡Error!") : QStringLiteral("Tarvex"))
            << c.what;
        EXPECT_EQ(m.text, c.message) << c.what;
        EXPECT_EQ(m.icon, c.icon) << c.what;
        // The message informs; it does not ask a yes or no question.
        EXPECT_FALSE(m.confirmation) << c.what;
    }
}

// The caller's captions, blank-name icon and failure text replace the defaults, while the standard
// blank-name text and the Error icon of a failure remain.
TEST(GuardarArchivo, ACallerKeepsItsOwnTexts)
{
    const QString folder = test::tempDir(QStringLiteral("guardar-textos"));
    SaveFileRequest request = txtRequest(folder);
    request.blankCaption = QStringLiteral("iNóminas");
    request.blankIcon = MsgIcon::Information;
    request.failureCaption = QStringLiteral("iNóminas");
    // The callback gets the path as built by QDir, with no separator conversion, unlike the
    // default failure text.
    request.failureText = [](const QString& path, const QString& error) {
        // The two-argument arg() fills both markers in one pass, so a "%2" inside the path would
        // not be replaced.
        return QStringLiteral("No se pudo escribir el archivo:\r\r%1\r\r%2").arg(path, error);
    };
    // Both saves share this fixture, so message 0 belongs to the blank name and message 1 to the
    // failed write.
    Fixture f;
    EXPECT_EQ(f.save(request, QStringLiteral(" "), true), SaveOutcome::NoName);
    const QString archivo = QDir(folder).filePath(QStringLiteral("m.txt"));
    EXPECT_EQ(f.save(request, archivo, false), SaveOutcome::Failed);
    ASSERT_EQ(f.boxes.messages.size(), 2);
    EXPECT_EQ(f.boxes.messages[0].caption, QStringLiteral("iNóminas"));
    EXPECT_EQ(f.boxes.messages[0].text, kSeleccioneArchivo);
    EXPECT_EQ(f.boxes.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(f.boxes.messages[1].caption, QStringLiteral("iNóminas"));
    EXPECT_EQ(f.boxes.messages[1].text, QStringLiteral("No se pudo escribir el archivo:\r\r%1\r\rdisco lleno").arg(archivo));
    EXPECT_EQ(f.boxes.messages[1].icon, MsgIcon::Error);
    EXPECT_TRUE(f.shell.opened.isEmpty());
}

TEST(GuardarArchivo, TheExportFolderIsMadeWhenMissing)
{
    const QString program = test::tempDir(QStringLiteral("guardar-programa"));
    // The folder must be absent beforehand, or finding it afterwards would not prove that
    // exportFolder made it.
    ASSERT_FALSE(QDir(QDir(program).filePath(QStringLiteral("Exportaciones"))).exists());
    const QString folder = exportFolder(program);
    EXPECT_EQ(folder, QDir(program).filePath(QStringLiteral("Exportaciones")));
    EXPECT_TRUE(QDir(folder).exists());
}

} // namespace
