// Vacation rules: the editor's list of years, its rows, and the bulk assignment.
#include "schedules/logic/reglas_vacaciones.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "dialogs/logic/employee_words.h"

#include <QSqlQuery>

namespace tarvex::schedules {

namespace {

const QString kCaption = QStringLiteral("Tarvex");

// Audit concepts for RegBitacora: 18 to 20 follow the insert, update and delete of a rule, and 21
// closes a run of AsignarRegla.
constexpr int kConceptoAlta = 18;
constexpr int kConceptoCambio = 19;
constexpr int kConceptoBaja = 20;
constexpr int kConceptoAsignacion = 21;

// Text-log lines: area and action (the line adds "|Error: |" and the message).
struct Linea {
    const char* area;
    const char* what;   // nullptr: the area alone
};
const Linea kLogExiste{"Reglas Vacacionales", "Error al leer la tabla ReglaVacacionalesMaestro"};
const Linea kLogMax{"Reglas Vacacionales", "Error al leer la tabla ReglaVacacionalMaestro"};
const Linea kLogAlta{"Reglas de Vacaciones", "Error al actualizar la Regla de Vacaciones en la DB"};
const Linea kLogCambio{"Reglas de Vacaciones", "Error al modificar la Regla de Vacaciones en la DB"};
const Linea kLogBaja{"Regla Vacacional", "Error al suprimir la Regla Vacacional"};
const Linea kLogLeeEditor{"Reglas de Vacaciones", "Error al leer las Reglas de Vacaciones"};
const Linea kLogLeeAsignar{"Asignar Reglas de Vacaciones", "Error al leer las Reglas de Vacaciones"};
const Linea kLogEmpleados{"Herramientas Empleados", "Error al leer la tabla"};
const Linea kLogAsignar{"Asignar Reglas", nullptr};

// Picks the log call by whether the entry has an action text. The literals are plain char pointers
// and are converted as UTF-8 here, so the table above needs no QString objects.
void registra(const TextLog& log, const Linea& l, const QString& message)
{
    if (l.what)
        log.error(QString::fromUtf8(l.area), QString::fromUtf8(l.what), message);
    else
        log.errorArea(QString::fromUtf8(l.area), message);
}

} // namespace

// Resizes in place at the end of the list, so the rows that remain keep the days already edited.
// Going from 3 to 5 years appends years 4 and 5 with kDiasPorOmision; going back to 3 drops those
// two. A negative count is treated as 0 and empties the list.
void AjustaYear(QList<FilaRegla>& lista, int NumYears)
{
    NumYears = qMax(0, NumYears);
    while (lista.size() > NumYears)
        lista.removeLast();
    while (lista.size() < NumYears)
        lista.append({int(lista.size()) + 1, kDiasPorOmision});
}

// Builds the default list by growing an empty one, so the years run from 1 without gaps.
QList<FilaRegla> CreaColumnas()
{
    QList<FilaRegla> lista;
    AjustaYear(lista, kYearsPorOmision);
    return lista;
}

// The return value speaks only of the read, and encontrada of the rule. False means the query
// failed; true with encontrada false means there is no such rule; true with no filas means a rule
// without years.
bool leeRegla(db::Session& session, int clave, ReglaLeida* regla, bool* encontrada, QString* error)
{
    *encontrada = false;
    *regla = {};
    QSqlQuery q;
    if (!session.select(q,
                        QStringLiteral("SELECT M.DescripcionRegla, D.Antiguedad, D.Dias FROM ReglaVacacionalMaestro M "
                                       "LEFT JOIN ReglaVacacionalDetalle D ON D.ClaveRegla = M.ClaveRegla "
                                       "WHERE M.ClaveRegla = ? ORDER BY D.Antiguedad"),
                        {clave}, error))
        return false;
    // The LEFT JOIN gives one record per year, or a single one with a null Antiguedad when the
    // rule has no detail. That record still marks the rule as found but adds no row.
    while (q.next()) {
        *encontrada = true;
        regla->descripcion = q.value(0).toString();
        if (!q.value(1).isNull())
            regla->filas.append({q.value(1).toInt(), q.value(2).toInt()});
    }
    return true;
}

namespace {

// A rule read for one of the windows: false when the database cannot be
// reached, after logging a failed read with `linea`, or after telling the
// user that the rule does not exist.
bool traeRegla(catalogue::CatalogueEnv& e, int clave, const Linea& linea, ReglaLeida* regla)
{
    // The callback is optional: without one the read goes ahead, and only a callback that answers
    // false stops it.
    if (e.connectDB && !e.connectDB())
        return false;
    bool encontrada = false;
    QString error;
    // A failed read is only logged here, without a box, whereas a missing rule below gets a box
    // and no log line.
    if (!leeRegla(e.session, clave, regla, &encontrada, &error)) {
        registra(e.log, linea, error);
        return false;
    }
    if (!encontrada) {
        e.boxes.show(e.owner, kCaption, kReglaNoRegistrada, ui::MsgIcon::Information);
        return false;
    }
    return true;
}

} // namespace

// --- Editor ----------------------------------------------------------------

ReglasVacacionalesController::ReglasVacacionalesController(catalogue::CatalogueEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env))
{
}

void ReglasVacacionalesController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::Information);
}

void ReglasVacacionalesController::status(const QString& text) const
{
    if (m_env.status)
        m_env.status(text);
}


// Starts with key 0 and no label, which Guardar and Suprimir refuse, so the default list can be
// edited on screen but not saved until Nuevo or TraeRegla gives a key.
void ReglasVacacionalesController::abrir()
{
    claveEdit = 0;
    claveLabel.clear();
    descripcion.clear();
    years = kYearsPorOmision;
    dias = kDiasPorOmision;
    lista = CreaColumnas();
    if (m_env.connectDB)
        m_env.connectDB();
    emit panelCambio();
    emit listaCambio();
}

// Takes effect in memory only; the stored rule keeps its years until Guardar.
void ReglasVacacionalesController::AplicarYears(int numYears)
{
    status(QStringLiteral("Procesando..."));
    years = numYears;
    AjustaYear(lista, numYears);
    emit listaCambio();
    status(QStringLiteral("Se ajustó a ") + QString::number(numYears) + QStringLiteral(" años de servicio"));
}

// Positions outside the list are skipped, so a selection made before the list was shortened does
// no harm. One signal covers the whole batch.
void ReglasVacacionalesController::AplicarDias(const QList<int>& filas, int valor)
{
    for (int f : filas)
        if (f >= 0 && f < lista.size())
            lista[f].Dias = valor;
    emit listaCambio();
}

void ReglasVacacionalesController::Nuevo()
{
    // The connection comes first because MaxRegla reads the table. If it fails, the rule being
    // edited stays on screen as it was.
    if (m_env.connectDB && !m_env.connectDB())
        return;
    claveEdit = MaxRegla();
    // An empty label makes claveActual use the proposed key in claveEdit.
    claveLabel.clear();
    descripcion.clear();
    lista = CreaColumnas();
    dias = kDiasPorOmision;
    emit panelCambio();
    // The list already has the default length, so nothing is resized; the call is needed for
    // setting years and announcing the list. Its status text is then replaced by the one for a new
    // record.
    AplicarYears(kYearsPorOmision);
    status(catalogue::kNuevoRegistro);
}

// The fields are set only after the read succeeds, so an unknown key or a failed read leaves the
// current rule in the editor.
bool ReglasVacacionalesController::TraeRegla(int ClaveRegla)
{
    ReglaLeida regla;
    if (!traeRegla(m_env, ClaveRegla, kLogLeeEditor, &regla))
        return false;
    claveLabel = QString::number(ClaveRegla);
    claveEdit = ClaveRegla;
    descripcion = regla.descripcion;
    // Taken from the number of stored rows, so a rule without detail shows 0 years and an empty
    // list.
    years = int(regla.filas.size());
    lista = regla.filas;
    emit panelCambio();
    emit listaCambio();
    return true;
}

// An empty label means the key in claveEdit. Any other text is converted, and text that is not a
// number gives 0, which Guardar and Suprimir treat as no key: "12" answers 12, "abc" answers 0.
int ReglasVacacionalesController::claveActual() const
{
    return claveLabel.isEmpty() ? claveEdit : claveLabel.toInt();
}

// The lambda sends a failed read to the text log under this operation's own entry; MaxRegla does
// the same with another one.
bool ReglasVacacionalesController::ExisteRegla(int clave)
{
    return catalogue::existeClave(m_env.session, QStringLiteral("ReglaVacacionalMaestro"), QStringLiteral("ClaveRegla"), clave,
                                  [this](const QString& err) { registra(m_env.log, kLogExiste, err); });
}

int ReglasVacacionalesController::MaxRegla()
{
    return catalogue::siguienteClave(m_env.session, QStringLiteral("ReglaVacacionalMaestro"), QStringLiteral("ClaveRegla"),
                                     [this](const QString& err) { registra(m_env.log, kLogMax, err); });
}

// Insert and update differ only in the header. An update also deletes the old years, after which
// both write lista from scratch, so shortening a rule from 10 years to 6 leaves no trace of years
// 7 to 10. All of it runs in one transaction.
bool ReglasVacacionalesController::escribe(int clave, bool nueva)
{
    QString error;
    const bool ok = m_env.session.inTransaction(
        [&](QString* err) {
            // For an update the && makes the header count as written only if the old detail was
            // deleted too; otherwise the inserts below would add to the old years. The date is the
            // database's current date, not that of this machine.
            const bool cabecera =
                nueva ? m_env.session.exec(QStringLiteral("INSERT INTO ReglaVacacionalMaestro (ClaveRegla, "
                                                          "DescripcionRegla, Fecha) VALUES (?, ?, CURRENT_DATE)"),
                                           {clave, descripcion}, err)
                      : m_env.session.exec(QStringLiteral("UPDATE ReglaVacacionalMaestro SET DescripcionRegla = ?, "
                                                          "Fecha = CURRENT_DATE WHERE ClaveRegla = ?"),
                                           {descripcion, clave}, err)
                            && m_env.session.exec(
                                QStringLiteral("DELETE FROM ReglaVacacionalDetalle WHERE ClaveRegla = ?"), {clave}, err);
            if (!cabecera)
                return false;
            for (const FilaRegla& f : lista)
                if (!m_env.session.exec(QStringLiteral("INSERT INTO ReglaVacacionalDetalle (ClaveRegla, Antiguedad, "
                                                       "Dias) VALUES (?, ?, ?)"),
                                        {clave, f.Year, f.Dias}, err))
                    return false;
            return true;
        },
        &error);
    if (!ok) {
        // The log receives the database message, while the user only gets a box that points to the
        // log.
        registra(m_env.log, nueva ? kLogAlta : kLogCambio, error);
        m_env.boxes.show(m_env.owner, kCaption,
                         nueva ? QStringLiteral("Error al añadir la Regla de Vacaciones, consulte la bitácora")
                               : QStringLiteral("Error al modificar la Regla de Vacaciones, consulte la bitácora"),
                         ui::MsgIcon::Error);
        return false;
    }
    // Reached only after the transaction succeeded, so failed saves leave no audit entry.
    m_env.audit.RegBitacora(nueva ? kConceptoAlta : kConceptoCambio, QStringLiteral("Regla: ") + QString::number(clave));
    return true;
}

bool ReglasVacacionalesController::InsertRegla(int clave)
{
    return escribe(clave, true);
}

bool ReglasVacacionalesController::UpdateRegla(int clave)
{
    return escribe(clave, false);
}

// Key and description are tested before connecting, so incomplete input never reaches the
// database. Failures while writing are reported by escribe itself, which is why no box is shown
// here.
bool ReglasVacacionalesController::Guardar()
{
    const int clave = claveActual();
    status(QString());
    if (clave == 0) {
        info(QStringLiteral("Para registrar una nueva Regla de Vacaciones oprima el botón Nuevo"));
        return false;
    }
    if (descripcion.trimmed().isEmpty()) {
        info(catalogue::kFaltaDescripcion);
        return false;
    }
    if (m_env.connectDB && !m_env.connectDB())
        return false;
    const bool existe = ExisteRegla(clave);
    // Only a new rule is held to the largest key; an existing one above it can still be updated.
    if (!existe && clave > catalogue::kClaveMayor) {
        info(catalogue::kClaveMuyGrande);
        return false;
    }
    const bool ok = existe ? UpdateRegla(clave) : InsertRegla(clave);
    if (ok)
        status(catalogue::kDatosActualizados);
    return ok;
}

// Deletes the years before the header they belong to. If the first statement fails, the second is
// not run and the transaction fails.
bool ReglasVacacionalesController::DeleteRegla(int clave)
{
    QString error;
    const bool ok = m_env.session.inTransaction(
        [&](QString* err) {
            return m_env.session.exec(QStringLiteral("DELETE FROM ReglaVacacionalDetalle WHERE ClaveRegla = ?"),
                                      {clave}, err)
                && m_env.session.exec(QStringLiteral("DELETE FROM ReglaVacacionalMaestro WHERE ClaveRegla = ?"),
                                      {clave}, err);
        },
        &error);
    if (!ok) {
        registra(m_env.log, kLogBaja, error);
        return false;
    }
    m_env.audit.RegBitacora(kConceptoBaja, QStringLiteral("Regla: ") + QString::number(clave));
    return true;
}

// The rule is looked up before asking for confirmation, so the question appears only for a rule
// that exists. A refusal or a failed delete leaves the editor as it was.
bool ReglasVacacionalesController::Suprimir()
{
    const int clave = claveActual();
    if (clave == 0) {
        info(QStringLiteral("Seleccione la Regla de Vacaciones que desea suprimir"));
        return false;
    }
    if (m_env.connectDB && !m_env.connectDB())
        return false;
    if (!ExisteRegla(clave)) {
        info(QStringLiteral("La Regla de Vacaciones ya ha sido suprimida o no existe"));
        return false;
    }
    if (m_env.boxes.confirm(m_env.owner, kCaption, catalogue::kConfirmaSuprimir, ui::MsgIcon::Question)
        != ui::MsgAnswer::Yes)
        return false;
    if (!DeleteRegla(clave)) {
        m_env.boxes.show(m_env.owner, QStringLiteral("Tarvex Server"),
                         QStringLiteral("Error al suprimir la Regla de Vacaciones, consulte la bitácora"),
                         ui::MsgIcon::Error);
        return false;
    }
    status(QStringLiteral("¡Se suprimió el la Regla de Vacaciones de la DB!"));
    // The reset's own status text replaces the deletion message.
    claveEdit = MaxRegla();
    claveLabel.clear();
    descripcion.clear();
    // The editor goes back to the state of a new rule, without the connection test that Nuevo
    // makes first.
    lista = CreaColumnas();
    dias = kDiasPorOmision;
    emit panelCambio();
    AplicarYears(kYearsPorOmision);
    return true;
}

// --- Assignment --------------------------------------------------------------

AsignarReglasController::AsignarReglasController(AsignarReglasEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env))
{
}

// Keeps only the key and the texts to show; the years of the rule are not needed for assigning it.
// If the read fails, the rule chosen earlier stays in force.
bool AsignarReglasController::TraeRegla(int ClaveRegla)
{
    ReglaLeida regla;
    if (!traeRegla(m_env.base, ClaveRegla, kLogLeeAsignar, &regla))
        return false;
    claveRegla = ClaveRegla;
    lblClaveRegla = QString::number(ClaveRegla);
    lblDescripcion = QStringLiteral("  ") + regla.descripcion;
    emit reglaCambio();
    return true;
}

// These names must match the SELECT in OpenDataEmpleados in order and number, since that method
// copies as many values per row as there are names here. The first must stay ClaveEmpleado,
// because AsignarRegla takes the employee key from column 0.
QStringList AsignarReglasController::columnasEmpleados()
{
    return {QStringLiteral("ClaveEmpleado"),       QStringLiteral("Nombre"),
            QStringLiteral("ClaveRegla"),          QStringLiteral("DescripcionRegla"),
            QStringLiteral("TipoNomina"),          QStringLiteral("TipoContrato"),
            QStringLiteral("TipoRelacion"),        QStringLiteral("Salario"),
            QStringLiteral("ClaveDepartamento"),   QStringLiteral("DescripcionDepartamento"),
            QStringLiteral("ClavePuesto"),         QStringLiteral("DescripcionPuesto"),
            QStringLiteral("ClaveSucursal"),       QStringLiteral("DescripcionSucursal"),
            QStringLiteral("ClaveCentroDeCosto"),  QStringLiteral("DescripcionCentroDeCosto"),
            QStringLiteral("ClavePlan"),           QStringLiteral("DescripcionPlan"),
            QStringLiteral("RFC"),                 QStringLiteral("CURP"),
            QStringLiteral("SeguroSocial"),        QStringLiteral("Referencia"),
            QStringLiteral("Sexo"),                QStringLiteral("Status"),
            QStringLiteral("TelefonoCasa"),        QStringLiteral("TelefonoCelular"),
            QStringLiteral("EMail")};
}

// Empties the old list before anything can fail, so a failed load leaves no rows and m_abierta
// false, and AsignarRegla then does nothing. Each way out emits empleadosCambio, so the view
// learns of the emptied list too.
bool AsignarReglasController::OpenDataEmpleados()
{
    catalogue::CatalogueEnv& e = m_env.base;
    m_empleados.clear();
    sel.clear();
    m_abierta = false;
    if (e.connectDB && !e.connectDB()) {
        emit empleadosCambio();
        return false;
    }
    // Builds the conditions from the filter, the login and the employee key. Its where() text and
    // values() belong together: the SQL takes the first and select() the second.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(m_filtro, m_env.login, fClaveEmpleado);
    // All joins are LEFT JOINs, so an employee without a rule, department, plan or the like still
    // appears, with those columns null.
    const QString sql =
        QStringLiteral("SELECT E.ClaveEmpleado, ") + dialogs::fullNameExpr(QStringLiteral("E"))
        // Coded columns read as words, as every other employee list shows them.
        + QStringLiteral(" AS Nombre, E.ClaveRegla, R.DescripcionRegla, ") + dialogs::tipoNominaExpr(QStringLiteral("E"))
        + QStringLiteral(", ") + dialogs::tipoContratoExpr(QStringLiteral("E")) + QStringLiteral(", ")
        + dialogs::tipoRelacionExpr(QStringLiteral("E"))
        + QStringLiteral(", E.Salario, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, "
                         "P.DescripcionPuesto, E.ClaveSucursal, S.DescripcionSucursal, E.ClaveCentroDeCosto, "
                         "C.DescripcionCentroDeCosto, E.ClavePlan, PL.DescripcionPlan, E.RFC, E.CURP, E.SeguroSocial, "
                         "E.Referencia, ")
        + dialogs::sexoExpr(QStringLiteral("E")) + QStringLiteral(", ") + dialogs::statusExpr(QStringLiteral("E"))
        + QStringLiteral(", E.TelefonoCasa, E.TelefonoCelular, E.EMail "
                         "FROM Empleados E "
                         "LEFT JOIN ReglaVacacionalMaestro R ON R.ClaveRegla = E.ClaveRegla "
                         "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                         "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                         "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                         "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
                         "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan")
        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
    QString error;
    QSqlQuery q;
    if (!e.session.select(q, sql, w.values(), &error)) {
        registra(e.log, kLogEmpleados, error);
        emit empleadosCambio();
        return false;
    }
    const int n = int(columnasEmpleados().size());
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        m_empleados.push_back(row);
    }
    // One mark per employee at the same index, all off after a load. AsignarRegla reads both
    // containers with one index, so their sizes must stay equal.
    sel.assign(m_empleados.size(), false);
    m_abierta = true;
    emit empleadosCambio();
    return true;
}

// Sets each mark to the same value and announces the whole list, while cambiaSel flips a single
// one and announces only that row.
void AsignarReglasController::setTodos(bool checked)
{
    sel.assign(m_empleados.size(), checked);
    emit empleadosCambio();
}

void AsignarReglasController::cambiaSel(int row)
{
    if (row < 0 || size_t(row) >= sel.size())
        return;
    sel[size_t(row)] = !sel[size_t(row)];
    emit filaCambio(row);
}

// Changes one employee in a transaction of its own, so a failure here does not undo the employees
// assigned before.
bool AsignarReglasController::UpdateRegla(int ClaveEmpleado, int ClaveRegla)
{
    catalogue::CatalogueEnv& e = m_env.base;
    // The restriction is part of the statement: an employee outside it is
    // never changed, and that counts as a failed assignment.
    core::Condiciones w;
    // Joined with the login's restriction in a single WHERE, so key and permission are tested by
    // the same statement that writes.
    w.add(QStringLiteral("ClaveEmpleado = ?"), {ClaveEmpleado});
    w.add(core::restriccionEmpleados(m_env.login));
    QString error;
    int filas = 0;
    const bool ok = e.session.inTransaction(
        [&](QString* err) {
            QSqlQuery q = e.session.query();
            if (!e.session.prepare(q, QStringLiteral("UPDATE Empleados SET ClaveRegla = ?") + w.where(), err))
                return false;
            // The rule is bound first because its placeholder, in SET, comes before those of the
            // WHERE; w.bind then fills the rest in order.
            q.addBindValue(ClaveRegla);
            w.bind(q);
            if (!e.session.exec(q, err))
                return false;
            // Read inside the lambda, while the query object still exists, and carried out through
            // filas.
            filas = q.numRowsAffected();
            return true;
        },
        &error);
    if (!ok) {
        registra(e.log, kLogAsignar, error);
        return false;
    }
    // The statement can succeed and still match no employee, for example when the key is gone or
    // lies outside the restriction. The database reports no error then, so the log message is
    // written here.
    if (filas != 1) {
        registra(e.log, kLogAsignar,
                 QStringLiteral("El empleado ") + QString::number(ClaveEmpleado) + QStringLiteral(" no fue modificado"));
        return false;
    }
    return true;
}

// Goes through the ticked employees one by one and carries on after a failure. With five ticked
// and one outside the restriction, asignados ends at 4 and fallidos at 1, and the four changes
// stay.
void AsignarReglasController::AsignarRegla()
{
    catalogue::CatalogueEnv& e = m_env.base;
    // Reset before the checks, so a run that stops early does not show the counts of the previous
    // one.
    asignados = fallidos = 0;
    if (claveRegla == 0) {
        e.boxes.show(e.owner, kCaption, QStringLiteral("Seleccione una Regla de Vacaciones"), ui::MsgIcon::Information);
        return;
    }
    // Without a loaded list there is nothing to assign, and the run ends silently.
    if (!m_abierta)
        return;
    if (e.connectDB && !e.connectDB())
        return;
    const int total = int(m_empleados.size());
    for (int i = 0; i < total; ++i) {
        if (!sel[size_t(i)])
            continue;
        if (e.status)
            e.status(QStringLiteral("Aplicando Regla al registro: ") + QString::number(i) + QStringLiteral(" de ")
                     + QString::number(total));
        // Called before each update so that the status text just set can be shown during a long
        // run; the callback is optional.
        if (m_env.procesaEventos)
            m_env.procesaEventos();
        // Only the database changes; the rule columns held in m_empleados keep the loaded values
        // until OpenDataEmpleados runs again.
        if (UpdateRegla(m_empleados[size_t(i)][0].toInt(), claveRegla))
            ++asignados;
        else
            ++fallidos;
    }
    if (e.status)
        e.status(QStringLiteral("Fin del Proceso"));
    // One audit entry stands for the whole run, written even when no employee was ticked or some
    // failed.
    e.audit.RegBitacora(kConceptoAsignacion, QString());
    // Failures are counted and reported in a single box at the end, so a long run is not
    // interrupted for each employee; the details are in the text log.
    if (fallidos > 0)
        e.boxes.show(e.owner, kCaption, kErrorAsignar, ui::MsgIcon::Error);
}

} // namespace tarvex::schedules
