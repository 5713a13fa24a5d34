// The NOI imports: a NOI table opened whole over the second connection, then
// walked row by row into the company database, one write per transaction.
#include "payroll/logic/noi.h"
#include "payroll/logic/filas_rechazadas.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "employees/logic/usuario_terminal.h"
#include "platform/ui/seams.h"
#include "shared/fechas.h"
#include "shared/textlog.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::payroll {

namespace {

// Incidents the system keeps for itself: the absence after repeated late
// arrivals and the vacation day. An import never overwrites them.
struct Reservada {
    int clave;
    const char* que;
};
// importaCatalogo checks these keys for the Faltas import alone. The text in que completes the
// rejection message, as in "la clave 100 (...) está reservada para falta por retardos".
constexpr Reservada kReservadas[] = {{100, "falta por retardos"}, {200, "vacaciones"}};

// Gives the label abreTabla passes to the log when reading the table fails. The empty string after
// the switch covers a value outside the four cases.
const char* areaLectura(ImportacionNoi i)
{
    switch (i) {
    case ImportacionNoi::Faltas: return "Faltas NOI";
    case ImportacionNoi::Empleados: return "Empleados NOI";
    case ImportacionNoi::Departamentos: return "Departamentos NOI";
    case ImportacionNoi::Puestos: return "Puestos NOI";
    }
    return "";
}

// A key read as text: its whole number, 0 when it is none.
int claveDe(const QString& texto)
{
    bool ok = false;
    // toInt takes the whole text or nothing: " 0045 " gives 45, while "12A", "12.5", an empty text
    // or a number too large for int give 0. A negative number comes through as it is, so callers
    // test for clave <= 0 rather than for 0.
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A date read from NOI; a null one is day 0 of the system's calendar.
QDateTime fechaNoi(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // A plain date gets midnight. Other types go through toDateTime, which yields an invalid
    // QDateTime when the value cannot be converted; motivoFechas relies on that to spot values
    // that are no date.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// Why the row's dates cannot be stored, empty when they can: a value that is
// no date, or one outside the dates the system takes (a zero date of the
// source). NULL and the empty date 30/12/1899 stay the empty date.
QString motivoFechas(const TablaOrigen& t, const QVariantList& fila)
{
    // These are the two date columns importaEmpleados writes. The first one with a problem decides
    // the reason, and the column name is put before it.
    for (const char* columna : {"FECH_ALTA", "FECH_NACIM"}) {
        // A column the table lacks counts as NULL here and passes; the fecha lambda in
        // importaEmpleados records it later and the employee write is then held back.
        const int c = t.columna(QLatin1String(columna));
        const QVariant v = c < 0 ? QVariant() : fila[c];
        if (v.isNull() || !v.isValid())
            continue;
        const QDateTime d = fechaNoi(v);
        if (d.isValid() && d.date() == QDate(1899, 12, 30))
            continue;
        // An unconvertible value is passed in its raw form, because the invalid QDateTime made
        // from it would no longer carry what the source held.
        if (const QString motivo = fechas::motivo(d.isValid() ? QVariant(d) : v); !motivo.isEmpty())
            return QLatin1String(columna) + QStringLiteral(": ") + motivo;
    }
    return {};
}

} // namespace

// Both imports call this once after their loop, so the user sees one message for all rejected rows
// and none when the list is empty.
void Noi::informaRechazadas(const QString& tabla, const QStringList& rechazadas)
{
    if (rechazadas.isEmpty())
        return;
    muestra(textoFilasRechazadas(tabla, rechazadas));
}

// Reads a whole NOI table into the slot of its import, which importa later walks without going
// back to the NOI connection. Returns true only when the slot holds a freshly read table. An empty
// name returns at once and leaves whatever the slot already held.
bool Noi::abreTabla(ImportacionNoi importacion, const QString& nombre)
{
    if (nombre.isEmpty())
        return false;
    TablaNoi& t = m_abiertas[size_t(importacion)];
    // The slot is emptied before reading, so a failed opening cannot leave the rows of an earlier
    // table to be imported under the new choice.
    t = TablaNoi{};
    QSqlQuery q;
    QString error;
    if (!m_noi.isOpen()) {
        error = QStringLiteral("No hay conexión con la base de datos de NOI");
    } else if (m_noi.select(q, QStringLiteral("Select * From ") + identificadorSql(nombre), {}, &error)) {
        // The rows are copied into the slot here, because the query is local and ends with this
        // method.
        t.llenaDesde(q);
        t.nombre = nombre;
        t.abierta = true;
        return true;
    }
    t = TablaNoi{};
    m_s.log.error(QLatin1String(areaLectura(importacion)), QStringLiteral("Error al leer la tabla"), error);
    muestra(QStringLiteral("Error: ") + error);
    return false;
}

// Runs one statement in its own transaction and reports a failure to both the log and the user.
// The import loops ignore the result: a row that fails is not undone elsewhere and does not stop
// the rows after it. The area text must end in "Error: |", since the error is appended directly to
// it.
bool Noi::escribe(const QString& sql, const QVariantList& valores, const QString& area)
{
    QString error;
    if (m_s.connection.session().execInTransaction(sql, valores, &error))
        return true;
    m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + area + error);
    muestra(QStringLiteral("Error al actualizar los datos.\r\r") + error);
    return false;
}

// Expects a SELECT COUNT(*) with a single parameter, the key. False means either no matching row
// or a failed read; the second is written to the log but not shown to the user.
bool Noi::existe(const QString& sql, int clave, const QString& area)
{
    QString error;
    const QVariant v = m_s.connection.session().scalar(sql, {clave}, &error);
    if (!v.isValid()) {
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + area + error);
        return false;
    }
    return v.toInt() > 0;
}

// abreTabla must have succeeded for the same import first, and the company connection label must
// not be blank; otherwise nothing is written and the result is false. True means the walk was
// started, not that every row was stored, as rejected and failed rows are reported separately.
bool Noi::importa(ImportacionNoi importacion, const QString& statusEmpleado)
{
    const TablaNoi& t = tabla(importacion);
    if (m_lblDBConexion.trimmed().isEmpty() || !t.abierta)
        return false;
    if (importacion == ImportacionNoi::Empleados)
        importaEmpleados(statusEmpleado);
    else
        importaCatalogo(importacion);
    return true;
}

// The three catalogues share one loop, and Def holds what differs between them: key column,
// statements, log texts and source columns. To change a column, edit columnas, update and insert
// together, as their values are matched by position alone.
void Noi::importaCatalogo(ImportacionNoi importacion)
{
    const TablaNoi& t = tabla(importacion);
    struct Def {
        const char* claveNoi;
        QString existe, areaExiste, update, insert, tabla, audit;
        QStringList columnas;   // NOI columns, in the order of the statements' parameters
    };
    Def d;
    switch (importacion) {
    case ImportacionNoi::Faltas:
        // Each imported absence is stored with Tipo fixed at 3, in the update as well as the
        // insert, so Tipo takes no parameter and has no entry in columnas.
        d = {"CLAVEFALTA",
             QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"),
             QStringLiteral("|Existe ClaveIncidencia|Error al leer la tabla CatalogoIncidencias|Error: |"),
             QStringLiteral("UPDATE CatalogoIncidencias SET DescripcionIncidencia = ?, Dia7 = ?, PTU = ?, INFONAVIT = ?, "
                            "IMSS = ?, Tipo = 3 WHERE ClaveIncidencia = ?"),
             QStringLiteral("INSERT INTO CatalogoIncidencias (DescripcionIncidencia, Dia7, PTU, INFONAVIT, IMSS, Tipo, "
                            "ClaveIncidencia) VALUES (?, ?, ?, ?, ?, 3, ?)"),
             QStringLiteral("CatalogoIncidencias"),
             QStringLiteral("Importó Faltas"),
             {QStringLiteral("DESCRIP"), QStringLiteral("AFESEPTDIA"), QStringLiteral("AFECDIAPTU"),
              QStringLiteral("AFEDIAINFO"), QStringLiteral("AFEDIAIMSS")}};
        break;
    case ImportacionNoi::Departamentos:
        d = {"CLAVE",
             QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento = ?"),
             QStringLiteral("|Existe Departamento|Error al leer la tabla Departamentos|Error: |"),
             QStringLiteral("UPDATE Departamentos SET DescripcionDepartamento = ?, CuentaContable = ? "
                            "WHERE ClaveDepartamento = ?"),
             QStringLiteral("INSERT INTO Departamentos (DescripcionDepartamento, CuentaContable, ClaveDepartamento) "
                            "VALUES (?, ?, ?)"),
             QStringLiteral("Departamentos"),
             QStringLiteral("Importó Departamentos"),
             {QStringLiteral("NOMBRE"), QStringLiteral("CUENTA_COI")}};
        break;
    default:
        // Reached for Puestos: importa handles Faltas and Departamentos through the cases above
        // and sends Empleados to importaEmpleados.
        d = {"CLAVE",
             QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto = ?"),
             QStringLiteral("|Existe Puesto|Error al leer la tabla Puestos|Error: |"),
             QStringLiteral("UPDATE Puestos SET DescripcionPuesto = ?, SalarioDiario = ? WHERE ClavePuesto = ?"),
             QStringLiteral("INSERT INTO Puestos (DescripcionPuesto, SalarioDiario, ClavePuesto) VALUES (?, ?, ?)"),
             QStringLiteral("Puestos"),
             QStringLiteral("Importó Puestos"),
             {QStringLiteral("NOMBRE"), QStringLiteral("SUELDO_SUG")}};
    }
    const int n = int(t.filas.size());
    const int cClave = t.columna(QLatin1String(d.claveNoi));
    // Without the key column no row can be matched, so the import stops before any write or audit
    // entry. An empty table passes, because the loop never uses the index, and ends normally with
    // its audit entry.
    if (cClave < 0 && n > 0) {
        muestra(QStringLiteral("La tabla %1 no tiene la columna %2").arg(t.nombre, QLatin1String(d.claveNoi)));
        return;
    }
    // Only in Puestos is the second source column, SUELDO_SUG, a number; the loop below binds it
    // as a double and the rest as text.
    const bool salario = importacion == ImportacionNoi::Puestos;
    QStringList rechazadas;
    for (int i = 0; i < n; ++i) {
        estado(QStringLiteral("%1 de %2").arg(i + 1).arg(n));
        const QVariantList& fila = t.filas[size_t(i)];
        const int clave = claveDe(fila[cClave].toString());
        if (clave <= 0) {
            rechazadas << filaRechazada(i, QStringLiteral("la clave \"%1\" no es un número mayor que 0")
                                               .arg(fila[cClave].toString().trimmed()));
            continue;
        }
        if (importacion == ImportacionNoi::Faltas) {
            // The flag carries the outcome out of the inner loop, where a continue would only move
            // on to the next reserved key instead of the next NOI row.
            bool reservada = false;
            for (const Reservada& r : kReservadas)
                if (r.clave == clave) {
                    rechazadas << filaRechazada(i, QStringLiteral("la clave %1 (\"%2\") está reservada para %3")
                                                       .arg(clave)
                                                       .arg(fila.value(t.columna(QStringLiteral("DESCRIP"))).toString().trimmed(),
                                                            QLatin1String(r.que)));
                    reservada = true;
                }
            if (reservada)
                continue;
        }
        // Decides between update and insert, so importing the same table again refreshes the
        // existing rows instead of adding duplicates.
        const bool hay = existe(d.existe, clave, d.areaExiste);
        const QString area = (hay ? QStringLiteral("|Error al actualizar en ") : QStringLiteral("|Error al insertar en ")) +
                             d.tabla + QStringLiteral("|Error: |");
        QVariantList valores;
        QString falta;
        // Collects the values in the order of columnas and stops at the first column the table
        // lacks; its name in falta then holds back the write of this row.
        for (int k = 0; k < d.columnas.size(); ++k) {
            const int c = t.columna(d.columnas[k]);
            if (c < 0) {
                falta = d.columnas[k];
                break;
            }
            const bool numero = salario && k == 1;
            valores << (numero ? QVariant(fila[c].toDouble()) : QVariant(fila[c].isNull() ? QString() : fila[c].toString()));
        }
        if (!falta.isEmpty()) {
            const QString error = QStringLiteral("La tabla %1 no tiene la columna %2").arg(t.nombre, falta);
            m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + area + error);
            muestra(QStringLiteral("Error al actualizar los datos.\r\r") + error);
            continue;
        }
        // The key goes last because both statements end with its placeholder. For a department the
        // order is NOMBRE, CUENTA_COI, key, which fits the SET list plus WHERE as well as the
        // INSERT column list.
        valores << clave;
        escribe(hay ? d.update : d.insert, valores, area);
    }
    informaRechazadas(t.nombre, rechazadas);
    // The audit entry is written once per run, also when some rows were rejected or failed.
    m_s.audit.RegBitacora(kConceptoNoi, d.audit);
    estado(QStringLiteral("Fin del Proceso"));
}

// Each accepted row goes to up to three places in turn: the history table if it exists,
// UsuariosTerminal and Empleados. Each has its own existence check and its own write, so a failure
// in one leaves the others to go ahead, and a later import can fill in what was not stored.
void Noi::importaEmpleados(const QString& statusEmpleado)
{
    const TablaNoi& t = tabla(ImportacionNoi::Empleados);
    const int n = int(t.filas.size());
    const int cClave = t.columna(QStringLiteral("CLAVE")), cStatus = t.columna(QStringLiteral("STATUS"));
    if ((cClave < 0 || cStatus < 0) && n > 0) {
        muestra(QStringLiteral("La tabla %1 no tiene la columna %2")
                    .arg(t.nombre, cClave < 0 ? QStringLiteral("CLAVE") : QStringLiteral("STATUS")));
        return;
    }
    db::Session& s = m_s.connection.session();

    // The terminal users' history table is written only where some other
    // program made it; its absence is said once.
    QString tablaHV;
    {
        QString error;
        // Firebird pads names in its system tables with blanks, hence the TRIM. The comparison
        // ignores case, but the name is taken as stored, so the later statements use the spelling
        // the database has.
        const QVariant v = s.scalar(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                   "WHERE UPPER(TRIM(RDB$RELATION_NAME)) = 'HVUSUARIOSTERMINAL'"),
                                    {}, &error);
        if (v.isValid() && !v.isNull())
            tablaHV = identificadorSql(v.toString());
        else
            m_s.log.RegistraBitacoraArchivo(
                m_s.log.sello() + QStringLiteral("|Empleados NOI|La tabla HVUsuariosTerminal no existe en la base de "
                                                 "datos: no se registra el historial de los usuarios de las terminales") +
                (error.isEmpty() ? QString() : QStringLiteral("|Error: |") + error));
    }

    // A NOI column as text; a missing one is reported on the write that needs it.
    QString falta;
    // Cuts the text to largo characters. As a side effect it records the first absent column in
    // falta, which the main loop must reset or restore before each write, or a gap from one write
    // would block another.
    auto texto = [&](const QVariantList& fila, const char* col, int largo) {
        const int c = t.columna(QLatin1String(col));
        if (c < 0) {
            if (falta.isEmpty())
                falta = QLatin1String(col);
            return QString();
        }
        return fila[c].isNull() ? QString() : fila[c].toString().left(largo);
    };
    // The limit of 1000 only satisfies the parameter of texto. Text that is no whole number
    // becomes key 0.
    auto numero = [&](const QVariantList& fila, const char* col) {
        return claveDe(texto(fila, col, 1000));
    };
    // An absent column yields the empty date and is recorded in falta, so that placeholder date is
    // not written.
    auto fecha = [&](const QVariantList& fila, const char* col) {
        const int c = t.columna(QLatin1String(col));
        if (c < 0 && falta.isEmpty())
            falta = QLatin1String(col);
        return fechaNoi(c < 0 ? QVariant() : fila[c]);
    };
    // True means a column was absent: the error has been logged and shown, and the caller must
    // skip its write.
    auto faltaColumna = [&](const QString& area) {
        if (falta.isEmpty())
            return false;
        const QString error = QStringLiteral("La tabla %1 no tiene la columna %2").arg(t.nombre, falta);
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + area + error);
        muestra(QStringLiteral("Error al actualizar los datos.\r\r") + error);
        return true;
    };

    // One value serves the whole run, since the loop only lets through rows whose status equals
    // statusEmpleado: "A" is stored as 0, any other status as 2.
    const int statusAlta = statusEmpleado == QLatin1String("A") ? 0 : 2;
    QStringList rechazadas;
    for (int i = 0; i < n; ++i) {
        estado(QStringLiteral("%1 de %2").arg(i + 1).arg(n));
        const QVariantList& fila = t.filas[size_t(i)];
        const QString claveTexto = fila[cClave].isNull() ? QString() : fila[cClave].toString();
        const bool digito = !claveTexto.isEmpty() && claveTexto.at(0).isDigit();
        // A first character that is not a digit is dropped before reading the number: "E0012" and
        // "12" both give 12. Two NOI keys that differ only in that character therefore reach the
        // same employee.
        const int clave = claveDe(digito ? claveTexto : claveTexto.mid(1).trimmed());
        const QString status = fila[cStatus].isNull() ? QString() : fila[cStatus].toString();
        // This test comes before the checks on key and dates, so rows of other statuses never show
        // up among the rejected ones. The comparison is exact, including case and blanks.
        if (status != statusEmpleado)
            continue;   // another status: not asked for
        if (clave <= 0) {
            rechazadas << filaRechazada(i, QStringLiteral("la clave \"%1\" no da un número mayor que 0")
                                               .arg(claveTexto.trimmed()));
            continue;
        }
        // Dates are checked before the first write, so a rejected employee leaves nothing behind
        // in the terminal tables either.
        if (const QString motivo = motivoFechas(t, fila); !motivo.isEmpty()) {
            rechazadas << filaRechazada(i, motivo);
            continue;
        }
        falta.clear();
        // An empty part still leaves its separator: "ANA", "" and "RUIZ" give two blanks between
        // the names. The longest result is 30 + 20 + 20 characters plus two blanks, 72.
        const QString nombreTerminal = QStringList{texto(fila, "NOMBRE", 30).trimmed(), texto(fila, "AP_PAT_", 20).trimmed(),
                                                   texto(fila, "AP_MAT_", 20).trimmed()}
                                           .join(QLatin1Char(' '));
        // Kept apart because both terminal writes depend on the name columns alone; falta is set
        // back to this value before each of them.
        const QString faltaNombre = falta;

        if (!tablaHV.isEmpty()) {
            const bool hayHV = existe(QStringLiteral("SELECT COUNT(*) FROM ") + tablaHV + QStringLiteral(" WHERE ID = ?"),
                                      clave,
                                      QStringLiteral("|Existe Usuario HV|Error al leer la tabla HVUsuariosTerminal|Error: |"));
            const QString area = QStringLiteral("|Error al insertar en HVUsuariosTerminal|Error: |");
            falta = faltaNombre;
            // A user already in the history table is left untouched; there is no update here. New
            // ones get a fixed validity from the start of 2018 to the end of 2037.
            if (!hayHV && !faltaColumna(area))
                escribe(QStringLiteral("INSERT INTO ") + tablaHV +
                            QStringLiteral(" (ID, IDMask, Nombre, Password, Card, FechaINI, FechaFIN) "
                                           "VALUES (?, ?, ?, '', '', ?, ?)"),
                        {clave, QString::number(clave), nombreTerminal,
                         QDateTime(QDate(2018, 1, 1), QTime(0, 0, 0, 1)),
                         QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59, 999))},
                        area);
        }

        const bool hayID = existe(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?"), clave,
                                  QStringLiteral("|Existe Usuario ID|Error al leer la tabla UsuariosTerminal|Error: |"));
        falta = faltaNombre;
        if (!hayID) {
            const QString area = QStringLiteral("|Error al insertar en UsuariosTerminal|Error: |");
            if (!faltaColumna(area)) {
                QString error;
                // This insert does not pass through escribe, so its failure is logged and shown
                // here in the same form.
                if (!employees::insertaUsuarioTerminal(s, clave, nombreTerminal, m_s.clock.now(), &error)) {
                    m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + area + error);
                    muestra(QStringLiteral("Error al actualizar los datos.\r\r") + error);
                }
            }
        } else {
            const QString area = QStringLiteral("|Error al actualizar en UsuariosTerminal|Error: |");
            // An existing terminal user gets the new name and FotoActiva set to 1; the statement
            // touches no other column.
            if (!faltaColumna(area))
                escribe(QStringLiteral("UPDATE UsuariosTerminal SET Name = ?, FotoActiva = 1 WHERE ID = ?"),
                        {nombreTerminal, clave}, area);
        }

        const bool hayEmpleado = existe(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"), clave,
                                        QStringLiteral("|Existe Empleado|Error al leer la tabla Empleados|Error: |"));
        // Starts afresh because the values below read the name columns again along with the
        // others, and will record any that is absent.
        falta.clear();
        const QDateTime alta = fecha(fila, "FECH_ALTA");
        // The order must match columnas below: 23 values, then the key for the last placeholder.
        // The first, Referencia, keeps the NOI key as written, so "E0012" is stored there while
        // ClaveEmpleado gets 12. The hiring date repeats FECH_ALTA, and TipoRelacion is 1 for
        // TIP_EMPL "C" and 0 otherwise.
        const QVariantList valores{claveTexto.left(20),
                                   alta,
                                   alta,
                                   fecha(fila, "FECH_NACIM"),
                                   texto(fila, "TIP_EMPL", 1000).trimmed() == QLatin1String("C") ? 1 : 0,
                                   numero(fila, "DEPTO"),
                                   numero(fila, "PUESTO"),
                                   texto(fila, "R_F_C_", 20),
                                   texto(fila, "CURP", 20),
                                   texto(fila, "IMSS", 20),
                                   texto(fila, "NOMBRE", 30),
                                   texto(fila, "AP_PAT_", 20),
                                   texto(fila, "AP_MAT_", 20),
                                   texto(fila, "SEXO", 1),
                                   texto(fila, "CALLE", 100),
                                   texto(fila, "COLONIA", 100),
                                   texto(fila, "CD_POBLAC", 100),
                                   texto(fila, "LOCALI_NOM", 100),
                                   texto(fila, "COD_POST", 10),
                                   texto(fila, "TELEFONO", 30),
                                   texto(fila, "TELEFONO2", 20),
                                   texto(fila, "EMAIL", 50),
                                   statusAlta,
                                   clave};
        // One list serves both statements. The update splits it at ", " and rejoins it as
        // "Referencia = ?, FechaAlta = ?, ...", so the names must stay separated by exactly a
        // comma and one blank.
        const QString columnas = QStringLiteral(
            "Referencia, FechaAlta, FechaDeContratacion, FechaDeNacimiento, TipoRelacion, ClaveDepartamento, "
            "ClavePuesto, RFC, CURP, SeguroSocial, Nombre, ApellidoPaterno, ApellidoMaterno, Sexo, Calle, Colonia, "
            "Municipio, Localidad, CP, TelefonoCasa, TelefonoTrabajo, EMail, Status");
        if (hayEmpleado) {
            // The employee keeps the attendance plan he has.
            const QString area = QStringLiteral("|Error al actualizar en Empleados|Error: |");
            if (!faltaColumna(area))
                escribe(QStringLiteral("UPDATE Empleados SET ") +
                            columnas.split(QStringLiteral(", ")).join(QStringLiteral(" = ?, ")) +
                            QStringLiteral(" = ? WHERE ClaveEmpleado = ?"),
                        valores, area);
        } else {
            const QString area = QStringLiteral("|Error al insertar en Empleados|Error: |");
            // The insert has 24 placeholders for valores plus a literal 1, which gives a new
            // employee attendance plan 1.
            if (!faltaColumna(area))
                escribe(QStringLiteral("INSERT INTO Empleados (") + columnas +
                            QStringLiteral(", ClaveEmpleado, ClavePlan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        valores, area);
        }
    }
    informaRechazadas(t.nombre, rechazadas);
    m_s.audit.RegBitacora(kConceptoNoi, QStringLiteral("Importó Empleados"));
    estado(QStringLiteral("Fin del Proceso"));
}

} // namespace tarvex::payroll
