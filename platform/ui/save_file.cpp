/*
 * Takes an export from the file dialog to the written file: askSaveFile() settles the path, and
 * writeSavedFile() runs the caller's writer, reports a failure and opens the result. saveFile()
 * joins the two and stops when no path comes back. Dialogs, boxes and the opener come in through
 * the seams, and the result is told as a SaveOutcome.
 */
#include "platform/ui/save_file.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvex::ui {

namespace {

class WaitCursor {
public:
    WaitCursor()
    {
        // An override cursor needs a QApplication; in a program without one, this does nothing,
        // and m_set keeps the destructor from restoring a cursor never set.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor), m_set = true;
    }
    ~WaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace

QString exportFolder(const QString& programFolder)
{
    const QString folder = QDir(programFolder).filePath(QStringLiteral("Exportaciones"));
    QDir().mkpath(folder);
    return folder;
}

QString askSaveFile(const SaveFileSeams& seams, const SaveFileRequest& request, SaveOutcome* outcome)
{
    const QString chosen = seams.dialogs.saveFile(seams.parent, request.title, request.folder, request.proposedName,
                                                  request.filter, request.suffix);
    // Without silentCancel, a cancelled dialog goes on below and is reported like a blank name.
    if (chosen.isEmpty() && request.silentCancel) {
        *outcome = SaveOutcome::Cancelled;
        return {};
    }
    const QString name = chosen.trimmed();
    // The proposed pattern accepted as it stands names no file either.
    if (name.isEmpty() || (!request.suffix.isEmpty() && name == QLatin1String("*.") + request.suffix)) {
        seams.boxes.show(seams.parent, request.blankCaption, kSeleccioneArchivo, request.blankIcon);
        *outcome = SaveOutcome::NoName;
        return {};
    }
    QString path = QFileInfo(name).isRelative() && !request.folder.isEmpty() ? QDir(request.folder).filePath(name) : name;
    // With suffix "xls", both "ventas" and "ventas." become "ventas.xls", while "ventas.txt" keeps
    // its own ending.
    if (!request.suffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        while (path.endsWith(QLatin1Char('.')))
            path.chop(1);
        path += QLatin1Char('.') + request.suffix;
    }
    *outcome = SaveOutcome::Written;
    return path;
}

SaveOutcome writeSavedFile(const SaveFileSeams& seams, const SaveFileRequest& request, const QString& path,
                           const FileWriter& write)
{
    QString error;
    bool ok = false;
    {
        // The inner block ends the wait cursor before an error box can open.
        WaitCursor wait;
        ok = write(path, &error);
    }
    if (!ok) {
        const QString text = request.failureText
            ? request.failureText(path, error)
            : QStringLiteral("No se pudo exportar el archivo %1\r\n\r\n%2").arg(QDir::toNativeSeparators(path), error);
        seams.boxes.show(seams.parent, request.failureCaption, text, MsgIcon::Error);
        return SaveOutcome::Failed;
    }
    // The opener is optional; without one the file is only written.
    if (seams.shell)
        seams.shell->open(path);
    return SaveOutcome::Written;
}

SaveOutcome saveFile(const SaveFileSeams& seams, const SaveFileRequest& request, const FileWriter& write, QString* path)
{
    SaveOutcome outcome = SaveOutcome::Written;
    const QString chosen = askSaveFile(seams, request, &outcome);
    // Set before the check, so the caller gets an empty path when no name was chosen.
    if (path)
        *path = chosen;
    if (chosen.isEmpty())
        return outcome;
    return writeSavedFile(seams, request, chosen, write);
}

} // namespace tarvex::ui
