// The NOI link: employee list, connection to NOI's database and its tables,
// and the exports' computations and files.
#include "payroll/logic/noi.h"

#include "attendance/engine/daystatus.h"
#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/clasifica_dia.h"
#include "attendance/logic/dias_periodo.h"
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/services.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "dialogs/logic/picker.h"
#include "platform/grid/gridmodel.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/save_file.h"
#include "platform/ui/seams.h"
#include "shared/cipher.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <atomic>

namespace tarvex::payroll {

namespace {

using grid::EditItem;
using gridreport::column;

const QString kCaptionError = QStringLiteral("TarvexDB");

// Gives the constructor a new name for each Noi object: tarvex-noi-1, tarvex-noi-2 and so on. Qt
// keeps connections in one process-wide registry by name, and adding a name already in use
// replaces the earlier connection, so two windows sharing a name would disturb each other.
QString nombreConexion()
{
    // Atomic, so two callers at the same moment still get different numbers; the pre-increment
    // makes the first name end in 1.
    static std::atomic<int> n{0};
    return QStringLiteral("tarvex-noi-%1").arg(++n);
}

// The employee list's statement: the codes as the list shows them.
QString sqlEmpleados()
{
    // Builds one Si/No column; the same field name fills both %1 marks, so the result keeps the
    // name of its source column. Whatever does not compare equal to 0, a NULL included, reads
    // 'Si'. TRIM drops the blank padding that a CASE over literals of different lengths can carry.
    auto siNo = [](const char* c) {
        return QStringLiteral("TRIM(CASE WHEN E.%1 = 0 THEN 'No' ELSE 'Si' END) AS %1").arg(QLatin1String(c));
    };
    // Shared by TipoNomina and PeriodoRetardos, which use the same codes. ELSE also catches NULL,
    // so an employee without a code shows 'Especial'.
    const QString nomina = QStringLiteral("TRIM(CASE E.%1 WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN "
                                          "'Mensual' WHEN 3 THEN 'Catorcenal' ELSE 'Especial' END) AS %1");
    // The joins are LEFT joins so that an employee without a department, position, cost centre,
    // branch or plan still appears, with that description null. The text ends right after the last
    // join: callers append their own WHERE and ORDER BY, and any condition has to use the alias E
    // or one of the joined aliases.
    return QStringLiteral(
               "SELECT E.ClaveEmpleado, E.RFC, E.CURP, E.SeguroSocial, E.Referencia, E.Nombre, E.ApellidoPaterno, "
               "E.ApellidoMaterno, TRIM(CASE WHEN E.Sexo = 'M' THEN 'Masculino' ELSE 'Femenino' END) AS Sexo, "
               "TRIM(CASE E.Status WHEN 0 THEN 'Alta' WHEN 1 THEN 'Baja Temporal' WHEN 2 THEN 'Baja' END) AS Status, ") +
           nomina.arg(QLatin1String("TipoNomina")) +
           QStringLiteral(", TRIM(CASE E.TipoContrato WHEN 0 THEN 'Base o Permanente' WHEN 1 THEN 'Temporal o Eventual' "
                          "WHEN 2 THEN 'Honorarios' ELSE 'Otro' END) AS TipoContrato, "
                          "TRIM(CASE E.TipoRelacion WHEN 0 THEN 'Sindicalizado' WHEN 1 THEN 'Confianza' ELSE 'Externo' "
                          "END) AS TipoRelacion, E.FechaAlta, E.FechaUltimaModificacion, E.FechaDeContratacion, "
                          "E.FechaDeNacimiento, E.FechaDeInicioDeLabores, E.FechaDeFinDeLabores, E.UserNameAlta, "
                          "E.UserNameUltimaModificacion, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, "
                          "P.DescripcionPuesto, E.ClaveCentroDeCosto, C.DescripcionCentroDeCosto, E.ClaveSucursal, "
                          "S.DescripcionSucursal, E.ClavePlan, PL.DescripcionPlan, ") +
           QStringList{siNo("TiempoExtraAntes"), siNo("TiempoExtraDespues"), siNo("TiempoExtraEnCualquierDia"),
                       siNo("TiempoExtraAutomatico"), siNo("ControlDeRetardos")}
               .join(QStringLiteral(", ")) +
           QStringLiteral(", TRIM(CASE E.RedondeoTiempoExtra WHEN 0 THEN 'Horas' WHEN 1 THEN 'Medias Horas' ELSE "
                          "'Sin redondeo' END) AS RedondeoTiempoExtra, E.NumeroDeRetardos, ") +
           nomina.arg(QLatin1String("PeriodoRetardos")) +
           QStringLiteral(", E.Salario, E.Calle, E.NumeroExterior, E.NumeroInterior, E.Colonia, E.CP, E.Localidad, "
                          "E.Municipio, E.Entidad, E.Ciudad, E.ClaveEstado, E.TelefonoCasa, E.TelefonoTrabajo, "
                          "E.TelefonoCelular, E.TelefonoOtro, E.EMail "
                          "FROM Empleados E "
                          "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                          "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                          "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
                          "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                          "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan");
}

// Reads a statement into the model; on failure one log line and the model
// keeps its rows.
bool leeEnModelo(db::Session& session, const TextLog& log, const QString& sql, const QVariantList& valores,
                 const QString& area, grid::GridModel& model)
{
    QSqlQuery q;
    QString error;
    if (!session.select(q, sql, valores, &error)) {
        log.error(area, QStringLiteral("Error al leer la tabla"), error);
        return false;
    }
    model.loadFromQuery(q);
    return true;
}

} // namespace

// ---------------------------------------------------------------- helpers

TablasNoi clasificaTablasNoi(const QStringList& nombres)
{
    // Sorts table names into four lists by prefix. The prefix tests run on an upper-case copy, so
    // "ft01" counts as "FT01", while the lists receive the name exactly as the database spelled
    // it, because a quoted identifier is case-sensitive in Firebird. A name that matches no prefix
    // is dropped.
    TablasNoi t;
    for (const QString& n : nombres) {
        const QString m = n.toUpper();
        if (m.startsWith(QLatin1String("FT")))
            t.faltas << n;
        if (m.startsWith(QLatin1String("TB")) && !m.contains(QLatin1String("LIBRES")) && !n.contains(QLatin1Char('C')))
            t.empleados << n;
        if (m.startsWith(QLatin1String("DEPTOS")))
            t.departamentos << n;
        if (m.startsWith(QLatin1String("PUESTOS")))
            t.puestos << n;
    }
    // Sorted so that the order offered doesn't depend on the order in which the driver lists the
    // tables.
    for (QStringList* l : {&t.faltas, &t.empleados, &t.departamentos, &t.puestos})
        l->sort();
    return t;
}

// Quotes a name for direct use in a statement, since a table name cannot be bound as a parameter.
// A quote inside the name is doubled so that it doesn't end the identifier early: A"B becomes
// "A""B". The name must be spelled in its exact case.
QString identificadorSql(const QString& nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

int parteEntera(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && std::abs(v) < 2e9)
        return int(v);
    return dialogs::numeroEntero(texto);
}

// The port arrives as typed text and goes through parteEntera; the other values are passed on
// unchanged, so the password must already be in the form the server expects.
db::ConnectionSettings ajustesConexion(const ConexionFirebird& c)
{
    db::ConnectionSettings cs;
    cs.server = c.server;
    cs.user = c.userName;
    cs.password = c.password;
    cs.port = parteEntera(c.port);
    cs.database = c.dataBase;
    return cs;
}

// ---------------------------------------------------------------- reading the days

bool leeDiasNoi(db::Session& session, const QDate& ini, const QDate& fin, const QDate& hoy,
                const core::Condiciones& condiciones, std::vector<DiaNoi>* dias, QString* error,
                const QDateTime& ahora)
{
    namespace dia = attendance::dias;
    // Cleared first, and filled only in the last loop once every read has succeeded, so a false
    // return leaves an empty list and never a partial one.
    dias->clear();
    // Schedules, holidays and the incidents of the range, read once.
    dia::Catalogos cat;
    if (!dia::leeCatalogos(session, ini, fin, condiciones, cat, error))
        return false;

    // The listed employees by key, the dates, the plan turns and the range's
    // attendance rows, each read once and paired in memory: employee, date,
    // attendance rows by number, else the date's plan turns.
    struct Empleado : dia::EmpleadoDia {
        // Extends the type that clasificaDia takes, so one object serves the classification and
        // also carries the reference and name to the output.
        QString referencia, nombre;
    };
    std::vector<Empleado> empleados;
    // Holds positions instead of pointers, because `empleados` may move its elements while it
    // grows. The same position identifies the employee in `periodo`.
    QHash<int, int> posEmpleado;   // key -> position in `empleados`
    // The ORDER BY matters beyond display: the days are produced in this employee order, and
    // extrasDe relies on finding all days of one employee next to each other.
    if (!db::leePorNombre(
            session,
            QStringLiteral("SELECT E.ClaveEmpleado, E.Referencia, %1 AS Nombre, E.FechaDeContratacion, E.ClavePlan "
                           "FROM Empleados E")
                    .arg(dialogs::fullNameExpr(QStringLiteral("E"))) +
                condiciones.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
            condiciones.values(), error, [&](const db::Columnas& col) {
                // The outer function looks up the column positions by name and hands them to the
                // inner one, which runs on the rows without repeating the lookup.
                return [&, clave = col("ClaveEmpleado"), referencia = col("Referencia"), nombre = col("Nombre"),
                        contratacion = col("FechaDeContratacion"), plan = col("ClavePlan")](const QSqlQuery& q) {
                    Empleado e;
                    e.clave = q.value(clave).toInt();
                    e.referencia = q.value(referencia).toString();
                    // simplified() trims the ends and reduces inner runs of blanks to one, so a
                    // name part that is empty or padded leaves no gaps.
                    e.nombre = q.value(nombre).toString().simplified();
                    e.contratacion = q.value(contratacion).toDate();
                    e.plan = q.value(plan);
                    posEmpleado.insert(e.clave, int(empleados.size()));
                    empleados.push_back(std::move(e));
                };
            }))
        return false;
    dia::DiasPeriodo periodo;
    if (!periodo.lee(session, ini, fin, condiciones, error))
        return false;
    // Needs the final number of employees, so it comes after their read, and it must come before
    // the attendance read below, which files rows under those positions.
    periodo.preparaFilas(empleados.size());
    struct Fila : dia::FilaDia {
        int extraAutorizado = 0;
    };
    std::vector<Fila> filas;
    // Takes the same conditions as the employee list, so both reads cover the same people. The two
    // dates are bound first because their marks stand in the JOIN, ahead of those in the WHERE.
    // Ordering by NumAsistencia settles the order of several rows on one date.
    if (!db::leePorNombre(
            session,
            QStringLiteral("SELECT A.ClaveEmpleado, A.Fecha, %1, A.TiempoExtraAutorizado "
                           "FROM Empleados E JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado "
                           "AND A.Fecha BETWEEN ? AND ?")
                    .arg(QLatin1String(dia::kColumnasFilaDia)) +
                condiciones.where() + QStringLiteral(" ORDER BY A.NumAsistencia"),
            QVariantList{ini, fin} + condiciones.values(), error, [&](const db::Columnas& col) {
                return [&, filaDia = dia::ColumnasFilaDia(col), empleado = col("ClaveEmpleado"), fecha = col("Fecha"),
                        extra = col("TiempoExtraAutorizado")](const QSqlQuery& q) {
                    const auto e = posEmpleado.constFind(q.value(empleado).toInt());
                    // A row is skipped when its employee is not in the list, which can happen if
                    // one is added between the two reads, or when `periodo` refuses it. The return
                    // must come before the push: `filas` gets one entry per accepted row, in the
                    // same order, and the final loop uses the numbers from `periodo` as indexes
                    // into it.
                    if (e == posEmpleado.cend() || !periodo.agregaFila(size_t(e.value()), q.value(fecha).toDate()))
                        return;
                    Fila f;
                    filaDia.lee(q, f);
                    f.extraAutorizado = q.value(extra).toInt();
                    filas.push_back(std::move(f));
                };
            }))
        return false;

    // Classifies one employee and date and appends the result. `f` is null when the date has no
    // attendance row, and `t` is the plan turn passed along by the walk. The status and the
    // concluded flag are computed from the same classified data, so they cannot disagree about the
    // inputs.
    auto agrega = [&](const Empleado& emp, const QDate& fecha, const Fila* f, const dia::TurnoPlan* t) {
        const dia::DiaClasificado c = dia::clasificaDia(cat, emp, fecha, f, t, hoy, ahora);
        const engine::DiaStatusEntrada& e = c.datos;
        DiaNoi d;
        d.ClaveEmpleado = emp.clave;
        d.Referencia = emp.referencia;
        d.Nombre = emp.nombre;
        d.Fecha = fecha;
        d.Status = engine::StatusDia(e, engine::VarianteStatus::Reporte);
        d.Concluido = engine::DiaConcluido(e);
        d.ClaveIncidenciaA = e.ClaveIncidenciaA;
        d.TipoA = e.TipoA;
        // Only the first slot supplies the payment data. When it is null, the four fields keep the
        // values that DiaNoi starts with.
        if (const dia::RanuraControl* a = c.ranuras[0]) {
            d.PagaEmpresa = a->pagaEmpresa.toInt();
            d.PorCienEmpresa = a->porCienEmpresa.toDouble();
            d.CertificadoIMSS = a->certificadoIMSS.toString();
            d.PorCienIMSS = a->porCienIMSS.toDouble();
        }
        d.TiempoExtraAutorizado = f ? f->extraAutorizado : 0;
        dias->push_back(std::move(d));
    };
    // Walks each employee's period in list order. A negative `fila` means there is no attendance
    // row for that call, so a null pointer goes on. The addresses taken from `filas` hold because
    // the vector no longer grows at this point.
    for (size_t i = 0; i < empleados.size(); ++i)
        periodo.recorre(i, empleados[i].plan, false, [&](const QDate& fecha, int fila, const dia::TurnoPlan* t) {
            agrega(empleados[i], fecha, fila >= 0 ? &filas[size_t(fila)] : nullptr, t);
        });
    return true;
}

// Picks the concluded days whose status is one of the four in kFaltas and turns each into its own
// record. Consecutive days are not merged: three absent days give three records, each with equal
// start and end dates. Days not yet concluded are left out whatever their status.
QList<FilaFalta> faltasDe(const std::vector<DiaNoi>& dias, bool usarReferencia, int ausentismo)
{
    static const QStringList kFaltas{QStringLiteral("Falta"), QStringLiteral("Sanción"),
                                     QStringLiteral("Sin Entrada"), QStringLiteral("Sin Salida")};
    QList<FilaFalta> l;
    for (const DiaNoi& d : dias) {
        if (!d.Concluido || !kFaltas.contains(d.Status.trimmed()))
            continue;
        FilaFalta f;
        f.Referencia = referenciaNoi(usarReferencia, d.Referencia, d.ClaveEmpleado);
        // With TipoA 3 and ClaveIncidenciaA 7 the record gets type 7; with another TipoA it gets
        // the default key from the options, whatever the incident key is.
        f.TipoFalta = d.TipoA == 3 ? d.ClaveIncidenciaA : ausentismo;
        f.PorCientFalta = 100;
        // "S" takes both an incident key other than zero and PagaEmpresa equal to 1; every other
        // combination gives "N".
        f.PagaEmpresa = d.ClaveIncidenciaA && d.PagaEmpresa == 1 ? QStringLiteral("S") : QStringLiteral("N");
        f.PorCienEmpresa = d.PorCienEmpresa;
        f.CertificadoIMSS = d.CertificadoIMSS;
        f.PorCienIMSS = d.PorCienIMSS;
        f.FechaINI = f.FechaFIN = d.Fecha;
        f.Nombre = d.Nombre;
        f.ClaveIncapacidad = d.ClaveIncidenciaA;
        l.append(f);
    }
    return l;
}

// Adds up authorised overtime into one row per employee, in a single pass that holds one open row
// at a time. The input must keep each employee's days together, as leeDiasNoi delivers them;
// scattered days would produce several rows for the same person. An employee without authorised
// minutes gets no row.
QList<FilaExtra> extrasDe(const std::vector<DiaNoi>& dias, bool usarReferencia, RedondeoNoi redondeo,
                          const QDate& semana, int diasPorSemana, int horasPorDia)
{
    QList<FilaExtra> l;
    std::optional<FilaExtra> abierta;
    // The key is remembered apart because the row itself stores only the reference, which depends
    // on usarReferencia and so cannot be relied on to tell employees apart.
    int claveAbierta = 0;
    for (const DiaNoi& d : dias) {
        // A change of employee closes the open row before the current day is looked at, so the day
        // is never added to the previous person.
        if (abierta && d.ClaveEmpleado != claveAbierta) {
            l.append(*abierta);
            abierta.reset();
        }
        if (!abierta) {
            // Days without minutes are skipped only until a row opens. With 0 minutes on Monday,
            // 90 on Tuesday and 0 on Wednesday, Monday stays empty, Tuesday opens the row, and
            // Wednesday's entry is given a value too.
            if (d.TiempoExtraAutorizado < 1)
                continue;
            FilaExtra f;
            f.Referencia = referenciaNoi(usarReferencia, d.Referencia, d.ClaveEmpleado);
            f.Semana = semana;
            f.DiasPorSemana = diasPorSemana;
            f.HorasPorDia = horasPorDia;
            f.Nombre = d.Nombre;
            abierta = f;
            claveAbierta = d.ClaveEmpleado;
        }
        // Dates with the same index share an entry, and so do several records of one date; their
        // amounts add up. Rounding is applied to each record before adding, so two records of 20
        // minutes are rounded separately, not as 40. value_or(0) starts an entry that is still
        // empty.
        auto& suma = abierta->horas[size_t(indiceDia(d.Fecha))];
        suma = suma.value_or(0) + redondeaMinutos(d.TiempoExtraAutorizado, redondeo);
    }
    // The last employee has no following key change to close the row, so it is appended here;
    // without this step the final row would be lost.
    if (abierta)
        l.append(*abierta);
    return l;
}

// ---------------------------------------------------------------- the controller

Noi::Noi(core::CoreServices& services) : m_s(services), m_noi(nombreConexion())
{
    // Both ends start on the same day, so the range is already a valid one-day range before the
    // user touches it.
    const QDate hoy = m_s.clock.today();
    opciones.fechaINI = opciones.fechaFIN = hoy;
}

Noi::~Noi() = default;

void Noi::muestra(const QString& texto)
{
    m_s.boxes.show(parent, core::kCaptionTarvex, texto, ui::MsgIcon::None);
}

// The callback is optional. Running the event loop lets the text be painted during long work, but
// it can also run other pending handlers before this returns, so callers should not leave the
// object half updated when they call it.
void Noi::estado(const QString& texto)
{
    if (status)
        status(texto);
    QCoreApplication::processEvents();
}

// Builds 27 columns, or 28 with the birth date, which goes between the relation type and the
// department. The field names repeat the column names and aliases of sqlEmpleados, so a rename has
// to be made in both places. That statement returns more fields than are shown here.
QList<grid::GridColumn> Noi::columnasEmpleados(bool conNacimiento)
{
    QList<grid::GridColumn> c = {
        column("ClaveEmpleado", QStringLiteral("Clave Empleado"), 80, EditItem::Label),
        column("RFC", QStringLiteral("RFC "), 110),
        column("CURP", QStringLiteral("CURP "), 150),
        column("SeguroSocial", QStringLiteral("Seguro Social"), 100),
        column("Referencia", QStringLiteral("Referencia "), 80),
        column("Nombre", QStringLiteral("Nombre "), 130),
        column("ApellidoPaterno", QStringLiteral("Apellido Paterno"), 110),
        column("ApellidoMaterno", QStringLiteral("Apellido Materno"), 110),
        column("Sexo", QStringLiteral("Sexo "), 80),
        column("Status", QStringLiteral("Status "), 90),
        column("TipoNomina", QStringLiteral("Tipo Nómina"), 90),
        column("TipoContrato", QStringLiteral("Tipo Contrato"), 120),
        column("TipoRelacion", QStringLiteral("Tipo Relación"), 100)};
    if (conNacimiento)
        c << column("FechaDeNacimiento", QStringLiteral("Fecha de Nacimiento"), 95, EditItem::Date);
    c << column("ClaveDepartamento", QStringLiteral("Clave Departamento"), 80, EditItem::Label)
      << column("DescripcionDepartamento", QStringLiteral("Descripción Departamento"), 150)
      << column("ClavePuesto", QStringLiteral("Clave Puesto"), 70, EditItem::Label)
      << column("DescripcionPuesto", QStringLiteral("Descripción Puesto"), 150)
      << column("ClaveCentroDeCosto", QStringLiteral("Clave Centro de Costo"), 80, EditItem::Label)
      << column("DescripcionCentroDeCosto", QStringLiteral("Descripción Centro de Costo"), 150)
      << column("ClaveSucursal", QStringLiteral("Clave Sucursal"), 70, EditItem::Label)
      << column("DescripcionSucursal", QStringLiteral("Descripción Sucursal"), 150)
      << column("ClavePlan", QStringLiteral("Clave Plan"), 70, EditItem::Label)
      << column("DescripcionPlan", QStringLiteral("Descripción Plan"), 150)
      << column("Salario", QStringLiteral("Salario "), 90, EditItem::Currency)
      << column("TelefonoCasa", QStringLiteral("Teléfono Casa"), 100)
      << column("TelefonoCelular", QStringLiteral("Teléfono Celular"), 100)
      << column("EMail", QStringLiteral("eMail"), 160);
    return c;
}

bool Noi::OpenDataEmpleados(grid::GridModel& model)
{
    // A negative employee key is raised to 0 before the conditions are built. leeDias builds its
    // conditions with the same call, so the list on screen and the exports cover the same
    // employees.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(filtro, m_s.state, std::max(0, fClaveEmpleado));
    return leeEnModelo(m_s.connection.session(), m_s.log,
                       sqlEmpleados() + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado"), w.values(),
                       QStringLiteral("Empleados NOI"), model);
}

// ---------------------------------------------------------------- exports

QString numerosNoValidos(const OpcionesNoi& o, int tipoExportacion)
{
    using Caja = std::pair<QString, const char*>;
    // Only the boxes that the chosen export uses are checked, so bad text in a box of the other
    // export doesn't block this one. Type 0 is absences; any other value is treated as overtime.
    const std::vector<Caja> cajas = tipoExportacion == 0
        ? std::vector<Caja>{{o.ausentismo, "Clave Ausentismo por default"}}
        : std::vector<Caja>{{o.diasPorSemana, "Días por semana"}, {o.horasPorDia, "Horas por día"}};
    // Stops at the first box that fails and names it by its caption. Only the digits 0 to 9 pass,
    // so "-5", "+3", "1.5" and a blank box are refused, while "0" and " 8 " are accepted.
    for (const auto& [texto, caption] : cajas) {
        const QString t = texto.trimmed();
        bool ok = !t.isEmpty();
        for (QChar c : t)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ok)
            t.toInt(&ok);   // too many digits for a whole number
        if (!ok)
            return QStringLiteral("Escriba un número entero en \"%1\"").arg(QString::fromUtf8(caption));
    }
    return {};
}

// Shows the message when there is one; an empty text from numerosNoValidos means that every
// checked box is good.
bool Noi::numerosValidos(int tipoExportacion)
{
    const QString m = numerosNoValidos(opciones, tipoExportacion);
    if (!m.isEmpty())
        muestra(m);
    return m.isEmpty();
}

// Checks the range before anything is read. The result tells whether the calculation ran, not
// whether it found anything: an empty list brings up the notice and still returns true.
bool Noi::btnCalcularClick()
{
    if (const QString m = core::revisaRango(opciones.fechaINI, opciones.fechaFIN); !m.isEmpty()) {
        muestra(m);
        return false;
    }
    const bool leido = opciones.tipoExportacion == 0 ? CalculaFaltas() : CalculaHorasExtra();
    // m_lista can be trusted here because a successful calculation has just set it through
    // leeDiasDe; when `leido` is false the lists are not consulted.
    if (leido && (m_lista == Lista::Faltas ? m_faltas.isEmpty() : m_extras.isEmpty()))
        muestra(core::kNoHayRegistros);
    return leido;
}

namespace {
// The days of the exports' range under the window's filters.
bool leeDias(core::CoreServices& s, const OpcionesNoi& o, const dialogs::FiltroEmpleados& filtro, int clave,
             std::vector<DiaNoi>* dias, QString* error)
{
    // Today and now: the options' clock, else the server's; a given date
    // without a time leaves today's turns open.
    QDate hoy = o.hoy;
    QDateTime ahora = o.ahora;
    // Date and time come from one statement, so they cannot fall on different sides of midnight.
    // RDB$DATABASE is Firebird's one-row system table, used to select expressions. A time already
    // given in the options is kept.
    if (!hoy.isValid()) {
        QSqlQuery q;
        if (!s.connection.session().select(q, QStringLiteral("SELECT CURRENT_DATE, CURRENT_TIMESTAMP FROM RDB$DATABASE"),
                                           {}, error)
            || !q.next())
            return false;
        hoy = q.value(0).toDate();
        if (!ahora.isValid())
            ahora = q.value(1).toDateTime();
    }
    const core::Condiciones w = dialogs::condicionesListaEmpleados(filtro, s.state, std::max(0, clave));
    return leeDiasNoi(s.connection.session(), o.fechaINI, o.fechaFIN, hoy, w, dias, error, ahora);
}
} // namespace

// Common start of both calculations. It records which list is current and empties both before
// reading, so after a failed read no rows of an earlier calculation remain to be shown or
// exported.
bool Noi::leeDiasDe(Lista lista, std::vector<DiaNoi>* dias)
{
    m_lista = lista;
    m_faltas.clear();
    m_extras.clear();
    // Lets the window repaint before the reading blocks it. Pending handlers can run here too, and
    // they already find both lists empty.
    QCoreApplication::processEvents();
    QString error;
    if (leeDias(m_s, opciones, filtro, fClaveEmpleado, dias, &error))
        return true;
    m_s.log.error(lista == Lista::Faltas ? QStringLiteral("Calcula Faltas NOI") : QStringLiteral("Calcula Tiempo Extra NOI"),
                  QStringLiteral("Error al leer la tabla"), error);
    return false;
}

// The number check comes before leeDiasDe, so a bad number leaves the previous list and m_lista as
// they were, whereas a failed read empties them.
bool Noi::CalculaFaltas()
{
    if (!numerosValidos(0))
        return false;
    std::vector<DiaNoi> dias;
    if (!leeDiasDe(Lista::Faltas, &dias))
        return false;
    m_faltas = faltasDe(dias, opciones.usarReferencia, parteEntera(opciones.ausentismo));
    return true;
}

// The start of the range is passed as the week date of every row. The two numbers are copied into
// the rows too, so llenaGrid shows the values used at calculation time.
bool Noi::CalculaHorasExtra()
{
    if (!numerosValidos(1))
        return false;
    std::vector<DiaNoi> dias;
    if (!leeDiasDe(Lista::Extras, &dias))
        return false;
    m_extras = extrasDe(dias, opciones.usarReferencia, opciones.redondeo, opciones.fechaINI,
                        parteEntera(opciones.diasPorSemana), parteEntera(opciones.horasPorDia));
    return true;
}

// Shows the current list. Before any calculation m_lista is not Extras, so the absence columns
// appear with no rows. Values are placed by position, so the order within each row must match the
// order of the columns set above it.
void Noi::llenaGrid(grid::GridModel& model) const
{
    std::vector<QVariantList> filas;
    if (m_lista == Lista::Extras) {
        QList<grid::GridColumn> cols = {column("Referencia", QStringLiteral("Clave Trabajador"), 100, EditItem::Label),
                                        column("Semana", QStringLiteral("Semana"), 80, EditItem::Date),
                                        column("DiasPorSemana", QStringLiteral("Días por semana"), 90, EditItem::Decimal),
                                        column("HorasPorDia", QStringLiteral("Horas por día"), 80,
                                               EditItem::Currency2Decimales)};
        // The weekday columns follow the order of the `horas` array, which extrasDe fills through
        // indiceDia; changing one order without the other would put hours under the wrong day.
        for (const char* d : {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"})
            cols << column(d, QLatin1String(d), 75, EditItem::Currency2Decimales);
        cols << column("Nombre", QStringLiteral("Nombre"), 220);
        model.setColumns(cols);
        for (const FilaExtra& f : m_extras) {
            QVariantList r{f.Referencia, f.Semana, f.DiasPorSemana, f.HorasPorDia};
            // The stored amounts are whole ten-thousandths of an hour, so 15000 shows as 1.5. An
            // entry without a value becomes a null variant, which keeps "nothing recorded"
            // distinct from a recorded 0.
            for (const auto& h : f.horas)
                r << (h ? QVariant(double(*h) / 10000.0) : QVariant());
            r << f.Nombre;
            filas.push_back(r);
        }
    } else {
        // Eleven columns, matched one by one by the eleven values appended for each record below.
        model.setColumns({column("Referencia", QStringLiteral("Clave Trabajador"), 100, EditItem::Label),
                          column("TipoFalta", QStringLiteral("Tipo falta"), 70, EditItem::Label),
                          column("PorCientFalta", QStringLiteral("% falta"), 60, EditItem::Decimal),
                          column("PagaEmpresa", QStringLiteral("Pagado por empresa"), 110, EditItem::Label),
                          column("PorCienEmpresa", QStringLiteral("% pagado por emp."), 110, EditItem::Decimal),
                          column("CertificadoIMSS", QStringLiteral("Certificado IMSS"), 110),
                          column("PorCienIMSS", QStringLiteral("% pagado por IMSS"), 110, EditItem::Decimal),
                          column("FechaINI", QStringLiteral("Fecha inicio"), 90, EditItem::Date),
                          column("FechaFIN", QStringLiteral("Fecha fin"), 90, EditItem::Date),
                          column("Nombre", QStringLiteral("Nombre"), 220),
                          column("ClaveIncapacidad", QStringLiteral("ClaveIncapacidad"), 100)});
        for (const FilaFalta& f : m_faltas)
            filas.push_back({f.Referencia, f.TipoFalta, f.PorCientFalta, f.PagaEmpresa, f.PorCienEmpresa,
                             f.CertificadoIMSS, f.PorCienIMSS, f.FechaINI, f.FechaFIN, f.Nombre, f.ClaveIncapacidad});
    }
    model.setRows(std::move(filas));
}

ResultadoExportacion Noi::btnExportaXLSClick()
{
    return guarda(true);
}

ResultadoExportacion Noi::btnExportaTXTClick()
{
    return guarda(false);
}

// Serves both export buttons. It refuses an empty list, asks for a path, writes the file in the
// chosen format, and only then records the export. Each early exit has its own result, so the
// caller can tell a cancel from a failure.
ResultadoExportacion Noi::guarda(bool libro)
{
    const bool faltas = m_lista == Lista::Faltas;
    if (m_lista == Lista::Ninguna || (faltas ? m_faltas.isEmpty() : m_extras.isEmpty())) {
        muestra(QStringLiteral("No hay registros por exportar"));
        return ResultadoExportacion::SinRegistros;
    }
    // The overtime header is built from the boxes as they stand now, and they may have been edited
    // since the calculation, so they are checked again. Absences don't need this: their default
    // key is already stored in the rows.
    if (!faltas && !numerosValidos(1))
        return ResultadoExportacion::NumeroNoValido;
    const QString propuesto = libro ? (faltas ? QStringLiteral("Faltas.xls") : QStringLiteral("HorasExtras.xls"))
                                    : (faltas ? QStringLiteral("FaltasTarvex.txt") : QStringLiteral("HorasExtrasTarvex.txt"));
    ui::SaveFileRequest pedido;
    pedido.title = QStringLiteral("Guardar como");
    pedido.folder = ui::exportFolder(m_s.state.sRutaPrograma);
    pedido.proposedName = propuesto;
    pedido.filter = libro ? QStringLiteral("Excel | *.xls") : QStringLiteral("TXT | *.txt");
    pedido.suffix = libro ? QStringLiteral("xls") : QStringLiteral("txt");
    pedido.silentCancel = true;
    pedido.blankCaption = core::kCaptionTarvex;
    const CabeceraExtras cabecera{opciones.fechaINI, parteEntera(opciones.diasPorSemana),
                                  parteEntera(opciones.horasPorDia)};
    // Run by saveFile with the path to write; it returns false and fills `error` on failure. It
    // captures locals by reference, so it must not be kept beyond this call.
    const auto escribe = [&](const QString& ruta, QString* error) {
        if (!libro)
            return writeFileAtomically(ruta, faltas ? textoFaltas(m_faltas) : textoExtras(m_extras, cabecera), error);
        xls::Workbook w;
        if (faltas)
            libroFaltas(w, m_faltas, opciones.version);
        else
            libroExtras(w, m_extras, opciones.version, opciones.redondeo, cabecera);
        return w.save(ruta, error);
    };
    QString archivo;
    // Every outcome but Written returns here, so the audit row and the closing step below happen
    // only for a file that was written.
    switch (ui::saveFile({m_s.dialogs, m_s.boxes, parent}, pedido, escribe, &archivo)) {
    case ui::SaveOutcome::Cancelled: return ResultadoExportacion::Cancelado;
    case ui::SaveOutcome::NoName: return ResultadoExportacion::SinNombre;
    case ui::SaveOutcome::Failed: return ResultadoExportacion::Fallido;
    case ui::SaveOutcome::Written: break;
    }
    // The four possible texts combine list and format, for example "Exportó Faltas" for the
    // workbook and "Exportó Faltas TXT" for the text file.
    QString referencia = faltas ? QStringLiteral("Exportó Faltas") : QStringLiteral("Exportó Horas Extras");
    if (!libro)
        referencia += QStringLiteral(" TXT");
    m_s.audit.RegBitacora(kConceptoNoi, referencia);
    // The workbook is opened with the system's program for it; for the text file only the path is
    // shown.
    if (libro)
        m_s.shell.open(archivo);
    else
        muestra(QStringLiteral("Se generó el Archivo de datos:\n\r") + archivo);
    return ResultadoExportacion::Escrito;
}

// ---------------------------------------------------------------- connection

ConexionNoi Noi::conexionGuardada() const
{
    // Starts from the default connection, which is returned whole when the configuration has no
    // NOI section to read. Otherwise all five values are replaced, even by blank ones.
    ConexionNoi c = conexionPorOmision(m_s.secrets);
    const auto ini = m_s.config.leeFirebirdNoi();
    if (!ini)
        return c;
    c.server = ini->server;
    c.dataBase = ini->dataBase;
    c.userName = ini->userName;
    c.port = QString::number(ini->port);
    c.password = ini->password;
    // A blank password is not deciphered and stays as stored. Otherwise the surrounding blanks are
    // removed first, since they are not part of the enciphered text.
    if (!ini->password.trimmed().isEmpty()) {
        try {
            c.password = Desencripta(ini->password.trimmed(), m_s.secrets.claveBaseDatos);
        } catch (const CipherError&) {
            c.password = ini->password;   // an older value that is not enciphered
        }
    }
    return c;
}

bool Noi::btnProbarConexionClick(const ConexionNoi& conexion)
{
    // Checked before the old connection is closed, so a blank database name leaves the current
    // connection and its open tables working.
    if (conexion.dataBase.trimmed().isEmpty()) {
        m_s.boxes.show(parent, core::kCaptionTarvex, QStringLiteral("Defina una archivo válido"), ui::MsgIcon::Error);
        return false;
    }
    // The tables opened over the old connection close with it; the lists stay.
    m_noi.close();
    for (TablaNoi& t : m_abiertas)
        t = TablaNoi{};
    QString error;
    // By now the old connection is gone, so a failure leaves the object unconnected. The names in
    // m_tablas and the connection label still describe the last successful connection.
    if (!m_noi.open(ajustesConexion(conexion), &error)) {
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + QStringLiteral("|NOI|Error al conectarse a la DB|Error: |") +
                                        error);
        m_s.boxes.show(parent, kCaptionError, QStringLiteral("Error al conectarse a la DB: ") + error,
                       ui::MsgIcon::Error);
        return false;
    }
    m_lblDBConexion = QStringLiteral("Conectado a ") + conexion.dataBase;
    // Settings are saved only after they have opened a connection, so a failed attempt doesn't
    // overwrite the stored ones. A failed save is reported but doesn't undo the connection: the
    // method goes on and returns true.
    if (!m_s.config.guardaFirebirdNoi(conexion.server, conexion.dataBase, conexion.userName, conexion.password,
                                      conexion.port))
        m_s.boxes.show(parent, kCaptionError,
                       QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra"),
                       ui::MsgIcon::Error);
    // QSql::Tables asks for ordinary tables, leaving out views and system tables. The lists that
    // tablas() hands out are replaced as a whole here.
    m_tablas = clasificaTablasNoi(m_noi.database().tables(QSql::Tables));
    return true;
}

QStringList Noi::tablas(ImportacionNoi importacion) const
{
    // There is no default case, so the compiler can warn when a new value is added to the
    // enumeration and not handled here.
    switch (importacion) {
    case ImportacionNoi::Faltas: return m_tablas.faltas;
    case ImportacionNoi::Empleados: return m_tablas.empleados;
    case ImportacionNoi::Departamentos: return m_tablas.departamentos;
    case ImportacionNoi::Puestos: return m_tablas.puestos;
    }
    return {};
}

// ---------------------------------------------------------------- program grids of the import tabs

QList<grid::GridColumn> Noi::columnasPrograma(ImportacionNoi importacion)
{
    // The field names must match the columns and aliases selected in recargaPrograma for the same
    // import. Employees reuse the list's columns with the birth date included.
    switch (importacion) {
    case ImportacionNoi::Faltas:
        return {column("ClaveIncidencia", QStringLiteral("Clave Incidencia"), 90, EditItem::Label),
                column("DescripcionIncidencia", QStringLiteral("Descripción"), 220),
                column("DescripcionIncidenciaCorta", QStringLiteral("Desc. Corta"), 110),
                column("Tipo", QStringLiteral("Tipo"), 110),
                column("ConGoceDeSueldo", QStringLiteral("¿Con goce de sueldo?"), 120, EditItem::Label)};
    case ImportacionNoi::Empleados: return columnasEmpleados(true);
    case ImportacionNoi::Departamentos:
        return {column("ClaveDepartamento", QStringLiteral("Clave Departamento"), 100, EditItem::Label),
                column("DescripcionDepartamento", QStringLiteral("Descripción"), 220),
                column("DescripcionDepartamentoCorta", QStringLiteral("Desc. Corta"), 110),
                column("CuentaContable", QStringLiteral("Cuenta Contable"), 110)};
    case ImportacionNoi::Puestos:
        return {column("ClavePuesto", QStringLiteral("Clave Puesto"), 90, EditItem::Label),
                column("DescripcionPuesto", QStringLiteral("Descripción "), 220),
                column("DescripcionPuestoCorta", QStringLiteral("Desc. Corta"), 110),
                column("SalarioDiario", QStringLiteral("Salario"), 90, EditItem::Currency)};
    }
    return {};
}

// Chooses the statement and the log area for the import, then loads through leeEnModelo. No
// filters apply: even the employee case reads everyone, unlike OpenDataEmpleados, which appends
// the window's conditions.
bool Noi::recargaPrograma(ImportacionNoi importacion, grid::GridModel& model)
{
    QString sql, area;
    switch (importacion) {
    case ImportacionNoi::Faltas:
        // The type number is turned into its word by the database; a number outside 0 to 4, or a
        // NULL, shows as '?'.
        sql = QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionIncidenciaCorta, "
                             "TRIM(CASE Tipo WHEN 0 THEN 'Justifica Día' WHEN 1 THEN 'Justifica Entrada' WHEN 2 THEN "
                             "'Justifica Salida' WHEN 3 THEN 'Falta' WHEN 4 THEN 'Sanción' ELSE '?' END) AS Tipo, "
                             "TRIM(CASE WHEN ConGoceDeSueldo = 0 THEN 'No' ELSE 'Si' END) AS ConGoceDeSueldo "
                             "FROM CatalogoIncidencias ORDER BY ClaveIncidencia");
        area = QStringLiteral("Faltas NOI");
        break;
    case ImportacionNoi::Empleados:
        sql = sqlEmpleados() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
        area = QStringLiteral("Empleados NOI");
        break;
    case ImportacionNoi::Departamentos:
        sql = QStringLiteral("SELECT ClaveDepartamento, DescripcionDepartamento, DescripcionDepartamentoCorta, "
                             "CuentaContable, ClavePadre FROM Departamentos ORDER BY ClaveDepartamento");
        area = QStringLiteral("Departamentos NOI");
        break;
    case ImportacionNoi::Puestos:
        sql = QStringLiteral("SELECT ClavePuesto, DescripcionPuesto, DescripcionPuestoCorta, SalarioDiario "
                             "FROM Puestos ORDER BY ClavePuesto");
        area = QStringLiteral("Puestos NOI");
        break;
    }
    // Columns are set only on a model that has none, so a reload keeps the existing ones. It also
    // means that a model should serve a single kind of import, because switching kinds would leave
    // the first kind's columns in place.
    if (model.columns().isEmpty())
        model.setColumns(columnasPrograma(importacion));
    return leeEnModelo(m_s.connection.session(), m_s.log, sql, {}, area, model);
}

} // namespace tarvex::payroll
