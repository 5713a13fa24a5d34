#include "core/logic/visibility.h"

#include "core/logic/login_state.h"

namespace tarvex::core {

RibbonVisibility computeVisibility(const QString& rights, const Restrictions& r, std::optional<int> marca)
{
    RibbonVisibility v;
    const bool restricted = r.any();

    for (const CommandDef& c : commandTable()) {
        bool shown = c.visibility != Visibility::ByRight || TraeTarvex(rights, c.right);
        if ((c.id == QLatin1String("btnDepartamentos") && r.departamento > 0)
            || (c.id == QLatin1String("btnPuestos") && r.puesto > 0)
            || (c.id == QLatin1String("btnSucursales") && r.sucursal > 0)
            || (c.id == QLatin1String("btnCentrosDeCosto") && r.centroDeCosto > 0))
            shown = false;
        if (shown)
            v.commands.insert(c.id);
    }

    // A drop-down button follows the items of its menu that depend on a
    // right; the two buttons of the terminal tab are always there.
    for (const MenuDef& m : menuTable()) {
        bool shown = m.id == QLatin1String("btnReportesTerminales") || m.id == QLatin1String("btnDahua");
        for (const CommandDef& c : commandTable())
            if (c.menu == m.id && c.visibility == Visibility::ByRight && v.commands.contains(c.id))
                shown = true;
        if (shown)
            v.menus.insert(m.id);
    }

    for (const QString& tab : tabsAsistencia()) {
        bool shown = true;
        if (tab == QLatin1String("Terminales") || tab == QLatin1String("Interfaces")
            || tab == QLatin1String("Gerencial"))
            shown = !restricted;
        if (tab == QLatin1String("Terminales") && marca.has_value())
            shown = *marca == 2 && !restricted;
        if (shown)
            v.tabs.insert(tab);
    }
    // Only the first tab of the human-resources page is in use.
    v.tabs.insert(tabsRecursosHumanos().first());
    return v;
}

} // namespace tarvex::core
