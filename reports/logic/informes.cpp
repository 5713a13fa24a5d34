/*
 * Keeps one table of report members for the command-line tool and finds entries in it by name. An
 * entry holds the option names it accepts and a function, crea, that turns a map of option values
 * into a newly built member description. The summaries get their entries from resumenDev; the
 * others are written out in the table. informeDev searches that same table, so an entry added
 * there can be found without further changes.
 */
#include "reports/logic/informes.h"

#include "reports/logic/asistencia_por_columna.h"
#include "reports/logic/reporte_asistencia.h"
#include "reports/logic/empleado_dia.h"
#include "reports/logic/miembros_dia.h"
#include "reports/logic/resumenes.h"

namespace tarvex::reports {

namespace {

// A summary, its check box as a flag.
InformeDev resumenDev(Resumen tipo)
{
    const ResumenDef& d = resumen(tipo);
    InformeDev i;
    i.clase = d.clase;
    if (!d.opcionCasilla.isEmpty()) {
        i.banderas = {d.opcionCasilla};
        i.uso = QStringLiteral("[--%1]").arg(d.opcionCasilla);
    }
    // The captures are copies because this function outlives the call. The check box becomes a
    // fixed answer: marcada is worked out when the description is made, and the inner function
    // repeats it whenever asked. A summary without a check box has an empty bandera and gets
    // false.
    i.crea = [tipo, bandera = d.opcionCasilla](const QMap<QString, QString>& o) {
        const bool marcada = !bandera.isEmpty() && o.contains(bandera);
        return miembroResumen(tipo, [marcada] { return marcada; });
    };
    return i;
}

} // namespace

const std::vector<InformeDev>& informesDev()
{
    // Built on the first call and const from then on, which keeps the pointers returned by
    // informeDev valid.
    static const std::vector<InformeDev> lista = {
        {QStringLiteral("TfraReporteAsistencia"),
         {QStringLiteral("orden")},
         {QStringLiteral("por-departamento"), QStringLiteral("foto")},
         QStringLiteral("[--orden clave|nombre|apellido] [--por-departamento] [--foto]"),
         [](const QMap<QString, QString>& o) {
             auto op = std::make_shared<OpcionesAsistencia>();
             const QString orden = o.value(QStringLiteral("orden"));
             // The match is exact and case-sensitive; a missing or unknown value falls through to
             // Clave.
             op->orden = orden == QLatin1String("nombre")     ? OrdenAsistencia::Nombre
                 : orden == QLatin1String("apellido") ? OrdenAsistencia::Apellido
                                                      : OrdenAsistencia::Clave;
             op->porDepartamento = o.contains(QStringLiteral("por-departamento"));
             op->incluirFoto = o.contains(QStringLiteral("foto"));
             return reporteAsistencia(op);
         }},
        {QStringLiteral("TfraReportePuntualidad"), {}, {}, QStringLiteral("(plantilla -7)"),
         [](const QMap<QString, QString>&) { return miembroPuntualidad(); }},
        {QStringLiteral("TfraReporteTiempoExtra"), {}, {}, QStringLiteral("(plantilla -8)"),
         [](const QMap<QString, QString>&) { return miembroTiempoExtra(); }},
        {QStringLiteral("TfraReporteTiempoLaborado"), {}, {}, QStringLiteral("(plantilla -14)"),
         [](const QMap<QString, QString>&) { return miembroTiempoLaborado(); }},
        // --tipo: the kind list's index or text, "Falta Salida" when absent.
        {QStringLiteral("TfraReporteDiasIncompletos"), {QStringLiteral("tipo")}, {},
         QStringLiteral("[--tipo 0|1|2|3 (Falta Entrada, Falta Salida, Falta Inicio de Comida, Falta Final de Comida)] "
                        "(plantilla -29)"),
         [](const QMap<QString, QString>& o) {
             const QString t = o.value(QStringLiteral("tipo"));
             bool numero = false;
             int tipo = t.toInt(&numero);
             // toInt also fails on empty text, so an absent option lands here and becomes 1. Other
             // text is turned into its position in the kind list, while a number is passed on as
             // given.
             if (!numero)
                 tipo = t.isEmpty() ? 1 : int(tiposDiasIncompletos().indexOf(t));
             return miembroDiasIncompletos(tipo);
         }},
        {QStringLiteral("TfraReporteIncidencias"), {}, {}, QStringLiteral("(plantilla -13)"),
         [](const QMap<QString, QString>&) { return miembroIncidencias(); }},
        resumenDev(Resumen::TiempoLaborado),
        resumenDev(Resumen::TiempoExtra),
        resumenDev(Resumen::Puntualidad),
        resumenDev(Resumen::Incidencias),
        {QStringLiteral("TfrmReporteAsistenciaPorColumna"), {}, {}, QString(),
         [](const QMap<QString, QString>& o) {
             // One column per day of --del .. --al.
             MiembroReporte m = miembroPorColumna();
             const QDate del = QDate::fromString(o.value(QStringLiteral("del")), Qt::ISODate);
             const QDate al = QDate::fromString(o.value(QStringLiteral("al")), Qt::ISODate);
             // Without two valid dates the columns stay as miembroPorColumna made them, as happens
             // when informeDev builds the entry with no options.
             if (del.isValid() && al.isValid())
                 m.grid.columns = columnasPorColumna(del, diasDelRango(del, al));
             return m;
         }},
    };
    return lista;
}

const InformeDev* informeDev(const QString& nombre)
{
    for (const InformeDev& i : informesDev()) {
        if (i.clase.compare(nombre, Qt::CaseInsensitive) == 0)
            return &i;
        // The option name is known only from the built description, so entries are built with no
        // options until one matches; crea must therefore work with an empty map.
        const MiembroReporte m = i.crea({});
        if (m.opcion.compare(nombre, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

} // namespace tarvex::reports
