#pragma once
// Saving a file the program writes (exports, charts, payroll files): the save
// dialog, the refusal of a blank name, the writer run under the hourglass and
// its failure shown, the written file opened. Each caller gives its dialog and,
// where they differ, its own texts.
#include "platform/ui/seams.h"

#include <QString>
#include <functional>

namespace tarvex::ui {

inline const QString kSeleccioneArchivo = QStringLiteral("Seleccione un Nombre de Archivo");

struct SaveFileRequest {
    QString title;
    QString folder;         // the dialog opens here; a name without a folder is taken inside it
    QString proposedName;
    QString filter;
    QString suffix;         // default extension without the dot, added to a name that has none
    bool silentCancel = false;   // a cancelled dialog ends silently; otherwise it counts as a blank name

    // The message for a blank name (kSeleccioneArchivo).
    QString blankCaption = QStringLiteral("Tarvex");
    MsgIcon blankIcon = MsgIcon::None;
    // The message for a failed write; without failureText it reads
    // "No se pudo exportar el archivo <path>\r\n\r\n<error>".
    QString failureCaption = QStringLiteral("Tarvex ¡Error!");
    std::function<QString(const QString& path, const QString& error)> failureText;
};

enum class SaveOutcome { Written, Cancelled, NoName, Failed };

// Writes the file at `path`; false with the reason in *error.
using FileWriter = std::function<bool(const QString& path, QString* error)>;

struct SaveFileSeams {
    FileDialogs& dialogs;
    MessageBoxes& boxes;
    QWidget* parent = nullptr;
    ShellOpener* shell = nullptr;   // opens the written file when given
};

// "<program folder>/Exportaciones", created when missing.
QString exportFolder(const QString& programFolder);

// The save dialog alone: the path to write, or an empty text with *outcome
// Cancelled (silently) or NoName (after saying kSeleccioneArchivo).
QString askSaveFile(const SaveFileSeams& seams, const SaveFileRequest& request, SaveOutcome* outcome);

// Runs the writer on a path askSaveFile answered: Written (and the file
// opened), or Failed after showing why.
SaveOutcome writeSavedFile(const SaveFileSeams& seams, const SaveFileRequest& request, const QString& path,
                           const FileWriter& write);

// Both steps; *path receives the path asked for (empty when none).
SaveOutcome saveFile(const SaveFileSeams& seams, const SaveFileRequest& request, const FileWriter& write,
                     QString* path = nullptr);

} // namespace tarvex::ui
