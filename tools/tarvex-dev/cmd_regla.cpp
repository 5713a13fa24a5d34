// tarvex-dev regla BASE CLAVE_INCIDENCIA CLAVE_EMPLEADO FECHA: asks the
// incident rules for one employee and date on a database, as the incident
// window does before it writes a day, and prints the verdict.
#include "command.h"
#include "fresh_db.h"
#include "console_seams.h"

#include "attendance/engine/reglas_validas.h"
#include "shared/db/session.h"

#include <QDate>
#include <QTextStream>

namespace {

using namespace tarvex;

int runRegla(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    bool okClave = false;
    bool okEmpleado = false;
    const int clave = args.value(1).toInt(&okClave);
    const int empleado = args.value(2).toInt(&okEmpleado);
    const QDate fecha = QDate::fromString(args.value(3), Qt::ISODate);
    if (args.size() != 4 || !okClave || !okEmpleado || !fecha.isValid()) {
        err << "uso: tarvex-dev regla BASE CLAVE_INCIDENCIA CLAVE_EMPLEADO AAAA-MM-DD\n";
        return 2;
    }
    db::Session session;
    if (!dev::abreBase(args[0], session, err, "regla"))
        return 1;
    QString error;
    engine::ReglasIncidencias reglas(session, [&err](const QString& text) {
        err << "caja [" << engine::kCaptionReglas << "]: " << text << '\n';
    });
    const engine::TRegla r = reglas.ReglasValidas(fecha, clave, empleado, &error);
    if (!error.isEmpty()) {
        err << "regla: " << error << '\n';
        return 1;
    }
    out << "Valida: " << (r.Valida ? "Si" : "No") << '\n'
        << "Tipo: " << r.Tipo << '\n'
        << "Mensaje: " << r.Mensaje << '\n';
    return r.Valida ? 0 : 3;
}

} // namespace

TARVEX_DEV_COMMAND("regla", "BASE CLAVE_INCIDENCIA CLAVE_EMPLEADO AAAA-MM-DD  (veredicto de las reglas de incidencias; "
                            "sale con 0 valida, 3 rechazada)",
                   runRegla);
