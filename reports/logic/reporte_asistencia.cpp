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
#include <unordered_map>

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
    "LEFT JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = %1 AND PD.Fecha = F.Fecha";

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
    {"Status", "Status", EditItem::LabelLeft, 175},
    {"ClaveEmpleado", "Clave Empleado", EditItem::Label, 95},
    {"Nombre", "Nombre", EditItem::LabelLeft, 250},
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
        // Wide enough for the caption on one line.
        g.width = c.ancho > 0 ? std::max(c.ancho, 14 + 7 * int(g.caption.size())) : 0;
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
    // A day row needs no planned turn: its plan key is null then, which
    // spares the engine the lookup (a condition beside it would not).
    const QString sql = QString::fromLatin1(kSelect).arg(op.bBrontal ? QStringLiteral("E.ClavePlan")
                                                                     : QStringLiteral("IIF(A.NumAsistencia IS NULL, E.ClavePlan, NULL)"))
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

    // Field positions by the address of their literal: looked up once per load.
    std::unordered_map<const char*, int> posiciones;
    auto posicion = [&](const char* campo) {
        const auto it = posiciones.find(campo);
        if (it != posiciones.end())
            return it->second;
        const int i = k(campo);
        posiciones.emplace(campo, i);
        return i;
    };
    struct CamposRanura {
        int tipo, clave, corta, descripcion, obs;
    };
    std::array<CamposRanura, 3> camposRanura{};
    for (int i = 0; i < 3; ++i) {
        const QString l(QChar(u'A' + i));
        camposRanura[size_t(i)] = {at.value(QStringLiteral("I") + l + QStringLiteral("Tipo")),
                                   at.value(QStringLiteral("ClaveIncidencia") + l),
                                   at.value(QStringLiteral("DescripcionIncidenciaCorta") + l),
                                   at.value(QStringLiteral("DescripcionIncidencia") + l),
                                   at.value(QStringLiteral("Observaciones") + l)};
    }
    std::array<QString, 8> dias;
    for (int d = 1; d <= 7; ++d)
        dias[size_t(d)] = es.dayName(d);

    // Each column of a row read once.
    const int columnasConsulta = r.count();
    QVariantList v(columnasConsulta);
    auto V = [&v](int c) -> const QVariant& { return v[c]; };
    while (q.next()) {
        for (int i = 0; i < columnasConsulta; ++i)
            v[i] = q.value(i);
        QVariantList fila(n);
        auto pon = [&](const char* campo, const QVariant& v) { fila[posicion(campo)] = v; };
        const bool conAsistencia = !V(cNum).isNull();
        const QString se = conAsistencia ? V(cSE).toString().trimmed() : N;
        const QString ss = conAsistencia ? V(cSS).toString().trimmed() : N;
        const QString sec = conAsistencia ? V(cSEC).toString().trimmed() : N;
        const QString ssc = conAsistencia ? V(cSSC).toString().trimmed() : N;
        const QDate fecha = V(cFecha).toDate();
        const bool festivo = cat.festivos.contains(fecha);
        const HorarioControl* h = busca(cat.horarios, V(cAHor));
        const HorarioControl* hp = busca(cat.horarios, V(cPDHor));
        auto deH = [](const HorarioControl* x, QVariant HorarioControl::*m) { return x ? x->*m : QVariant(); };
        const int tipoDia = entero(V(cATipo), entero(deH(h, &HorarioControl::tipo), entero(deH(hp, &HorarioControl::tipo), -1)));
        const int claveEmpleado = V(cClave).toInt();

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
        d.FechaContratacion = V(cContrato).toDate();
        d.ClaveIncidenciaA = enRanura[0] ? entero(enRanura[0]->clave, 0) : 0;
        d.TipoA = tipo(0);
        d.TipoB = tipo(1);
        d.TipoC = tipo(2);
        d.ClavePlanAsistencia = entero(V(cAPlan), 0);
        d.ClavePlanDetalle = entero(V(cPDPlan), 0);
        d.ClavePlanEmpleado = entero(V(cPlan), 0);
        d.Entrada = se == S;
        d.Salida = ss == S;
        d.TipoDia = tipoDia;
        d.Registros = entero(deH(h, &HorarioControl::registros), entero(deH(hp, &HorarioControl::registros), -1));
        d.Festivo = festivo;
        if (conAsistencia) {
            d.Retardo = V(cRet).toInt();
            d.Tolerancia = V(cTol).toInt();
        }

        const QString nombre =
            nombreOrdenado(op.orden, V(cN).toString(), V(cP).toString(), V(cM).toString());
        pon("Fecha", fecha);
        pon("Referencia", V(cRef).toString().trimmed());
        pon("ClaveEmpleado", claveEmpleado);
        pon("Nombre", nombre);
        const QString status = engine::StatusDia(d, engine::VarianteStatus::Reporte);
        pon("Status", status.isEmpty() ? QVariant() : QVariant(status));
        pon("TipoDia", tipoDia);
        pon("Tipo", engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia));
        pon("Dia", dias[size_t(fecha.dayOfWeek())]);
        pon("NumAsistencia", conAsistencia ? V(cNum).toInt() : 0);
        if (conAsistencia) {
            if (se == S)
                pon("RegistroEntrada", V(cRE));
            if (ss == S)
                pon("RegistroSalida", V(cRS));
            if (sec == S)
                pon("RegistroEntradaComida", V(cREC));
            if (ssc == S)
                pon("RegistroSalidaComida", V(cRSC));
        }
        for (size_t i = 0; i < 3; ++i) {
            const CamposRanura& x = camposRanura[i];
            fila[x.tipo] = tipo(i);
            const QVariant clave = enRanura[i] ? enRanura[i]->clave : QVariant();
            fila[x.clave] = i == 0 ? QVariant(entero(clave, 0)) : clave;
            fila[x.corta] = incidencia[i] ? incidencia[i]->corta : QVariant();
            fila[x.descripcion] = incidencia[i] ? incidencia[i]->descripcion : QVariant();
            fila[x.obs] = enRanura[i] ? enRanura[i]->observaciones : QVariant();
        }
        const int descontar = V(cDesc).toInt();
        if (conAsistencia && !V(cMT).isNull()) {
            const int trabajados = V(cMT).toInt() - (descontar == 1 ? V(cMC).toInt() : 0);
            pon("MinutosTrabajados", trabajados);
            pon("HorasTrabajadas", horasTrabajadas(trabajados));
        }
        if (conAsistencia) {
            const bool comidas = sec == S && ssc == S;
            pon("MinutosDeComida",
                horaDeMinutos(comidas ? int(engine::MinutosEntre(V(cREC).toDateTime(), V(cRSC).toDateTime())) : 0));
            pon("TiempoExtra", horaDeMinutos(V(cTE)));
            pon("TiempoExtraAutorizado", horaDeMinutos(V(cTEA)));
            pon("Retardo", horaDeMinutos(V(cRet)));
            pon("Tolerancia", horaDeMinutos(V(cTol)));
        }
        pon("TiempoEA", entero(V(cTEA), 0));
        pon("MinutosRetardo", entero(V(cRet), 0));
        pon("EntradaTolerancia", entero(V(cTol), 0));
        pon("StatusEntrada", se);
        pon("StatusSalida", ss);
        pon("StatusEntradaComida", sec);
        pon("StatusSalidaComida", ssc);
        pon("Modificado", entero(V(cMod), 0));
        pon("MinutosPorTrabajarModificado", entero(V(cAMPT), 0));
        pon("ClaveHorario", entero(V(cAHor), entero(V(cPDHor), 0)));
        QString descripcion = primero({deH(h, &HorarioControl::descripcion), deH(hp, &HorarioControl::descripcion),
                                       QString()}).toString();
        const QVariant tipoPlan = deH(hp, &HorarioControl::tipo);
        if (conAsistencia && ((!V(cATipo).isNull() && !tipoPlan.isNull() && V(cATipo).toInt() != tipoPlan.toInt())
                              || entero(V(cMod), 0) == 1))
            descripcion += modificado;
        pon("DescripcionHorario", descripcion);
        // Times: the row's own for a day row; the planned schedule's otherwise.
        const HorarioControl* plan = conAsistencia ? h : hp;
        if (conAsistencia) {
            pon("Entrada", horaOVacio(V(cAE)));
            pon("Salida", horaOVacio(V(cAS)));
            pon("EntradaComida", horaOVacio(V(cAEC)));
            pon("SalidaComida", horaOVacio(V(cASC)));
            pon("MinutosPorTrabajar", V(cAMPT));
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
        pon("ClavePlan", V(cPlan));
        pon("DescripcionPlan", descripcionDe(cat.planes, V(cPlan)));
        pon("ClaveDepartamento", V(cDep));
        pon("DescripcionDepartamento", descripcionDe(cat.departamentos, V(cDep)));
        pon("ClavePuesto", V(cPue));
        pon("DescripcionPuesto", descripcionDe(cat.puestos, V(cPue)));
        pon("ClaveSucursal", V(cSuc));
        pon("DescripcionSucursal", descripcionDe(cat.sucursales, V(cSuc)));
        pon("ClaveCentroDeCosto", V(cCC));
        pon("DescripcionCentroDeCosto", descripcionDe(cat.centros, V(cCC)));
        pon("ControlDeRetardos", V(cCR));
        pon("NumeroDeRetardos", V(cNR));
        pon("DescontarComida", descontar == 0 ? no : si);
        pon("TiempoExtraAntes", V(cTEAn));
        pon("TiempoExtraDespues", V(cTEDe));
        if (op.incluirFoto)
            pon("Foto", fotos.value(claveEmpleado));

        OrdenFila o;
        o.departamento = op.porDepartamento ? V(cDep).toInt() : 0;
        if (op.orden != OrdenAsistencia::Clave)
            o.nombre = nombre;
        o.empleado = op.orden == OrdenAsistencia::Clave ? claveEmpleado : 0;
        o.fecha = fecha.toJulianDay();
        o.planEntrada = claveOrden(deH(hp, &HorarioControl::entrada));
        o.registroEntrada = claveOrden(conAsistencia ? V(cRE) : QVariant());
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
    QString h = QString::number(m / 60);
    if (h.size() < 2)
        h.prepend(QLatin1Char('0'));
    const int mm = m % 60;
    return h + QLatin1Char(':') + QLatin1Char(char('0' + mm / 10)) + QLatin1Char(char('0' + mm % 10));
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
