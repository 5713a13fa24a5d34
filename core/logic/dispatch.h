#pragma once
#include "core/logic/commands.h"
#include "core/logic/login_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tarvex::core {

enum class DispatchAction {
    Ignore,         // refused right, or a window that does nothing while open
    BringToFront,   // the window of the class exists
    Create,         // create the window (child of the main window)
    ShowModal,      // create when missing, then show modally
    Message,        // show `message` in a plain box, open nothing
    OpenLogin,      // change of company: the login window, modal
    OpenSkins       // the skin chooser
};

struct DispatchDecision {
    DispatchAction action = DispatchAction::Ignore;
    QString message;
};

inline const QString kMsgSoloSysdba = QStringLiteral("Esta opción esta reservada para el administrador (sysdba)");
inline const QString kMsgCierreVentanas = QStringLiteral("Cierre las ventanas abiertas antes de cambiar de empresa");

// What a click on command `c` does for the login `s`, given whether the
// window of its class exists and whether any child window is open.
DispatchDecision decideDispatch(const CommandDef& c, const LoginState& s, bool windowExists, bool childWindowsOpen);

// One instance per window class: the window of each class, held through a
// guarded pointer that clears itself when the window is destroyed.
class WindowRegistry {
public:
    QObject* get(const QString& windowClass) const;
    void set(const QString& windowClass, QObject* window);
    bool contains(const QString& windowClass) const { return get(windowClass) != nullptr; }
    // Classes whose window is alive.
    QStringList openClasses() const;

private:
    QHash<QString, QPointer<QObject>> m_windows;
};

} // namespace tarvex::core
