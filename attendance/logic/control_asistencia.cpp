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
#include <array>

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
    auto col = [&r](const QString& nombre) { return r.indexOf(nombre); };
    auto c = [&col](const char* nombre) { return col(QLatin1String(nombre)); };
    const int cFecha = c("Fecha"), cClave = c("ClaveEmpleado"), cNombre = c("Nombre"), cPlan = c("ClavePlan"),
              cDescPlan = c("DescripcionPlan"), cNum = c("NumAsistencia"), cATipo = c("ATipo"), cHTipo = c("HTipo"),
              cHPTipo = c("HPTipo"), cHReg = c("HRegistros"), cHPReg = c("HPRegistros"), cAPlan = c("AClavePlan"),
              cPDPlan = c("PDClavePlan"), cRE = c("RegistroEntrada"), cRS = c("RegistroSalida"),
              cREC = c("RegistroEntradaComida"), cRSC = c("RegistroSalidaComida"), cSE = c("StatusEntrada"),
              cSS = c("StatusSalida"), cSEC = c("StatusEntradaComida"), cSSC = c("StatusSalidaComida"),
              cMT = c("MinutosTrabajados"), cMC = c("AMinutosDeComida"), cTE = c("TiempoExtra"),
              cTEA = c("TiempoExtraAutorizado"), cRet = c("Retardo"), cTol = c("Tolerancia"), cHor = c("ClaveHorario"),
              cDHor = c("DescripcionHorario"), cAE = c("AEntrada"), cAS = c("ASalida"), cAEC = c("AEntradaComida"),
              cASC = c("ASalidaComida"), cPE = c("PlanEntrada"), cPS = c("PlanSalida"), cPEC = c("PlanEntradaComida"),
              cPSC = c("PlanSalidaComida"), cFest = c("EsFestivo"), cDesc = c("EDescontarComida");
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
              fDescPlan = k("DescripcionPlan"), fDesc = k("DescontarComida");
    // The three incident slots: query column and list field of each value.
    struct Ranura {
        int corta, clave, descripcion, observaciones, tipo;        // query columns
        int fBoton, fCorta, fClave, fDescripcion, fObs, fTipo;     // list fields
    };
    std::array<Ranura, 3> ranuras{};
    const char* letras[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const QString l = QLatin1String(letras[i]);
        ranuras[size_t(i)] = {col(QStringLiteral("DescripcionIncidenciaCorta") + l),
                              col(QStringLiteral("ClaveIncidencia") + l),
                              col(QStringLiteral("DescripcionIncidencia") + l),
                              col(QStringLiteral("Observaciones") + l),
                              col(QStringLiteral("I") + l + QStringLiteral("Tipo")),
                              at.value(QStringLiteral("Incidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidenciaCorta") + l),
                              at.value(QStringLiteral("ClaveIncidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidencia") + l),
                              at.value(QStringLiteral("Observaciones") + l),
                              at.value(QStringLiteral("I") + l + QStringLiteral("Tipo"))};
    }
    std::vector<std::pair<int, int>> organizacion;   // query column, list field
    for (const char* o : {"ClaveDepartamento", "DescripcionDepartamento", "ClavePuesto", "DescripcionPuesto",
                          "ClaveSucursal", "DescripcionSucursal", "ClaveCentroDeCosto", "DescripcionCentroDeCosto",
                          "ControlDeRetardos", "NumeroDeRetardos"})
        organizacion.emplace_back(c(o), k(o));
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
        const bool festivo = q.value(cFest).toInt() != 0;
        const int tipoDia = entero(q.value(cATipo), entero(q.value(cHTipo), entero(q.value(cHPTipo), -1)));
        const int descontar = q.value(cDesc).toInt();

        engine::DiaStatusEntrada d;
        d.Fecha = fecha;
        d.Hoy = hoy;
        d.ClaveIncidenciaA = entero(q.value(ranuras[0].clave), 0);
        d.TipoA = entero(q.value(ranuras[0].tipo), -1);
        d.TipoB = entero(q.value(ranuras[1].tipo), -1);
        d.TipoC = entero(q.value(ranuras[2].tipo), -1);
        d.ClavePlanAsistencia = entero(q.value(cAPlan), 0);
        d.ClavePlanDetalle = entero(q.value(cPDPlan), 0);
        d.ClavePlanEmpleado = entero(q.value(cPlan), 0);
        d.Entrada = se == S;
        d.Salida = ss == S;
        d.TipoDia = tipoDia;
        d.Registros = entero(q.value(cHReg), entero(q.value(cHPReg), -1));
        d.Festivo = festivo;

        fila[fFecha] = fecha;
        fila[fTipo] = engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia);
        fila[fStatus] = engine::StatusDia(d, engine::VarianteStatus::Control);
        fila[fClave] = q.value(cClave);
        fila[fNombre] = q.value(cNombre).toString().simplified();
        fila[fReg] = textoReg;
        fila[fAjuste] = textoAjuste;
        fila[fNum] = conAsistencia ? q.value(cNum).toInt() : 0;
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
            fila[fE] = horaOVacio(q.value(cAE));
            fila[fS] = horaOVacio(q.value(cAS));
            fila[fEC] = horaOVacio(q.value(cAEC));
            fila[fSC] = horaOVacio(q.value(cASC));
        } else {
            fila[fE] = horaOVacio(q.value(cPE));
            fila[fS] = horaOVacio(q.value(cPS));
            fila[fEC] = horaOVacio(q.value(cPEC));
            fila[fSC] = horaOVacio(q.value(cPSC));
        }
        fila[fPE] = horaOVacio(q.value(cPE));
        fila[fPS] = horaOVacio(q.value(cPS));
        fila[fPEC] = horaOVacio(q.value(cPEC));
        fila[fPSC] = horaOVacio(q.value(cPSC));
        fila[fHor] = q.value(cHor);
        fila[fDHor] = q.value(cDHor);
        fila[fPlan] = q.value(cPlan);
        fila[fDescPlan] = q.value(cDescPlan);
        fila[fDesc] = descontar == 0 ? no : si;
        for (const Ranura& x : ranuras) {
            const QVariant corta = q.value(x.corta);
            fila[x.fBoton] = corta;
            fila[x.fCorta] = corta;
            fila[x.fClave] = q.value(x.clave);
            fila[x.fDescripcion] = q.value(x.descripcion);
            fila[x.fObs] = q.value(x.observaciones);
            fila[x.fTipo] = entero(q.value(x.tipo), -1);
        }
        for (const auto& [columna, campo] : organizacion)
            fila[campo] = q.value(columna);
        lista.filas.push_back(std::move(fila));
    }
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
