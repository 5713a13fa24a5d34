// Scenario items that lay out a company the way its administrator sets it up
// on the first day: the company data, the organisation of the departments
// and the payroll periods of a year (through the periods window's own
// controller). The demo company of ./scripts/run.sh is written with them.
#include "attendance/engine/scenario.h"
#include "escenario_ventana.h"

#include "dialogs/catalogue/logic/catalogue.h"
#include "dialogs/catalogue/logic/members.h"
#include "schedules/logic/periodos.h"
#include "shared/db/session.h"

#include <QRegularExpression>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::RenglonEscenario;

// --- empresa Columna=valor ... -----------------------------------------------

// The columns of the company row a line may set (fixed names: the SQL is
// built only from these).
const QMap<QString, char>& columnasEmpresa()
{
    // Filled once on first use and shared by later calls. The value is the type code handed to
    // leeNombrados: 't' goes with the text columns, 'i' with the two key columns.
    static const QMap<QString, char> c = [] {
        QMap<QString, char> m;
        for (const char* t : {"RazonSocial", "RFC", "Solicitante", "Calle", "NumeroExterior", "NumeroInterior",
                              "Colonia", "CP", "Localidad", "Municipio", "Entidad", "Ciudad", "Lada", "Telefono1",
                              "eMail"})
            m[QString::fromLatin1(t)] = 't';
        m[QStringLiteral("ClaveEstado")] = 'i';
        m[QStringLiteral("ClavePais")] = 'i';
        return m;
    }();
    return c;
}

// Leaves the accepted columns in r.campos for ejecutaEmpresa. No r.args are set, because the line
// names no key: the row to change is fixed.
bool leeEmpresa(RenglonEscenario& r, QString* error)
{
    // The comma operator stores the message first and then yields false as the return value.
    if (!r.pos.isEmpty())
        return *error = QStringLiteral("uso: empresa Columna=valor ..."), false;
    if (!r.leeNombrados(columnasEmpresa(), error))
        return false;
    // ejecutaEmpresa relies on this check: with no columns its SET list would be empty and the
    // statement would not be valid SQL.
    if (r.campos.isEmpty())
        return *error = QStringLiteral("uso: empresa Columna=valor ..."), false;
    return true;
}

bool ejecutaEmpresa(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    QStringList asignaciones;
    QVariantList valores;
    // Names and values are gathered in the same pass, so the nth "?" belongs to the nth value. CP
    // and RFC, for instance, give "SET CP = ?, RFC = ? WHERE ID = 1" and two bound values.
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it) {
        asignaciones << it.key() + QStringLiteral(" = ?");
        valores << it.value();
    }
    // An UPDATE adds no row, so the row with ID 1 must exist before the line can have an effect.
    return c.session.execInTransaction(
        QStringLiteral("UPDATE Empresa SET ") + asignaciones.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = 1"),
        valores, error);
}

// --- departamento CLAVE Columna=valor ... -------------------------------------

const QMap<QString, char>& columnasDepartamento()
{
    static const QMap<QString, char> c{{QStringLiteral("DescripcionDepartamento"), 't'},
                                       {QStringLiteral("DescripcionDepartamentoCorta"), 't'},
                                       {QStringLiteral("ClavePadre"), 'i'},
                                       {QStringLiteral("Jerarquia"), 'i'},
                                       {QStringLiteral("Titular"), 'i'}};
    return c;
}

// A line with only CLAVE is accepted here; ejecutaDepartamento copes with an empty r.campos in
// both of its branches.
bool leeDepartamento(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    // The || chain stops at the first failure, so necesita has to come first: r.pos[0] is read
    // only once it has passed.
    if (!r.necesita(1, QStringLiteral("departamento CLAVE Columna=valor ..."), error)
        || !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error) || !r.leeNombrados(columnasDepartamento(), error))
        return false;
    r.args = {clave};
    return true;
}

// An existing department is changed in the named columns; a new one is added
// with them (its description defaults to "Departamento N").
bool ejecutaDepartamento(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    const int clave = r.args[0].toInt();
    // The count chooses between INSERT and UPDATE below.
    const QVariant n = c.session.scalar(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento = ?"),
                                        {clave}, error);
    // An invalid variant is a failed query, not a count of zero. Its toInt() would also be 0, so
    // without this test a failed read would be taken for a new department.
    if (!n.isValid())
        return false;
    QStringList columnas;
    QVariantList valores;
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it) {
        columnas << it.key();
        valores << it.value();
    }
    if (n.toInt() == 0) {
        // The default belongs to the INSERT branch only. Changing an existing department without
        // naming the description leaves the stored one as it is.
        if (!r.campos.contains(QStringLiteral("DescripcionDepartamento"))) {
            columnas << QStringLiteral("DescripcionDepartamento");
            valores << QStringLiteral("Departamento %1").arg(clave);
        }
        // The key goes to the front of both lists, which keeps each column beside its value.
        columnas.prepend(QStringLiteral("ClaveDepartamento"));
        valores.prepend(clave);
        // The first "?" is written out and the rest are repeated size - 1 times. "departamento 7"
        // alone gives two columns, "VALUES (?, ?)", and the values 7 and "Departamento 7".
        return c.session.execInTransaction(QStringLiteral("INSERT INTO Departamentos (") + columnas.join(QStringLiteral(", "))
                                               + QStringLiteral(") VALUES (?")
                                               + QStringLiteral(", ?").repeated(columnas.size() - 1) + QLatin1Char(')'),
                                           valores, error);
    }
    // An existing department with nothing named is a success without a write; going on would build
    // a SET with no column name in it.
    if (columnas.isEmpty())
        return true;
    // Must be appended last, because the "?" of the WHERE clause follows those of the SET list.
    valores << clave;
    // The separator closes each name but the last, and the tail closes that one: ClavePadre and
    // Titular give "ClavePadre = ?, Titular = ? WHERE ClaveDepartamento = ?".
    return c.session.execInTransaction(QStringLiteral("UPDATE Departamentos SET ") + columnas.join(QStringLiteral(" = ?, "))
                                           + QStringLiteral(" = ? WHERE ClaveDepartamento = ?"),
                                       valores, error);
}

// --- centrodecosto CLAVE Columna=valor ... ----------------------------------

const QMap<QString, char>& columnasCentroDeCosto()
{
    // These names end up in the controller's setValor, not in SQL text built here.
    static const QMap<QString, char> c{{QStringLiteral("DescripcionCentroDeCosto"), 't'},
                                       {QStringLiteral("DescripcionCentroDeCostoCorta"), 't'},
                                       {QStringLiteral("CuentaContable"), 't'}};
    return c;
}

bool leeCentroDeCosto(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    if (!r.necesita(1, QStringLiteral("centrodecosto CLAVE Columna=valor ..."), error)
        || !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error)
        || !r.leeNombrados(columnasCentroDeCosto(), error))
        return false;
    r.args = {clave};
    return true;
}

// "Centros de Costo": the row of CLAVE (a new one typed after "Nuevo" when
// missing), the named columns typed in, "Guardar". Its refusals are the
// window's messages.
bool ejecutaCentroDeCosto(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    // Declared before ctl so that it is destroyed after it: the controller is given v's audit and
    // log.
    dev::VentanaEscenario v(c);
    catalogue::CatalogueController ctl(catalogue::centrosDeCostoDef(),
                                       catalogue::CatalogueEnv{c.session, v.audit, v.log, c.mensajes, [] { return true; }, {}, nullptr});
    // A failed read is the one failure this item reports through error.
    if (!ctl.OpenData())
        return *error = QStringLiteral("no se pudo leer el catálogo de centros de costo"), false;
    const int clave = r.args[0].toInt();
    if (!ctl.BuscaReg(clave)) {
        ctl.Nuevo();
        ctl.panel().claveEdit = clave;
    }
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it)
        ctl.setValor(it.key(), it.value());
    ctl.Guardar();
    // Returned whatever Guardar did; its outcome is not examined here.
    return true;
}

// --- periodos TIPO AÑO ----------------------------------------------------------

// AÑO is AAAA, or "hoy", "hoy+N", "hoy-N": N years from the year of the
// scenario's day.
bool leePeriodos(RenglonEscenario& r, QString* error)
{
    int tipo = 0;
    if (!r.necesita(2, QStringLiteral("periodos TIPO AÑO"), error) || !r.numero(r.pos[0], QStringLiteral("tipo"), &tipo, error)
        || !r.sinNombrados(error))
        return false;
    if (tipo < 0 || tipo > 2)
        return *error = QStringLiteral("tipo de periodo: 0 semanal, 1 quincenal o 2 mensual"), false;
    // Sign and digits are optional only together. "hoy" and "HOY+1" match, while "hoy+" and
    // "hoy+100" do not and are refused below as years that are not numbers.
    static const QRegularExpression relativo(QStringLiteral("^hoy(?:([+-])(\\d{1,2}))?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = relativo.match(r.pos[1]);
    bool absoluto = false;
    int anio = 0;
    if (m.hasMatch()) {
        // For a plain "hoy" both captures are empty, so the offset is 0; "hoy-2" gives 2 * -1 =
        // -2.
        anio = m.captured(2).toInt() * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    } else {
        anio = r.pos[1].toInt(&absoluto);
        // toInt clears absoluto for text that is not a number. "25" does parse, but falls below
        // the lower bound and is refused too.
        if (!absoluto || anio < 1900 || anio > 2999)
            return *error = QStringLiteral("año no válido: ") + r.pos[1], false;
    }
    // The third value tells ejecutaPeriodos how to read the second: "2025" is kept as 2025 with
    // true, "hoy-1" as -1 with false. The offset stays unresolved because the scenario's day is in
    // the context, which a reader does not receive.
    r.args = {tipo, anio, absoluto};
    return true;
}

bool ejecutaPeriodos(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    dev::VentanaEscenario v(c);
    schedules::PeriodosController ctl(
        catalogue::CatalogueEnv{c.session, v.audit, v.log, c.mensajes, [] { return true; }, {}, nullptr});
    ctl.opciones.tipo = r.args[0].toInt();
    // With the scenario's day in 2026, an offset of -1 becomes 2026 + (-1) = 2025. The options
    // must be set before genera, which takes no arguments.
    ctl.opciones.anio = r.args[2].toBool() ? r.args[1].toInt() : c.ahora.date().year() + r.args[1].toInt();
    ctl.genera();   // a refusal or failure is the window's message
    return true;
}

// Initialising this constant runs the lambda, so the item names are registered along with the
// program's static objects and no explicit call is needed.
const bool registrados = [] {
    using engine::Escenario;
    Escenario::registraTipo({QStringLiteral("empresa"), leeEmpresa, ejecutaEmpresa});
    Escenario::registraTipo({QStringLiteral("departamento"), leeDepartamento, ejecutaDepartamento});
    Escenario::registraTipo({QStringLiteral("periodos"), leePeriodos, ejecutaPeriodos});
    Escenario::registraTipo({QStringLiteral("centrodecosto"), leeCentroDeCosto, ejecutaCentroDeCosto});
    return true;
}();

} // namespace
