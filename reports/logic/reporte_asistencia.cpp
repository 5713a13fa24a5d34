#include "reports/logic/reporte_asistencia.h"

#include "attendance/engine/daystatus.h"
#include "attendance/engine/timecalc.h"
#include "attendance/logic/catalogos_dia.h"
#include "core/logic/restriction.h"
#include "platform/report/data.h"
#include "shared/db/session.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <tuple>

static void iniciaPlantillasReportes()
{
    Q_INIT_RESOURCE(plantillas_reportes);
}

namespace tarvex::reports {

namespace {

using namespace attendance::dias;
using grid::EditItem;

// Employees x dates of the range; each pair joined to its attendance rows
// and, for a date without any (or on every date for the Brontal export), to
// the planned turns of the employee's plan. Holidays, schedules, incident
// slots, descriptions and photos are read once beside it.
const char* kSelect =
    "SELECT F.Fecha AS Fecha, E.ClaveEmpleado, E.Referencia, E.Nombre AS ENombre, "
    "E.ApellidoPaterno AS EPaterno, E.ApellidoMaterno AS EMaterno, E.ClavePlan, E.FechaDeContratacion, "
    "A.NumAsistencia, A.Tipo AS ATipo, A.ClaveHorario AS AClaveHorario, PD.ClaveHorario AS PDClaveHorario, "
    "A.ClavePlan AS AClavePlan, PD.ClavePlan AS PDClavePlan, "
    "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
    "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
    "A.MinutosTrabajados, A.MinutosDeComida AS AMinutosDeComida, A.TiempoExtra, A.TiempoExtraAutorizado, "
    "A.Retardo, A.Tolerancia, A.Modificado, A.MinutosPorTrabajar AS AMinutosPorTrabajar, "
    "A.Entrada AS AEntrada, A.Salida AS ASalida, A.EntradaComida AS AEntradaComida, A.SalidaComida AS ASalidaComida, "
    "E.ClaveDepartamento, E.ClavePuesto, E.ClaveCentroDeCosto, E.ClaveSucursal, "
    "E.ControlDeRetardos, E.NumeroDeRetardos, E.DescontarComida AS EDescontarComida, "
    "E.TiempoExtraAntes, E.TiempoExtraDespues "
    "FROM Empleados E "
    "JOIN Fechas F ON F.Fecha BETWEEN ? AND ? "
    "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = F.Fecha "
    "LEFT JOIN PlanAsistenciaDetalle PD ON %1PD.ClavePlan = E.ClavePlan AND PD.Fecha = F.Fecha";

// The photo of each listed employee, read once per employee.
const char* kFotos =
    "SELECT UT.ID, UT.FotoActiva, UT.Foto1, UT.Foto2, UT.Foto3 FROM UsuariosTerminal UT "
    "JOIN Empleados E ON E.ClaveEmpleado = UT.ID";

struct Columna {
    const char* campo;
    const char* titulo;
    EditItem item;
    int ancho;   // 0: hidden
};

const Columna kColumnas[] = {
    {"Fecha", "Calendario", EditItem::Date2Centrada, 120},
    {"Tipo", "Tipo ", EditItem::LabelLeft, 90},
    {"Status", "Status", EditItem::LabelLeft, 125},
    {"ClaveEmpleado", "Clave Empleado", EditItem::Label, 95},
    {"Nombre", "Nombre", EditItem::LabelLeft, 200},
    {"RegistroEntrada", "Entrada", EditItem::Time, 60},
    {"RegistroSalida", "Salida", EditItem::Time, 60},
    {"HorasTrabajadas", "Tiempo Trabajado", EditItem::Label, 110},
    {"Retardo", "Retardo", EditItem::Time, 60},
    {"Tolerancia", "Tolerancia", EditItem::Time, 65},
    {"TiempoExtra", "Tiempo Extra", EditItem::Time, 85},
    {"TiempoExtraAutorizado", "Tiempo Extra Autorizado", EditItem::Time, 150},
    {"ClaveIncidenciaA", "Clave Incidencia A", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaA", "Descripción Corta A", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaA", "Descripción A", EditItem::LabelLeft, 150},
    {"RegistroEntradaComida", "Comida Inicio", EditItem::Time, 90},
    {"RegistroSalidaComida", "Comida Fin", EditItem::Time, 75},
    {"MinutosDeComida", "Tiempo de Comida", EditItem::Time, 110},
    {"DescontarComida", "¿Descontar Comida?", EditItem::Label, 75},
    {"ClaveHorario", "Clave Horario", EditItem::Label, 60},
    {"DescripcionHorario", "Descripción Horario", EditItem::LabelLeft, 160},
    {"Entrada", "Horario Entrada", EditItem::Time, 65},
    {"Salida", "Horario Salida", EditItem::Time, 65},
    {"EntradaComida", "Horario Entrada Comida", EditItem::Time, 75},
    {"SalidaComida", "Horario Salida Comida", EditItem::Time, 75},
    {"ClaveDepartamento", "Clave Departamento", EditItem::Label, 80},
    {"DescripcionDepartamento", "Descripción Departamento", EditItem::LabelLeft, 150},
    {"ClavePuesto", "Clave Puesto", EditItem::Label, 60},
    {"DescripcionPuesto", "Descripción Puesto", EditItem::LabelLeft, 150},
    {"ClaveSucursal", "Clave Sucursal", EditItem::Label, 60},
    {"DescripcionSucursal", "Descripción Sucursal", EditItem::LabelLeft, 150},
    {"ClaveCentroDeCosto", "Clave Centro de Costo", EditItem::Label, 70},
    {"DescripcionCentroDeCosto", "Descripción Centro de Costo", EditItem::LabelLeft, 150},
    {"ClavePlan", "Clave Plan", EditItem::Label, 60},
    {"DescripcionPlan", "Descripción Plan", EditItem::LabelLeft, 150},
    {"PlanEntrada", "Plan Entrada", EditItem::Time, 65},
    {"PlanSalida", "Plan Salida", EditItem::Time, 65},
    {"PlanEntradaComida", "Plan Entrada Comida", EditItem::Time, 75},
    {"PlanSalidaComida", "Plan Salida Comida", EditItem::Time, 75},
    {"ObservacionesA", "Obs A", EditItem::Memo, 100},
    {"ClaveIncidenciaB", "Clave Incidencia B", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaB", "Descripción Corta B", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaB", "Descripción B", EditItem::LabelLeft, 150},
    {"ObservacionesB", "Obs B", EditItem::Memo, 100},
    {"ClaveIncidenciaC", "Clave Incidencia C", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaC", "Descripción Corta C", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaC", "Descripción C", EditItem::LabelLeft, 150},
    {"ObservacionesC", "Obs C", EditItem::Memo, 100},
    {"NumAsistencia", "Núm. Asistencia", EditItem::Label, 75},
    {"MinutosPorTrabajarPlan", "MinutosPorTrabajarPlanxx", EditItem::Label, 90},
    // hidden columns of the grid
    {"Dia", "Día", EditItem::None, 0},
    {"StatusEntrada", "SE", EditItem::Label, 0},
    {"StatusSalida", "SA", EditItem::Label, 0},
    {"StatusEntradaComida", "SEC", EditItem::Label, 0},
    {"StatusSalidaComida", "SSC", EditItem::Label, 0},
    {"IATipo", "I. Tipo A", EditItem::Label, 0},
    {"IBTipo", "I. Tipo B", EditItem::Label, 0},
    {"ICTipo", "I. Tipo C", EditItem::Label, 0},
    // the rest of the report's dataset (templates and exports read them)
    {"Referencia", "Referencia", EditItem::None, 0},
    {"TipoDia", "TipoDia", EditItem::None, 0},
    {"MinutosTrabajados", "MinutosTrabajados", EditItem::None, 0},
    {"TiempoEA", "TiempoEA", EditItem::None, 0},
    {"MinutosRetardo", "MinutosRetardo", EditItem::None, 0},
    {"EntradaTolerancia", "EntradaTolerancia", EditItem::None, 0},
    {"Modificado", "Modificado", EditItem::None, 0},
    {"MinutosPorTrabajarModificado", "MinutosPorTrabajarModificado", EditItem::None, 0},
    {"MinutosPorTrabajar", "MinutosPorTrabajar", EditItem::None, 0},
    {"ControlDeRetardos", "ControlDeRetardos", EditItem::None, 0},
    {"NumeroDeRetardos", "NumeroDeRetardos", EditItem::None, 0},
    {"TiempoExtraAntes", "TiempoExtraAntes", EditItem::None, 0},
    {"TiempoExtraDespues", "TiempoExtraDespues", EditItem::None, 0},
    {"Foto", "Foto", EditItem::None, 0},
};

QList<grid::GridColumn> columnas()
{
    QList<grid::GridColumn> cols;
    for (const Columna& c : kColumnas) {
        grid::GridColumn g(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.item);
        g.width = c.ancho;
        g.visible = c.ancho > 0;
        cols << g;
    }
    return cols;
}

// 00:00 plus a number of minutes.
QVariant horaDeMinutos(const QVariant& minutos)
{
    if (minutos.isNull())
        return {};
    return QTime(0, 0).addSecs(qint64(minutos.toInt()) * 60);
}

QString nombreOrdenado(OrdenAsistencia orden, const QString& n, const QString& p, const QString& m)
{
    switch (orden) {
    case OrdenAsistencia::Clave:
        return (n.trimmed() + QLatin1Char(' ') + p.trimmed() + QLatin1Char(' ') + m.trimmed()).trimmed();
    case OrdenAsistencia::Nombre: return (n + QLatin1Char(' ') + p + QLatin1Char(' ') + m).trimmed();
    case OrdenAsistencia::Apellido: return (p + QLatin1Char(' ') + m + QLatin1Char(' ') + n).trimmed();
    }
    return {};
}

// The order of the rows: [department], employee key or name, date, the
// planned turn's entry, the registered entry (a missing value first).
struct OrdenFila {
    int departamento = 0;
    QString nombre;
    int empleado = 0;
    qint64 fecha = 0;
    qint64 planEntrada = -1, registroEntrada = -1;
};

bool leeAsistencia(const OpcionesAsistencia& op, const CargaReporte& c, std::vector<QVariantList>& filas,
                   QString* error)
{
    db::Session& s = c.session;
    const QDate ini = c.filtro.FechaINI, fin = c.filtro.FechaFIN;
    const core::Condiciones& w = c.condiciones;
    Catalogos cat;
    if (!leeCatalogos(s, ini, fin, w, cat, error))
        return false;

    // One photo per employee, shared by all his rows.
    QHash<int, QVariant> fotos;
    if (op.incluirFoto) {
        QSqlQuery q;
        if (!s.select(q, QString::fromLatin1(kFotos) + w.where(), w.values(), error))
            return false;
        while (q.next()) {
            const int activa = q.value(1).toInt();
            fotos.insert(q.value(0).toInt(), q.value(activa == 2 ? 3 : activa == 3 ? 4 : 2));
        }
    }

    QSqlQuery q;
    const QString sql = QString::fromLatin1(kSelect).arg(op.bBrontal ? QString() : QStringLiteral("A.NumAsistencia IS NULL AND "))
        + w.where();
    if (!s.select(q, sql, QVariantList{ini, fin} + w.values(), error))
        return false;

    const QSqlRecord r = q.record();
    auto c_ = [&r](const char* nombre) { return r.indexOf(QLatin1String(nombre)); };
    const int cFecha = c_("Fecha"), cClave = c_("ClaveEmpleado"), cRef = c_("Referencia"), cN = c_("ENombre"),
              cP = c_("EPaterno"), cM = c_("EMaterno"), cPlan = c_("ClavePlan"), cContrato = c_("FechaDeContratacion"),
              cNum = c_("NumAsistencia"), cATipo = c_("ATipo"), cAHor = c_("AClaveHorario"),
              cPDHor = c_("PDClaveHorario"), cAPlan = c_("AClavePlan"), cPDPlan = c_("PDClavePlan"),
              cRE = c_("RegistroEntrada"), cRS = c_("RegistroSalida"), cREC = c_("RegistroEntradaComida"),
              cRSC = c_("RegistroSalidaComida"), cSE = c_("StatusEntrada"), cSS = c_("StatusSalida"),
              cSEC = c_("StatusEntradaComida"), cSSC = c_("StatusSalidaComida"), cMT = c_("MinutosTrabajados"),
              cMC = c_("AMinutosDeComida"), cTE = c_("TiempoExtra"), cTEA = c_("TiempoExtraAutorizado"),
              cRet = c_("Retardo"), cTol = c_("Tolerancia"), cMod = c_("Modificado"),
              cAMPT = c_("AMinutosPorTrabajar"), cAE = c_("AEntrada"), cAS = c_("ASalida"),
              cAEC = c_("AEntradaComida"), cASC = c_("ASalidaComida"), cDep = c_("ClaveDepartamento"),
              cPue = c_("ClavePuesto"), cCC = c_("ClaveCentroDeCosto"), cSuc = c_("ClaveSucursal"),
              cCR = c_("ControlDeRetardos"), cNR = c_("NumeroDeRetardos"), cDesc = c_("EDescontarComida"),
              cTEAn = c_("TiempoExtraAntes"), cTEDe = c_("TiempoExtraDespues");

    const QStringList& campos = camposAsistencia();
    QHash<QString, int> at;
    for (int i = 0; i < campos.size(); ++i)
        at.insert(campos[i], i);
    auto k = [&at](const char* campo) { return at.value(QLatin1String(campo)); };
    const int n = campos.size();
    const QString S = QStringLiteral("S"), N = QStringLiteral("N"), si = QStringLiteral("Si"), no = QStringLiteral("No"),
                  modificado = QStringLiteral(" (Modificado)");
    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    std::vector<OrdenFila> orden;

    while (q.next()) {
        QVariantList fila(n);
        auto pon = [&](const char* campo, const QVariant& v) { fila[k(campo)] = v; };
        const bool conAsistencia = !q.value(cNum).isNull();
        const QString se = conAsistencia ? q.value(cSE).toString().trimmed() : N;
        const QString ss = conAsistencia ? q.value(cSS).toString().trimmed() : N;
        const QString sec = conAsistencia ? q.value(cSEC).toString().trimmed() : N;
        const QString ssc = conAsistencia ? q.value(cSSC).toString().trimmed() : N;
        const QDate fecha = q.value(cFecha).toDate();
        const bool festivo = cat.festivos.contains(fecha);
        const HorarioControl* h = busca(cat.horarios, q.value(cAHor));
        const HorarioControl* hp = busca(cat.horarios, q.value(cPDHor));
        auto deH = [](const HorarioControl* x, QVariant HorarioControl::*m) { return x ? x->*m : QVariant(); };
        const int tipoDia = entero(q.value(cATipo), entero(deH(h, &HorarioControl::tipo), entero(deH(hp, &HorarioControl::tipo), -1)));
        const int claveEmpleado = q.value(cClave).toInt();

        std::array<const RanuraControl*, 3> enRanura{};
        std::array<const IncidenciaControl*, 3> incidencia{};
        const QChar letras[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')};
        for (size_t i = 0; i < 3; ++i) {
            const auto it = cat.ranuras.constFind({claveEmpleado, fecha.toJulianDay(), letras[i]});
            enRanura[i] = it == cat.ranuras.cend() ? nullptr : &it.value();
            incidencia[i] = enRanura[i] ? busca(cat.incidencias, enRanura[i]->clave) : nullptr;
        }
        auto tipo = [&](size_t i) { return entero(incidencia[i] ? incidencia[i]->tipo : QVariant(), -1); };

        engine::DiaStatusEntrada d;
        d.Fecha = fecha;
        d.Hoy = c.hoy;
        d.FechaContratacion = q.value(cContrato).toDate();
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
        d.Registros = entero(deH(h, &HorarioControl::registros), entero(deH(hp, &HorarioControl::registros), -1));
        d.Festivo = festivo;
        if (conAsistencia) {
            d.Retardo = q.value(cRet).toInt();
            d.Tolerancia = q.value(cTol).toInt();
        }

        const QString nombre =
            nombreOrdenado(op.orden, q.value(cN).toString(), q.value(cP).toString(), q.value(cM).toString());
        pon("Fecha", fecha);
        pon("Referencia", q.value(cRef).toString().trimmed());
        pon("ClaveEmpleado", claveEmpleado);
        pon("Nombre", nombre);
        pon("Status", engine::StatusDia(d, engine::VarianteStatus::Reporte).isEmpty()
                          ? QVariant()
                          : QVariant(engine::StatusDia(d, engine::VarianteStatus::Reporte)));
        pon("TipoDia", tipoDia);
        pon("Tipo", engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia));
        pon("Dia", es.dayName(fecha.dayOfWeek()));
        pon("NumAsistencia", conAsistencia ? q.value(cNum).toInt() : 0);
        if (conAsistencia) {
            if (se == S)
                pon("RegistroEntrada", q.value(cRE));
            if (ss == S)
                pon("RegistroSalida", q.value(cRS));
            if (sec == S)
                pon("RegistroEntradaComida", q.value(cREC));
            if (ssc == S)
                pon("RegistroSalidaComida", q.value(cRSC));
        }
        for (size_t i = 0; i < 3; ++i) {
            const QString l(letras[i]);
            fila[at.value(l.at(0) == QLatin1Char('A') ? QStringLiteral("IATipo")
                          : l.at(0) == QLatin1Char('B') ? QStringLiteral("IBTipo") : QStringLiteral("ICTipo"))] = tipo(i);
            const QVariant clave = enRanura[i] ? enRanura[i]->clave : QVariant();
            fila[at.value(QStringLiteral("ClaveIncidencia") + l)] = i == 0 ? QVariant(entero(clave, 0)) : clave;
            fila[at.value(QStringLiteral("DescripcionIncidenciaCorta") + l)] = incidencia[i] ? incidencia[i]->corta : QVariant();
            fila[at.value(QStringLiteral("DescripcionIncidencia") + l)] = incidencia[i] ? incidencia[i]->descripcion : QVariant();
            fila[at.value(QStringLiteral("Observaciones") + l)] = enRanura[i] ? enRanura[i]->observaciones : QVariant();
        }
        const int descontar = q.value(cDesc).toInt();
        if (conAsistencia && !q.value(cMT).isNull()) {
            const int trabajados = q.value(cMT).toInt() - (descontar == 1 ? q.value(cMC).toInt() : 0);
            pon("MinutosTrabajados", trabajados);
            pon("HorasTrabajadas", horasTrabajadas(trabajados));
        }
        if (conAsistencia) {
            const bool comidas = sec == S && ssc == S;
            pon("MinutosDeComida",
                horaDeMinutos(comidas ? int(engine::MinutosEntre(q.value(cREC).toDateTime(), q.value(cRSC).toDateTime())) : 0));
            pon("TiempoExtra", horaDeMinutos(q.value(cTE)));
            pon("TiempoExtraAutorizado", horaDeMinutos(q.value(cTEA)));
            pon("Retardo", horaDeMinutos(q.value(cRet)));
            pon("Tolerancia", horaDeMinutos(q.value(cTol)));
        }
        pon("TiempoEA", entero(q.value(cTEA), 0));
        pon("MinutosRetardo", entero(q.value(cRet), 0));
        pon("EntradaTolerancia", entero(q.value(cTol), 0));
        pon("StatusEntrada", se);
        pon("StatusSalida", ss);
        pon("StatusEntradaComida", sec);
        pon("StatusSalidaComida", ssc);
        pon("Modificado", entero(q.value(cMod), 0));
        pon("MinutosPorTrabajarModificado", entero(q.value(cAMPT), 0));
        pon("ClaveHorario", entero(q.value(cAHor), entero(q.value(cPDHor), 0)));
        QString descripcion = primero({deH(h, &HorarioControl::descripcion), deH(hp, &HorarioControl::descripcion),
                                       QString()}).toString();
        const QVariant tipoPlan = deH(hp, &HorarioControl::tipo);
        if (conAsistencia && ((!q.value(cATipo).isNull() && !tipoPlan.isNull() && q.value(cATipo).toInt() != tipoPlan.toInt())
                              || entero(q.value(cMod), 0) == 1))
            descripcion += modificado;
        pon("DescripcionHorario", descripcion);
        // Times: the row's own for a day row; the planned schedule's otherwise.
        const HorarioControl* plan = conAsistencia ? h : hp;
        if (conAsistencia) {
            pon("Entrada", horaOVacio(q.value(cAE)));
            pon("Salida", horaOVacio(q.value(cAS)));
            pon("EntradaComida", horaOVacio(q.value(cAEC)));
            pon("SalidaComida", horaOVacio(q.value(cASC)));
            pon("MinutosPorTrabajar", q.value(cAMPT));
        } else {
            pon("Entrada", horaOVacio(deH(hp, &HorarioControl::entrada)));
            pon("Salida", horaOVacio(deH(hp, &HorarioControl::salida)));
            pon("EntradaComida", horaOVacio(deH(hp, &HorarioControl::entradaComida)));
            pon("SalidaComida", horaOVacio(deH(hp, &HorarioControl::salidaComida)));
            pon("MinutosPorTrabajar", deH(hp, &HorarioControl::minutosPorTrabajar));
        }
        pon("PlanEntrada", horaOVacio(deH(plan, &HorarioControl::entrada)));
        pon("PlanSalida", horaOVacio(deH(plan, &HorarioControl::salida)));
        pon("PlanEntradaComida", horaOVacio(deH(plan, &HorarioControl::entradaComida)));
        pon("PlanSalidaComida", horaOVacio(deH(plan, &HorarioControl::salidaComida)));
        pon("MinutosPorTrabajarPlan", deH(hp, &HorarioControl::minutosPorTrabajar));
        pon("ClavePlan", q.value(cPlan));
        pon("DescripcionPlan", descripcionDe(cat.planes, q.value(cPlan)));
        pon("ClaveDepartamento", q.value(cDep));
        pon("DescripcionDepartamento", descripcionDe(cat.departamentos, q.value(cDep)));
        pon("ClavePuesto", q.value(cPue));
        pon("DescripcionPuesto", descripcionDe(cat.puestos, q.value(cPue)));
        pon("ClaveSucursal", q.value(cSuc));
        pon("DescripcionSucursal", descripcionDe(cat.sucursales, q.value(cSuc)));
        pon("ClaveCentroDeCosto", q.value(cCC));
        pon("DescripcionCentroDeCosto", descripcionDe(cat.centros, q.value(cCC)));
        pon("ControlDeRetardos", q.value(cCR));
        pon("NumeroDeRetardos", q.value(cNR));
        pon("DescontarComida", descontar == 0 ? no : si);
        pon("TiempoExtraAntes", q.value(cTEAn));
        pon("TiempoExtraDespues", q.value(cTEDe));
        if (op.incluirFoto)
            pon("Foto", fotos.value(claveEmpleado));

        OrdenFila o;
        o.departamento = op.porDepartamento ? q.value(cDep).toInt() : 0;
        if (op.orden != OrdenAsistencia::Clave)
            o.nombre = nombre;
        o.empleado = op.orden == OrdenAsistencia::Clave ? claveEmpleado : 0;
        o.fecha = fecha.toJulianDay();
        o.planEntrada = claveOrden(deH(hp, &HorarioControl::entrada));
        o.registroEntrada = claveOrden(conAsistencia ? q.value(cRE) : QVariant());
        orden.push_back(std::move(o));
        filas.push_back(std::move(fila));
    }

    std::vector<size_t> pos(filas.size());
    for (size_t i = 0; i < pos.size(); ++i)
        pos[i] = i;
    std::stable_sort(pos.begin(), pos.end(), [&orden](size_t a, size_t b) {
        const OrdenFila &x = orden[a], &y = orden[b];
        return std::tie(x.departamento, x.nombre, x.empleado, x.fecha, x.planEntrada, x.registroEntrada)
            < std::tie(y.departamento, y.nombre, y.empleado, y.fecha, y.planEntrada, y.registroEntrada);
    });
    std::vector<QVariantList> ordenadas;
    ordenadas.reserve(pos.size());
    for (size_t i : pos)
        ordenadas.push_back(std::move(filas[i]));
    filas = std::move(ordenadas);
    return true;
}

} // namespace

QString horasTrabajadas(int minutos)
{
    const int m = std::max(0, minutos);
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

const QStringList& camposAsistencia()
{
    static const QStringList campos = [] {
        QStringList l;
        for (const Columna& c : kColumnas)
            l << QString::fromLatin1(c.campo);
        return l;
    }();
    return campos;
}

QString avisoFoto()
{
    return QStringLiteral("Incluir la foto del empleado en este reporte\n\rpodrá afectar el rendimiento del sistema y "
                          "agotar la memoria.\n\r\n\rSi requiere emitir el reporte con foto, eliga periodos cortos,\n\r"
                          "filtre por departamento o por rango de empleados");
}

MiembroReporte reporteAsistencia(std::shared_ptr<OpcionesAsistencia> opciones)
{
    iniciaPlantillasReportes();
    MiembroReporte m;
    m.grid.windowClass = QStringLiteral("TfraReporteAsistencia");
    m.grid.caption = QStringLiteral("Reporte de Asistencia");
    m.grid.area = QStringLiteral("Reporte de Asistencia");
    m.grid.exportTitle = QStringLiteral("Tarvex Reporte de Asistencia");
    m.grid.headerHeight = 38;
    m.grid.columns = columnas();
    m.opcion = QStringLiteral("ReporteAsistencia");
    m.lee = [opciones](const CargaReporte& c, std::vector<QVariantList>& filas, QString* error) {
        return leeAsistencia(*opciones, c, filas, error);
    };
    m.plantillas = {{kPlantillaNormal, QStringLiteral(":/reports/asistencia_normal.fr3"), QStringLiteral("Normal")},
                    {kPlantillaTarjetaConFoto, QStringLiteral(":/reports/asistencia_tarjeta_foto.fr3"),
                     QStringLiteral("Tarjetas de asistencia con foto")},
                    {kPlantillaTarjetaSinFoto, QStringLiteral(":/reports/asistencia_tarjeta.fr3"),
                     QStringLiteral("Tarjetas de asistencia sin foto")}};
    m.variables = [](report::ReportData& d, const FiltroReporte& f) {
        d.setVariable(QStringLiteral("FechaINI"), f.FechaINI);
        d.setVariable(QStringLiteral("FechaFIN"), f.FechaFIN);
    };
    return m;
}

} // namespace tarvex::reports
