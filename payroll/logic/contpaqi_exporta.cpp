/*
 * Turns classified attendance days into payroll movements, and the movements into a fixed-width
 * text file. The free functions hold the calculation, the file layout and the message texts and
 * use neither database nor screen; ExportacionContpaqi adds the reads, the log, the audit entry
 * and the dialogs around them. A run goes from dias through calculaMovimientos inside calcula, and
 * the caller later hands the list it got to GuardarIncidencias, which writes it. The days and
 * movements must stay grouped by employee, because the overtime total, the "E" lines and the list
 * of employees without a key react to the employee key changing between neighbours.
 */
#include "payroll/logic/contpaqi_exporta.h"

#include "attendance/logic/control_asistencia.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "shared/ansi.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace tarvex::payroll {

namespace {

constexpr int kAusenciaAutomatica = 100;   // reserved: the absence after repeated late arrivals
constexpr int kDiaVacaciones = 200;        // reserved: the vacation day

// Drops binary noise beyond the fourth decimal, so 1.66666 is stored as 1.6667.
double redondea4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Overtime while it is added up: whole minutes for hours.minutes, and
// ten-thousandths of an hour for decimal fractions, so sums stay exact.
struct Horas {
    // Fixes the unit of every amount this object handles; amounts made with one setting must not
    // be added to or read back with the other.
    bool decimales = false;
    qint64 porHora() const { return decimales ? 10000 : 60; }
    // Converts the minutes of one day into units, rounding down as the option asks. With 100
    // minutes in hours.minutes notation, HorasCompletas gives 60 units, MediasHoras gives 60 + 30
    // = 90, and ParteFraccionaria keeps 100. In decimal notation the last case gives 16667 units,
    // rounded to the nearest ten-thousandth. The rounding is done per day, before the days are
    // added up.
    qint64 deMinutos(int t, Redondeo r) const
    {
        const qint64 enteras = t / 60, resto = t % 60;
        switch (r) {
        case Redondeo::HorasCompletas:
            return enteras * porHora();
        case Redondeo::MediasHoras:
            return enteras * porHora() + (resto >= 30 ? porHora() / 2 : 0);
        case Redondeo::ParteFraccionaria:
            break;
        }
        return decimales ? qint64(std::llround(double(t) * 10000.0 / 60.0)) : qint64(t);
    }
    // The value written: decimal hours, or hours plus minutes / 100.
    double valor(qint64 u) const
    {
        // The same hour and a half reads 15000 / 10000 = 1.5 here and 90 units = 1 + 30 / 100 =
        // 1.30 below. The second result is a notation, not a quantity, so such values must not be
        // added together.
        if (decimales)
            return double(u) / 10000.0;
        return double(u / 60) + double(u % 60) / 100.0;
    }
};

// Padding does not cut: a text longer than its width comes out whole and pushes the columns after
// it to the right.
QString izq(const QString& s, int ancho) { return s.leftJustified(ancho, QLatin1Char(' ')); }
QString der(const QString& s, int ancho) { return s.rightJustified(ancho, QLatin1Char(' ')); }

// The columns are read by position, so their order must match camposEmpleados. The left joins keep
// an employee whose department, position, cost centre, branch or plan has no row; the description
// is then null. OpenDataEmpleados appends its conditions directly to this text, and they have to
// use the alias E for the employee table.
const char* kSelectEmpleados =
    "SELECT E.ClaveEmpleado, E.RFC, E.CURP, E.SeguroSocial, E.Referencia, E.Nombre, E.ApellidoPaterno, "
    "E.ApellidoMaterno, "
    "TRIM(CASE WHEN E.Sexo = 'M' THEN 'Masculino' ELSE 'Femenino' END) AS Sexo, "
    "TRIM(CASE E.Status WHEN 0 THEN 'Alta' WHEN 1 THEN 'Baja Temporal' WHEN 2 THEN 'Baja' ELSE '' END) AS Status, "
    "TRIM(CASE E.TipoNomina WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN 'Mensual' "
    " WHEN 3 THEN 'Catorcenal' ELSE 'Especial' END) AS TipoNomina, "
    "TRIM(CASE E.TipoContrato WHEN 0 THEN 'Base o Permanente' WHEN 1 THEN 'Temporal o Eventual' "
    " WHEN 2 THEN 'Honorarios' ELSE 'Otro' END) AS TipoContrato, "
    "TRIM(CASE E.TipoRelacion WHEN 0 THEN 'Sindicalizado' WHEN 1 THEN 'Confianza' ELSE 'Externo' END) AS TipoRelacion, "
    "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, P.DescripcionPuesto, "
    "E.ClaveCentroDeCosto, C.DescripcionCentroDeCosto, E.ClaveSucursal, S.DescripcionSucursal, "
    "E.ClavePlan, PL.DescripcionPlan, E.Salario, E.TelefonoCasa, E.TelefonoCelular, E.EMail "
    "FROM Empleados E "
    "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
    "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
    "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
    "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
    "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan";

} // namespace

// Walks a table that pairs each code with the condition under which calculaMovimientos uses it,
// and stops at the first blank one. A new option that writes a typed code needs a row here, or a
// blank code could reach the file.
QString claveFaltante(const OpcionesExportacion& o)
{
    struct Caja {
        bool usada;
        const QString& clave;
        const char* caption;   // the option's, or the box's own
    };
    const Caja cajas[] = {
        {o.faltas, o.claveAusentismo, "Faltas por ausentismo"},
        {o.retardos, o.claveRetardos, "Retardos"},
        {o.retardos && !o.incidenciasVarias, o.claveAusentismo, "Faltas por ausentismo"},
        {o.diasTrabajados, o.claveDiasTrabajados, "Días Trabajados"},
        {o.dobles, o.claveDobles, "Horas extras dobles"},
        {o.triples, o.claveTriples, "Horas extras triples"},
        {o.incidenciasVarias, o.claveVacaciones, "Clave Vacaciones"},
    };
    for (const Caja& c : cajas)
        if (c.usada && c.clave.trimmed().isEmpty())
            return QStringLiteral("Escriba una clave en \"%1\"").arg(QString::fromUtf8(c.caption));
    return {};
}

// Makes one pass over the days and applies each rule on its own, so one day can give several
// movements, for example a worked day, a lateness and overtime. The days must come grouped by
// employee: the overtime total restarts whenever the key differs from the previous day's, and a
// split group would get the limit twice.
std::vector<Movimiento> calculaMovimientos(const std::vector<DiaExportacion>& dias, const OpcionesExportacion& o)
{
    std::vector<Movimiento> out;
    const Horas horas{o.fraccionesDecimales};
    // The limit loses its fraction and is turned into the same units as the daily amounts: 9 hours
    // are 540 in hours.minutes notation and 90000 in decimals. With a limit of 0 the first
    // overtime minute is already triple.
    const qint64 limite = qint64(std::trunc(o.horasExtras)) * horas.porHora();
    qint64 acumulado = 0;
    int anterior = 0;
    bool primero = true;
    const QString asistencia = QStringLiteral("Asistencia");
    const QString antesDeContratacion = QStringLiteral("¿Fecha de Contratación?");
    for (const DiaExportacion& d : dias) {
        // Reset before the hiring-date test below, so that skipped days still count as a change of
        // employee.
        if (primero || d.ClaveEmpleado != anterior)
            acumulado = 0;
        primero = false;
        anterior = d.ClaveEmpleado;
        // A day before the hiring date is no working day: no absence, and
        // nothing else either.
        if (d.Status == antesDeContratacion)
            continue;
        auto agrega = [&](const QString& clave, double valor, const QString& incidencia = QString()) {
            out.push_back({d.ClaveEmpleado, d.Nombre, d.Fecha, clave, incidencia, redondea4(valor), d.Referencia});
        };
        const QString& st = d.Status;

        // An unfinished day is passed over, since its missing punch may still come. The automatic
        // absence is left to the lateness rule below, which would otherwise charge the same day a
        // second time.
        if (o.faltas && d.Concluido && d.ClaveIncidencia != kAusenciaAutomatica
            && (st == QLatin1String("Falta") || st == QLatin1String("Sin Entrada") || st == QLatin1String("Sin Salida")))
            agrega(o.claveAusentismo, 1);

        // Tolerance decides whether the day is late but is not subtracted: with a tolerance of 10,
        // an arrival 10 minutes late gives nothing, while one 15 minutes late is written as the
        // full 15.
        if (o.retardos && st == asistencia && d.RetardoEntrada > d.EntradaTolerancia) {
            if (d.ClaveIncidencia == kAusenciaAutomatica && !o.incidenciasVarias) {
                agrega(o.claveAusentismo, 1);
            } else {
                double v = 1;
                // 75 minutes become 1.25 as a decimal fraction and 1.15 in hours.minutes notation.
                // Without retardosHorasMinutos the value stays 1, a count of late days.
                if (o.retardosHorasMinutos)
                    v = o.fraccionesDecimales ? double(d.RetardoEntrada) / 60.0
                                              : double(d.RetardoEntrada / 60) + double(d.RetardoEntrada % 60) / 100.0;
                agrega(o.claveRetardos, v);
            }
        }

        if (o.diasTrabajados && st == asistencia)
            agrega(o.claveDiasTrabajados, 1);

        // The reserved vacation day goes out under the code typed by the user; another incident
        // that gives the status "Vacaciones" keeps its own short description as the code.
        if (o.incidenciasVarias && st == QLatin1String("Vacaciones"))
            agrega(d.ClaveIncidencia == kDiaVacaciones ? o.claveVacaciones : d.DescripcionIncidenciaCortaA, 1,
                   d.DescripcionIncidenciaA);

        // Types other than 0, 3 and 4 are not exported, and neither is -1, which dias sets when
        // the slot has no type.
        if (o.incidenciasVarias && d.ClaveIncidenciaA > 0
            && (d.TipoIncidencia == 0 || d.TipoIncidencia == 3 || d.TipoIncidencia == 4))
            agrega(d.DescripcionIncidenciaCortaA, 1, d.DescripcionIncidenciaA);

        // The total is kept when either overtime option is ticked, so with triples alone the
        // double hours still use up the limit even though they are not written.
        if (d.TiempoExtraAutorizado > 0 && (o.dobles || o.triples)) {
            const qint64 h = horas.deMinutos(d.TiempoExtraAutorizado, o.redondeo);
            if (h > 0) {
                if (acumulado >= limite) {
                    if (o.triples)
                        agrega(o.claveTriples, horas.valor(h));
                } else if (acumulado + h > limite) {
                    // The day that crosses the limit is split. With a limit of 540, 500 already
                    // used and 90 more today, 40 units go out as double (0.40) and 50 as triple
                    // (0.50); the next day starts at 590 and is triple throughout.
                    if (o.dobles)
                        agrega(o.claveDobles, horas.valor(limite - acumulado));
                    if (o.triples)
                        agrega(o.claveTriples, horas.valor(h - (limite - acumulado)));
                } else if (o.dobles) {
                    agrega(o.claveDobles, horas.valor(h));
                }
            }
            acumulado += h;
        }
    }
    return out;
}

QString nombreArchivoMovimientos(const OpcionesExportacion& o)
{
    return QStringLiteral("MovimientoDYH_%1.txt").arg(qint64(std::trunc(o.periodo)));
}

// An empty result means the employee has no key in the file. The skipping in archivoMovimientos,
// the list in empleadosSinClave and the check before saving all rely on this one function, so they
// agree on who is left out.
QString claveArchivo(const Movimiento& m, const OpcionesExportacion& o)
{
    return o.usarReferencia ? m.Referencia.trimmed() : QString::number(m.ClaveEmpleado);
}

// Compares with the last entry added rather than searching the whole list, so an employee is
// listed once as long as his movements are adjacent.
std::vector<EmpleadoSinClave> empleadosSinClave(const std::vector<Movimiento>& movimientos,
                                                const OpcionesExportacion& o)
{
    std::vector<EmpleadoSinClave> out;
    for (const Movimiento& m : movimientos)
        if (claveArchivo(m, o).isEmpty() && (out.empty() || out.back().ClaveEmpleado != m.ClaveEmpleado))
            out.push_back({m.ClaveEmpleado, m.Nombre});
    return out;
}

QByteArray archivoMovimientos(const std::vector<Movimiento>& movimientos, const OpcionesExportacion& o)
{
    QString texto;
    const QString crlf = QStringLiteral("\r\n");
    const QString tipo = izq(o.tipoNomina.trimmed(), 23);
    const QString periodo = der(QString::number(qint64(std::trunc(o.periodo))), 3) + der(QStringLiteral("2"), 2)
        + QString(19, QLatin1Char(' '));
    const QString retardos = o.claveRetardos.trimmed();
    bool primero = true;
    int anterior = 0;
    for (const Movimiento& m : movimientos) {
        const QString clave = claveArchivo(m, o);
        // Skipped before the employee change is noted, so an employee without a key gets neither
        // an "E" line nor "D" lines.
        if (clave.isEmpty())
            continue;
        if (primero || m.ClaveEmpleado != anterior)
            texto += QStringLiteral("E       ") + izq(clave, 7) + QString(88, QLatin1Char(' ')) + crlf;
        primero = false;
        anterior = m.ClaveEmpleado;
        // Both codes are trimmed before they are compared, because a blank typed around the code
        // would otherwise make a count of late days go out as 1.00 instead of 1.
        const QString codigo = m.ClaveIncidencia.trimmed();
        // A count of late days is written as a whole number.
        const QString valor = !o.retardosHorasMinutos && codigo == retardos
            ? QString::number(qint64(std::trunc(m.Valor)))
            : QString::number(m.Valor, 'f', 2);
        // The date field fills its 15 places exactly: ten for dd/MM/yyyy and five for the fixed
        // ",00:0".
        texto += QStringLiteral("D ") + tipo + periodo + izq(codigo, 34) + der(valor, 15) + QLatin1Char(' ')
            + izq(m.Fecha.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(",00:0"), 15) + QLatin1Char(' ')
            + izq(m.Fecha.toString(QStringLiteral("yyyy")), 4) + QLatin1Char(' ') + QString(27, QLatin1Char(' '))
            + crlf;
    }
    return ToAnsi(texto);
}

QString textoArchivoGenerado(const QString& archivo)
{
    return QStringLiteral("Se generó el Archivo de datos:\n\r") + archivo;
}

QString textoEmpleadosSinClave(const std::vector<EmpleadoSinClave>& empleados)
{
    QString texto = QStringLiteral("No se exportaron los movimientos de estos empleados, que no tienen Referencia:");
    for (const EmpleadoSinClave& e : empleados)
        texto += QStringLiteral("\r\nEmpleado %1 %2").arg(e.ClaveEmpleado).arg(e.Nombre.trimmed());
    return texto;
}

QString textoErrorArchivo(const QString& archivo, const QString& error)
{
    // Both texts go in through a single arg call, so a "%1" or "%2" inside the path is not taken
    // for a placeholder.
    return QStringLiteral("No se pudo escribir el archivo:\r\r%1\r\r%2").arg(archivo, error);
}

// Keeps references and owns none of them; the session, login, log and audit trail must outlive
// this object.
ExportacionContpaqi::ExportacionContpaqi(db::Session& session, const core::LoginState& login, const TextLog& log,
                                         core::AuditTrail& audit)
    : m_session(session), m_login(login), m_log(log), m_audit(audit)
{
}

const QStringList& ExportacionContpaqi::camposEmpleados()
{
    static const QStringList k = {
        "ClaveEmpleado", "RFC", "CURP", "SeguroSocial", "Referencia", "Nombre", "ApellidoPaterno", "ApellidoMaterno",
        "Sexo", "Status", "TipoNomina", "TipoContrato", "TipoRelacion", "ClaveDepartamento",
        "DescripcionDepartamento", "ClavePuesto", "DescripcionPuesto", "ClaveCentroDeCosto",
        "DescripcionCentroDeCosto", "ClaveSucursal", "DescripcionSucursal", "ClavePlan", "DescripcionPlan", "Salario",
        "TelefonoCasa", "TelefonoCelular", "EMail"};
    return k;
}

// An empty list means that no employee matched, while nullopt means that the read failed; callers
// have to keep the two apart.
std::optional<std::vector<QVariantList>> ExportacionContpaqi::OpenDataEmpleados(const dialogs::FiltroEmpleados& filtro,
                                                                                int fClaveEmpleado)
{
    const core::Condiciones w = dialogs::condicionesListaEmpleados(filtro, m_login, fClaveEmpleado);
    QSqlQuery q;
    QString error;
    if (!m_session.select(q, QString::fromLatin1(kSelectEmpleados) + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
                          w.values(), &error)) {
        m_log.error(QStringLiteral("Empleados NOI"), QStringLiteral("Error al leer la tabla"), error);
        return std::nullopt;
    }
    std::vector<QVariantList> filas;
    const int n = int(camposEmpleados().size());
    while (q.next()) {
        QVariantList f;
        f.reserve(n);
        for (int i = 0; i < n; ++i)
            f << q.value(i);
        filas.push_back(std::move(f));
    }
    return filas;
}

// Runs the attendance control over the range and copies the columns the calculation needs into
// plain structs, so calculaMovimientos can work without a database.
std::optional<std::vector<DiaExportacion>> ExportacionContpaqi::dias(const QDate& ini, const QDate& fin,
                                                                     const dialogs::FiltroEmpleados& filtro,
                                                                     int fClaveEmpleado, const QDate& hoy,
                                                                     QString* falla)
{
    // The attendance control's list: the same days, turns and status words.
    attendance::FiltroControl f;
    f.NumPeriodo = -1;   // a range is chosen
    f.FechaINI = ini;
    f.FechaFIN = fin;
    f.fClaveEmpleado = fClaveEmpleado;
    f.filtro = filtro;
    f.hoy = hoy;
    f.variante = engine::VarianteStatus::Movimientos;
    attendance::ControlAsistencia control(m_session, m_login, m_log, m_audit);
    const auto lista = control.OpenDataRegistros(f, falla);
    if (!lista)
        return std::nullopt;
    auto c = [&](const char* campo) { return lista->campo(QLatin1String(campo)); };
    // Positions are looked up once, before the loop, instead of by name for every row. The names
    // must exist in the control's list, because the rows are read with at(), which accepts no
    // invalid index.
    const int cClave = c("ClaveEmpleado"), cNombre = c("Nombre"), cFecha = c("Fecha"), cRef = c("Referencia"),
              cStatus = c("Status"), cNum = c("NumAsistencia"), cInc1 = c("ClaveIncidencia_1"),
              cIncA = c("ClaveIncidenciaA"), cCortaA = c("DescripcionIncidenciaCortaA"),
              cDescA = c("DescripcionIncidenciaA"), cTipoA = c("IATipo"), cRet = c("MinutosRetardo"),
              cTol = c("MinutosTolerancia"), cTEA = c("MinutosTiempoExtraAutorizado"), cFin = c("DiaConcluido");
    std::vector<DiaExportacion> out;
    out.reserve(lista->filas.size());
    for (const QVariantList& r : lista->filas) {
        DiaExportacion d;
        d.ClaveEmpleado = r.at(cClave).toInt();
        d.Nombre = r.at(cNombre).toString();
        d.Fecha = r.at(cFecha).toDate();
        d.Referencia = r.at(cRef).toString();
        d.Status = r.at(cStatus).toString();
        d.Concluido = r.at(cFin).toBool();
        d.ClaveIncidenciaA = r.at(cIncA).toInt();
        // A row with an attendance number uses its own incident even when that is 0; slot A counts
        // only for a row without one. So NumAsistencia 0 with slot A at 200 makes a reserved
        // vacation day.
        d.ClaveIncidencia = r.at(cNum).toInt() != 0 ? r.at(cInc1).toInt() : d.ClaveIncidenciaA;
        d.DescripcionIncidenciaCortaA = r.at(cCortaA).toString();
        d.DescripcionIncidenciaA = r.at(cDescA).toString();
        // Null has to become -1 here: toInt would turn it into 0, which is one of the types
        // calculaMovimientos exports.
        d.TipoIncidencia = r.at(cTipoA).isNull() ? -1 : r.at(cTipoA).toInt();
        d.RetardoEntrada = r.at(cRet).toInt();
        d.EntradaTolerancia = r.at(cTol).toInt();
        d.TiempoExtraAutorizado = r.at(cTEA).toInt();
        out.push_back(std::move(d));
    }
    return out;
}

// A failed read is logged and does not stop the calculation, since the description is for display
// and archivoMovimientos does not write it.
QString ExportacionContpaqi::TraeIncidencia(const QString& clave)
{
    QString error;
    const QVariant v = m_session.scalar(
        QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE DescripcionIncidenciaCorta = ?"),
        {clave}, &error);
    if (!error.isEmpty())
        m_log.error(QStringLiteral("iNominas"), QStringLiteral("Error al leer la tabla CatalogoIncidencias"), error);
    return v.toString();
}

std::optional<std::vector<Movimiento>> ExportacionContpaqi::calcula(const QDate& ini, const QDate& fin,
                                                                    const dialogs::FiltroEmpleados& filtro,
                                                                    int fClaveEmpleado, const OpcionesExportacion& o,
                                                                    const QDate& hoy, QString* falla)
{
    const auto d = dias(ini, fin, filtro, fClaveEmpleado, hoy, falla);
    // Failure and an empty range both end here; the caller tells them apart by whether *falla
    // holds a text.
    if (!d || d->empty())
        return std::nullopt;
    std::vector<Movimiento> movs = calculaMovimientos(*d, o);
    // Looks up each typed code once and gives its description to the matching movements. The
    // vacation code is not in the list because those movements already carry the description of
    // the day's incident.
    for (const QString& codigo : {o.claveAusentismo, o.claveRetardos, o.claveDiasTrabajados, o.claveDobles,
                                  o.claveTriples}) {
        const QString clave = codigo.trimmed();
        const QString descripcion = TraeIncidencia(clave);
        for (Movimiento& m : movs)
            if (m.ClaveIncidencia.trimmed() == clave)
                m.Incidencia = descripcion;
    }
    return movs;
}

bool ExportacionContpaqi::GuardarIncidencias(const std::vector<Movimiento>& movimientos,
                                             const OpcionesExportacion& o, const QString& archivo, QString* error)
{
    if (!writeFileAtomically(archivo, archivoMovimientos(movimientos, o), error))
        return false;
    m_audit.RegBitacora(kConceptoContpaqi, QStringLiteral("Exportó Incidencias"));
    return true;
}

std::vector<Movimiento> ExportacionContpaqi::CalcularIncidencias(const QDate& ini, const QDate& fin,
                                                                 const dialogs::FiltroEmpleados& filtro,
                                                                 int fClaveEmpleado, const OpcionesExportacion& o,
                                                                 ui::MessageBoxes& boxes, QWidget* parent,
                                                                 const QDate& hoy)
{
    if (const QString falta = claveFaltante(o); !falta.isEmpty()) {
        boxes.show(parent, kCaptionContpaqi, falta, ui::MsgIcon::Information);
        return {};
    }
    QString falla;
    auto m = calcula(ini, fin, filtro, fClaveEmpleado, o, hoy, &falla);
    // Tested before the missing result, which a failed read produces too; in the other order a
    // database error would be announced as a range without records.
    if (!falla.isEmpty()) {
        boxes.show(parent, kCaptionContpaqi, QStringLiteral("Error al calcular las incidencias:\r\r") + falla,
                   ui::MsgIcon::Error);
        return {};
    }
    if (!m) {
        boxes.show(parent, kCaptionContpaqi, kNoHayRegistros, ui::MsgIcon::Information);
        return {};
    }
    return std::move(*m);
}

// Runs the refusals first, so the user is not asked for a file name when nothing could be written:
// blank codes, then no movements, then no employee with a key. The writing itself is done by the
// overload without dialogs.
QString ExportacionContpaqi::GuardarIncidencias(const std::vector<Movimiento>& movimientos,
                                                const OpcionesExportacion& o, ui::MessageBoxes& boxes,
                                                ui::FileDialogs& dialogs, QWidget* parent, const QString& carpeta)
{
    if (const QString falta = claveFaltante(o); !falta.isEmpty()) {
        boxes.show(parent, kCaptionContpaqi, falta, ui::MsgIcon::Information);
        return {};
    }
    if (movimientos.empty()) {
        boxes.show(parent, kCaptionContpaqi, kCalculePrimero, ui::MsgIcon::Information);
        return {};
    }
    // Gathered before the dialog because the refusal below and the closing message both name these
    // employees.
    const std::vector<EmpleadoSinClave> sinClave = empleadosSinClave(movimientos, o);
    if (std::none_of(movimientos.begin(), movimientos.end(),
                     [&o](const Movimiento& m) { return !claveArchivo(m, o).isEmpty(); })) {
        boxes.show(parent, kCaptionContpaqi,
                   kNingunoConReferencia + QStringLiteral("\r\n\r\n") + textoEmpleadosSinClave(sinClave),
                   ui::MsgIcon::Warning);
        return {};
    }
    ui::SaveFileRequest pedido;
    pedido.title = QStringLiteral("Guardar como");
    pedido.folder = carpeta;
    pedido.proposedName = nombreArchivoMovimientos(o);
    pedido.filter = QStringLiteral(" (*.txt)");
    pedido.suffix = QStringLiteral("txt");
    pedido.blankCaption = kCaptionContpaqi;
    pedido.blankIcon = ui::MsgIcon::Information;
    pedido.failureCaption = kCaptionContpaqi;
    pedido.failureText = textoErrorArchivo;
    // Handed to ui::saveFile as the writing step. It logs the reason of a failure and passes false
    // on, and it reads *error, so that pointer must not be null.
    const auto escribe = [&](const QString& ruta, QString* error) {
        if (GuardarIncidencias(movimientos, o, ruta, error))
            return true;
        m_log.error(QStringLiteral("iNominas"), QStringLiteral("Error al escribir el archivo ") + ruta, *error);
        return false;
    };
    QString archivo;
    if (ui::saveFile({dialogs, boxes, parent}, pedido, escribe, &archivo) != ui::SaveOutcome::Written)
        return {};
    // A file that leaves employees out is reported as a warning with their names, so that a
    // partial export is not mistaken for a full one.
    if (sinClave.empty())
        boxes.show(parent, kCaptionContpaqi, textoArchivoGenerado(archivo), ui::MsgIcon::Information);
    else
        boxes.show(parent, kCaptionContpaqi,
                   textoArchivoGenerado(archivo) + QStringLiteral("\r\n\r\n") + textoEmpleadosSinClave(sinClave),
                   ui::MsgIcon::Warning);
    return archivo;
}

} // namespace tarvex::payroll
