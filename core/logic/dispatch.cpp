/*
 * Decides what a command click leads to and keeps track of the window of each class. The decision
 * opens nothing itself: it depends only on its arguments, and the caller acts on the returned
 * action and message. The registry's get() and contains() can supply the windowExists argument.
 */
#include "core/logic/dispatch.h"

namespace tarvex::core {

DispatchDecision decideDispatch(const CommandDef& c, const LoginState& s, bool windowExists, bool childWindowsOpen)
{
    switch (c.kind) {
    case OpenKind::CompanyChange:
        if (childWindowsOpen)
            return {DispatchAction::Message, kMsgCierreVentanas};
        return {DispatchAction::OpenLogin, {}};
    case OpenKind::Skins:
        return {DispatchAction::OpenSkins, {}};
    default:
        break;
    }
    // Rights count from 1, so 0 means no right is needed. Company change and skins have already
    // returned, so they skip this check; a SysdbaOnly command with a right must pass both.
    if (c.right > 0 && !s.TraeTarvex(c.right))
        return {DispatchAction::Ignore, {}};
    switch (c.kind) {
    case OpenKind::SysdbaOnly:
        if (!s.isSysdba())
            return {DispatchAction::Message, kMsgSoloSysdba};
        break;
    case OpenKind::Modal:
        return {DispatchAction::ShowModal, {}};
    case OpenKind::ChildNothingWhileOpen:
        if (windowExists)
            return {DispatchAction::Ignore, {}};
        break;
    default:
        break;
    }
    return {windowExists ? DispatchAction::BringToFront : DispatchAction::Create, {}};
}

QObject* WindowRegistry::get(const QString& windowClass) const
{
    auto it = m_windows.constFind(windowClass);
    // A destroyed window leaves a null pointer in its entry, so it reads the same as a class never
    // registered.
    return it == m_windows.constEnd() ? nullptr : it->data();
}

void WindowRegistry::set(const QString& windowClass, QObject* window)
{
    m_windows[windowClass] = window;
}

QStringList WindowRegistry::openClasses() const
{
    QStringList out;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it)
        if (!it->isNull())
            out << it.key();
    // QHash has no fixed order; sorting makes the result repeatable.
    out.sort();
    return out;
}

} // namespace tarvex::core
