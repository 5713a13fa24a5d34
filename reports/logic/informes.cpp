#include "reports/logic/informes.h"

#include "reports/logic/reporte_asistencia.h"

namespace tarvex::reports {

const std::vector<InformeDev>& informesDev()
{
    static const std::vector<InformeDev> lista = {
        {QStringLiteral("TfraReporteAsistencia"),
         {QStringLiteral("orden")},
         {QStringLiteral("por-departamento"), QStringLiteral("foto")},
         QStringLiteral("[--orden clave|nombre|apellido] [--por-departamento] [--foto]"),
         [](const QMap<QString, QString>& o) {
             auto op = std::make_shared<OpcionesAsistencia>();
             const QString orden = o.value(QStringLiteral("orden"));
             op->orden = orden == QLatin1String("nombre")     ? OrdenAsistencia::Nombre
                 : orden == QLatin1String("apellido") ? OrdenAsistencia::Apellido
                                                      : OrdenAsistencia::Clave;
             op->porDepartamento = o.contains(QStringLiteral("por-departamento"));
             op->incluirFoto = o.contains(QStringLiteral("foto"));
             return reporteAsistencia(op);
         }},
    };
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
