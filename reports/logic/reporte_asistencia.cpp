/*
 * Builds the attendance report: the listed employees crossed with the dates of a period, with a
 * row for each attendance record or planned turn found on a date. reporteAsistencia() hands the
 * frame a loader that runs leeAsistencia() at each load. Employees are read before the attendance
 * rows, which are attached to them by position; the two are then joined, classified and sorted in
 * memory. kColumnas is the shared key: it gives the grid its columns and each value its place in a
 * row. A false result means a failed read or a load that was stopped.
 */
#include "reports/logic/reporte_asistencia.h"

#include "attendance/engine/daystatus.h"
#include "attendance/engine/timecalc.h"
#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/clasifica_dia.h"
#include "attendance/logic/dias_periodo.h"
#include "core/logic/restriction.h"
#include "platform/report/data.h"
#include "shared/db/session.h"
#include "shared/tools.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <unordered_map>

static void iniciaPlantillasReportes()
{
    // Expanded outside the namespace because the macro declares a global function;
    // reporteAsistencia() calls it before it names the template paths.
    Q_INIT_RESOURCE(plantillas_reportes);
}

namespace tarvex::reports {

namespace {

using namespace attendance::dias;
using grid::EditItem;

// Employees x dates of the range (DiasPeriodo): each pair with its
// attendance rows and, for a date without any (or on every date for the
// Brontal export), with the planned turns of the employee's plan. The
// employees and the period's attendance rows are read once each; holidays,
// schedules, incident slots, descriptions and photos once beside them.
const char* kEmpleados =
    "SELECT E.ClaveEmpleado, E.Referencia, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.ClavePlan, "
    "E.FechaDeContratacion, E.ClaveDepartamento, E.ClavePuesto, E.ClaveCentroDeCosto, E.ClaveSucursal, "
    "E.ControlDeRetardos, E.NumeroDeRetardos, E.DescontarComida, E.TiempoExtraAntes, E.TiempoExtraDespues "
    "FROM Empleados E";

// The schedule's marks of a day row come as times of day: only the time is
// shown, and a timestamp is made a local date-time per value.
const char* kDias =
    "SELECT A.ClaveEmpleado, A.Fecha, %1, %2, "
    "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
    "A.Modificado, A.MinutosPorTrabajar "
    "FROM Empleados E JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha BETWEEN ? AND ?";

// The rows of the period, the planned meal shown only for a turn with a meal.
QString sqlDias()
{
    // Both parts are replaced in a single call, so a percent sign inside the first text is not
    // taken for the second placeholder. The columns come from the same module as the
    // ColumnasFilaDia and ColumnasDetalleDia readers, which look them up by name.
    return QString::fromLatin1(kDias).arg(QLatin1String(kColumnasFilaDia), columnasDetalleDia());
}

// The photo of each listed employee, read once per employee.
const char* kFotos =
    "SELECT UT.ID, UT.FotoActiva, UT.Foto1, UT.Foto2, UT.Foto3 FROM UsuariosTerminal UT "
    "JOIN Empleados E ON E.ClaveEmpleado = UT.ID";

struct Columna {
    // `campo` is read as Latin-1 and must be plain ASCII to match the lookups in leeAsistencia();
    // `titulo` is read as UTF-8 because captions have accents.
    const char* campo;
    const char* titulo;
    EditItem item;
    int ancho;   // 0: hidden
};

// The order of this table is the order of the grid's columns and of the values in each row. A name
// may stand here only once, since leeAsistencia() maps each name to a single position. To add a
// field, add its line here, look up its position there and fill it in agrega(); a field that is
// not filled stays null.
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
    {"DiaConcluido", "DiaConcluido", EditItem::None, 0},   // engine::DiaConcluido: absences count only then
};

QList<grid::GridColumn> columnas()
{
    QList<grid::GridColumn> cols;
    for (const Columna& c : kColumnas) {
        // `ancho` is a minimum for a visible column, and a caption needs 14 pixels plus 7 per
        // character. "Clave Incidencia A" has 18 characters, so it gets 14 + 126 = 140 although 70
        // is set, while "Nombre" needs 56 and keeps 250. A hidden column stays at 0 whatever its
        // caption.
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
    // Null stays null, so an unknown amount shows as an empty cell and not as 00:00.
    if (minutos.isNull())
        return {};
    // 90 minutes give 01:30. The result is a time of day and wraps at midnight, so it can stand
    // only for amounts below 1440 minutes.
    return QTime(0, 0).addSecs(qint64(minutos.toInt()) * 60);
}

QString nombreOrdenado(OrdenAsistencia orden, const QString& n, const QString& p, const QString& m)
{
    // By key, each part is trimmed before joining; in the other two orders only the ends are, so
    // spaces inside stay as stored. For those two orders the text is also the sort key of the row,
    // which is why Apellido puts the surnames first: changing the layout here changes the order of
    // the report.
    switch (orden) {
    case OrdenAsistencia::Clave:
        return (n.trimmed() + QLatin1Char(' ') + p.trimmed() + QLatin1Char(' ') + m.trimmed()).trimmed();
    case OrdenAsistencia::Nombre: return (n + QLatin1Char(' ') + p + QLatin1Char(' ') + m).trimmed();
    case OrdenAsistencia::Apellido: return (p + QLatin1Char(' ') + m + QLatin1Char(' ') + n).trimmed();
    }
    return {};
}

// The order of the rows: [department], [name], employee key, date, the
// planned turn's entry, the registered entry (a missing value first).
struct OrdenFila {
    // A level that the chosen order does not use keeps its default in each row, so it compares
    // equal and the next level decides.
    int departamento = 0;
    QString nombre;
    int empleado = 0;
    qint64 fecha = 0;
    qint64 planEntrada = -1, registroEntrada = -1;
};

// One listed employee, with what each of his rows takes from him.
struct EmpleadoReporte : EmpleadoDia {
    // Held once per employee and copied into each of his rows, so that names and descriptions are
    // not looked up again for each date.
    QString nombre, referencia;
    QVariant descripcionPlan, controlRetardos, numeroRetardos, extraAntes, extraDespues;
    int descontar = 0;
    // Index 0 to 3 means the same in these two arrays, in the table of names and in the field
    // positions of leeAsistencia(). A change of order has to be made in all of them; index 0 is
    // also what the order by department reads.
    std::array<QVariant, 4> organizacion, nombresOrganizacion;   // department, position, branch, cost centre
};

// One attendance row of the period.
struct DiaReporte : FilaDia, DetalleDia {
    // The four marks as stored, then the modified flag and the minutes to work. A mark is shown
    // only when its status says that it was registered, so these values are not to be copied to a
    // row unchecked.
    QVariant RE, RS, REC, RSC, mod, MPT;
};

// The progress told: the day rows read (up to the employee-days expected),
// then the employee-days made into rows.
bool leeAsistencia(const OpcionesAsistencia& op, const CargaReporte& c, grid::GridRows& filas, QString* error)
{
    db::Session& s = c.session;
    const QDate ini = c.filtro.FechaINI, fin = c.filtro.FechaFIN;
    // The same restriction goes into each read below, so photos, employees and attendance rows
    // cover the same set of employees.
    const core::Condiciones& w = c.condiciones;
    Catalogos cat;
    if (!leeCatalogos(s, ini, fin, w, cat, error))
        return false;

    // One photo per employee, shared by all his rows.
    QHash<int, QVariant> fotos;
    // Photos are by far the heaviest data here, so they are read only when the option asks for
    // them.
    if (op.incluirFoto
        && !db::leePorNombre(s, QString::fromLatin1(kFotos) + w.where(), w.values(), error,
                             [&](const db::Columnas& col) {
                                 // The outer function runs with the columns of the result and
                                 // finds their positions; the function it returns then reads a row
                                 // by number. The other reads below follow the same pattern.
                                 return [&, id = col("ID"), activa = col("FotoActiva"), foto1 = col("Foto1"),
                                         foto2 = col("Foto2"), foto3 = col("Foto3")](const QSqlQuery& q) {
                                     const int a = q.value(activa).toInt();
                                     // FotoActiva 2 selects the second photo and 3 the third; any
                                     // other value, null included, selects the first. A repeated
                                     // ID would replace the earlier photo.
                                     fotos.insert(q.value(id).toInt(), q.value(a == 2 ? foto2 : a == 3 ? foto3 : foto1));
                                 };
                             }))
        return false;

    // In the order of EmpleadoReporte::organizacion, so that one index pairs a key with the table
    // that names it.
    const std::array<const QHash<int, QVariant>*, 4> tablasNombres = {&cat.departamentos, &cat.puestos,
                                                                       &cat.sucursales, &cat.centros};
    std::vector<EmpleadoReporte> empleados;
    QHash<int, int> posEmpleado;   // key -> position in `empleados`
    if (!db::leePorNombre(
            s, QString::fromLatin1(kEmpleados) + w.where(), w.values(), error, [&](const db::Columnas& col) {
                const std::array<int, 4> organizacion = {col("ClaveDepartamento"), col("ClavePuesto"),
                                                         col("ClaveSucursal"), col("ClaveCentroDeCosto")};
                return [&, organizacion, clave = col("ClaveEmpleado"), referencia = col("Referencia"),
                        nombre = col("Nombre"), paterno = col("ApellidoPaterno"), materno = col("ApellidoMaterno"),
                        plan = col("ClavePlan"), contratacion = col("FechaDeContratacion"),
                        controlRetardos = col("ControlDeRetardos"), numeroRetardos = col("NumeroDeRetardos"),
                        descontar = col("DescontarComida"), extraAntes = col("TiempoExtraAntes"),
                        extraDespues = col("TiempoExtraDespues")](const QSqlQuery& q) {
                    EmpleadoReporte e;
                    e.clave = q.value(clave).toInt();
                    e.referencia = q.value(referencia).toString().trimmed();
                    // The name is composed here, once, in the form that the chosen order needs
                    // both for showing and for sorting.
                    e.nombre = nombreOrdenado(op.orden, q.value(nombre).toString(), q.value(paterno).toString(),
                                              q.value(materno).toString());
                    e.plan = q.value(plan);
                    e.descripcionPlan = descripcionDe(cat.planes, e.plan);
                    e.contratacion = q.value(contratacion).toDate();
                    for (size_t i = 0; i < e.organizacion.size(); ++i) {
                        e.organizacion[i] = q.value(organizacion[i]);
                        e.nombresOrganizacion[i] = descripcionDe(*tablasNombres[i], e.organizacion[i]);
                    }
                    e.controlRetardos = q.value(controlRetardos);
                    e.numeroRetardos = q.value(numeroRetardos);
                    e.descontar = q.value(descontar).toInt();
                    e.extraAntes = q.value(extraAntes);
                    e.extraDespues = q.value(extraDespues);
                    // The size before the insertion is the position that this employee is about to
                    // take, so this line has to come before push_back. It also has to come before
                    // the move, which may leave `e` without its contents.
                    posEmpleado.insert(e.clave, int(empleados.size()));
                    empleados.push_back(std::move(e));
                };
            }))
        return false;

    DiasPeriodo periodo;
    if (!periodo.lee(s, ini, fin, w, error))
        return false;
    // `periodo` refers to an employee by his position in `empleados`, so it is prepared with the
    // final count, after the employees are read and before the first agregaFila().
    periodo.preparaFilas(empleados.size());
    // The product is made in 64 bits and then cut to half of the largest int, so that doubling it
    // for `total` cannot overflow. With 300 employees and 31 dates, 9300 is expected and `total`
    // is 18600: the first half for reading, the second for making rows.
    const qint64 esperadas64 = qint64(empleados.size()) * qint64(periodo.fechas().size());
    const int esperadas = int(std::min<qint64>(esperadas64, std::numeric_limits<int>::max() / 2));
    const int total = 2 * esperadas;
    if (!c.sigue(0, total))
        return false;
    int leidas = 0;
    std::vector<DiaReporte> dias;
    // The dates are bound first because their placeholders stand in the join, ahead of those in
    // the restriction. `cancelada` is tested as well as the result, so that a read that was
    // stopped halfway is not taken for a complete one.
    if (!db::leePorNombre(
            s, sqlDias() + w.where(), QVariantList{ini, fin} + w.values(), error, [&](const db::Columnas& col) {
                return [&, filaDia = ColumnasFilaDia(col), detalle = ColumnasDetalleDia(col),
                        empleado = col("ClaveEmpleado"), fecha = col("Fecha"), RE = col("RegistroEntrada"),
                        RS = col("RegistroSalida"), REC = col("RegistroEntradaComida"), RSC = col("RegistroSalidaComida"),
                        mod = col("Modificado"), MPT = col("MinutosPorTrabajar")](const QSqlQuery& q) {
                    // Progress is told once in 4096 rows, to keep its cost away from the single
                    // row. Rows that are skipped below count too, and the value is held at
                    // `esperadas` because dates with several rows could take it into the second
                    // half. Returning false ends the read.
                    if (++leidas % 4096 == 0 && !c.sigue(std::min(leidas, esperadas), total))
                        return false;
                    const auto e = posEmpleado.constFind(q.value(empleado).toInt());
                    // A row is left out when its employee is not in the list or `periodo` does not
                    // accept it. An accepted row must be pushed to `dias` exactly once and in this
                    // order: recorre() later gives back plain indexes into that vector, and one
                    // row too many or too few would shift all that follow.
                    if (e == posEmpleado.cend() || !periodo.agregaFila(size_t(e.value()), q.value(fecha).toDate()))
                        return true;
                    DiaReporte a;
                    // Each reader fills its own base part of `a`; the fields after them belong to
                    // this report alone.
                    filaDia.lee(q, a);
                    detalle.lee(q, a);
                    a.RE = q.value(RE);
                    a.RS = q.value(RS);
                    a.REC = q.value(REC);
                    a.RSC = q.value(RSC);
                    a.mod = q.value(mod);
                    a.MPT = q.value(MPT);
                    dias.push_back(std::move(a));
                    return true;
                };
            })
        || c.cancelada)
        return false;

    // The position of each field in a row, looked up once per load.
    const QStringList& campos = camposAsistencia();
    QHash<QString, int> at;
    for (int i = 0; i < campos.size(); ++i)
        at.insert(campos[i], i);
    // A name that is not in kColumnas gives 0, which is the position of Fecha, and no error is
    // raised. A value stored under a misspelled name would therefore overwrite the date, so check
    // the spelling against the table when adding a lookup.
    auto k = [&at](const char* campo) { return at.value(QLatin1String(campo)); };
    const int n = campos.size();
    const int fFecha = k("Fecha"), fRef = k("Referencia"), fClave = k("ClaveEmpleado"), fNombre = k("Nombre"),
              fStatus = k("Status"), fTipoDia = k("TipoDia"), fTipo = k("Tipo"), fDia = k("Dia"),
              fNum = k("NumAsistencia"), fRE = k("RegistroEntrada"), fRS = k("RegistroSalida"),
              fREC = k("RegistroEntradaComida"), fRSC = k("RegistroSalidaComida"), fMT = k("MinutosTrabajados"),
              fHT = k("HorasTrabajadas"), fMC = k("MinutosDeComida"), fTE = k("TiempoExtra"),
              fTEA = k("TiempoExtraAutorizado"), fRet = k("Retardo"), fTol = k("Tolerancia"), fTiempoEA = k("TiempoEA"),
              fMRet = k("MinutosRetardo"), fETol = k("EntradaTolerancia"), fSE = k("StatusEntrada"),
              fSS = k("StatusSalida"), fSEC = k("StatusEntradaComida"), fSSC = k("StatusSalidaComida"),
              fMod = k("Modificado"), fMPTMod = k("MinutosPorTrabajarModificado"), fHor = k("ClaveHorario"),
              fDHor = k("DescripcionHorario"), fE = k("Entrada"), fS = k("Salida"), fEC = k("EntradaComida"),
              fSC = k("SalidaComida"), fMPT = k("MinutosPorTrabajar"), fPE = k("PlanEntrada"), fPS = k("PlanSalida"),
              fPEC = k("PlanEntradaComida"), fPSC = k("PlanSalidaComida"), fMPTPlan = k("MinutosPorTrabajarPlan"),
              fPlan = k("ClavePlan"), fDPlan = k("DescripcionPlan"), fCR = k("ControlDeRetardos"),
              fNR = k("NumeroDeRetardos"), fDesc = k("DescontarComida"), fTEAn = k("TiempoExtraAntes"),
              fTEDe = k("TiempoExtraDespues"), fFoto = k("Foto"), fConcluido = k("DiaConcluido");
    const std::array<int, 4> fOrganizacion = {k("ClaveDepartamento"), k("ClavePuesto"), k("ClaveSucursal"),
                                              k("ClaveCentroDeCosto")};
    const std::array<int, 4> fNombresOrganizacion = {k("DescripcionDepartamento"), k("DescripcionPuesto"),
                                                     k("DescripcionSucursal"), k("DescripcionCentroDeCosto")};
    struct CamposRanura {
        int tipo, clave, corta, descripcion, obs;
    };
    std::array<CamposRanura, 3> camposRanura{};
    for (int i = 0; i < 3; ++i) {
        // 0, 1 and 2 become A, B and C. For 1 the fields are IBTipo, ClaveIncidenciaB,
        // DescripcionIncidenciaCortaB, DescripcionIncidenciaB and ObservacionesB.
        const QString l(QChar(u'A' + i));
        camposRanura[size_t(i)] = {at.value(QStringLiteral("I") + l + QStringLiteral("Tipo")),
                                   at.value(QStringLiteral("ClaveIncidencia") + l),
                                   at.value(QStringLiteral("DescripcionIncidenciaCorta") + l),
                                   at.value(QStringLiteral("DescripcionIncidencia") + l),
                                   at.value(QStringLiteral("Observaciones") + l)};
    }
    const QString S = QStringLiteral("S"), N = QStringLiteral("N"), si = QStringLiteral("Si"), no = QStringLiteral("No"),
                  modificado = QStringLiteral(" (Modificado)");
    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    // Eight places for seven names: Qt numbers the days from 1, Monday, to 7, Sunday, so index 0
    // stays empty and dayOfWeek() can be used as the index directly.
    std::array<QString, 8> nombresDia;
    for (int d = 1; d <= 7; ++d)
        nombresDia[size_t(d)] = es.dayName(d);
    // Runs parallel to `filas`: entry i holds the sort key of row i until the rows are permuted at
    // the end.
    std::vector<OrdenFila> orden;
    const QVariant nulo;
    QVariantList fila(n);   // each row is made here, then held by the grid's rows

    // One row: the employee's date with its attendance row `a`, or with the
    // plan turn `t`, or with both (Brontal), or with neither.
    auto agrega = [&](const EmpleadoReporte& emp, const QDate& fecha, const DiaReporte* a, const TurnoPlan* t) {
        // `fila` is reused from row to row, and many cells below are set only under a condition.
        // Without this, a date with no attendance would show the marks of the row made before it.
        fila.fill(QVariant());
        const bool conAsistencia = a != nullptr;
        const QString& se = conAsistencia ? a->statusEntrada : N;
        const QString& ss = conAsistencia ? a->statusSalida : N;
        const QString& sec = conAsistencia ? a->statusEntradaComida : N;
        const QString& ssc = conAsistencia ? a->statusSalidaComida : N;
        // The day and the time come from the load and not from the clock, so the rows of one
        // report are judged by the same moment even if making them takes long.
        const DiaClasificado dia = clasificaDia(cat, emp, fecha, a, t, c.hoy, c.ahora);
        const engine::DiaStatusEntrada& d = dia.datos;
        const bool festivo = d.Festivo;
        // `h` is the schedule of the day itself and `hp` the planned one. Either can be null,
        // which is why their members are read through deH(), which then gives a null value.
        const HorarioControl* h = dia.horario;
        const HorarioControl* hp = dia.horarioPlan;
        auto deH = [](const HorarioControl* x, QVariant HorarioControl::*m) { return x ? x->*m : QVariant(); };
        const QVariant& tipoFila = a ? a->tipo : nulo;
        const int tipoDia = d.TipoDia;
        const std::array<const RanuraControl*, 3>& enRanura = dia.ranuras;
        const std::array<const IncidenciaControl*, 3>& incidencia = dia.incidencias;
        const std::array<int, 3> tipos = {d.TipoA, d.TipoB, d.TipoC};
        fila[fConcluido] = engine::DiaConcluido(d);

        fila[fFecha] = fecha;
        fila[fRef] = emp.referencia;
        fila[fClave] = emp.clave;
        fila[fNombre] = emp.nombre;
        const QString status = engine::StatusDia(d, engine::VarianteStatus::Reporte);
        // A day without a status gets a null cell and not an empty text.
        fila[fStatus] = status.isEmpty() ? QVariant() : QVariant(status);
        fila[fTipoDia] = tipoDia;
        fila[fTipo] = engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia);
        fila[fDia] = nombresDia[size_t(fecha.dayOfWeek())];
        fila[fNum] = conAsistencia ? a->num.toInt() : 0;
        if (conAsistencia) {
            // The status decides and not the stored value: a mark whose status is not S stays
            // empty even if the record holds a time for it.
            if (se == S)
                fila[fRE] = a->RE;
            if (ss == S)
                fila[fRS] = a->RS;
            if (sec == S)
                fila[fREC] = a->REC;
            if (ssc == S)
                fila[fRSC] = a->RSC;
        }
        for (size_t i = 0; i < 3; ++i) {
            const CamposRanura& x = camposRanura[i];
            fila[x.tipo] = tipos[i];
            const QVariant clave = enRanura[i] ? enRanura[i]->clave : QVariant();
            // The key of slot A goes through entero() with 0 as the fallback, while B and C keep
            // the value as it is, null when the slot is empty. Templates that test for "no
            // incident" depend on this difference.
            fila[x.clave] = i == 0 ? QVariant(entero(clave, 0)) : clave;
            fila[x.corta] = incidencia[i] ? incidencia[i]->corta : QVariant();
            fila[x.descripcion] = incidencia[i] ? incidencia[i]->descripcion : QVariant();
            fila[x.obs] = enRanura[i] ? enRanura[i]->observaciones : QVariant();
        }
        if (conAsistencia && !a->minutosTrabajados.isNull()) {
            // The meal is taken off only for employees with `descontar` 1: 540 minutes with a
            // 60-minute meal give 480. With 30 worked and a 60-minute meal, MinutosTrabajados
            // holds -30, while the hours text is made from 0, because horasTrabajadas() does not
            // go below it. When no worked minutes are stored, both cells stay empty.
            const int trabajados = a->minutosTrabajados.toInt() - (emp.descontar == 1 ? a->minutosDeComida.toInt() : 0);
            fila[fMT] = trabajados;
            fila[fHT] = horasTrabajadas(trabajados);
        }
        if (conAsistencia) {
            const bool comidas = sec == S && ssc == S;
            // Needs both meal marks; with one missing the cell shows 00:00 and is not empty. From
            // 14:00 to 14:45 it shows 00:45. It is measured from the marks, not taken from the
            // stored meal minutes that are used for the deduction above.
            fila[fMC] = horaDeMinutos(comidas ? int(engine::MinutosEntre(a->REC.toDateTime(), a->RSC.toDateTime())) : 0);
            fila[fTE] = horaDeMinutos(a->tiempoExtra);
            fila[fTEA] = horaDeMinutos(a->tiempoExtraAutorizado);
            fila[fRet] = horaDeMinutos(a->retardo);
            fila[fTol] = horaDeMinutos(a->tolerancia);
        }
        // The same amounts as the time columns above, but as numbers for totals and templates.
        // They are set outside the condition, so a date without attendance has 0 here where its
        // time columns are empty.
        fila[fTiempoEA] = entero(a ? a->tiempoExtraAutorizado : nulo, 0);
        fila[fMRet] = entero(a ? a->retardo : nulo, 0);
        fila[fETol] = entero(a ? a->tolerancia : nulo, 0);
        fila[fSE] = se;
        fila[fSS] = ss;
        fila[fSEC] = sec;
        fila[fSSC] = ssc;
        const int mod = entero(a ? a->mod : nulo, 0);
        fila[fMod] = mod;
        fila[fMPTMod] = entero(a ? a->MPT : nulo, 0);
        // The schedule key of the attendance row comes first, then that of the planned turn, then
        // 0.
        fila[fHor] = entero(a ? a->horario : nulo, entero(t ? t->horario : nulo, 0));
        // Offered in order of preference: the day's own schedule, the planned one, and last an
        // empty text, so that there is a text to which the suffix below can be added.
        QString descripcion = primero({deH(h, &HorarioControl::descripcion), deH(hp, &HorarioControl::descripcion),
                                       QString()}).toString();
        const QVariant tipoPlan = deH(hp, &HorarioControl::tipo);
        // The suffix marks a day whose schedule type is not the planned one, or one flagged as
        // modified. The types are compared only when both are known, so an employee without a plan
        // is not marked for that reason alone. A date without attendance is not marked at all.
        if (conAsistencia && ((!tipoFila.isNull() && !tipoPlan.isNull() && tipoFila.toInt() != tipoPlan.toInt()) || mod == 1))
            descripcion += modificado;
        fila[fDHor] = descripcion;
        // Times: the row's own for a day row; the planned schedule's otherwise.
        const HorarioControl* plan = conAsistencia ? h : hp;
        if (conAsistencia) {
            fila[fE] = horaOVacio(a->entrada);
            fila[fS] = horaOVacio(a->salida);
            fila[fEC] = horaOVacio(a->entradaComida);
            fila[fSC] = horaOVacio(a->salidaComida);
            fila[fMPT] = a->MPT;
        } else {
            fila[fE] = horaOVacio(deH(hp, &HorarioControl::entrada));
            fila[fS] = horaOVacio(deH(hp, &HorarioControl::salida));
            fila[fEC] = horaOVacio(deH(hp, &HorarioControl::entradaComida));
            fila[fSC] = horaOVacio(deH(hp, &HorarioControl::salidaComida));
            fila[fMPT] = deH(hp, &HorarioControl::minutosPorTrabajar);
        }
        // These four follow `plan`, so on a day with attendance they show the day's schedule `h`;
        // the planned minutes below read `hp` in both cases.
        fila[fPE] = horaOVacio(deH(plan, &HorarioControl::entrada));
        fila[fPS] = horaOVacio(deH(plan, &HorarioControl::salida));
        fila[fPEC] = horaOVacio(deH(plan, &HorarioControl::entradaComida));
        fila[fPSC] = horaOVacio(deH(plan, &HorarioControl::salidaComida));
        fila[fMPTPlan] = deH(hp, &HorarioControl::minutosPorTrabajar);
        fila[fPlan] = emp.plan;
        fila[fDPlan] = emp.descripcionPlan;
        for (size_t i = 0; i < fOrganizacion.size(); ++i) {
            fila[fOrganizacion[i]] = emp.organizacion[i];
            fila[fNombresOrganizacion[i]] = emp.nombresOrganizacion[i];
        }
        fila[fCR] = emp.controlRetardos;
        fila[fNR] = emp.numeroRetardos;
        fila[fDesc] = emp.descontar == 0 ? no : si;
        fila[fTEAn] = emp.extraAntes;
        fila[fTEDe] = emp.extraDespues;
        // An employee without a stored photo gets a null value.
        if (op.incluirFoto)
            fila[fFoto] = fotos.value(emp.clave);

        OrdenFila o;
        // Departments are ordered by their numeric key and not by their description. Without the
        // option each row gets 0, so this level has no effect.
        o.departamento = op.porDepartamento ? emp.organizacion[0].toInt() : 0;
        // By key, the name stays empty so that the employee key alone decides. In the other orders
        // it is the text made by nombreOrdenado().
        if (op.orden != OrdenAsistencia::Clave)
            o.nombre = emp.nombre;
        // The key also breaks ties between equal names, so one employee's rows stay together.
        o.empleado = emp.clave;
        o.fecha = fecha.toJulianDay();
        // Sorted by the planned entry even on a day with attendance, so that several turns of one
        // date follow the plan; the registered entry decides only between rows with the same
        // planned one.
        o.planEntrada = claveOrden(deH(hp, &HorarioControl::entrada));
        o.registroEntrada = claveOrden(conAsistencia ? a->RE : nulo);
        // The key and the row are added together and nowhere else, which keeps index i the same in
        // both.
        orden.push_back(std::move(o));
        filas.append(fila);
    };

    // Only an estimate, to avoid regrowing: a date without attendance still takes a row, and a
    // date with several records takes more than one, so the larger of the two counts is used.
    const size_t reserva = std::max(dias.size(), empleados.size() * periodo.fechas().size());
    filas.reserve(reserva);
    orden.reserve(reserva);
    for (size_t e = 0; e < empleados.size(); ++e) {
        // The second half of the progress starts at `esperadas`. With 300 employees and 31 dates,
        // employee 100 stands at 9300 + 3100 = 12400 of 18600. It is asked once per employee,
        // which is also where a cancelled load stops.
        if (!c.sigue(esperadas + int(std::min<qint64>(qint64(e) * qint64(periodo.fechas().size()), esperadas)), total))
            return false;
        const EmpleadoReporte& emp = empleados[e];
        periodo.recorre(e, emp.plan, op.bBrontal, [&](const QDate& fecha, int dia, const TurnoPlan* t) {
            // A negative index means that the date has no attendance row. The pointer into `dias`
            // is valid because that vector no longer grows, and agrega() does not keep it after
            // the call.
            agrega(emp, fecha, dia >= 0 ? &dias[size_t(dia)] : nullptr, t);
        });
    }

    // The grid's rows hold their own values by now, so the attendance rows can go before the sort
    // asks for more memory.
    dias = {};
    // Positions are sorted in place of the rows, which are wide. Afterwards pos[i] is the old
    // index of the row that belongs in place i, and the rows are moved once.
    std::vector<size_t> pos(size_t(filas.rowCount()));
    for (size_t i = 0; i < pos.size(); ++i)
        pos[i] = i;
    // Stable, so rows that are equal in all six levels stay in the order in which recorre() gave
    // them, and two loads of the same data look the same.
    std::stable_sort(pos.begin(), pos.end(), [&orden](size_t a, size_t b) {
        const OrdenFila &x = orden[a], &y = orden[b];
        // Names are compared by character code and not by the rules of the language, so an
        // accented capital sorts after Z.
        return std::tie(x.departamento, x.nombre, x.empleado, x.fecha, x.planEntrada, x.registroEntrada)
            < std::tie(y.departamento, y.nombre, y.empleado, y.fecha, y.planEntrada, y.registroEntrada);
    });
    // From here on `orden` no longer matches the rows, as only `filas` is rearranged.
    filas.permute(pos);
    // Reports the end, and its answer is the result: a load cancelled during the sort still comes
    // back as false.
    return c.sigue(total, total);
}

} // namespace

QString horasTrabajadas(int minutos)
{
    // The limit at 0 has to come before the conversion to unsigned, where -30 would turn into an
    // enormous number. Negative minutes do occur, when the meal taken off is longer than the time
    // worked.
    return MinutosAHoras(quint64(std::max(0, minutos)));
}

const QStringList& camposAsistencia()
{
    // Built on the first call and kept for the rest of the program, so the reference may be held.
    // It follows kColumnas line by line, as columnas() does, and so a position in this list is
    // also the position of the column in the grid.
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
    // The options are shared and not copied: the loader keeps them alive as long as the member
    // exists and reads them anew at each load, so what the screen changes in them takes effect at
    // the next one. With this loader set, the member needs no statement, order or date condition
    // of its own.
    m.leeRejilla = [opciones](const CargaReporte& c, grid::GridRows& filas, QString* error) {
        return leeAsistencia(*opciones, c, filas, error);
    };
    m.plantillas = {{kPlantillaNormal, QStringLiteral(":/reports/asistencia_normal.fr3"), QStringLiteral("Normal")},
                    {kPlantillaTarjetaConFoto, QStringLiteral(":/reports/asistencia_tarjeta_foto.fr3"),
                     QStringLiteral("Tarjetas de asistencia con foto")},
                    {kPlantillaTarjetaSinFoto, QStringLiteral(":/reports/asistencia_tarjeta.fr3"),
                     QStringLiteral("Tarjetas de asistencia sin foto")}};
    // Gives the templates the period that was loaded, under the names that they use for it; the
    // rows hold single dates only.
    m.variables = [](report::ReportData& d, const FiltroReporte& f) {
        d.setVariable(QStringLiteral("FechaINI"), f.FechaINI);
        d.setVariable(QStringLiteral("FechaFIN"), f.FechaFIN);
    };
    return m;
}

} // namespace tarvex::reports
