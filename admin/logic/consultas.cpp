/*
 * Works on one stored SQL query at a time: loads, saves, deletes and runs it, and prepares the
 * report drawn from its rows. The controller's public fields are the shared state: TraeConsulta
 * fills them from the table, and Guardar, Suprimir and Ejecuta act on what they hold. bNuevo
 * decides whether Guardar inserts or updates. Ejecuta takes the text through revisaTexto, then
 * through the prepare and run of ReadOnlySelect, and turns the outcome into a message. Methods
 * that need the database call ConnectDB first and give up without a message of their own when it
 * fails.
 */
#include "admin/logic/consultas.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tarvex::admin {

namespace {
const QString kSqlNoValido = QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
const QString kNoPermitido = QStringLiteral("Este comando no esta permitido");
const QString kErrorDatos = QStringLiteral("Error al actualizar los datos \r\r");
constexpr int kLargoUserName = 20;   // Consultas.UserName
} // namespace

const dialogs::PickerDef& seleccionarConsultasDef()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const dialogs::PickerDef def = [] {
        dialogs::PickerDef d;
        d.windowClass = QStringLiteral("TfrmSeleccionarConsultas");
        d.caption = QStringLiteral("Seleccionar Consultas");
        d.from = QStringLiteral("Consultas");
        d.columns = {{QStringLiteral("ClaveConsulta"), QStringLiteral("ClaveConsulta"), QStringLiteral("Clave")},
                     {QStringLiteral("DescripcionConsulta"), QStringLiteral("DescripcionConsulta"),
                      QStringLiteral("Descrípción")},
                     {QStringLiteral("ReportFile"), QStringLiteral("ReportFile"), QStringLiteral("Archivo")}};
        d.orderBy = QStringLiteral("ClaveConsulta");
        d.keyField = QStringLiteral("ClaveConsulta");
        d.searchBox = dialogs::SearchBox::Nombre;
        d.searchLabel = QStringLiteral("Descripción");
        d.searchButton = QStringLiteral("Ejecutar Consulta");
        d.search = [](core::Condiciones& w, const dialogs::PickerSearch& s) {
            dialogs::addNameContains(w, QStringLiteral("DescripcionConsulta"), s.nombre);
        };
        // Copies the caption, so it has to come after the caption is set.
        d.logArea = d.caption;
        d.dispatch = {{QStringLiteral("ConsultasPersonalizadas"), dialogs::Via::Form,
                       dialogs::callKey(&TraeConsultaTarget::TraeConsulta)}};
        return d;
    }();
    return def;
}

ConsultasController::ConsultasController(core::CoreServices& services, QWidget* owner)
    : m_services(services), m_owner(owner)
{
}

// The count is grouped the Mexican way, 50000 as "50,000", whatever the system locale is. The
// single arg call fills both %1 marks.
QString textoLimite(qsizetype renglones)
{
    const QString n = QLocale(QLocale::Spanish, QLocale::Mexico).toString(renglones);
    return QStringLiteral("La consulta tiene más de %1 renglones: se muestran solo los primeros %1. "
                          "Agregue condiciones (Where) para traer menos renglones.")
        .arg(n);
}

// The byte count is divided as an integer, so the megabytes are rounded down: 268435456 gives 256,
// and anything under 1048576 gives 0. Both values go in with one arg call, which keeps the first
// from being scanned for marks again.
QString textoLimiteMemoria(qint64 bytes, qsizetype renglones)
{
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    return QStringLiteral("La consulta ocupa más de %1 MB en memoria: se muestran solo los primeros %2 renglones. "
                          "Agregue condiciones (Where) o pida menos columnas para traer menos datos.")
        .arg(mx.toString(bytes / (1024 * 1024)), mx.toString(renglones));
}

void ConsultasController::aviso(const QString& text) const
{
    m_services.boxes.show(m_owner, kCaptionConsultas, text, ui::MsgIcon::None);
}

void ConsultasController::error(const QString& message) const
{
    aviso(kErrorDatos + message);
}

bool ConsultasController::puedeEditarSql() const
{
    return m_services.state.sUserName.toLower() == QLatin1String("sysdba");
}

// Answers an empty list when there is no connection. QSql::Tables asks for ordinary tables only,
// so views and system tables do not appear.
QStringList ConsultasController::TraeEstructura()
{
    QStringList r;
    if (!m_services.connection.ConnectDB())
        return r;
    const QStringList tablas = m_services.connection.session().database().tables(QSql::Tables);
    for (const QString& t : tablas)
        if (!t.contains(QLatin1Char('"')))
            r << t;
    r.sort(Qt::CaseInsensitive);
    return r;
}

// The name goes into the text as it stands, without quotes: "Empleados" gives "Select First 100 *
// From Empleados". The row limit is part of the SQL itself and is separate from maxRenglones.
QString ConsultasController::generaConsulta(const QString& tabla)
{
    return QStringLiteral("Select First 100 * From ") + tabla;
}

void ConsultasController::Nuevo()
{
    ClaveConsulta = 0;
    descripcion.clear();
    reportFile.clear();
    sql.clear();
}

// Nuevo must run first because it sets the key to 0; after UltimaClave it would wipe the proposed
// key. That key is only a proposal, since Guardar asks for a fresh one when it inserts.
void ConsultasController::btnNuevo()
{
    Nuevo();
    bNuevo = true;
    ClaveConsulta = UltimaClave();
}

// One more than the highest key: with 1, 2 and 7 stored it answers 8, leaving the gaps unused.
// COALESCE turns the NULL of an empty table into 0, so the first key is 1, the same answer as
// without a connection.
int ConsultasController::UltimaClave()
{
    if (!m_services.connection.ConnectDB())
        return 1;
    return m_services.connection.session()
               .scalar(QStringLiteral("SELECT COALESCE(MAX(ClaveConsulta), 0) FROM Consultas"))
               .toInt()
           + 1;
}

// False also means that there was no connection. Guardar and Suprimir therefore connect before
// calling it, so that a failed connection is not reported to the user as a deleted query.
bool ConsultasController::ExisteConsulta(int clave)
{
    if (!m_services.connection.ConnectDB())
        return false;
    return m_services.connection.session()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Consultas WHERE ClaveConsulta = ?"), {clave})
               .toInt()
           > 0;
}

// The fields are emptied before anything can fail, so after key 0, a failed connection, a read
// error or a missing row the window holds key 0 and no text from the earlier query. bNuevo is left
// alone here.
void ConsultasController::TraeConsulta(int clave)
{
    Nuevo();
    if (clave == 0 || !m_services.connection.ConnectDB())
        return;
    db::Session& s = m_services.connection.session();
    QSqlQuery q;
    QString err;
    if (!s.select(q, QStringLiteral("SELECT ClaveConsulta, DescripcionConsulta, ReportFile, SQL FROM Consultas "
                                    "WHERE ClaveConsulta = ?"),
                  {clave}, &err)) {
        error(err);
        return;
    }
    if (!q.next()) {
        aviso(QStringLiteral("Esta Consulta no ha sido registrada"));
        return;
    }
    ClaveConsulta = q.value(0).toInt();
    descripcion = q.value(1).toString();
    reportFile = q.value(2).toString();
    sql = q.value(3).toString();
}

void ConsultasController::despuesDeSeleccionar()
{
    if (ClaveConsulta > 0)
        bNuevo = false;
}

// Checks what the window holds before going to the database, then writes in one transaction. The
// held key and bNuevo change only after the write succeeded, so a failed insert is still a new
// query and can be saved again.
bool ConsultasController::Guardar()
{
    if (!bNuevo && ClaveConsulta == 0) {
        aviso(QStringLiteral("Seleccione el Registro que desea Modificar"));
        return false;
    }
    // Blanks alone count as no description, but the text is stored as typed, without trimming.
    if (descripcion.trimmed().isEmpty()) {
        aviso(QStringLiteral("Falta la descripción de la Consulta"));
        return false;
    }
    if (!m_services.connection.ConnectDB())
        return false;
    // An UPDATE that matches no row is not an SQL error, so a row deleted elsewhere has to be
    // looked for beforehand.
    if (!bNuevo && !ExisteConsulta(ClaveConsulta)) {
        aviso(QStringLiteral("La Consulta ha sido suprimido por otro medio"));
        return false;
    }
    // Kept in a local because bNuevo is already false when the final message chooses between added
    // and modified.
    const bool alta = bNuevo;
    // A new query takes its key now, so two windows saving at once do not
    // both use a key proposed earlier.
    const int clave = alta ? UltimaClave() : ClaveConsulta;
    // One list serves both statements, so their marks must stay in the same order. The key goes
    // last: it is the last column of the INSERT and the WHERE value of the UPDATE.
    const QVariantList valores{descripcion, m_services.state.sUserName.left(kLargoUserName), sql, reportFile,
                               db::dateValue(m_services.clock.today()), clave};
    QString err;
    const bool ok = m_services.connection.session().execInTransaction(
        alta ? QStringLiteral("INSERT INTO Consultas (DescripcionConsulta, UserName, SQL, ReportFile, Fecha, "
                              "ClaveConsulta) VALUES (?, ?, ?, ?, ?, ?)")
             : QStringLiteral("UPDATE Consultas SET DescripcionConsulta = ?, UserName = ?, SQL = ?, ReportFile = ?, "
                              "Fecha = ? WHERE ClaveConsulta = ?"),
        valores, &err);
    if (!ok) {
        error(err);
        return false;
    }
    ClaveConsulta = clave;
    bNuevo = false;
    aviso(alta ? QStringLiteral("El registro ha sido Añadido") : QStringLiteral("El registro ha sido Modificado"));
    return true;
}

// Looks for the row before asking, so the user is not asked to confirm the removal of a query that
// is already gone. Any answer other than Yes leaves everything as it was.
bool ConsultasController::Suprimir()
{
    if (ClaveConsulta == 0) {
        aviso(QStringLiteral("Seleccione el Registro que desea Suprimir"));
        return false;
    }
    if (!m_services.connection.ConnectDB())
        return false;
    if (!ExisteConsulta(ClaveConsulta)) {
        aviso(QStringLiteral("La consulta ha sido suprimida por otro medio"));
        return false;
    }
    if (m_services.boxes.confirm(m_owner, kCaptionConsultas, QStringLiteral("¿Desea suprimir este registro de la DB?"),
                                 ui::MsgIcon::Information)
        != ui::MsgAnswer::Yes)
        return false;
    QString err;
    if (!m_services.connection.session().execInTransaction(
            QStringLiteral("DELETE FROM Consultas WHERE ClaveConsulta = ?"), {ClaveConsulta}, &err)) {
        error(err);
        return false;
    }
    aviso(QStringLiteral("El registro ha sido Suprimido"));
    // Leaves key 0 in the window. While bNuevo is false, a following Guardar or Suprimir then asks
    // for a record to be selected instead of acting on the deleted key.
    Nuevo();
    return true;
}

bool ConsultasController::revisaImpresion(int filas, bool imprimir) const
{
    if (filas == 0) {
        aviso(QStringLiteral("No hay datos en la consulta"));
        return false;
    }
    // Only printing needs a stored template; the designer can start from plantillaInicial.
    if (imprimir && reportFile.trimmed().isEmpty()) {
        aviso(QStringLiteral("¡No se ha definido un Reporte!"));
        return false;
    }
    return true;
}

// Builds the header cells and the row cells in one pass, so each field's title sits above its
// value. With three fields each cell is 65.30 wide and they start at 0.00, 65.30 and 130.60. An
// empty list gives a report with no cells; n is held at 1 or more only to keep the division valid.
QByteArray ConsultasController::plantillaInicial(const QStringList& campos)
{
    // Letter page, 10 mm margins: 195.9 mm across, shared by the fields.
    const int n = int(qMax<qsizetype>(1, campos.size()));
    const double ancho = 195.9 / n;
    QString cabecera, detalle;
    for (int i = 0; i < campos.size(); ++i) {
        // QString::number writes a decimal point in any locale, which keeps the numbers in the XML
        // independent of the user's settings.
        const QString left = QString::number(i * ancho, 'f', 2);
        const QString w = QString::number(ancho, 'f', 2);
        // A field name may hold characters that XML reserves: "A&B" goes in as "A&amp;B", so the
        // template stays well formed.
        const QString campo = campos.at(i).toHtmlEscaped();
        cabecera += QStringLiteral("    <Text left=\"%1\" top=\"0\" width=\"%2\" height=\"6\" frame=\"all\" bold=\"true\">%3</Text>\n")
                        .arg(left, w, campo);
        detalle += QStringLiteral("    <Text left=\"%1\" top=\"0\" width=\"%2\" height=\"5\" frame=\"all\">[%3]</Text>\n")
                       .arg(left, w, campo);
    }
    const QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<TarvexReport version=\"1\" name=\"Consulta\" page=\"Letter\" margins=\"10\" "
                                     "font-family=\"Arial\" font-size=\"8\">\n"
                                     "  <PageHeader height=\"14\">\n"
                                     "    <Text left=\"0\" top=\"0\" width=\"195.9\" height=\"7\" align=\"center\" "
                                     "font-size=\"12\" bold=\"true\">[DescripcionConsulta]</Text>\n"
                                     "    <Text left=\"0\" top=\"8\" width=\"195.9\" height=\"5\">[Empresa]</Text>\n"
                                     "  </PageHeader>\n"
                                     "  <ColumnHeader height=\"6\">\n%1  </ColumnHeader>\n"
                                     "  <MasterData dataset=\"frxDBDataset\" height=\"5\">\n%2  </MasterData>\n"
                                     "</TarvexReport>\n")
                          .arg(cabecera, detalle);
    return t.toUtf8();
}

// A quick look at the text without the database. The word "select" may stand anywhere, so a query
// that opens with "With" gets through.
QString ConsultasController::revisaTexto(const QString& text)
{
    const QString lower = text.toLower();
    if (text.trimmed().isEmpty() || !lower.contains(QLatin1String("select")))
        return kSqlNoValido;
    // The words are looked for as plain substrings, inside names and quoted values too: "Select
    // LastUpdate From T" is refused because of "update". Text that passes still has to get through
    // the prepare step in Ejecuta.
    for (const char* palabra : {"insert", "select into", "update", "delete", "create"})
        if (lower.contains(QLatin1String(palabra)))
            return kNoPermitido;
    return QString();
}

bool ConsultasController::Ejecuta(db::SelectResult& resultado)
{
    // Cleared first, so a refused or failed run does not leave the rows of an earlier one with the
    // caller.
    resultado = {};
    const QString refusal = revisaTexto(sql);
    if (!refusal.isEmpty()) {
        aviso(refusal);
        return false;
    }
    if (!m_services.connection.ConnectDB())
        return false;
    QString err;
    db::ReadOnlySelect consulta;
    db::SelectOutcome outcome = consulta.prepare(m_services.connection.session(), sql, &err);
    if (outcome == db::SelectOutcome::Rows) {
        // The work writes to locals of this method by reference, and outcome is read right after
        // the wait. An espera function must therefore return only when trabajo has finished.
        const auto trabajo = [&] { outcome = consulta.run(&resultado, &err, maxRenglones, maxBytes); };
        if (espera)
            espera(trabajo, [&] { consulta.cancel(); }, [&] { return consulta.rowsRead(); });
        else
            trabajo();
    }
    // The outcome is that of prepare when it refused the text, otherwise that of run.
    switch (outcome) {
    case db::SelectOutcome::NotSelect:
    case db::SelectOutcome::WriteRefused:
        aviso(kNoPermitido + QStringLiteral(": solo se permiten consultas de lectura (Select)"));
        return false;
    case db::SelectOutcome::Failed:
        error(err);
        return false;
    case db::SelectOutcome::Cancelled:
        aviso(kConsultaCancelada);
        return false;
    case db::SelectOutcome::TooComplex:
        // The message is shown alone, without the data error prefix that error() adds.
        aviso(err);
        return false;
    case db::SelectOutcome::Rows:
        break;
    }
    // Tested before the empty result, because the size limit can stop a query with no row kept.
    // The user then reads about the memory limit instead of being told that there are no results,
    // and the answer is still false.
    if (resultado.sizeLimitReached) {
        aviso(textoLimiteMemoria(maxBytes, qsizetype(resultado.rows.size())));
        return !resultado.rows.empty();
    }
    if (resultado.rows.empty()) {
        aviso(QStringLiteral("Su consulta no tiene resultados"));
        return false;
    }
    // A result cut at the row limit counts as a success: the notice is shown and the rows are
    // used.
    if (resultado.limitReached)
        aviso(textoLimite(maxRenglones));
    return true;
}

} // namespace tarvex::admin
