// Scenario items of the employee windows, each through the windows' own
// code: "antiguedad" (the seniority and age texts of the employee record)
// and "nuevaclave" (the key "Nuevo" proposes in a keyed catalogue). The
// messages go to "# Mensajes"; what each item reads is printed in its block.
#include "attendance/engine/scenario.h"
#include "dialogs/catalogue/logic/departamentos.h"
#include "dialogs/catalogue/logic/members.h"
#include "employees/logic/expedientes.h"
#include "escenario_ventana.h"

#include <memory>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::RenglonEscenario;

// "# Titulo" and the lines, after the blocks already printed.
void bloque(ContextoEscenario& c, const QString& titulo, const QStringList& lineas)
{
    c.bloques += QStringLiteral("# ") + titulo + QLatin1Char('\n') + lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool leeAntiguedad(RenglonEscenario& r, QString* error)
{
    QDate fecha;
    if (!r.necesita(1, QStringLiteral("antiguedad FECHA [al=FECHA]"), error) || !r.fecha(r.pos[0], &fecha, error))
        return false;
    QDate al = r.hoy;
    QList<QPair<QString, QString>> resto;
    for (const auto& [nombre, valor] : r.nombrados) {
        if (nombre.compare(QLatin1String("al"), Qt::CaseInsensitive) == 0) {
            if (!r.fecha(valor, &al, error))
                return false;
        } else {
            resto << qMakePair(nombre, valor);
        }
    }
    r.nombrados = resto;
    if (!r.sinNombrados(error))
        return false;
    r.args = {fecha, al};
    return true;
}

// The texts the employee record shows beside the hiring and birth dates, at
// the scenario's hour of the reference date.
bool ejecutaAntiguedad(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    const QDateTime fecha(r.args[0].toDate(), QTime(0, 0));
    const QDateTime al(r.args[1].toDate(), c.ahora.time());
    const employees::Antiguedad a = employees::calculaAntiguedad(fecha, al);
    bloque(c, QStringLiteral("Antigüedad ") + fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
           {QStringLiteral("Antigüedad:") + (a.futura ? employees::kSinAntiguedad : a.texto),
            QStringLiteral("Edad:") + (a.futura ? employees::kEdadFutura : a.texto)});
    return true;
}

const QStringList kCatalogos = {QStringLiteral("Puestos"), QStringLiteral("Sucursales"), QStringLiteral("CentrosDeCosto"),
                                QStringLiteral("Departamentos")};

bool leeNuevaClave(RenglonEscenario& r, QString* error)
{
    if (!r.necesita(1, QStringLiteral("nuevaclave ") + kCatalogos.join(QLatin1Char('|')), error) || !r.sinNombrados(error))
        return false;
    for (const QString& c : kCatalogos)
        if (c.compare(r.pos[0], Qt::CaseInsensitive) == 0) {
            r.args = {c};
            return true;
        }
    *error = QStringLiteral("catálogo desconocido: ") + r.pos[0];
    return false;
}

// "Nuevo" of the catalogue's window: the proposed key, or none with the
// window's message.
bool ejecutaNuevaClave(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    dev::VentanaEscenario v(c);
    const QString tabla = r.args[0].toString();
    catalogue::CatalogueEnv env{c.session, v.audit, v.log, c.mensajes, [] { return true; },
                                [](const QString&) {}, nullptr};
    std::unique_ptr<catalogue::CatalogueController> ctl;
    if (tabla == QLatin1String("Departamentos"))
        ctl = std::make_unique<catalogue::DepartamentosController>(env, v.login);
    else
        ctl = std::make_unique<catalogue::CatalogueController>(
            tabla == QLatin1String("Puestos")      ? catalogue::puestosDef()
            : tabla == QLatin1String("Sucursales") ? catalogue::sucursalesDef()
                                                   : catalogue::centrosDeCostoDef(),
            env);
    if (!ctl->OpenData()) {
        *error = QStringLiteral("no se pudo leer el catálogo ") + tabla;
        return false;
    }
    ctl->Nuevo();
    const int clave = ctl->panel().claveEdit;
    bloque(c, QStringLiteral("Nueva clave ") + tabla,
           {clave > 0 ? QString::number(clave) : QStringLiteral("(ninguna)")});
    return true;
}

const bool registrados = engine::Escenario::registraTipo({QStringLiteral("antiguedad"), leeAntiguedad, ejecutaAntiguedad})
                         && engine::Escenario::registraTipo({QStringLiteral("nuevaclave"), leeNuevaClave, ejecutaNuevaClave});

} // namespace
