#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex::core {

// Which page control a command lives on.
enum class Page { Asistencia, RecursosHumanos, QuickAccess };

// How the rights string decides whether a command is visible.
enum class Visibility {
    ByRight,   // shown only when its position is granted
    OnClick,   // always shown; the click is refused without the right
    Always     // no right involved
};

// What a granted click does.
enum class OpenKind {
    Child,                  // MDI child, one instance; a second click brings it forward
    ChildNothingWhileOpen,  // MDI child; a second click while it exists does nothing
    Modal,                  // modal window created once and shown at every click
    SysdbaOnly,             // MDI child, only for the login SYSDBA
    CompanyChange,          // the login window, refused while a child is open
    Skins                   // the skin chooser, on top, not modal
};

struct CommandDef {
    QString id;             // stable name of the command (its control)
    Page page = Page::Asistencia;
    QString tab;            // ribbon tab caption
    QString menu;           // id of the drop-down button that holds it, empty for a button
    QString submenu;        // caption of the sub-menu inside the drop-down ("Usuarios")
    QString caption;        // button hint or menu item caption
    int right = 0;          // position of the rights string, 0 = none
    Visibility visibility = Visibility::ByRight;
    OpenKind kind = OpenKind::Child;
    QString windowClass;    // class of the window it opens
    QString windowCaption;  // caption of that window
    QString icon;           // icon file name in the ribbon's icon resources
};

// A drop-down button of the ribbon with the caption it shows.
struct MenuDef {
    QString id;
    Page page = Page::Asistencia;
    QString tab;
    QString caption;
    QString icon;
};

// Tabs of the two page controls, in order.
QStringList tabsAsistencia();
QStringList tabsRecursosHumanos();
// Tabs of the human-resources page hidden at start-up.
QStringList tabsEnDesarrollo();

// Every command of the main window: 71 feature commands and the two
// quick-access items "Usuario" and "Skins".
const QList<CommandDef>& commandTable();
const QList<MenuDef>& menuTable();

const CommandDef* findCommand(const QString& id);
// The first command that opens `windowClass`.
const CommandDef* findCommandByClass(const QString& windowClass);
const MenuDef* findMenu(const QString& id);

} // namespace tarvex::core
