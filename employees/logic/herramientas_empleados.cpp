// The bulk employee tools: list, lookups, the apply buttons and the bulk
// delete, on the shared connection within the user's restriction keys.
#include "employees/logic/herramientas_empleados.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "employees/logic/expedientes.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tarvex::employees {

namespace {

// Log area for the reads and updates made here. A failed delete is logged under "Empleados"
// instead, so look in both areas when tracing a problem from this window.
const QString kArea = QStringLiteral("Herramientas Empleados");

// Builds a code-to-text map whose keys are the positions written as text: codigos({"Alta", "Baja
// Temporal", "Baja"}) gives "0" -> Alta, "1" -> Baja Temporal, "2" -> Baja. The order of the texts
// is therefore the meaning of the stored numbers, and inserting one in the middle would relabel
// existing data.
QVariantMap codigos(std::initializer_list<const char*> textos)
{
    QVariantMap m;
    int i = 0;
    for (const char* t : textos)
        m.insert(QString::number(i++), QString::fromUtf8(t));
    return m;
}

// The two texts of a bulk change: the progress prefix, which is followed by the row position and
// the total, and the concept written to the audit log. Both hold accented letters, so they are
// read with fromUtf8.
struct DefAjuste {
    const char* progreso;
    const char* auditoria;
};

// In the order of Ajuste.
const DefAjuste kAjustes[] = {
    {"Aplicando Tipo Contrato al registro: ", "Asignó Tipo Contrato"},
    {"Aplicando Tipo Relación al registro: ", "Asignó Tipo Relación"},
    {"Aplicando Tipo Nómina al registro: ", "Asignó Tipo Nómina"},
    {"Aplicando Estatus al registro: ", "Asignó Estatus"},
    {"Aplicando Sexo al registro: ", "Asignó Sexo"},
    {"Aplicando Salario al registro: ", "Asignó Salarios"},
    {"Aplicando Pago por Hora al registro: ", "Asignó Pago por Hora"},
    {"Copiando Nombre Expediente a Nombre Terminal: ", "Asignó para Terminales"},
    {"Aplicando Departamento al registro: ", "Asignó Departamentos"},
    {"Aplicando Puesto al registro: ", "Asignó Puestos"},
    {"Aplicando Sucursal al registro: ", "Asignó Sucursales"},
    {"Aplicando Centro de Costo al registro: ", "Asignó Centros de Costo"},
    {"Aplicando Plan de Asistencia al registro: ", "Asignó Planes"},
    {"Aplicando Regla de Vacaciones al registro: ", "Asignó Reglas de Vacaciones"},
    {"Aplicando Configuración de Tiempo Extra: ", "Asignó Configuración de Tiempo Extra"},
    {"Aplicando Configuración de Retardos: ", "Asignó Configuración de Retardos"},
    {"Aplicando Configuración Comida: ", "Asignó Configuración de Comida"},
};

// What a key lookup needs for one kind of choice. The null members belong to kinds that never
// reach them: soloPuede is read only when organizacion is not negative, and Trae and aplica handle
// the vacation rule before noRegistrada or seleccione would be used.
struct DefEleccion {
    const char* tabla;
    const char* clave;
    const char* descripcion;
    const char* noRegistrada;
    const char* seleccione;
    const char* soloPuede;   // a key outside the user's restriction
    int organizacion;        // core::Organizacion, -1 none
};

// Indexed by EleccionHerramientas, so the rows must follow that enum. The message texts are read
// through QLatin1String and have to stay plain ASCII; an accented letter added here would show
// garbled. The clave column also serves as the column of Empleados that aplica sets.
const DefEleccion kElecciones[kNumElecciones] = {
    {"Departamentos", "ClaveDepartamento", "DescripcionDepartamento", "La clave de departamento ",
     "Seleccione un Departamento", "Solo puede definir empleados del departamento ",
     int(core::Organizacion::Departamento)},
    {"Puestos", "ClavePuesto", "DescripcionPuesto", "La clave de puesto ", "Seleccione un Puesto",
     "Solo puede definir empleados del puesto ", int(core::Organizacion::Puesto)},
    {"Sucursales", "ClaveSucursal", "DescripcionSucursal", "La clave de sucursal ", "Seleccione una Sucursal",
     "Solo puede definir empleados de la Sucursal ", int(core::Organizacion::Sucursal)},
    {"CentrosDeCosto", "ClaveCentroDeCosto", "DescripcionCentroDeCosto", "La clave de centro de costo ",
     "Seleccione un Centro de Costo", "Solo puede definir empleados del Centro de Costo ",
     int(core::Organizacion::CentroDeCosto)},
    {"PlanAsistenciaMaestro", "ClavePlan", "DescripcionPlan", "La clave del Plan de Asistencia ", "Seleccione un Plan",
     nullptr, -1},
    {"ReglaVacacionalMaestro", "ClaveRegla", "DescripcionRegla", nullptr, nullptr, nullptr, -1},
};

} // namespace

// Indexes kAjustes directly with the enum value and no range check. The array takes its size from
// its rows, so the compiler does not notice a new Ajuste value without a row; add both together,
// at the same position.
QString textoProgreso(Ajuste a)
{
    return QString::fromUtf8(kAjustes[int(a)].progreso);
}

QString textoAuditoria(Ajuste a)
{
    return QString::fromUtf8(kAjustes[int(a)].auditoria);
}

// The columns in grid order, built once on first use and shared by all callers. OpenDataEmpleados
// builds its SELECT from this list and reads the answer back by position, so a column added here
// is also queried; unless it gets a case of its own there, it must be a column of Empleados, or
// one of the joined tables if its name starts with "Descripcion".
const QList<ColumnaHerramientas>& columnasHerramientas()
{
    static const QList<ColumnaHerramientas> c = [] {
        // Only 0 has a text in this map; the columns that use it give "Si" as the separate text
        // after the map. In the same way Sexo maps just "M" and carries "Femenino" apart.
        const QVariantMap noSi = codigos({"No"});
        const QVariantMap nomina = codigos({"Semanal", "Quincenal", "Mensual", "Catorcenal"});
        QList<ColumnaHerramientas> l = {
            {QStringLiteral("Sel"), QStringLiteral("Sel ")},
            {QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado")},
            {QStringLiteral("RFC"), QStringLiteral("RFC ")},
            {QStringLiteral("CURP"), QStringLiteral("CURP ")},
            {QStringLiteral("SeguroSocial"), QStringLiteral("Seguro Social")},
            {QStringLiteral("Referencia"), QStringLiteral("Referencia ")},
            {QStringLiteral("Nombre"), QStringLiteral("Nombre ")},
            {QStringLiteral("ApellidoPaterno"), QStringLiteral("Apellido Paterno")},
            {QStringLiteral("ApellidoMaterno"), QStringLiteral("Apellido Materno")},
            {QStringLiteral("NombreTerminal"), QStringLiteral("Nombre Terminal")},
            {QStringLiteral("Sexo"), QStringLiteral("Sexo "), {{QStringLiteral("M"), QStringLiteral("Masculino")}},
             QStringLiteral("Femenino")},
            {QStringLiteral("Status"), QStringLiteral("Status "), codigos({"Alta", "Baja Temporal", "Baja"})},
            {QStringLiteral("TipoNomina"), QStringLiteral("Tipo Nómina"), nomina, QStringLiteral("Especial")},
            {QStringLiteral("TipoContrato"), QStringLiteral("Tipo Contrato"),
             codigos({"Base o Permanente", "Temporal o Eventual", "Honorarios"}), QStringLiteral("Otro")},
            {QStringLiteral("TipoRelacion"), QStringLiteral("Tipo Relación"),
             codigos({"Sindicalizado", "Confianza", "Externo"}), QStringLiteral("Otro")},
            {QStringLiteral("FechaAlta"), QStringLiteral("Fecha Alta")},
            {QStringLiteral("UserNameAlta"), QStringLiteral("Usuario Alta")},
            {QStringLiteral("FechaUltimaModificacion"), QStringLiteral("Última Modificación")},
            {QStringLiteral("UserNameUltimaModificacion"), QStringLiteral("Usuario Última Modificación")},
            {QStringLiteral("FechaDeContratacion"), QStringLiteral("Fecha de Contratación")},
            {QStringLiteral("FechaDeNacimiento"), QStringLiteral("Fecha de Nacimiento")},
            {QStringLiteral("FechaDeFinDeLabores"), QStringLiteral("Fecha de Baja")},
            {QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave Departamento")},
            {QStringLiteral("DescripcionDepartamento"), QStringLiteral("Descripción Departamento")},
            {QStringLiteral("ClavePuesto"), QStringLiteral("Clave Puesto")},
            {QStringLiteral("DescripcionPuesto"), QStringLiteral("Descripción Puesto")},
            {QStringLiteral("ClaveCentroDeCosto"), QStringLiteral("Clave Centro de Costo")},
            {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Descripción Centro de Costo")},
            {QStringLiteral("ClaveSucursal"), QStringLiteral("Clave Sucursal")},
            {QStringLiteral("DescripcionSucursal"), QStringLiteral("Descripción Sucursal")},
            {QStringLiteral("ClavePlan"), QStringLiteral("Clave Plan")},
            {QStringLiteral("DescripcionPlan"), QStringLiteral("Descripción Plan")},
            {QStringLiteral("ClaveRegla"), QStringLiteral("Clave Regla")},
            {QStringLiteral("DescripcionRegla"), QStringLiteral("Descripción Regla")},
            {QStringLiteral("TiempoExtraAntes"), QStringLiteral("¿Tiempo Extra Antes de Entrar?"), noSi,
             QStringLiteral("Si")},
            {QStringLiteral("TiempoExtraDespues"), QStringLiteral("¿Tiempo Extra Después de Salir?"), noSi,
             QStringLiteral("Si")},
            {QStringLiteral("TiempoExtraEnCualquierDia"), QStringLiteral("¿Tiempo Extra en Cualquier Día?"), noSi,
             QStringLiteral("Si")},
            {QStringLiteral("TiempoExtraAutomatico"), QStringLiteral("¿Tiempo Extra Automático?"), noSi,
             QStringLiteral("Si")},
            {QStringLiteral("RedondeoTiempoExtra"), QStringLiteral("Redondeo Tiempo Extra"),
             codigos({"Horas", "Medias Horas"}), QStringLiteral("Sin redondeo")},
            {QStringLiteral("ControlDeRetardos"), QStringLiteral("¿Control de Retardos?"), noSi, QStringLiteral("Si")},
            {QStringLiteral("NumeroDeRetardos"), QStringLiteral("Número de Retardos")},
            {QStringLiteral("PeriodoRetardos"), QStringLiteral("Período Retardos"), nomina, QStringLiteral("Especial")},
            {QStringLiteral("DescontarComida"), QStringLiteral("¿Descontar Comida?"), noSi, QStringLiteral("Si")},
            {QStringLiteral("Salario"), QStringLiteral("Salario ")},
            {QStringLiteral("PagoPorHora"), QStringLiteral("Pago por Hora"), noSi, QStringLiteral("Si")},
            {QStringLiteral("Face"), QStringLiteral(" Face ")},
            {QStringLiteral("FingerPrint"), QStringLiteral(" FingerPrint ")},
        };
        // Loaded and hidden.
        for (const char* h : {"Calle", "NumeroExterior", "NumeroInterior", "Colonia", "CP", "Localidad", "Municipio",
                              "Entidad", "Ciudad", "TelefonoCasa", "TelefonoTrabajo", "TelefonoCelular",
                              "TelefonoOtro", "EMail"})
            l.append({QLatin1String(h), QString()});
        return l;
    }();
    return c;
}

// procesaEventos starts as the application's own event loop call, which lets the window repaint
// its progress during the long loops. It is a replaceable function and the loops test it first, so
// it may also be set to null.
HerramientasEmpleadosController::HerramientasEmpleadosController(core::CoreServices& services, QObject* parent)
    : QObject(parent), m_s(services)
{
    procesaEventos = [] { QCoreApplication::processEvents(); };
}

void HerramientasEmpleadosController::mensaje(const QString& texto)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, texto, ui::MsgIcon::Information);
}

// Reads the whole list again under the current filter and the user's restriction. Rows are
// gathered in a local list and swapped in only after the query has succeeded, so a failed
// connection or read answers false and leaves the previous rows and their marks on screen. A
// successful read clears every mark, because Sel comes back as 0.
bool HerramientasEmpleadosController::OpenDataEmpleados()
{
    if (!m_s.connection.ConnectDB())
        return false;
    QStringList cols;
    for (const ColumnaHerramientas& c : columnasHerramientas()) {
        // Sel is no stored column: it is a constant 0 that gives each row its mark, later changed
        // in memory by marca. The terminal name, Face and FingerPrint come from the joined
        // terminal user, so they need expressions of their own.
        if (c.campo == QLatin1String("Sel"))
            cols << QStringLiteral("0 AS Sel");
        else if (c.campo == QLatin1String("NombreTerminal"))
            cols << QStringLiteral("UT.Name AS NombreTerminal");
        else if (c.campo == QLatin1String("Face"))
            cols << QStringLiteral("CASE WHEN COALESCE(OCTET_LENGTH(TRIM(UT.Face)), 0) > 100 THEN 'Si' ELSE 'No' "
                                   "END AS Face");
        else if (c.campo == QLatin1String("FingerPrint"))
            cols << QStringLiteral("CASE WHEN COALESCE(OCTET_LENGTH(TRIM(UT.FP0)), 0) > 0 OR "
                                   "COALESCE(OCTET_LENGTH(TRIM(UT.FP1)), 0) > 0 OR "
                                   "COALESCE(OCTET_LENGTH(TRIM(UT.FP2)), 0) > 0 OR "
                                   "COALESCE(OCTET_LENGTH(TRIM(UT.FP9)), 0) > 0 THEN 'Si' ELSE 'No' END AS FingerPrint");
        else if (c.campo.startsWith(QLatin1String("Descripcion")))
            cols << c.campo;
        else
            cols << QStringLiteral("E.") + c.campo;
    }
    // The conditions carry both the WHERE text and its values; w.where() and w.values() must come
    // from the same object so that the placeholders and the bound values match.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(filtro, m_s.state, fClaveEmpleado);
    db::Session& s = m_s.connection.session();
    QVector<QVariantMap> leidas;
    QString err;
    {
        QSqlQuery q;
        // Outer joins keep an employee in the list when his department, plan, rule or terminal
        // user does not exist; those columns are then null. Inner joins would hide exactly the
        // employees these tools may be needed to correct.
        const QString sql =
            QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM Empleados E"
                           " LEFT OUTER JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento"
                           " LEFT OUTER JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto"
                           " LEFT OUTER JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto"
                           " LEFT OUTER JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal"
                           " LEFT OUTER JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan"
                           " LEFT OUTER JOIN ReglaVacacionalMaestro R ON R.ClaveRegla = E.ClaveRegla"
                           " LEFT OUTER JOIN UsuariosTerminal UT ON UT.ID = E.ClaveEmpleado") +
            w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
        if (!s.select(q, sql, w.values(), &err)) {
            m_s.log.error(kArea, QStringLiteral("Error al leer la tabla"), err);
            return false;
        }
        const QList<ColumnaHerramientas>& c = columnasHerramientas();
        while (q.next()) {
            QVariantMap f;
            // The position i is the same in the SELECT and in columnasHerramientas(), since both
            // walk that list in order. Skipping a column while building the SELECT would shift
            // every later value into the wrong field.
            for (int i = 0; i < c.size(); ++i)
                f.insert(c.at(i).campo, q.value(i));
            leidas.append(f);
        }
    }
    filas = leidas;
    emit cambio();
    return true;
}

// A row takes part in an action only if it is marked and also passes the window's visible filter;
// without a filter every row passes. A mark on a row filtered out later stays in filas but has no
// effect while the row is hidden. The index must be valid, as it is not checked here.
bool HerramientasEmpleadosController::marcada(int fila) const
{
    return filas.at(fila).value(QStringLiteral("Sel")).toInt() == 1 && (!visible || visible(fila));
}

// Ignores an index outside the list, unlike marcada. It does not emit cambio, so that marcaTodos
// can change many rows and notify once; a caller that marks a single row has to refresh the view
// itself.
void HerramientasEmpleadosController::marca(int fila, bool sel)
{
    if (fila >= 0 && fila < filas.size())
        filas[fila][QStringLiteral("Sel")] = sel ? 1 : 0;
}

// Touches only the rows that pass the filter. Marks on hidden rows keep their state, for clearing
// as well as for setting.
void HerramientasEmpleadosController::marcaTodos(bool sel)
{
    for (int i = 0; i < filas.size(); ++i)
        if (!visible || visible(i))
            marca(i, sel);
    emit cambio();
}

int HerramientasEmpleadosController::marcados() const
{
    int n = 0;
    for (int i = 0; i < filas.size(); ++i)
        n += marcada(i) ? 1 : 0;
    return n;
}

// Confirms a typed key and stores it as the choice that aplica writes. The checks run from cheap
// to costly: zero, then the user's restriction, then the database. A key refused by the first two,
// or a failed read, returns early with the earlier choice untouched and no cambio.
void HerramientasEmpleadosController::Trae(EleccionHerramientas e, int clave)
{
    const DefEleccion& d = kElecciones[e];
    Eleccion& x = elecciones[e];
    // Zero is refused for every kind but the vacation rule, where 0 is looked up like any other
    // key. For the others 0 is the mark of "nothing chosen" that aplica tests.
    if (clave == 0 && e != ERegla) {
        mensaje(QStringLiteral("La clave no puede ser cero"));
        return;
    }
    if (d.organizacion >= 0) {
        const auto kind = core::Organizacion(d.organizacion);
        if (!core::claveOrganizacionPermitida(m_s.state, kind, clave, false)) {
            m_s.boxes.show(nullptr, core::kCaptionTarvex,
                           QLatin1String(d.soloPuede) + QString::number(core::claveRestriccion(m_s.state, kind)),
                           ui::MsgIcon::None);
            return;
        }
    }
    // A null table makes the helper read the vacation rule's description. Nullopt means the read
    // failed and was already logged; an empty row means the key does not exist, which is handled
    // below with a message.
    const auto fila = leeDescripcionClave(m_s, kArea, e == ERegla ? nullptr : d.tabla, d.descripcion, d.clave, clave);
    if (!fila)
        return;
    const bool hay = !fila->isEmpty();
    const QString descripcion = hay ? fila->value(0).toString() : QString();
    if (hay) {
        x = Eleccion{clave, clave, QStringLiteral("  ") + descripcion};
    } else if (e == ERegla) {
        mensaje(QStringLiteral("La Regla de Vacaciones no ha sido registrada"));
    } else {
        // An unknown key drops the earlier choice, so that aplica asks for a new one instead of
        // writing a key the user no longer sees confirmed. For the vacation rule only the message
        // is shown and the earlier choice stays.
        x.clave = 0;
        x.descripcion.clear();
        m_s.boxes.show(nullptr, core::kCaptionTarvex,
                       QLatin1String(d.noRegistrada) + QString::number(clave) + QStringLiteral(" no ha sido registrada"),
                       ui::MsgIcon::None);
    }
    emit cambio();
}

// Runs one change for one employee in its own transaction and answers the rows changed, or -1
// after logging a failure. `sql` must end in a WHERE clause whose last placeholder is the employee
// key, because the restriction is appended as further AND conditions. Zero means that no row
// matched: the employee is gone, lies outside the restriction or, for the terminal name, has no
// terminal user.
int HerramientasEmpleadosController::actualiza(int clave, const QString& sql, const QVariantList& valores,
                                               bool restriccionPorExists)
{
    // The user's restriction keys hold for every change: an employee outside
    // them is left as he is.
    const core::Condiciones r = core::restriccionEmpleados(m_s.state, restriccionPorExists ? QStringLiteral("E")
                                                                                           : QString());
    QString texto = sql;
    // UsuariosTerminal is not the table the restriction is written for, so the check goes through
    // a subquery on Empleados under the alias E. The plain form adds the conditions without alias
    // to an UPDATE of Empleados itself.
    if (restriccionPorExists)
        texto += QStringLiteral(" AND EXISTS (SELECT 1 FROM Empleados E WHERE E.ClaveEmpleado = ?") + r.andWhere() +
                 QLatin1Char(')');
    else
        texto += r.andWhere();
    db::Session& s = m_s.connection.session();
    int cambiadas = 0;
    QString err;
    const bool ok = s.inTransaction(
        [&](QString* e) {
            QSqlQuery q = s.query();
            if (!s.prepare(q, texto, e))
                return false;
            // Placeholders are positional, so the binding follows the text: the new values, the
            // key of the WHERE, the key of the EXISTS subquery if there is one, and last the
            // restriction's values. Changing the order would compare or store the wrong values.
            for (const QVariant& v : valores)
                q.addBindValue(v);
            q.addBindValue(clave);
            if (restriccionPorExists)
                q.addBindValue(clave);
            r.bind(q);
            if (!s.exec(q, e))
                return false;
            cambiadas = q.numRowsAffected();
            return true;
        },
        &err);
    if (!ok) {
        m_s.log.error(kArea, QStringLiteral("Error al actualizar al Empleado ") + QString::number(clave), err);
        return -1;
    }
    // Qt answers -1 when the driver cannot tell the number of rows; that is turned into 0 here,
    // since -1 is this method's sign of failure.
    return std::max(0, cambiadas);
}

// Applies one setting to every marked and visible row, first preparing the statement, then running
// it through actualiza for each employee. Answers -1, with nothing written, audited or reloaded,
// when the panel lacks a needed choice; otherwise the number of employees changed, which may be 0.
// Each employee is committed apart, so a failure in one does not undo the others.
int HerramientasEmpleadosController::aplica(Ajuste a, const PanelHerramientas& p)
{
    // The setting and the statement of the button.
    QString sql;
    QVariantList valores;
    // The column name is joined into the SQL text and must come from literals in this source; only
    // the value is bound. The key's placeholder is left last for actualiza to fill.
    const auto columna = [&](const char* col, const QVariant& v) {
        sql = QStringLiteral("UPDATE Empleados SET ") + QLatin1String(col) + QStringLiteral(" = ? WHERE ClaveEmpleado = ?");
        valores = {v};
    };
    // Shared by the choices for which 0 means nothing confirmed. It answers false after asking the
    // user to select one, and the caller then leaves with -1.
    const auto elegida = [&](EleccionHerramientas e) -> bool {
        if (elecciones[e].clave == 0) {
            mensaje(QLatin1String(kElecciones[e].seleccione));
            return false;
        }
        columna(kElecciones[e].clave, elecciones[e].clave);
        return true;
    };
    switch (a) {
    case Ajuste::TipoContrato: columna("TipoContrato", p.tipoContrato); break;
    case Ajuste::TipoRelacion: columna("TipoRelacion", p.tipoRelacion); break;
    case Ajuste::TipoNomina: columna("TipoNomina", p.tipoNomina); break;
    case Ajuste::Status: columna("Status", p.status); break;
    case Ajuste::Sexo: columna("Sexo", p.sexo == 0 ? QStringLiteral("F") : QStringLiteral("M")); break;
    case Ajuste::Salario:
        // Rounded to four decimals and bound as text in fixed notation: 1234.56789 becomes
        // 12345678.9, rounds to 12345679 and is sent as "1234.5679". Fixed notation also keeps
        // large amounts from turning into an exponent.
        columna("Salario", QString::number(std::round(p.salario * 10000.0) / 10000.0, 'f', 4));
        break;
    case Ajuste::PagoPorHora: columna("PagoPorHora", p.pagoPorHora ? 1 : 0); break;
    case Ajuste::Nombre:
        if (!p.nombre && !p.apellidoPaterno && !p.apellidoMaterno) {
            mensaje(QStringLiteral("Seleccione Nombre, Apellido Paterno o Apellido Materno"));
            return -1;
        }
        // `valores` stays empty here because the name differs for each employee; it is composed in
        // the loop from the row's own columns.
        sql = QStringLiteral("UPDATE UsuariosTerminal SET Name = ? WHERE ID = ?");
        break;
    case Ajuste::Departamento:
        if (!elegida(EDepartamento))
            return -1;
        break;
    case Ajuste::Puesto:
        if (!elegida(EPuesto))
            return -1;
        break;
    case Ajuste::Sucursal:
        if (!elegida(ESucursal))
            return -1;
        break;
    case Ajuste::CentroDeCosto:
        if (!elegida(ECentroDeCosto))
            return -1;
        break;
    case Ajuste::Plan:
        if (!elegida(EPlan))
            return -1;
        break;
    case Ajuste::Regla:
        // Only a negative key is refused. Unlike the other choices, 0 passes and is written to
        // ClaveRegla.
        if (elecciones[ERegla].clave < 0) {
            mensaje(QStringLiteral("Regla de Vacaciones no Válida"));
            return -1;
        }
        columna("ClaveRegla", elecciones[ERegla].clave);
        break;
    case Ajuste::TiempoExtra:
        sql = QStringLiteral("UPDATE Empleados SET TiempoExtraAntes = ?, TiempoExtraDespues = ?, "
                             "TiempoExtraEnCualquierDia = ?, TiempoExtraAutomatico = ?, RedondeoTiempoExtra = ? "
                             "WHERE ClaveEmpleado = ?");
        // The values follow the order of the SET list exactly; the key is not among them because
        // actualiza adds it.
        valores = {p.antes ? 1 : 0, p.despues ? 1 : 0, p.cualquierDia ? 1 : 0, p.automatico ? 1 : 0, p.redondeo};
        break;
    case Ajuste::Retardos:
        sql = QStringLiteral("UPDATE Empleados SET ControlDeRetardos = ?, NumeroDeRetardos = ?, PeriodoRetardos = ? "
                             "WHERE ClaveEmpleado = ?");
        valores = {p.controlRetardos ? 1 : 0, p.numeroRetardos, p.periodoRetardos};
        break;
    case Ajuste::Comida: columna("DescontarComida", p.descontarComida ? 1 : 0); break;
    }

    const int n = int(filas.size());
    int marcadas = 0, cambiadas = 0, fallidas = 0;
    for (int i = 0; i < n; ++i) {
        if (!marcada(i))
            continue;
        ++marcadas;
        const QVariantMap& f = filas.at(i);
        const int clave = f.value(QStringLiteral("ClaveEmpleado")).toInt();
        // The progress shows the row's position in the whole list, not a count of marked rows:
        // with rows 4 and 9 marked out of 20 it reads "4 de 20" and then "9 de 20".
        m_s.status(0, textoProgreso(a) + QString::number(i) + QStringLiteral(" de ") + QString::number(n));
        if (procesaEventos)
            procesaEventos();
        int r = 0;
        if (a == Ajuste::Nombre) {
            QStringList partes;
            if (p.nombre)
                partes << f.value(QStringLiteral("Nombre")).toString();
            if (p.apellidoPaterno)
                partes << f.value(QStringLiteral("ApellidoPaterno")).toString();
            if (p.apellidoMaterno)
                partes << f.value(QStringLiteral("ApellidoMaterno")).toString();
            // The chosen parts are joined in the fixed order name, paternal, maternal surname,
            // then trimmed and cut to 100 characters. With the name and the first surname ticked,
            // "Ana" and "Ruiz" give "Ana Ruiz".
            const QString nombre = partes.join(QLatin1Char(' ')).trimmed().left(100);
            r = actualiza(clave, sql, {nombre}, true);
        } else {
            r = actualiza(clave, sql, valores, false);
        }
        // A result of 0 counts as neither changed nor failed, so an employee outside the user's
        // restriction is passed over without an error message.
        if (r < 0)
            ++fallidas;
        else if (r > 0)
            ++cambiadas;
    }
    if (marcadas == 0)
        mensaje(QStringLiteral("No ha seleccionado Empleados"));
    if (fallidas > 0) {
        m_s.status(0, QStringLiteral("Fin del Proceso. No se pudieron actualizar ") + QString::number(fallidas) +
                          QStringLiteral(" empleados."));
        m_s.boxes.show(nullptr, core::kCaptionTarvex,
                       QStringLiteral("Error al actualizar los datos\r\n\r\nNo se pudieron actualizar ") +
                           QString::number(fallidas) + QStringLiteral(" empleados"),
                       ui::MsgIcon::Error);
    } else {
        m_s.status(0, QStringLiteral("Fin del Proceso"));
    }
    // The button press is audited whatever it changed, as the delete is.
    m_s.audit.RegBitacora(kConceptoHerramientas, textoAuditoria(a));
    // The reload shows the stored values and clears the marks, so a second button needs a new
    // selection.
    OpenDataEmpleados();
    return cambiadas;
}

// Number of punches of an employee. A failed read also answers 0, so a caller that decides on the
// result must pass `ok` to tell "no punches" from "not known".
int HerramientasEmpleadosController::CountReg(int clave, bool* ok)
{
    QString err;
    const QVariant v =
        m_s.connection.session().scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = ?"), {clave}, &err);
    if (ok)
        *ok = v.isValid();
    if (!v.isValid())
        m_s.log.error(kArea, QStringLiteral("Error al leer la tabla Checadas"), err);
    return v.toInt();
}

// Deletes the marked and visible employees after one general confirmation, with a second one for
// each employee who has punches. Answers -1 when nothing is marked or the user declines, otherwise
// the number really deleted. Each employee is deleted on his own, so those already gone stay
// deleted when a later one fails or is skipped.
int HerramientasEmpleadosController::suprime()
{
    const int cuantos = marcados();
    if (cuantos == 0) {
        mensaje(QStringLiteral("No ha seleccionado Empleados"));
        return -1;
    }
    const QString pregunta =
        QStringLiteral("Esta opción borrará el historial del Empleado,\r\nRegistro de Asistencia, Checadas, "
                       "Incidencias, Registro Biométrico, etc.\r\nSi desea conservar el historial, solo cambie\r\nel "
                       "estatus a baja o baja temporal.\r\n\r\n¿Esta seguro de suprimir ") +
        QString::number(cuantos) + QStringLiteral(" registros seleccionados?");
    if (m_s.boxes.confirm(nullptr, QStringLiteral("Tarvex ¡Advertencia!"), pregunta, ui::MsgIcon::Warning) !=
        ui::MsgAnswer::Yes)
        return -1;
    const int n = int(filas.size());
    int suprimidos = 0;
    // Taken once before the loop and without alias, the form suprimeEmpleadoEnDB asks for. The
    // delete itself checks it, so an employee who has left the user's scope since the list was
    // read is not removed.
    const core::Condiciones restriccion = core::restriccionEmpleados(m_s.state);
    for (int i = 0; i < n; ++i) {
        if (!marcada(i))
            continue;
        const int clave = filas.at(i).value(QStringLiteral("ClaveEmpleado")).toInt();
        bool ok = true;
        const int checadas = CountReg(clave, &ok);
        // Without a reliable count the user could not be warned about the punches, so the employee
        // is skipped rather than deleted.
        if (!ok) {
            m_s.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Error al actualizar los datos"),
                           ui::MsgIcon::Error);
            continue;
        }
        if (checadas > 0 &&
            m_s.boxes.confirm(nullptr, QStringLiteral("Tarvex ¡Advertencia!"),
                              QStringLiteral("El Empleado: ") + QString::number(clave) + QStringLiteral("\r\nTiene: ") +
                                  QString::number(checadas) +
                                  QStringLiteral(" registros de asistencia\r\n¿Esta seguro continuar?"),
                              ui::MsgIcon::Warning) != ui::MsgAnswer::Yes)
            continue;
        m_s.status(0, QStringLiteral("Suprimiendo registro de empleado: ") + QString::number(i) +
                          QStringLiteral(" de ") + QString::number(n));
        if (procesaEventos)
            procesaEventos();
        QString err;
        const int r = suprimeEmpleadoEnDB(m_s.connection.session(), clave, restriccion, &err);
        if (r < 0) {
            m_s.log.error(QStringLiteral("Empleados"), QStringLiteral("Error suprimir al Empleado en la DB"), err);
            m_s.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Error al actualizar los datos"),
                           ui::MsgIcon::Error);
            continue;
        }
        if (r == 0)
            continue;   // gone meanwhile, or outside the user's restriction
        ++suprimidos;
        // Only a completed delete gets its own audit entry, with the same concept as a delete from
        // the employee window. The summary entry after the loop is written even when the count is
        // 0.
        m_s.audit.RegBitacora(kConceptoBajaEmpleado,
                              (QStringLiteral("Empleado ") + QString::number(clave)).left(120).trimmed());
    }
    m_s.status(0, QStringLiteral("Fin del Proceso. Se suprimieron ") + QString::number(suprimidos) +
                      QStringLiteral(" empleados."));
    m_s.audit.RegBitacora(kConceptoHerramientas,
                          QStringLiteral("Suprimió ") + QString::number(suprimidos) + QStringLiteral(" empleados"));
    OpenDataEmpleados();
    return suprimidos;
}

} // namespace tarvex::employees
