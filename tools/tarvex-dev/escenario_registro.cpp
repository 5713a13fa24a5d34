// Scenario items of the manual-punch window and the report of the day: a
// punch entered by hand, "Generar asistencia del día", a punch file read from
// a path in each of its three formats, and the report of the day at a given
// moment. They run the windows' own controllers (attendance/logic), so a
// scenario shows what the windows would store and say.
#include "attendance/engine/scenario.h"
#include "attendance/logic/registro_manual.h"
#include "attendance/logic/reporte_del_dia.h"
#include "escenario_ventana.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::Escenario;
using engine::RenglonEscenario;

// Clock that stands still: now() gives back the moment copied at construction. Later changes to
// the scenario's own moment don't reach it, and an item that runs for several real seconds still
// sees one single time.
class RelojFijo final : public ui::Clock {
public:
    explicit RelojFijo(QDateTime t) : m_t(std::move(t)) {}
    QDateTime now() const override { return m_t; }

private:
    QDateTime m_t;
};

// What the window's controller needs besides the database: the login of the
// last "login" item (unless the item names its own restriction), the text log in a scratch folder
// and an audit trail that stays off (the company switch is 0).
struct Entorno {
    // The members are built in the order they are declared below, not the order of this list: the
    // folder and the login come first, then the clock, the log that writes into the folder, and
    // last the audit trail that takes the login, the clock and the log. Moving a declaration would
    // hand a constructor something that does not exist yet.
    explicit Entorno(ContextoEscenario& c)
        : reloj(c.ahora), log(carpeta.path(), [t = c.ahora] { return t; }), audit(c.session, login, reloj, log)
    {
        // Done before a run function builds its controller, so the controller starts with the
        // restriction already in the login.
        dev::ponRestriccion(login, c.restriccion);
    }
    // Declared first and so destroyed last: the log is gone by the time the folder and its files
    // are deleted.
    QTemporaryDir carpeta{QDir::tempPath() + QStringLiteral("/tarvex-scenario-log-XXXXXX")};
    core::LoginState login;
    RelojFijo reloj;
    TextLog log;
    core::AuditTrail audit;
};

// Joins a date and a time text into one moment. The result is written even when a part is invalid,
// so a caller must test the return value before using it.
bool fechaHora(const QString& f, const QString& h, QDateTime* out)
{
    const QDate d = QDate::fromString(f, Qt::ISODate);
    QTime t = QTime::fromString(h, QStringLiteral("HH:mm:ss"));
    // The form with seconds is tried first, so "08:30" fails there and is read here as 08:30:00,
    // while "08:30:15" keeps its seconds.
    if (!t.isValid())
        t = QTime::fromString(h, QStringLiteral("HH:mm"));
    *out = QDateTime(d, t);
    return d.isValid() && t.isValid();
}

// A text that is not a whole number leaves 0 in the target and returns false. The 0 alone can't be
// told from a real "0", so the return value decides.
bool entero(const QString& s, int* v)
{
    bool ok = false;
    *v = s.toInt(&ok);
    return ok;
}

// Named integers of a line, only the allowed ones (names in lower case).
bool enteros(RenglonEscenario& r, const QStringList& permitidos, QString* error)
{
    // Maps each allowed name to 'i', the type letter for an integer. An empty list gives an empty
    // map, which is how "dat" files are left with no named value.
    QMap<QString, char> tipos;
    for (const QString& p : permitidos)
        tipos[p] = 'i';
    return r.leeNombrados(tipos, error);
}

// registromanual EMPLEADO FECHA HH:MM | asistenciadia EMPLEADO FECHA
bool parseManual(RenglonEscenario& r, QString* error, bool generar)
{
    const QStringList& p = r.pos;
    QVariantMap* d = &r.campos;
    const QString forma = generar ? QStringLiteral("asistenciadia EMPLEADO FECHA")
                                  : QStringLiteral("registromanual EMPLEADO FECHA HH:MM");
    int empleado = 0;
    QDateTime cuando;
    if (!r.sinNombrados(error))
        return false;
    // The count is tested first because the later operands index p: two values for
    // "asistenciadia", three for "registromanual". The first kind has no time of its own, so
    // midnight stands in to make the moment valid.
    if (p.size() != (generar ? 2 : 3) || !entero(p[0], &empleado)
        || !fechaHora(p[1], generar ? QStringLiteral("00:00") : p[2], &cuando)) {
        *error = QStringLiteral("se esperaba: ") + forma;
        return false;
    }
    (*d)[QStringLiteral("empleado")] = empleado;
    (*d)[QStringLiteral("cuando")] = cuando;
    (*d)[QStringLiteral("generar")] = generar;
    return true;
}

// Serves both item kinds; the flag "generar" stored by the parser tells Aplicar which one it is.
// It returns true even when the controller refuses the punch, because a refusal is a message of
// the scenario and not an error of it.
bool runManual(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    const QVariantMap& d = r.campos;
    Entorno e(c);
    attendance::RegistroManual ctl(c.session, e.login, e.log, e.audit);
    // Set before the first call on the controller, so that messages sent while the employee is
    // being loaded are collected too.
    ctl.mensajes = [&c](const QString& m) { c.mensajes.agrega(m); };
    const QDateTime cuando = d.value(QStringLiteral("cuando")).toDateTime();
    // A message from loading the employee is recorded but does not stop the run: the plan is still
    // fetched and Aplicar still called, so its own answer shows up after this one.
    const attendance::RegistroManual::Carga carga = ctl.TraeEmpleado(d.value(QStringLiteral("empleado")).toInt());
    if (!carga.mensaje.isEmpty())
        c.mensajes.agrega(carga.mensaje);
    // The plan of the day is fetched after the employee and before Aplicar, for the same date that
    // Aplicar gets.
    ctl.TraePlan(cuando.date());
    const QString m = ctl.Aplicar(cuando.date(), cuando.time(), d.value(QStringLiteral("generar")).toBool());
    if (!m.isEmpty())
        c.mensajes.agrega(m);
    return true;
}

// archivo dat|dahua|hikvision RUTA [clave=N] [fecha=N]
bool parseArchivo(RenglonEscenario& r, QString* error)
{
    const QStringList& p = r.pos;
    QVariantMap* d = &r.campos;
    if (p.size() != 2) {
        *error = QStringLiteral("se esperaba: archivo dat|dahua|hikvision RUTA [clave=N] [fecha=N]");
        return false;
    }
    const QString formato = p[0].toLower();
    if (formato != QLatin1String("dat") && formato != QLatin1String("dahua") && formato != QLatin1String("hikvision")) {
        *error = QStringLiteral("formato desconocido: ") + p[0];
        return false;
    }
    (*d)[QStringLiteral("formato")] = formato;
    (*d)[QStringLiteral("ruta")] = p[1];
    // The column numbers make sense for the two CSV formats, so "dat" is given an empty list of
    // allowed names.
    if (!enteros(r, formato == QLatin1String("dat") ? QStringList{} : QStringList{"clave", "fecha"}, error))
        return false;
    // Columns count from 1, so "clave=0" or a negative number is refused here, before the file is
    // opened. A name left out is not tested; the format's own column is used at run time.
    for (const char* k : {"clave", "fecha"})
        if (d->contains(QLatin1String(k)) && d->value(QLatin1String(k)).toInt() < 1) {
            *error = QLatin1String(k) + QStringLiteral(" es una columna desde 1");
            return false;
        }
    return true;
}

bool runArchivo(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    const QVariantMap& d = r.campos;
    Entorno e(c);
    attendance::RegistroManual ctl(c.session, e.login, e.log, e.audit);
    ctl.mensajes = [&c](const QString& m) { c.mensajes.agrega(m); };
    const QString formato = d.value(QStringLiteral("formato")).toString();
    const QString ruta = d.value(QStringLiteral("ruta")).toString();
    attendance::ResultadoArchivo res;
    if (formato == QLatin1String("dat")) {
        res = ctl.LeeArchivoDat(ruta);
    } else {
        // A copy of the preset, entry 0 for "dahua" and entry 1 for "hikvision". The item's
        // columns change this copy and leave the shared table alone for later items. The order of
        // formatosCSV() must match these two indexes.
        attendance::FormatoCSV f = attendance::formatosCSV()[formato == QLatin1String("dahua") ? 0 : 1];
        // The preset's column is the fallback, so an item may change one column and keep the
        // other.
        f.columnaClave = d.value(QStringLiteral("clave"), f.columnaClave).toInt();
        f.columnaFecha = d.value(QStringLiteral("fecha"), f.columnaFecha).toInt();
        res = ctl.LeeArchivoCSV(ruta, f);
    }
    // The box of the window (a refusal or the line that stopped the .dat
    // import was already sent to the memo), then the status label.
    if (!res.mensaje.isEmpty() && res.lineaDetenida == 0)
        c.mensajes.agrega(res.mensaje);
    // The summary follows the box text, and is left out when the file could not be read.
    if (res.leido)
        c.mensajes.agrega(res.resumen);
    // Added to the scenario's running total, since several items may leave punches unsaved.
    c.noGuardadas += res.noRegistradas;
    return true;
}

// reportedia FECHA HH:MM[:SS] [departamento=N] [puesto=N] [sucursal=N] [centro=N]
bool parseReporte(RenglonEscenario& r, QString* error)
{
    const QStringList& p = r.pos;
    QDateTime cuando;
    if (p.size() != 2 || !fechaHora(p[0], p[1], &cuando)) {
        *error = QStringLiteral("se esperaba: reportedia FECHA HH:MM[:SS] [departamento=N] [puesto=N] [sucursal=N] [centro=N]");
        return false;
    }
    r.campos[QStringLiteral("cuando")] = cuando;
    return enteros(r, {"departamento", "puesto", "sucursal", "centro"}, error);
}

bool runReporte(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    const QVariantMap& d = r.campos;
    Entorno e(c);
    // A named value replaces the one the login already holds; a missing one keeps it. With
    // "puesto=4" alone, the department, branch and cost centre stay as the restriction set them.
    // This must come before the report is built on the login.
    e.login.iClaveDepartamentoUsuario = d.value(QStringLiteral("departamento"), e.login.iClaveDepartamentoUsuario).toInt();
    e.login.iClavePuestoUsuario = d.value(QStringLiteral("puesto"), e.login.iClavePuestoUsuario).toInt();
    e.login.iClaveSucursalUsuario = d.value(QStringLiteral("sucursal"), e.login.iClaveSucursalUsuario).toInt();
    e.login.iClaveCentroDeCostoUsuario = d.value(QStringLiteral("centro"), e.login.iClaveCentroDeCostoUsuario).toInt();
    attendance::ReporteDelDia rep(c.session, e.login, e.log);
    const QDateTime cuando = d.value(QStringLiteral("cuando")).toDateTime();
    // The block is gathered in a local text and handed over at the end, so a read that fails
    // midway leaves no half report in the output.
    QString out = QStringLiteral("# ReporteDelDia ") + cuando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
    const attendance::ContadoresDia n = rep.Generales(cuando);
    // Labels by position: the order must match the counters that Generales returns.
    const char* titulos[] = {"Por asistir", "Ya llegaron", "No han llegado", "Ya no llegaron"};
    for (size_t i = 0; i < 4; ++i) {
        // An empty counter means that it could not be read and ends the item with an error. A
        // counter of 0 is a valid answer and is printed.
        if (!n[i]) {
            *error = QStringLiteral("no se pudo leer el contador ") + QLatin1String(titulos[i]);
            return false;
        }
        out += QLatin1String(titulos[i]) + QLatin1Char('\t') + QString::number(*n[i]) + QLatin1Char('\n');
    }
    for (attendance::ListaDia l :
         {attendance::ListaDia::YaLlegaron, attendance::ListaDia::NoHanLlegado, attendance::ListaDia::YaNoLlegaron}) {
        const std::optional<attendance::FilasDia> filas = rep.OpenDataRegistros(l, cuando, {});
        if (!filas) {
            *error = QStringLiteral("no se pudo leer la lista ") + attendance::nombreLista(l);
            return false;
        }
        // The leading fields are the visible ones. The same number cuts the header and the cells
        // below, which keeps the columns aligned.
        const int visibles = attendance::visiblesListaDia(l);
        out += QStringLiteral("## ") + attendance::nombreLista(l) + QLatin1Char('\n')
            + attendance::camposListaDia(l).mid(0, visibles).join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (const QVariantList& f : filas->filas) {
            QStringList celdas;
            for (int i = 0; i < visibles; ++i) {
                const QVariant& v = f[i];
                // Dates are written in ISO form so that the text does not depend on the default
                // date format; other types use their plain text.
                celdas << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
            }
            out += celdas.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    c.bloques += out;
    return true;
}

// Initialising this constant runs the registration before the scenario can look up an item by
// name. The value itself carries nothing. Both manual kinds share one parser and one run function
// and differ just in the flag passed by the lambda.
const bool registrados = [] {
    Escenario::registraTipo({QStringLiteral("registromanual"),
                             [](RenglonEscenario& r, QString* e) { return parseManual(r, e, false); }, runManual});
    Escenario::registraTipo({QStringLiteral("asistenciadia"),
                             [](RenglonEscenario& r, QString* e) { return parseManual(r, e, true); }, runManual});
    Escenario::registraTipo({QStringLiteral("archivo"), parseArchivo, runArchivo});
    Escenario::registraTipo({QStringLiteral("reportedia"), parseReporte, runReporte});
    return true;
}();

} // namespace
