#include "attendance/logic/control_asistencia.h"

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

namespace tarvex::attendance {

namespace {

const QVariant kNulo;

// Employees x dates of the period; each pair joined to its attendance rows,
// else to the planned turns of the employee's plan for that date. The
// holiday is a flag so several holiday rows of a date do not repeat the day.
const char* kSelect =
    "SELECT F.Fecha AS Fecha, E.ClaveEmpleado, %1 AS Nombre, E.ClavePlan, PM.DescripcionPlan, "
    "A.NumAsistencia, A.Tipo AS ATipo, H.Tipo AS HTipo, HP.Tipo AS HPTipo, H.Registros AS HRegistros, "
    "HP.Registros AS HPRegistros, A.ClavePlan AS AClavePlan, PD.ClavePlan AS PDClavePlan, "
    "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
    "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
    "A.MinutosTrabajados, A.MinutosDeComida AS AMinutosDeComida, A.TiempoExtra, A.TiempoExtraAutorizado, "
    "A.Retardo, A.Tolerancia, "
    "COALESCE(A.ClaveHorario, PD.ClaveHorario, 0) AS ClaveHorario, "
    "COALESCE(H.DescripcionHorario, HP.DescripcionHorario, '') AS DescripcionHorario, "
    "A.Entrada AS AEntrada, A.Salida AS ASalida, A.EntradaComida AS AEntradaComida, A.SalidaComida AS ASalidaComida, "
    "COALESCE(H.Entrada, HP.Entrada) AS PlanEntrada, COALESCE(H.Salida, HP.Salida) AS PlanSalida, "
    "COALESCE(H.EntradaComida, HP.EntradaComida) AS PlanEntradaComida, "
    "COALESCE(H.SalidaComida, HP.SalidaComida) AS PlanSalidaComida, "
    "CASE WHEN EXISTS (SELECT 1 FROM Festivos FE WHERE FE.Fecha = F.Fecha) THEN 1 ELSE 0 END AS EsFestivo, "
    "IA.ClaveIncidencia AS ClaveIncidenciaA, CIA.DescripcionIncidenciaCorta AS DescripcionIncidenciaCortaA, "
    "CIA.DescripcionIncidencia AS DescripcionIncidenciaA, IA.Observaciones AS ObservacionesA, CIA.Tipo AS IATipo, "
    "IB.ClaveIncidencia AS ClaveIncidenciaB, CIB.DescripcionIncidenciaCorta AS DescripcionIncidenciaCortaB, "
    "CIB.DescripcionIncidencia AS DescripcionIncidenciaB, IB.Observaciones AS ObservacionesB, CIB.Tipo AS IBTipo, "
    "IC.ClaveIncidencia AS ClaveIncidenciaC, CIC.DescripcionIncidenciaCorta AS DescripcionIncidenciaCortaC, "
    "CIC.DescripcionIncidencia AS DescripcionIncidenciaC, IC.Observaciones AS ObservacionesC, CIC.Tipo AS ICTipo, "
    "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, P.DescripcionPuesto, "
    "E.ClaveCentroDeCosto, CC.DescripcionCentroDeCosto, E.ClaveSucursal, S.DescripcionSucursal, "
    "E.ControlDeRetardos, E.NumeroDeRetardos, E.DescontarComida AS EDescontarComida "
    "FROM Empleados E "
    "JOIN Fechas F ON F.Fecha BETWEEN ? AND ? "
    "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = F.Fecha "
    "LEFT JOIN PlanAsistenciaDetalle PD ON A.NumAsistencia IS NULL AND PD.ClavePlan = E.ClavePlan AND PD.Fecha = F.Fecha "
    "LEFT JOIN Horarios H ON H.ClaveHorario = A.ClaveHorario "
    "LEFT JOIN Horarios HP ON HP.ClaveHorario = PD.ClaveHorario "
    "LEFT JOIN Incidencias IA ON IA.ClaveEmpleado = E.ClaveEmpleado AND IA.FechaIncidencia = F.Fecha AND IA.Incidencia = 'A' "
    "LEFT JOIN CatalogoIncidencias CIA ON CIA.ClaveIncidencia = IA.ClaveIncidencia "
    "LEFT JOIN Incidencias IB ON IB.ClaveEmpleado = E.ClaveEmpleado AND IB.FechaIncidencia = F.Fecha AND IB.Incidencia = 'B' "
    "LEFT JOIN CatalogoIncidencias CIB ON CIB.ClaveIncidencia = IB.ClaveIncidencia "
    "LEFT JOIN Incidencias IC ON IC.ClaveEmpleado = E.ClaveEmpleado AND IC.FechaIncidencia = F.Fecha AND IC.Incidencia = 'C' "
    "LEFT JOIN CatalogoIncidencias CIC ON CIC.ClaveIncidencia = IC.ClaveIncidencia "
    "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan "
    "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
    "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
    "LEFT JOIN CentrosDeCosto CC ON CC.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
    "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal";

const char* kOrden = " ORDER BY E.ClaveEmpleado, F.Fecha, HP.Entrada, H.Entrada, A.RegistroEntrada";

QTime horaDe(const QVariant& v)
{
    if (v.isNull())
        return {};
    return v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
}

QVariant horaOVacio(const QVariant& v)
{
    const QTime t = horaDe(v);
    return t.isValid() ? QVariant(t) : QVariant();
}

int entero(const QVariant& v, int siNulo) { return v.isNull() ? siNulo : v.toInt(); }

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
        "MinutosTrabajados", "ControlDeRetardos", "NumeroDeRetardos"};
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

QDate ControlAsistencia::hoyServidor()
{
    return m_session.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
}

PeriodoSemanal ControlAsistencia::TraePeriodo(const QDate& fecha)
{
    PeriodoSemanal p;
    QSqlQuery q = m_session.query();
    QString error;
    if (!m_session.prepare(q, QStringLiteral("SELECT NumPeriodo, FechaINI, FechaFIN FROM Periodos "
                                             "WHERE TipoPeriodo = 0 AND ? BETWEEN FechaINI AND FechaFIN "
                                             "ORDER BY FechaINI"),
                           &error)) {
        m_log.error(QStringLiteral("Control de Asistencia"), QStringLiteral("Error al leer la tabla Periodos"), error);
        return p;
    }
    q.addBindValue(fecha);
    if (!m_session.exec(q, &error)) {
        m_log.error(QStringLiteral("Control de Asistencia"), QStringLiteral("Error al leer la tabla Periodos"), error);
        return p;
    }
    if (q.next()) {
        p.NumPeriodo = q.value(0).toInt();
        p.FechaINI = q.value(1).toDate();
        p.FechaFIN = q.value(2).toDate();
    }
    return p;
}

std::optional<ListaControl> ControlAsistencia::OpenDataRegistros(const FiltroControl& f)
{
    if (f.NumPeriodo == 0)
        return std::nullopt;
    const QDate hoy = hoyServidor();

    core::Condiciones w;
    w.add(QStringLiteral("E.Status = ?"), {f.filtro.fStatus});
    if (f.fClaveEmpleado >= 1) {
        w.add(QStringLiteral("E.ClaveEmpleado = ?"), {f.fClaveEmpleado});
        w.add(core::restriccionEmpleados(m_login, QStringLiteral("E")));
    } else {
        dialogs::addNameContains(w, dialogs::fullNameExpr(QStringLiteral("E")), f.filtro.fNombre.trimmed());
        if (f.filtro.fClaveEmpleadoFIN > 0)
            w.add(QStringLiteral("E.ClaveEmpleado BETWEEN ? AND ?"),
                  {f.filtro.fClaveEmpleadoINI, f.filtro.fClaveEmpleadoFIN});
        // The user's own key of a restricted kind stands in for the filter's.
        dialogs::FiltroEmpleados claves = f.filtro;
        if (core::claveRestriccion(m_login, core::Organizacion::Departamento) > 0)
            claves.fClaveDepartamento = 0;
        if (core::claveRestriccion(m_login, core::Organizacion::Puesto) > 0)
            claves.fClavePuesto = 0;
        if (core::claveRestriccion(m_login, core::Organizacion::Sucursal) > 0)
            claves.fClaveSucursal = 0;
        if (core::claveRestriccion(m_login, core::Organizacion::CentroDeCosto) > 0)
            claves.fClaveCentroDeCosto = 0;
        w.add(dialogs::condicionesClaves(claves, m_login, QStringLiteral("E")));
    }

    QSqlQuery q = m_session.query();
    q.setForwardOnly(true);
    QString error;
    const QString sql = QString::fromLatin1(kSelect).arg(dialogs::fullNameExpr(QStringLiteral("E"))) + w.where()
        + QString::fromLatin1(kOrden);
    bool ok = m_session.prepare(q, sql, &error);
    if (ok) {
        q.addBindValue(f.FechaINI);
        q.addBindValue(f.FechaFIN);
        w.bind(q);
        ok = m_session.exec(q, &error);
    }
    if (!ok) {
        m_log.error(QStringLiteral("Consultar Registros"), QStringLiteral("Error al leer la tabla"), error);
        return std::nullopt;
    }

    ListaControl lista;
    lista.campos = camposControl();
    const QSqlRecord r = q.record();
    auto col = [&r](const char* nombre) { return r.indexOf(QLatin1String(nombre)); };
    const int cFecha = col("Fecha"), cClave = col("ClaveEmpleado"), cNombre = col("Nombre"), cPlan = col("ClavePlan"),
              cDescPlan = col("DescripcionPlan"), cNum = col("NumAsistencia"), cATipo = col("ATipo"),
              cHTipo = col("HTipo"), cHPTipo = col("HPTipo"), cHReg = col("HRegistros"), cHPReg = col("HPRegistros"),
              cAPlan = col("AClavePlan"), cPDPlan = col("PDClavePlan"), cRE = col("RegistroEntrada"),
              cRS = col("RegistroSalida"), cREC = col("RegistroEntradaComida"), cRSC = col("RegistroSalidaComida"),
              cSE = col("StatusEntrada"), cSS = col("StatusSalida"), cSEC = col("StatusEntradaComida"),
              cSSC = col("StatusSalidaComida"), cMT = col("MinutosTrabajados"), cMC = col("AMinutosDeComida"),
              cTE = col("TiempoExtra"), cTEA = col("TiempoExtraAutorizado"), cRet = col("Retardo"),
              cTol = col("Tolerancia"), cHor = col("ClaveHorario"), cDHor = col("DescripcionHorario"),
              cAE = col("AEntrada"), cAS = col("ASalida"), cAEC = col("AEntradaComida"), cASC = col("ASalidaComida"),
              cPE = col("PlanEntrada"), cPS = col("PlanSalida"), cPEC = col("PlanEntradaComida"),
              cPSC = col("PlanSalidaComida"), cFest = col("EsFestivo"), cDesc = col("EDescontarComida");
    const char* ranuras[] = {"A", "B", "C"};
    const char* org[] = {"ClaveDepartamento", "DescripcionDepartamento", "ClavePuesto", "DescripcionPuesto",
                         "ClaveSucursal", "DescripcionSucursal", "ClaveCentroDeCosto", "DescripcionCentroDeCosto",
                         "ControlDeRetardos", "NumeroDeRetardos"};
    const int n = lista.campos.size();
    QHash<QString, int> at;
    for (int i = 0; i < n; ++i)
        at.insert(lista.campos[i], i);

    while (q.next()) {
        QVariantList fila(n);
        auto put = [&](const char* campo, const QVariant& v) { fila[at.value(QLatin1String(campo))] = v; };
        const bool conAsistencia = !q.value(cNum).isNull();
        const QString se = conAsistencia ? q.value(cSE).toString().trimmed() : QStringLiteral("N");
        const QString ss = conAsistencia ? q.value(cSS).toString().trimmed() : QStringLiteral("N");
        const QString sec = conAsistencia ? q.value(cSEC).toString().trimmed() : QStringLiteral("N");
        const QString ssc = conAsistencia ? q.value(cSSC).toString().trimmed() : QStringLiteral("N");
        const QDate fecha = q.value(cFecha).toDate();
        const bool festivo = q.value(cFest).toInt() != 0;
        const int tipoDia = entero(q.value(cATipo), entero(q.value(cHTipo), entero(q.value(cHPTipo), -1)));
        const int descontar = q.value(cDesc).toInt();

        engine::DiaStatusEntrada d;
        d.Fecha = fecha;
        d.Hoy = hoy;
        d.ClaveIncidenciaA = entero(q.value(col("ClaveIncidenciaA")), 0);
        d.TipoA = entero(q.value(col("IATipo")), -1);
        d.TipoB = entero(q.value(col("IBTipo")), -1);
        d.TipoC = entero(q.value(col("ICTipo")), -1);
        d.ClavePlanAsistencia = entero(q.value(cAPlan), 0);
        d.ClavePlanDetalle = entero(q.value(cPDPlan), 0);
        d.ClavePlanEmpleado = entero(q.value(cPlan), 0);
        d.Entrada = se == QLatin1String("S");
        d.Salida = ss == QLatin1String("S");
        d.TipoDia = tipoDia;
        d.Registros = entero(q.value(cHReg), entero(q.value(cHPReg), -1));
        d.Festivo = festivo;

        put("Fecha", fecha);
        put("Tipo", engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia));
        put("Status", engine::StatusDia(d, engine::VarianteStatus::Control));
        put("ClaveEmpleado", q.value(cClave));
        put("Nombre", q.value(cNombre).toString().simplified());
        put("Reg", QStringLiteral("Reg"));
        put("Ajuste", QStringLiteral("Ajuste"));
        put("NumAsistencia", conAsistencia ? q.value(cNum).toInt() : 0);
        put("RegistroEntrada", conAsistencia && se == QLatin1String("S") ? horaOVacio(q.value(cRE)) : QVariant());
        put("RegistroSalida", conAsistencia && ss == QLatin1String("S") ? horaOVacio(q.value(cRS)) : QVariant());
        put("RegistroEntradaComida", conAsistencia && sec == QLatin1String("S") ? horaOVacio(q.value(cREC)) : QVariant());
        put("RegistroSalidaComida", conAsistencia && ssc == QLatin1String("S") ? horaOVacio(q.value(cRSC)) : QVariant());
        put("StatusEntrada", se);
        put("StatusSalida", ss);
        put("StatusEntradaComida", sec);
        put("StatusSalidaComida", ssc);
        if (conAsistencia) {
            const int trabajados = q.value(cMT).toInt() - (descontar == 1 ? q.value(cMC).toInt() : 0);
            put("MinutosTrabajados", trabajados);
            put("HorasTrabajadas", horasMinutos(trabajados));
            const bool comidas = sec == QLatin1String("S") && ssc == QLatin1String("S");
            put("MinutosDeComida",
                horasMinutos(comidas ? int(engine::MinutosEntre(q.value(cREC).toDateTime(), q.value(cRSC).toDateTime())) : 0));
            put("TiempoExtra", horasMinutos(q.value(cTE).toInt()));
            put("TiempoExtraAutorizado", horasMinutos(q.value(cTEA).toInt()));
            put("Retardo", horasMinutos(q.value(cRet).toInt()));
            put("Tolerancia", horasMinutos(q.value(cTol).toInt()));
            put("Entrada", horaOVacio(q.value(cAE)));
            put("Salida", horaOVacio(q.value(cAS)));
            put("EntradaComida", horaOVacio(q.value(cAEC)));
            put("SalidaComida", horaOVacio(q.value(cASC)));
        } else {
            put("Entrada", horaOVacio(q.value(cPE)));
            put("Salida", horaOVacio(q.value(cPS)));
            put("EntradaComida", horaOVacio(q.value(cPEC)));
            put("SalidaComida", horaOVacio(q.value(cPSC)));
        }
        put("PlanEntrada", horaOVacio(q.value(cPE)));
        put("PlanSalida", horaOVacio(q.value(cPS)));
        put("PlanEntradaComida", horaOVacio(q.value(cPEC)));
        put("PlanSalidaComida", horaOVacio(q.value(cPSC)));
        put("ClaveHorario", q.value(cHor));
        put("DescripcionHorario", q.value(cDHor));
        put("ClavePlan", q.value(cPlan));
        put("DescripcionPlan", q.value(cDescPlan));
        put("DescontarComida", descontar == 0 ? QStringLiteral("No") : QStringLiteral("Si"));
        for (const char* s : ranuras) {
            const QString l = QLatin1String(s);
            const QVariant corta = q.value(r.indexOf(QStringLiteral("DescripcionIncidenciaCorta") + l));
            fila[at.value(QStringLiteral("Incidencia") + l)] = corta;
            fila[at.value(QStringLiteral("DescripcionIncidenciaCorta") + l)] = corta;
            for (const QString& c : {QStringLiteral("ClaveIncidencia"), QStringLiteral("DescripcionIncidencia"),
                                     QStringLiteral("Observaciones")})
                fila[at.value(c + l)] = q.value(r.indexOf(c + l));
            fila[at.value(QStringLiteral("I") + l + QStringLiteral("Tipo"))] =
                entero(q.value(r.indexOf(QStringLiteral("I") + l + QStringLiteral("Tipo"))), -1);
        }
        for (const char* c : org)
            put(c, q.value(col(c)));
        lista.filas.push_back(std::move(fila));
    }
    if (lista.filas.empty())
        return std::nullopt;
    return lista;
}

TiempoExtraAjustado ControlAsistencia::UpdateTiempoExtra(int numAsistencia, int tiempoExtra, int tecleado)
{
    if (tiempoExtra <= 0 || numAsistencia <= 0)
        return {};
    const int minutos = std::clamp(tecleado, 0, tiempoExtra);
    QString error;
    if (!m_session.execInTransaction(QStringLiteral("UPDATE Asistencia SET TiempoExtraAutorizado = ? WHERE NumAsistencia = ?"),
                                     {minutos, numAsistencia}, &error)) {
        m_log.error(QStringLiteral("Control de Asistencia"), QStringLiteral("Error actualizar el Tiempo Extra Autorizado"),
                    error);
        return {};
    }
    m_audit.RegBitacora(kConceptoTiempoExtra, QString());
    return {true, minutos};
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
