// The scenario item "reproceso": a period reprocessed for some or all
// employees through the reprocess window's own list and run (the same code
// its thread runs). The confirmation, the "Mensajes" lines and the final
// status text go to the scenario's "# Mensajes" block.
#include "attendance/engine/scenario.h"
#include "attendance/logic/reproceso.h"
#include "escenario_ventana.h"

#include <QTemporaryDir>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::RenglonEscenario;

bool leeReproceso(RenglonEscenario& r, QString* error)
{
    QDate ini, fin;
    if (!r.necesita(2, QStringLiteral("reproceso FECHAINI FECHAFIN [empleados=N,N,...] [modificados=0|1]"), error)
        || !r.fecha(r.pos[0], &ini, error) || !r.fecha(r.pos[1], &fin, error))
        return false;
    if (fin < ini)
        return *error = QStringLiteral("el periodo termina antes de empezar: ") + r.pos[1], false;
    QVariantList empleados;
    QList<QPair<QString, QString>> resto;
    for (const auto& [nombre, valor] : r.nombrados) {
        if (nombre.compare(QLatin1String("empleados"), Qt::CaseInsensitive) != 0) {
            resto << qMakePair(nombre, valor);
            continue;
        }
        for (const QString& x : valor.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int v = 0;
            if (!r.numero(x, QStringLiteral("empleado"), &v, error))
                return false;
            empleados << v;
        }
    }
    r.nombrados = resto;
    if (!r.leeNombrados({{QStringLiteral("modificados"), 'i'}}, error))
        return false;
    r.args = {ini, fin, empleados};
    return true;
}

bool ejecutaReproceso(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    dev::VentanaEscenario v(c);
    v.login.iBitacora = 1;
    attendance::Reproceso lista({c.session, v.login, v.audit, v.log, c.mensajes, [] { return true; },
                                 [&c](const QString& t) { c.mensajes.agrega(t); }, nullptr});
    if (!lista.OpenDataEmpleados()) {
        *error = QStringLiteral("no se pudo leer la lista de empleados");
        return false;
    }
    // "Sel" on the rows named (every row when none is named).
    const QVariantList elegidos = r.args[2].toList();
    for (size_t i = 0; i < lista.empleados().size(); ++i)
        if (elegidos.isEmpty() || elegidos.contains(lista.empleados()[i].value(0)))
            lista.cambiaSel(int(i));
    const auto solicitud = lista.preparaReproceso(r.args[0].toDate(), r.args[1].toDate(),
                                                  r.campos.value(QStringLiteral("modificados")).toInt() != 0);
    if (!solicitud)
        return true;
    // The backup files of the run go to a folder of its own.
    QTemporaryDir carpeta;
    attendance::CorridaReproceso corrida(c.session, v.log, carpeta.path(), [&c] { return c.ahora; });
    attendance::AvisosReproceso avisos;
    avisos.mensaje = [&c](const QString& t) { c.mensajes.agrega(t); };
    c.mensajes.agrega(lista.terminaReproceso(corrida.ejecuta(*solicitud, avisos)));
    return true;
}

const bool registrado = engine::Escenario::registraTipo({QStringLiteral("reproceso"), leeReproceso, ejecutaReproceso});

} // namespace
