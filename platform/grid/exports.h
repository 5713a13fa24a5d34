#pragma once
// The four grid exports every window with a grid offers. Each asks for a
// file in the folder "Exportaciones" of the program folder, writes every
// row of the grid (groups expanded, values as the grid shows them) and
// opens the written file with the desktop's program for its type.
#include "platform/grid/gridmodel.h"
#include "platform/ui/seams.h"

#include <QString>

class QWidget;

namespace tarvex::grid {

class TarvexGrid;

struct ExportEnv {
    QString programFolder;               // the folder of the program
    ui::FileDialogs* dialogs = nullptr;
    ui::MessageBoxes* messages = nullptr;
    ui::ShellOpener* shell = nullptr;
    QWidget* parent = nullptr;           // owner of the dialogs
};

enum class ExportResult { Written, Cancelled, NoName, Failed };

ExportResult ExportaHTML(const GridModel& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaXML(const GridModel& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaTXT(const GridModel& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaXLS(const GridModel& grid, const QString& title, const ExportEnv& env);

ExportResult ExportaHTML(const TarvexGrid& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaXML(const TarvexGrid& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaTXT(const TarvexGrid& grid, const QString& title, const ExportEnv& env);
ExportResult ExportaXLS(const TarvexGrid& grid, const QString& title, const ExportEnv& env);

// The writers alone (no dialog, no message, no opening). False with
// *error set when the file cannot be written.
bool writeGridHtml(const GridModel& grid, const QString& title, const QString& fileName, QString* error);
bool writeGridXml(const GridModel& grid, const QString& title, const QString& fileName, QString* error);
bool writeGridText(const GridModel& grid, const QString& fileName, QString* error);
bool writeGridXls(const GridModel& grid, const QString& title, const QString& fileName, QString* error);

} // namespace tarvex::grid
