// The department catalogue's hierarchy, head employee and colours.
#include "dialogs/catalogue/logic/departamentos.h"

#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/catalogue/logic/members.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::catalogue {

// Extends the base controller with a department's parent, head employee, colours and hierarchy
// type. Each refresh of the panel runs despuesDeRefrescar, which looks up the names of parent and
// head within the login's restriction and reads the colours again by key. The keys live in the
// panel values and the names in separate members, so the two have to change together. Before a
// save, aceptaGuardar follows the stored parents upwards to refuse a loop, while colorClick writes
// colours at once, outside the normal save.
QStringList jerarquias()
{
    return {QStringLiteral("Dependiente"), QStringLiteral("Directa"), QStringLiteral("La más alta")};
}

DepartamentosController::DepartamentosController(CatalogueEnv env, const core::LoginState& estado, QObject* parent)
    : CatalogueController(departamentosDef(), std::move(env), parent), m_estado(estado)
{
    // The base constructor leaves the colour parts at their empty values, which read as 0 for
    // background and text alike, so a distinct pair is set before any row is read.
    setColores(kBlanco, kNegro);
}

// Key 0 stands for no parent and shows as an empty label, not as "0".
QString DepartamentosController::lblClaveDepartamentoPadre() const
{
    const int k = valor(QStringLiteral("ClavePadre")).toInt();
    return k == 0 ? QString() : QString::number(k);
}

QString DepartamentosController::lblClaveEmpleado() const
{
    const int k = valor(QStringLiteral("Titular")).toInt();
    return k == 0 ? QString() : QString::number(k);
}

int DepartamentosController::jerarquia() const
{
    return valor(QStringLiteral("Jerarquia")).toInt();
}

void DepartamentosController::setJerarquia(int index)
{
    setValor(QStringLiteral("Jerarquia"), index);
}

// The record keeps red, green and blue as separate values; they are joined into one number only
// for callers.
int DepartamentosController::colorFondo() const
{
    return colorDeBytes(valor(QStringLiteral("Red")).toInt(), valor(QStringLiteral("Green")).toInt(),
                        valor(QStringLiteral("Blue")).toInt());
}

int DepartamentosController::colorTexto() const
{
    return colorDeBytes(valor(QStringLiteral("FontRed")).toInt(), valor(QStringLiteral("FontGreen")).toInt(),
                        valor(QStringLiteral("FontBlue")).toInt());
}

// Changes the panel values only: it emits no signal and writes nothing to the table.
void DepartamentosController::setColores(int fondo, int texto)
{
    setValor(QStringLiteral("Red"), rojo(fondo));
    setValor(QStringLiteral("Green"), verde(fondo));
    setValor(QStringLiteral("Blue"), azul(fondo));
    setValor(QStringLiteral("FontRed"), rojo(texto));
    setValor(QStringLiteral("FontGreen"), verde(texto));
    setValor(QStringLiteral("FontBlue"), azul(texto));
}

namespace {

// Falta means the statement ran but returned no row. It is kept apart from Error so that a failed
// read does not clear a stored key.
enum class Lectura { Encontrado, Falta, Error };

// Reads the first row of a statement into *row.
Lectura leeUno(db::Session& session, const QString& sql, const QVariantList& values, QVariantList* row, QString* err)
{
    QSqlQuery q;
    if (!session.select(q, sql, values, err))
        return Lectura::Error;
    if (q.next()) {
        // Values are appended, so the caller must pass an empty list for its indexes to match the
        // selected columns.
        for (int i = 0; i < q.record().count(); ++i)
            *row << q.value(i);
        return Lectura::Encontrado;
    }
    if (q.lastError().isValid()) {
        *err = db::errorText(q);
        return Lectura::Error;
    }
    return Lectura::Falta;
}

} // namespace

// For a key chosen by the user: one that is not found resets the parent to 0, whereas traePadre
// called from a row may keep it.
void DepartamentosController::TraeDepartamentoPadre(int clave)
{
    traePadre(clave, false);
}

void DepartamentosController::traePadre(int clave, bool desdeFila)
{
    // No parent is a valid state, so it is settled without a query.
    if (clave == 0) {
        setValor(QStringLiteral("ClavePadre"), 0);
        descripcionPadre.clear();
        emit panelCambio();
        return;
    }
    core::Condiciones w;
    w.add(QStringLiteral("ClaveDepartamento = ?"), {clave});
    // The restriction is part of the WHERE clause, so a department outside it comes back as Falta,
    // just like one that does not exist.
    w.add(core::restriccionOrganizacion(m_estado, core::Organizacion::Departamento));
    const QString sql = QStringLiteral("SELECT DescripcionDepartamento FROM Departamentos") + w.where();
    QVariantList row;
    QString err;
    switch (leeUno(env().session, sql, w.values(), &row, &err)) {
    case Lectura::Error:
        // The labels keep what they held, so a save does not lose the parent.
        logError(def().logConsulta, err);
        error(kErrorLeerDepartamentos);
        return;
    case Lectura::Encontrado:
        // The edit, the stored key and the name are set together only on a match. On Falta the
        // edit keeps its content while the name is cleared.
        clavePadreEdit = clave;
        setValor(QStringLiteral("ClavePadre"), clave);
        descripcionPadre = QLatin1Char(' ') + row.value(0).toString();
        break;
    case Lectura::Falta:
        // A stored parent outside the user's restriction stays saved, unnamed.
        if (!(desdeFila && core::claveRestriccion(m_estado, core::Organizacion::Departamento) > 0))
            setValor(QStringLiteral("ClavePadre"), 0);
        descripcionPadre.clear();
        break;
    }
    emit panelCambio();
}

void DepartamentosController::TraeEmpleado(int clave)
{
    traeEmpleado(clave, false);
}

// Works like traePadre, but has no shortcut for 0: that key is queried like the others.
void DepartamentosController::traeEmpleado(int clave, bool desdeFila)
{
    core::Condiciones w;
    w.add(QStringLiteral("ClaveEmpleado = ?"), {clave});
    w.add(core::restriccionEmpleados(m_estado));
    const QString sql = QStringLiteral("SELECT ") + dialogs::fullNameExpr(QString()) + QStringLiteral(" FROM Empleados") + w.where();
    QVariantList row;
    QString err;
    switch (leeUno(env().session, sql, w.values(), &row, &err)) {
    case Lectura::Error:
        logError({QStringLiteral("Departamentos"), QStringLiteral("Error al leer la tabla Empleados")}, err);
        error(kErrorLeerEmpleados);
        return;
    case Lectura::Encontrado:
        claveEmpleadoEdit = clave;
        setValor(QStringLiteral("Titular"), clave);
        nombreEmpleado = QStringLiteral("  ") + row.value(0).toString();
        break;
    case Lectura::Falta:
        // A stored head outside the user's restriction stays saved, unnamed.
        if (!(desdeFila && m_estado.restringido()))
            setValor(QStringLiteral("Titular"), 0);
        nombreEmpleado.clear();
        break;
    }
    emit panelCambio();
}

// Reads by key alone, without the login's restriction, and also refreshes the hierarchy type.
void DepartamentosController::TraeColor(int clave)
{
    if (clave != 0) {
        QVariantList row;
        QString err;
        switch (leeUno(env().session,
                       QStringLiteral("SELECT Red, Green, Blue, FontRed, FontGreen, FontBlue, Jerarquia "
                                      "FROM Departamentos WHERE ClaveDepartamento = ?"),
                       {clave}, &row, &err)) {
        case Lectura::Error:
            // The colours and the type shown stay those of the list row.
            logError(def().logConsulta, err);
            error(kErrorLeerDepartamentos);
            return;
        case Lectura::Encontrado:
            // The indexes follow the SELECT list: 0 to 2 are the background, 3 to 5 the text and 6
            // the type.
            setColores(colorDeBytes(row[0].toInt(), row[1].toInt(), row[2].toInt()),
                       colorDeBytes(row[3].toInt(), row[4].toInt(), row[5].toInt()));
            setJerarquia(row[6].toInt());
            emit panelCambio();
            return;
        case Lectura::Falta:
            break;
        }
    }
    // Reached for key 0 or a key with no row; the hierarchy type is left as it was.
    setColores(kBlanco, kNegro);
    emit panelCambio();
}

// Writes the six colour columns and nothing else, so other pending edits in the panel are not
// stored along with them.
bool DepartamentosController::UpdateColor(int clave)
{
    const int fondo = colorFondo();
    const int texto = colorTexto();
    QString err;
    if (!env().session.execInTransaction(
            QStringLiteral("UPDATE Departamentos SET Red = ?, Green = ?, Blue = ?, FontRed = ?, FontGreen = ?, FontBlue = ? "
                           "WHERE ClaveDepartamento = ?"),
            {rojo(fondo), verde(fondo), azul(fondo), rojo(texto), verde(texto), azul(texto), clave}, &err)) {
        logError({QStringLiteral("Catálogo de Departamentos"), QStringLiteral("Error al modificar el Color en la DB")}, err);
        return false;
    }
    return true;
}

void DepartamentosController::colorClick(const std::function<void(int& fondo, int& texto)>& dialogo)
{
    bool ok = false;
    const int clave = panel().claveLabel.trimmed().toInt(&ok);
    // The label is empty while a new record is being prepared, so colours can be written only for
    // a record on display.
    if (!ok || clave == 0)
        return;
    int fondo = colorFondo();
    int texto = colorTexto();
    // The dialog changes both numbers through its references. If it leaves them alone, the same
    // colours are written back.
    if (dialogo)
        dialogo(fondo, texto);
    setColores(fondo, texto);
    UpdateColor(clave);
    // Remembered first because OpenData moves the focus to row 0. With row 3 focused, the reload
    // goes to 0 and the lines below return to 3.
    const int fila = current();
    OpenData();
    if (fila >= 0 && fila < int(rows().size())) {
        // seleccionaFila does not signal the focus itself, so views are told here.
        emit focoCambio(fila);
        seleccionaFila(fila);
    }
}

// Tells whether giving clave the parent padre would close a loop. A false result counts only if
// *ok is true, since a failed read also returns false.
bool DepartamentosController::esCiclo(int clave, int padre, bool* ok)
{
    if (ok)
        *ok = true;
    if (padre == 0)
        return false;
    if (padre == clave)
        return true;
    // Maps each department to its parent. The whole table is read without the login's restriction,
    // so a loop through departments the user cannot see is still found.
    QHash<int, int> padres;
    QString err;
    {
        QSqlQuery q;
        bool good = env().session.select(q, QStringLiteral("SELECT ClaveDepartamento, ClavePadre FROM Departamentos"), {}, &err);
        while (good && q.next())
            padres.insert(q.value(0).toInt(), q.value(1).toInt());
        if (good && q.lastError().isValid()) {
            good = false;
            err = db::errorText(q);
        }
        if (!good) {
            logError(def().logConsulta, err);
            if (ok)
                *ok = false;
            return false;
        }
    }
    // Walk up from the proposed parent; a cycle already stored ends the walk.
    QSet<int> vistos;
    // With 3 under 2 and 2 under 1, proposing 3 as parent of 1 visits 3, then 2, then reaches 1
    // and reports a loop. A key missing from the map counts as having parent 0, which ends the
    // walk.
    for (int k = padre; k != 0 && !vistos.contains(k); k = padres.value(k, 0)) {
        if (k == clave)
            return true;
        vistos.insert(k);
    }
    return false;
}

void DepartamentosController::despuesDeRefrescar()
{
    // Both edits are taken from the row first, because the lookups below may set the stored values
    // to 0.
    clavePadreEdit = valor(QStringLiteral("ClavePadre")).toInt();
    claveEmpleadoEdit = valor(QStringLiteral("Titular")).toInt();
    // The true marks a key that comes from the stored row, so one hidden by the restriction is
    // kept and a later save does not erase it.
    traePadre(clavePadreEdit, true);
    traeEmpleado(claveEmpleadoEdit, true);
    TraeColor(panel().claveEdit);
}

// Runs inside Nuevo before its panelCambio, so no signal is needed here. The names are cleared
// along with the keys, as they are not panel values and the base would leave them.
void DepartamentosController::despuesDeNuevo()
{
    clavePadreEdit = 0;
    setValor(QStringLiteral("ClavePadre"), 0);
    descripcionPadre.clear();
    setValor(QStringLiteral("Titular"), 0);
    nombreEmpleado.clear();
}

bool DepartamentosController::aceptaGuardar(int clave)
{
    bool ok = true;
    const bool ciclo = esCiclo(clave, valor(QStringLiteral("ClavePadre")).toInt(), &ok);
    // A failed read refuses the save, because a loop could not be ruled out.
    if (!ok) {
        error(kErrorLeerDepartamentos);
        return false;
    }
    if (ciclo) {
        info(kPadreCiclico);
        return false;
    }
    return true;
}

} // namespace tarvex::catalogue
