/*
 * Copies employees, departments, positions and incidents from a table already read into memory
 * into the attendance database, updating rows whose key exists and inserting the others.
 * leeTablaEmpresa can supply such a table from a database session. importa checks the columns,
 * then sends each row to the method for its kind, and muestraResultado shows what the collected
 * ResultadoImportacion says. Rows are written one by one, so an error stops the run but leaves the
 * earlier rows in place. The table of definitions ties the kinds to their columns, source table
 * and audit text.
 */
#include "payroll/logic/contpaqi_importa.h"

#include "core/logic/audit.h"
#include "employees/logic/usuario_terminal.h"
#include "payroll/logic/contpaqi_exporta.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::payroll {

namespace {

// The export gives these two numbers a fixed meaning: calculaMovimientos compares the day's
// incident with 100 and 200. An imported incident with the same key would change what those days
// stand for.
constexpr int kReservadas[] = {100, 200};   // the automatic absence and the vacation day

// Indexed by the enum's number in defImportacion, so the entries must stay in the order of the
// enum values. The column names are what importa demands before it writes; a column read by one of
// the row methods but not listed here would silently read as null when absent.
const DefImportacion kDefs[] = {
    {ImportacionContpaqi::Empleados, QStringLiteral("Importar Empleados"), QStringLiteral("NOM10001"),
     QStringLiteral("Empleados"), QStringLiteral("Importó Empleados"), QStringLiteral("Empleados"),
     {"IdEmpleado", "estadoempleado", "CodigoEmpleado", "Nombre", "ApellidoPaterno", "ApellidoMaterno",
      "IdDepartamento", "IdPuesto", "RFC", "CURPI", "NumeroSeguroSocial", "FechaAlta", "FechaNacimiento", "Sexo",
      "Direccion", "CodigoPostal", "Telefono"}},
    {ImportacionContpaqi::Departamentos, QStringLiteral("Importar Departamentos"), QStringLiteral("NOM10003"),
     QStringLiteral("Departamentos"), QStringLiteral("Importó Departamentos"), QStringLiteral("Departamentos"),
     {"IDDepartamento", "Descripcion", "CuentaCW"}},
    {ImportacionContpaqi::Puestos, QStringLiteral("Importar Puestos"), QStringLiteral("NOM10006"),
     QStringLiteral("Puestos"), QStringLiteral("Importó Puestos"), QStringLiteral("Puestos"),
     {"IDPuesto", "Descripcion"}},
    {ImportacionContpaqi::Incidencias, QStringLiteral("Incidencias"), QStringLiteral("NOM10022"),
     QStringLiteral("CatalogoIncidencias"), QStringLiteral("Importó Incidencias"), QStringLiteral("Incidencias"),
     {"IdTipoIncidencia", "Descripcion", "Mnemonico", "TipoIncidencia", "DerechoSueldo"}},
};

// A row's value by column name, read once per table.
struct Lector {
    // Both members are references, so a Lector must not outlive the table and the row it was made
    // from.
    const TablaContpaqi& t;
    const QVariantList& fila;
    QVariant v(const char* columna) const
    {
        // A missing column, or a row shorter than the header, gives a null value instead of an
        // error.
        const int i = t.columna(QLatin1String(columna));
        return i < 0 ? QVariant() : fila.value(i);
    }
    // Null reads as empty text.
    QString s(const char* columna) const { return v(columna).toString(); }
    // Null and text that is not a number read as 0, which is why empleado refuses keys that are
    // not above 0.
    int n(const char* columna) const { return v(columna).toInt(); }
};

// Replaces a null or unreadable date with the time of the import, so the date columns of an
// employee are never written as null.
QVariant fechaOAhora(const QVariant& v, const QDateTime& ahora)
{
    if (v.isNull())
        return ahora;
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d : ahora;
}

} // namespace

const DefImportacion& defImportacion(ImportacionContpaqi tipo)
{
    return kDefs[int(tipo)];
}

// Ignores upper and lower case but not surrounding blanks; a word that matches no definition gives
// nullopt.
std::optional<ImportacionContpaqi> importacionDeTexto(const QString& texto)
{
    for (const DefImportacion& d : kDefs)
        if (d.palabra.compare(texto, Qt::CaseInsensitive) == 0)
            return d.tipo;
    return std::nullopt;
}

// The clock is passed in and called without a test, so it must be set for incidents and employees.
// The progress callback may be empty.
ImportaContpaqi::ImportaContpaqi(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                                 std::function<QDateTime()> ahora, std::function<void(int, int)> progreso)
    : m_session(session), m_log(log), m_audit(audit), m_ahora(std::move(ahora)), m_progreso(std::move(progreso))
{
}

// Answers the count, or -1 with the reason in *error when the query fails. Callers must test for a
// negative value before choosing between update and insert, or a failed read would be taken for an
// existing or a new row.
int ImportaContpaqi::existe(const QString& sql, const QVariant& clave, QString* error)
{
    QString e;
    const QVariant v = m_session.scalar(sql, {clave}, &e);
    if (!e.isEmpty()) {
        *error = e;
        return -1;
    }
    return v.toInt();
}

// Stops at the first row that cannot be written and does not undo the earlier ones; the message
// therefore gives the number written. With 10 rows, one omitted among the first three and an error
// in the fourth, it reports 2 of 10 and row 4.
ResultadoImportacion ImportaContpaqi::importa(ImportacionContpaqi tipo, const TablaContpaqi& tabla,
                                              const QString& estadoEmpleado)
{
    ResultadoImportacion r;
    const DefImportacion& def = defImportacion(tipo);
    // Every column read must be there before anything is written.
    for (const QString& c : def.columnas)
        if (tabla.columna(c) < 0) {
            r.ok = false;
            r.mensaje = QStringLiteral("La tabla %1 no tiene la columna %2; no se importó nada.").arg(tabla.nombre, c);
            return r;
        }
    const int total = int(tabla.filas.size());
    for (int i = 0; i < total; ++i) {
        if (m_progreso)
            m_progreso(i + 1, total);
        const QVariantList& fila = tabla.filas[size_t(i)];
        QString error;
        bool ok = true;
        // A row method returns true for a row it leaves out on purpose and raises omitidos.
        // Comparing the counter before and after keeps such rows out of escritos.
        const int antes = r.omitidos;
        switch (tipo) {
        case ImportacionContpaqi::Departamentos: ok = departamento(tabla, fila, &error); break;
        case ImportacionContpaqi::Puestos: ok = puesto(tabla, fila, &error); break;
        case ImportacionContpaqi::Incidencias: ok = incidencia(tabla, fila, r, &error); break;
        case ImportacionContpaqi::Empleados: ok = empleado(tabla, fila, estadoEmpleado, r, &error); break;
        }
        if (!ok) {
            r.ok = false;
            r.mensaje = kErrorActualizar + error
                + QStringLiteral("\r\rSe importaron %1 registros de %2 antes del error (renglón %3).")
                      .arg(r.escritos)
                      .arg(total)
                      .arg(i + 1);
            return r;
        }
        if (r.omitidos == antes)
            ++r.escritos;
    }
    // Reached only when the loop ran to its end, so an import broken off by an error leaves no
    // audit entry. A run whose rows were all omitted does leave one.
    m_audit.RegBitacora(kConceptoContpaqi, def.referencia);
    return r;
}

// Looks the key up first, then updates or inserts. The values are bound by position and the key
// changes place: last in the update, for its WHERE, and first in the insert.
bool ImportaContpaqi::departamento(const TablaContpaqi& t, const QVariantList& fila, QString* error)
{
    const Lector l{t, fila};
    const QVariant clave = l.n("IDDepartamento");
    const int n = existe(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento = ?"), clave, error);
    if (n < 0)
        return false;
    return n > 0 ? m_session.execInTransaction(
                       QStringLiteral("UPDATE Departamentos SET DescripcionDepartamento = ?, CuentaContable = ? "
                                      "WHERE ClaveDepartamento = ?"),
                       {l.s("Descripcion"), l.s("CuentaCW"), clave}, error)
                 : m_session.execInTransaction(
                       QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento, "
                                      "CuentaContable) VALUES (?, ?, ?)"),
                       {clave, l.s("Descripcion"), l.s("CuentaCW")}, error);
}

bool ImportaContpaqi::puesto(const TablaContpaqi& t, const QVariantList& fila, QString* error)
{
    const Lector l{t, fila};
    const QVariant clave = l.n("IDPuesto");
    const int n = existe(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto = ?"), clave, error);
    if (n < 0)
        return false;
    return n > 0 ? m_session.execInTransaction(
                       QStringLiteral("UPDATE Puestos SET DescripcionPuesto = ? WHERE ClavePuesto = ?"),
                       {l.s("Descripcion"), clave}, error)
                 : m_session.execInTransaction(
                       QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (?, ?)"),
                       {clave, l.s("Descripcion")}, error);
}

// Maps a source incident to the catalogue. The mnemonic becomes the short description, which the
// export uses as the movement code and TraeIncidencia searches by.
bool ImportaContpaqi::incidencia(const TablaContpaqi& t, const QVariantList& fila, ResultadoImportacion& r,
                                 QString* error)
{
    const Lector l{t, fila};
    const int clave = l.n("IdTipoIncidencia");
    for (int reservada : kReservadas)
        if (clave == reservada) {
            // Returns true so that the run goes on; the key is kept for the notice
            // muestraResultado shows at the end.
            ++r.omitidos;
            r.reservadas << QString::number(clave);
            return true;
        }
    const QString mnemonico = l.s("Mnemonico");
    // The condition covers both comparisons: "CAST" with a type other than "D" gives 4, while
    // "CAST" with "D" and every other mnemonic give 0. Both results are among the types
    // calculaMovimientos exports.
    const int tipo = mnemonico == QLatin1String("CAST") && l.s("TipoIncidencia") != QLatin1String("D") ? 4 : 0;
    const int goce = l.v("DerechoSueldo").toBool() ? 1 : 0;
    const int n = existe(QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"), clave,
                         error);
    if (n < 0)
        return false;
    const QDateTime ahora = m_ahora();
    return n > 0 ? m_session.execInTransaction(
                       QStringLiteral("UPDATE CatalogoIncidencias SET DescripcionIncidencia = ?, "
                                      "DescripcionIncidenciaCorta = ?, Fecha = ?, Tipo = ?, ConGoceDeSueldo = ? "
                                      "WHERE ClaveIncidencia = ?"),
                       {l.s("Descripcion"), mnemonico, ahora, tipo, goce, clave}, error)
                 : m_session.execInTransaction(
                       QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                                      "DescripcionIncidenciaCorta, Fecha, Tipo, ConGoceDeSueldo) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {clave, l.s("Descripcion"), mnemonico, ahora, tipo, goce}, error);
}

// Writes two records for one row, the terminal user and then the employee. Trouble with the user
// becomes a warning in r.avisos, while trouble with the employee makes the method return false and
// ends the import.
bool ImportaContpaqi::empleado(const TablaContpaqi& t, const QVariantList& fila, const QString& estado,
                               ResultadoImportacion& r, QString* error)
{
    const Lector l{t, fila};
    const int clave = l.n("IdEmpleado");
    // The state must match exactly, blanks and case included. A null or non-numeric key reads as 0
    // and is omitted here as well.
    if (l.s("estadoempleado") != estado || clave <= 0) {
        ++r.omitidos;
        return true;
    }
    // Cut before use, so the employee record and the terminal name are built from the same
    // shortened texts.
    const QString nombre = l.s("Nombre").left(30), paterno = l.s("ApellidoPaterno").left(20),
                  materno = l.s("ApellidoMaterno").left(20);
    const QString nombreTerminal =
        QStringList{nombre.trimmed(), paterno.trimmed(), materno.trimmed()}.join(QLatin1Char(' '));

    // The terminal user first; its failure is shown and the employee still written.
    employees::UsuarioTerminal usuario(m_session, m_log);
    // Tells "no such user" from "could not look": the insert below needs a successful read, or it
    // might try to create a user that already exists.
    bool leido = true;
    const bool hay = usuario.ExisteID(clave, &leido);
    QString errUsuario;
    if (leido && !hay) {
        if (!usuario.InsertUsuario(clave, nombreTerminal, m_ahora())) {
            r.avisos << kErrorActualizar + QStringLiteral("No se creó el usuario de la terminal %1").arg(clave);
        }
    } else if (hay && !m_session.execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Name = ? WHERE ID = ?"),
                                                   {nombreTerminal, clave}, &errUsuario)) {
        m_log.errorArea(QStringLiteral("Error al actualizar en UsuariosTerminal"), errUsuario);
        r.avisos << kErrorActualizar + errUsuario;
    }

    const QDateTime ahora = m_ahora();
    const QString st = estado.trimmed();
    // States "A" and "R" become 0 and the rest become 2, the numbers the employee query of the
    // export shows as "Alta" and "Baja". The rows were already filtered by this same state, so one
    // import gives all its employees the same status.
    const int status = st == QLatin1String("A") || st == QLatin1String("R") ? 0 : 2;
    const QVariant alta = fechaOAhora(l.v("FechaAlta"), ahora);
    // Shared by both statements below, so the order must follow the placeholders of each. The
    // hiring date and the telephone appear twice because each fills two columns. The key is added
    // at the end, for the WHERE of the update and for the last column of the insert.
    const QVariantList valores = {l.s("CodigoEmpleado").left(20), l.n("IdDepartamento"), l.n("IdPuesto"), l.s("RFC"),
                                  l.s("CURPI"), l.s("NumeroSeguroSocial"), alta, alta,
                                  fechaOAhora(l.v("FechaNacimiento"), ahora), nombre, paterno, materno, l.s("Sexo"),
                                  l.s("Direccion"), l.s("CodigoPostal"), l.s("Telefono"), l.s("Telefono"), status};
    const int n = existe(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"), clave, error);
    if (n < 0)
        return false;
    // The attendance plan and every other column of an existing employee stay as they are.
    if (n > 0)
        return m_session.execInTransaction(
            QStringLiteral("UPDATE Empleados SET Referencia = ?, ClaveDepartamento = ?, ClavePuesto = ?, RFC = ?, "
                           "CURP = ?, SeguroSocial = ?, FechaAlta = ?, FechaDeContratacion = ?, FechaDeNacimiento = ?, "
                           "Nombre = ?, ApellidoPaterno = ?, ApellidoMaterno = ?, Sexo = ?, Calle = ?, CP = ?, "
                           "TelefonoCasa = ?, TelefonoTrabajo = ?, Status = ?, Colonia = '', Municipio = '', "
                           "Localidad = '', EMail = '' WHERE ClaveEmpleado = ?"),
            valores + QVariantList{clave}, error);
    // ClavePlan is not named, so a new employee gets whatever default the table has for the
    // attendance plan.
    return m_session.execInTransaction(
        QStringLiteral("INSERT INTO Empleados (Referencia, ClaveDepartamento, ClavePuesto, RFC, CURP, SeguroSocial, "
                       "FechaAlta, FechaDeContratacion, FechaDeNacimiento, Nombre, ApellidoPaterno, ApellidoMaterno, "
                       "Sexo, Calle, CP, TelefonoCasa, TelefonoTrabajo, Status, Colonia, Municipio, Localidad, EMail, "
                       "ClaveEmpleado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', ?)"),
        valores + QVariantList{clave}, error);
}

// Shows the warnings first, one box each, and then at most one closing message. After an error the
// reserved incidents are not mentioned.
void muestraResultado(const ResultadoImportacion& r, ui::MessageBoxes& boxes, QWidget* parent)
{
    for (const QString& a : r.avisos)
        boxes.show(parent, kCaptionContpaqi, a, ui::MsgIcon::Error);
    if (!r.ok)
        boxes.show(parent, kCaptionContpaqi, r.mensaje, ui::MsgIcon::Error);
    else if (!r.reservadas.isEmpty())
        boxes.show(parent, kCaptionContpaqi,
                   QStringLiteral("Las incidencias %1 son reservadas del sistema y no se cambiaron.")
                       .arg(r.reservadas.join(QStringLiteral(", "))),
                   ui::MsgIcon::Information);
}

std::optional<TablaOrigen> leeTablaEmpresa(db::Session& session, const TextLog& log, ImportacionContpaqi tipo,
                                           QString* error)
{
    // Refers to an entry of the static definitions, so it stays valid for the whole call. The name
    // has to be joined into the SQL text because a table name cannot be bound as a parameter.
    const QString& tabla = defImportacion(tipo).tablaEmpresa;
    QSqlQuery q;
    QString e;
    // The table's name comes from the fixed list of imports.
    if (!session.select(q, QStringLiteral("SELECT * FROM ") + tabla, {}, &e)) {
        log.error(QStringLiteral("iNominas"), QStringLiteral("Error al leer la tabla ") + tabla, e);
        if (error)
            *error = e;
        return std::nullopt;
    }
    TablaOrigen t;
    t.llenaDesde(q);
    t.nombre = tabla;
    // Binary values are emptied to null after loading, so the row methods read them as empty text
    // or 0 instead of raw bytes.
    for (QVariantList& fila : t.filas)
        for (QVariant& v : fila)
            if (v.typeId() == QMetaType::QByteArray)
                v = QVariant();
    return t;
}

} // namespace tarvex::payroll
