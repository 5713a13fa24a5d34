#pragma once
#include "core/logic/commands.h"

#include <QSet>
#include <QString>
#include <optional>

namespace tarvex::core {

// The four restriction keys of a login (0 = no restriction).
struct Restrictions {
    int departamento = 0;
    int puesto = 0;
    int sucursal = 0;
    int centroDeCosto = 0;
    bool any() const { return departamento > 0 || puesto > 0 || sucursal > 0 || centroDeCosto > 0; }
};

// What the command area shows for one login.
struct RibbonVisibility {
    QSet<QString> commands;   // ids of visible commands
    QSet<QString> menus;      // ids of visible drop-down buttons
    QSet<QString> tabs;       // captions of visible tabs (both pages)

    bool command(const QString& id) const { return commands.contains(id); }
    bool menu(const QString& id) const { return menus.contains(id); }
    bool tab(const QString& caption) const { return tabs.contains(caption); }
};

// The visibility of every tab, drop-down button and command for a rights
// string and restriction keys. `marca` is the "Marca" value of Tarvex.ini
// (nullopt when the file does not exist): with the file, the tab
// "Terminales" is shown only for Marca 2 and a login without restriction.
RibbonVisibility computeVisibility(const QString& rights, const Restrictions& r, std::optional<int> marca);

} // namespace tarvex::core
