#include "attendance/logic/control_asistencia.h"

#include "attendance/logic/catalogos_dia.h"

#include "attendance/engine/daystatus.h"
#include "attendance/engine/timecalc.h"
#include "core/logic/audit.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>

namespace tarvex::attendance {

namespace {

using namespace dias;

const QVariant kNulo;

// Employees x dates of the period; each pair joined to its attendance rows,
// else to the planned turns of the employee's plan for that date. The
// holiday is a flag so several holiday rows of a date do not repeat the day.
// The employees x dates of the period with their day rows and plan turns.
// The incident slots of the period and the small tables (schedules, incident
// descriptions, plans, organisation names, holidays) are read once beside it
// (Catalogos), and
// the rows are put in order here: a sort of such wide rows in the engine
// costs more than the whole read.
const char* kSelect =
    "SELECT F.Fecha AS Fecha, E.ClaveEmpleado, %1 AS Nombre, E.ClavePlan, "
    "A.NumAsistencia, A.Tipo AS ATipo, A.ClaveHorario AS AClaveHorario, PD.ClaveHorario AS PDClaveHorario, "
    "A.ClavePlan AS AClavePlan, PD.ClavePlan AS PDClavePlan, "
    "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
    "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
    "A.MinutosTrabajados, A.MinutosDeComida AS AMinutosDeComida, A.TiempoExtra, A.TiempoExtraAutorizado, "
    "A.Retardo, A.Tolerancia, "
    "A.Entrada AS AEntrada, A.Salida AS ASalida, A.EntradaComida AS AEntradaComida, A.SalidaComida AS ASalidaComida, "
    "E.ClaveDepartamento, E.ClavePuesto, E.ClaveCentroDeCosto, E.ClaveSucursal, "
    "E.ControlDeRetardos, E.NumeroDeRetardos, E.DescontarComida AS EDescontarComida, "
    "E.Referencia AS EReferencia, A.ClaveIncidencia_1 AS AClaveIncidencia1 "
    "FROM Empleados E "
    "JOIN Fechas F ON F.Fecha BETWEEN ? AND ? "
    "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = F.Fecha "
    "LEFT JOIN PlanAsistenciaDetalle PD ON A.NumAsistencia IS NULL AND PD.ClavePlan = E.ClavePlan AND PD.Fecha = F.Fecha";

// The list's order: employee, date, then the turn's planned entry (plan turn
// before day row) and the registered entry; a missing value first.
struct OrdenFila {
    int empleado = 0;
    qint64 fecha = 0;
    std::array<qint64, 3> entradas{};   // -1: missing
    bool operator<(const OrdenFila& o) const
    {
        return std::tie(empleado, fecha, entradas) < std::tie(o.empleado, o.fecha, o.entradas);
    }
};

} // namespace

const QVariant& ListaControl::valor(int fila, const QString& nombre) const
{
    const int c = campo(nombre);
    if (fila < 0 || fila >= int(filas.size()) || c < 0)
        return kNulo;
    return filas[size_t(fila)].at(c);
}

const QStringList& camposControl()
{
    static const QStringList campos = {
        // shown, in the grid's order
        "Fecha", "Tipo", "Status", "ClaveEmpleado", "Nombre", "Reg", "Ajuste", "IncidenciaA",
        "RegistroEntrada", "RegistroSalida", "HorasTrabajadas", "Retardo", "Tolerancia", "TiempoExtra",
        "TiempoExtraAutorizado", "RegistroEntradaComida", "RegistroSalidaComida", "MinutosDeComida",
        "IncidenciaB", "IncidenciaC", "ObservacionesA", "ObservacionesB", "ObservacionesC", "ClaveHorario",
        "DescripcionHorario", "Entrada", "Salida", "EntradaComida", "SalidaComida", "DescontarComida",
        "ClaveDepartamento", "DescripcionDepartamento", "ClavePuesto", "DescripcionPuesto", "ClaveSucursal",
        "DescripcionSucursal", "ClaveCentroDeCosto", "DescripcionCentroDeCosto", "ClavePlan", "DescripcionPlan",
        "PlanEntrada", "PlanSalida", "PlanEntradaComida", "PlanSalidaComida", "ClaveIncidenciaA",
        "DescripcionIncidenciaCortaA", "DescripcionIncidenciaA", "ClaveIncidenciaB", "DescripcionIncidenciaCortaB",
        "DescripcionIncidenciaB", "ClaveIncidenciaC", "DescripcionIncidenciaCortaC", "DescripcionIncidenciaC",
        "StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida", "IATipo", "IBTipo", "ICTipo",
        "NumAsistencia",
        // hidden
        "MinutosTrabajados", "ControlDeRetardos", "NumeroDeRetardos",
        // hidden, for the payroll export: minutes as numbers, the day row's own incident
        "Referencia", "ClaveIncidencia_1", "MinutosRetardo", "MinutosTolerancia", "MinutosTiempoExtraAutorizado"};
    return campos;
}

QString horasMinutos(int minutos) { return MinutosAHoras(quint32(std::max(0, minutos))); }

int minutosDeTexto(const QString& hhmm)
{
    const QStringList p = hhmm.trimmed().split(QLatin1Char(':'));
    if (p.size() != 2)
        return -1;
    bool okH = false, okM = false;
    const int h = p[0].toInt(&okH), m = p[1].toInt(&okM);
    return okH && okM && h >= 0 && m >= 0 && m < 60 ? h * 60 + m : -1;
}

ControlAsistencia::ControlAsistencia(db::Session& session, const core::LoginState& login, const TextLog& log,
                                     core::AuditTrail& audit)
    : m_session(session), m_login(login), m_log(log), m_audit(audit)
{
}

QDate hoyDelServidor(db::Session& session)
{
    return session.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
}

PeriodoSemanal TraePeriodoSemanal(db::Session& session, const TextLog& log, const QDate& fecha)
{
    PeriodoSemanal p;
    QSqlQuery q;
    QString error;
    if (!session.select(q, QStringLiteral("SELECT NumPeriodo, FechaINI, FechaFIN FROM Periodos "
                                          "WHERE TipoPeriodo = 0 AND ? BETWEEN FechaINI AND FechaFIN "
                                          "ORDER BY FechaINI"),
                        {fecha}, &error)) {
        log.error(QStringLiteral("Control de Asistencia"), QStringLiteral("Error al leer la tabla Periodos"), error);
        return p;
    }
    if (q.next()) {
        p.NumPeriodo = q.value(0).toInt();
        p.FechaINI = q.value(1).toDate();
        p.FechaFIN = q.value(2).toDate();
    }
    return p;
}

QDate ControlAsistencia::hoyServidor()
{
    return hoyDelServidor(m_session);
}

PeriodoSemanal ControlAsistencia::TraePeriodo(const QDate& fecha)
{
    return TraePeriodoSemanal(m_session, m_log, fecha);
}

std::optional<ListaControl> ControlAsistencia::OpenDataRegistros(const FiltroControl& f, QString* falla)
{
    if (f.NumPeriodo == 0)
        return std::nullopt;
    const QDate hoy = f.hoy.isValid() ? f.hoy : hoyServidor();

    // The user's own key of a restricted kind stands in for the filter's.
    dialogs::FiltroEmpleados claves = f.filtro;
    const std::pair<core::Organizacion, int*> tipos[] = {
        {core::Organizacion::Departamento, &claves.fClaveDepartamento},
        {core::Organizacion::Puesto, &claves.fClavePuesto},
        {core::Organizacion::Sucursal, &claves.fClaveSucursal},
        {core::Organizacion::CentroDeCosto, &claves.fClaveCentroDeCosto}};
    for (const auto& [tipo, clave] : tipos)
        if (core::claveRestriccion(m_login, tipo) > 0)
            *clave = 0;
    const core::Condiciones w = dialogs::condicionesListaEmpleados(claves, m_login, std::max(0, f.fClaveEmpleado));

    Catalogos cat;
    QString error;
    bool ok = leeCatalogos(m_session, f.FechaINI, f.FechaFIN, w, cat, &error);
    QSqlQuery q;
    const QString sql = QString::fromLatin1(kSelect).arg(dialogs::fullNameExpr(QStringLiteral("E"))) + w.where();
    ok = ok && m_session.select(q, sql, QVariantList{f.FechaINI, f.FechaFIN} + w.values(), &error);
    if (!ok) {
        m_log.error(QStringLiteral("Consultar Registros"), QStringLiteral("Error al leer la tabla"), error);
        if (falla)
            *falla = error;
        return std::nullopt;
    }

    ListaControl lista;
    lista.campos = camposControl();
    const QSqlRecord r = q.record();
    auto col = [&r](const QString& nombre) { return r.indexOf(nombre); };
    auto c = [&col](const char* nombre) { return col(QLatin1String(nombre)); };
    const int cFecha = c("Fecha"), cClave = c("ClaveEmpleado"), cNombre = c("Nombre"), cPlan = c("ClavePlan"),
              cNum = c("NumAsistencia"), cATipo = c("ATipo"), cAHor = c("AClaveHorario"),
              cPDHor = c("PDClaveHorario"), cAPlan = c("AClavePlan"),
              cPDPlan = c("PDClavePlan"), cRE = c("RegistroEntrada"), cRS = c("RegistroSalida"),
              cREC = c("RegistroEntradaComida"), cRSC = c("RegistroSalidaComida"), cSE = c("StatusEntrada"),
              cSS = c("StatusSalida"), cSEC = c("StatusEntradaComida"), cSSC = c("StatusSalidaComida"),
              cMT = c("MinutosTrabajados"), cMC = c("AMinutosDeComida"), cTE = c("TiempoExtra"),
              cTEA = c("TiempoExtraAutorizado"), cRet = c("Retardo"), cTol = c("Tolerancia"), cAE = c("AEntrada"),
              cAS = c("ASalida"), cAEC = c("AEntradaComida"), cASC = c("ASalidaComida"),
              cDesc = c("EDescontarComida"), cRef = c("EReferencia"), cInc1 = c("AClaveIncidencia1");
    const int n = lista.campos.size();
    QHash<QString, int> at;
    for (int i = 0; i < n; ++i)
        at.insert(lista.campos[i], i);
    auto k = [&at](const char* campo) { return at.value(QLatin1String(campo)); };
    const int fFecha = k("Fecha"), fTipo = k("Tipo"), fStatus = k("Status"), fClave = k("ClaveEmpleado"),
              fNombre = k("Nombre"), fReg = k("Reg"), fAjuste = k("Ajuste"), fNum = k("NumAsistencia"),
              fRE = k("RegistroEntrada"), fRS = k("RegistroSalida"), fREC = k("RegistroEntradaComida"),
              fRSC = k("RegistroSalidaComida"), fSE = k("StatusEntrada"), fSS = k("StatusSalida"),
              fSEC = k("StatusEntradaComida"), fSSC = k("StatusSalidaComida"), fMT = k("MinutosTrabajados"),
              fHT = k("HorasTrabajadas"), fMC = k("MinutosDeComida"), fTE = k("TiempoExtra"),
              fTEA = k("TiempoExtraAutorizado"), fRet = k("Retardo"), fTol = k("Tolerancia"), fE = k("Entrada"),
              fS = k("Salida"), fEC = k("EntradaComida"), fSC = k("SalidaComida"), fPE = k("PlanEntrada"),
              fPS = k("PlanSalida"), fPEC = k("PlanEntradaComida"), fPSC = k("PlanSalidaComida"),
              fHor = k("ClaveHorario"), fDHor = k("DescripcionHorario"), fPlan = k("ClavePlan"),
              fDescPlan = k("DescripcionPlan"), fDesc = k("DescontarComida"), fRef = k("Referencia"),
              fInc1 = k("ClaveIncidencia_1"), fMRet = k("MinutosRetardo"), fMTol = k("MinutosTolerancia"),
              fMTEA = k("MinutosTiempoExtraAutorizado");
    // The three incident slots: query column and list field of each value.
    struct Ranura {
        QChar letra;
        int fBoton, fCorta, fClave, fDescripcion, fObs, fTipo;     // list fields
    };
    std::array<Ranura, 3> ranuras{};
    const char* letras[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const QString l = QLatin1String(letras[i]);
        ranuras[size_t(i)] = {l.at(0),
                              at.value(QStringLiteral("Incidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidenciaCorta") + l),
                              at.value(QStringLiteral("ClaveIncidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidencia") + l),
                              at.value(QStringLiteral("Observaciones") + l),
                              at.value(QStringLiteral("I") + l + QStringLiteral("Tipo"))};
    }
    std::vector<std::pair<int, int>> organizacion;   // query column, list field
    for (const char* o : {"ClaveDepartamento", "ClavePuesto", "ClaveSucursal", "ClaveCentroDeCosto",
                          "ControlDeRetardos", "NumeroDeRetardos"})
        organizacion.emplace_back(c(o), k(o));
    // Organisation keys and the tables of their names, with the name's field.
    const std::tuple<int, const QHash<int, QVariant>*, int> nombres[] = {
        {c("ClaveDepartamento"), &cat.departamentos, k("DescripcionDepartamento")},
        {c("ClavePuesto"), &cat.puestos, k("DescripcionPuesto")},
        {c("ClaveSucursal"), &cat.sucursales, k("DescripcionSucursal")},
        {c("ClaveCentroDeCosto"), &cat.centros, k("DescripcionCentroDeCosto")}};
    std::vector<OrdenFila> orden;
    const QString S = QStringLiteral("S"), N = QStringLiteral("N"), textoReg = QStringLiteral("Reg"),
                  textoAjuste = QStringLiteral("Ajuste"), si = QStringLiteral("Si"), no = QStringLiteral("No");

    while (q.next()) {
        QVariantList fila(n);
        const bool conAsistencia = !q.value(cNum).isNull();
        const QString se = conAsistencia ? q.value(cSE).toString().trimmed() : N;
        const QString ss = conAsistencia ? q.value(cSS).toString().trimmed() : N;
        const QString sec = conAsistencia ? q.value(cSEC).toString().trimmed() : N;
        const QString ssc = conAsistencia ? q.value(cSSC).toString().trimmed() : N;
        const QDate fecha = q.value(cFecha).toDate();
        const bool festivo = cat.festivos.contains(fecha);
        // The day row's schedule, else the plan turn's (read only for a date without a day row).
        const HorarioControl* h = busca(cat.horarios, q.value(cAHor));
        const HorarioControl* hp = busca(cat.horarios, q.value(cPDHor));
        auto plan = [h, hp](QVariant HorarioControl::*m) { return primero({h ? h->*m : QVariant(), hp ? hp->*m : QVariant()}); };
        const QVariant planEntrada = plan(&HorarioControl::entrada), planSalida = plan(&HorarioControl::salida),
                       planEntradaComida = plan(&HorarioControl::entradaComida),
                       planSalidaComida = plan(&HorarioControl::salidaComida);
        const int tipoDia = entero(q.value(cATipo), entero(h ? h->tipo : QVariant(), entero(hp ? hp->tipo : QVariant(), -1)));
        const int descontar = q.value(cDesc).toInt();

        // The day's three slots and the catalogue row of each.
        const int claveEmpleado = q.value(cClave).toInt();
        std::array<const RanuraControl*, 3> enRanura{};
        std::array<const IncidenciaControl*, 3> incidencia{};
        for (size_t i = 0; i < 3; ++i) {
            const auto it = cat.ranuras.constFind({claveEmpleado, fecha.toJulianDay(), ranuras[i].letra});
            enRanura[i] = it == cat.ranuras.cend() ? nullptr : &it.value();
            incidencia[i] = enRanura[i] ? busca(cat.incidencias, enRanura[i]->clave) : nullptr;
        }
        auto tipo = [&](size_t i) { return entero(incidencia[i] ? incidencia[i]->tipo : QVariant(), -1); };

        engine::DiaStatusEntrada d;
        d.Fecha = fecha;
        d.Hoy = hoy;
        d.ClaveIncidenciaA = enRanura[0] ? entero(enRanura[0]->clave, 0) : 0;
        d.TipoA = tipo(0);
        d.TipoB = tipo(1);
        d.TipoC = tipo(2);
        d.ClavePlanAsistencia = entero(q.value(cAPlan), 0);
        d.ClavePlanDetalle = entero(q.value(cPDPlan), 0);
        d.ClavePlanEmpleado = entero(q.value(cPlan), 0);
        d.Entrada = se == S;
        d.Salida = ss == S;
        d.TipoDia = tipoDia;
        d.Registros = entero(h ? h->registros : QVariant(), entero(hp ? hp->registros : QVariant(), -1));
        d.Festivo = festivo;

        fila[fFecha] = fecha;
        fila[fTipo] = engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia);
        fila[fStatus] = engine::StatusDia(d, engine::VarianteStatus::Control);
        fila[fClave] = q.value(cClave);
        fila[fNombre] = q.value(cNombre).toString().simplified();
        fila[fReg] = textoReg;
        fila[fAjuste] = textoAjuste;
        fila[fNum] = conAsistencia ? q.value(cNum).toInt() : 0;
        fila[fRef] = q.value(cRef).toString().trimmed();
        if (conAsistencia) {
            if (se == S)
                fila[fRE] = horaOVacio(q.value(cRE));
            if (ss == S)
                fila[fRS] = horaOVacio(q.value(cRS));
            if (sec == S)
                fila[fREC] = horaOVacio(q.value(cREC));
            if (ssc == S)
                fila[fRSC] = horaOVacio(q.value(cRSC));
        }
        fila[fSE] = se;
        fila[fSS] = ss;
        fila[fSEC] = sec;
        fila[fSSC] = ssc;
        if (conAsistencia) {
            const int trabajados = q.value(cMT).toInt() - (descontar == 1 ? q.value(cMC).toInt() : 0);
            fila[fMT] = trabajados;
            fila[fHT] = horasMinutos(trabajados);
            const bool comidas = sec == S && ssc == S;
            fila[fMC] =
                horasMinutos(comidas ? int(engine::MinutosEntre(q.value(cREC).toDateTime(), q.value(cRSC).toDateTime())) : 0);
            fila[fTE] = horasMinutos(q.value(cTE).toInt());
            fila[fTEA] = horasMinutos(q.value(cTEA).toInt());
            fila[fRet] = horasMinutos(q.value(cRet).toInt());
            fila[fTol] = horasMinutos(q.value(cTol).toInt());
            fila[fInc1] = entero(q.value(cInc1), 0);
            fila[fMRet] = q.value(cRet).toInt();
            fila[fMTol] = q.value(cTol).toInt();
            fila[fMTEA] = q.value(cTEA).toInt();
            fila[fE] = horaOVacio(q.value(cAE));
            fila[fS] = horaOVacio(q.value(cAS));
            fila[fEC] = horaOVacio(q.value(cAEC));
            fila[fSC] = horaOVacio(q.value(cASC));
        } else {
            fila[fE] = horaOVacio(planEntrada);
            fila[fS] = horaOVacio(planSalida);
            fila[fEC] = horaOVacio(planEntradaComida);
            fila[fSC] = horaOVacio(planSalidaComida);
        }
        fila[fPE] = horaOVacio(planEntrada);
        fila[fPS] = horaOVacio(planSalida);
        fila[fPEC] = horaOVacio(planEntradaComida);
        fila[fPSC] = horaOVacio(planSalidaComida);
        fila[fHor] = entero(q.value(cAHor), entero(q.value(cPDHor), 0));
        fila[fDHor] = primero({plan(&HorarioControl::descripcion), QString()});
        fila[fPlan] = q.value(cPlan);
        fila[fDescPlan] = descripcionDe(cat.planes, q.value(cPlan));
        fila[fDesc] = descontar == 0 ? no : si;
        for (size_t i = 0; i < 3; ++i) {
            const Ranura& x = ranuras[i];
            fila[x.fBoton] = incidencia[i] ? incidencia[i]->corta : QVariant();
            fila[x.fCorta] = fila[x.fBoton];
            fila[x.fClave] = enRanura[i] ? enRanura[i]->clave : QVariant();
            fila[x.fDescripcion] = incidencia[i] ? incidencia[i]->descripcion : QVariant();
            fila[x.fObs] = enRanura[i] ? enRanura[i]->observaciones : QVariant();
            fila[x.fTipo] = tipo(i);
        }
        for (const auto& [columna, campo] : organizacion)
            fila[campo] = q.value(columna);
        for (const auto& [columna, tabla, campo] : nombres)
            fila[campo] = descripcionDe(*tabla, q.value(columna));
        orden.push_back({fila[fClave].toInt(), fecha.toJulianDay(),
                         {claveOrden(hp ? hp->entrada : QVariant()), claveOrden(h ? h->entrada : QVariant()),
                          claveOrden(conAsistencia ? q.value(cRE) : QVariant())}});
        lista.filas.push_back(std::move(fila));
    }
    // Rows with equal keys keep the order they came in, as the engine's sort
    // left them unordered too.
    std::vector<size_t> posiciones(lista.filas.size());
    for (size_t i = 0; i < posiciones.size(); ++i)
        posiciones[i] = i;
    std::stable_sort(posiciones.begin(), posiciones.end(),
                     [&orden](size_t a, size_t b) { return orden[a] < orden[b]; });
    std::vector<QVariantList> ordenadas;
    ordenadas.reserve(posiciones.size());
    for (size_t i : posiciones)
        ordenadas.push_back(std::move(lista.filas[i]));
    lista.filas = std::move(ordenadas);
    if (lista.filas.empty())
        return std::nullopt;
    return lista;
}

OrigenTiempoExtra origenControlTiempoExtra()
{
    return {QStringLiteral("Control de Asistencia"), kConceptoTiempoExtra, QString()};
}

TiempoExtraAjustado GuardaTiempoExtraAutorizado(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                                                const OrigenTiempoExtra& origen, int numAsistencia, int tiempoExtra,
                                                int tecleado)
{
    if (tiempoExtra <= 0 || numAsistencia <= 0)
        return {};
    const int minutos = std::clamp(tecleado, 0, tiempoExtra);
    QString error;
    if (!session.execInTransaction(QStringLiteral("UPDATE Asistencia SET TiempoExtraAutorizado = ? WHERE NumAsistencia = ?"),
                                   {minutos, numAsistencia}, &error)) {
        log.error(origen.area, QStringLiteral("Error actualizar el Tiempo Extra Autorizado"), error);
        return {};
    }
    audit.RegBitacora(origen.concepto, origen.referencia);
    return {true, minutos};
}

TiempoExtraAjustado ControlAsistencia::UpdateTiempoExtra(int numAsistencia, int tiempoExtra, int tecleado)
{
    return GuardaTiempoExtraAutorizado(m_session, m_log, m_audit, origenControlTiempoExtra(), numAsistencia,
                                       tiempoExtra, tecleado);
}

std::pair<QDate, QDate> fechasRegistros(const QDate& fecha, bool entradaYSalida, const QVariant& entrada,
                                        const QVariant& salida)
{
    const QTime e = horaDe(entrada), s = horaDe(salida);
    if (entradaYSalida && e.isValid() && s.isValid() && s.hour() < e.hour())
        return {fecha, fecha.addDays(1)};
    return {fecha, fecha};
}

} // namespace tarvex::attendance
