#include "reports/logic/informes.h"

namespace tarvex::reports {

const std::vector<InformeDev>& informesDev()
{
    static const std::vector<InformeDev> lista = {};
    return lista;
}

const InformeDev* informeDev(const QString& nombre)
{
    for (const InformeDev& i : informesDev()) {
        if (i.clase.compare(nombre, Qt::CaseInsensitive) == 0)
            return &i;
        const MiembroReporte m = i.crea({});
        if (m.opcion.compare(nombre, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

} // namespace tarvex::reports
