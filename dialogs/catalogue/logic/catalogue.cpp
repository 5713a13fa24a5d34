// The keyed catalogue controller: list, key search, new key, save, delete.
#include "dialogs/catalogue/logic/catalogue.h"

#include "core/logic/audit.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace tarvex::catalogue {

// Keeps one table's rows in memory and moves a single record between those rows, the panel and the
// database, with SQL built from the names in m_def. abrir fills the list through OpenData, which
// focuses row 0 and lets RefreshData copy it into the panel. Guardar and Suprimir take their key
// from claveActual, consult the hooks, check Existe and write through escribe, then bring the list
// in line. A row of m_rows holds the key at index 0 and the listed fields after it, while
// m_panel.valores is indexed like m_def.fields, so positions must be converted between the two.
int CatalogueDef::fieldIndex(const QString& column) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Position c of the result belongs to index c + 1 of a list row, because the key takes index 0.
// With three fields of which the middle one is not listed the result is {0, 2}, and field 2 sits
// at row index 2.
QList<int> CatalogueDef::listedFields() const
{
    QList<int> out;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].listed)
            out << i;
    return out;
}

namespace {

// Brings a value to the one type its kind stands for. An invalid QVariant gives the kind's empty
// value, which is how valorVacio gets its defaults.
QVariant asKind(FieldKind kind, const QVariant& v)
{
    switch (kind) {
    case FieldKind::Text:
        // A null variant becomes an empty, non-null string, so a save binds an empty text and not
        // SQL NULL.
        return QVariant(v.isNull() ? QStringLiteral("") : v.toString());
    case FieldKind::Money:
        return QVariant(v.toDouble());
    case FieldKind::Integer:
        return QVariant(v.toInt());
    case FieldKind::Time:
        // An empty time is midnight, as these columns have always stored it.
        return QVariant(v.toTime().isValid() ? v.toTime() : QTime(0, 0));
    case FieldKind::DateTime:
        // A missing date-time gets no substitute, unlike a time: it stays an invalid QDateTime.
        return QVariant(v.toDateTime());
    }
    return v;
}

} // namespace

CatalogueController::CatalogueController(CatalogueDef def, CatalogueEnv env, QObject* parent)
    : QObject(parent), m_def(std::move(def)), m_env(std::move(env))
{
    // Gives valores one entry per field from the start, because setValor and abrir assign by
    // index. The loop reads m_def since def has been moved from.
    for (const CatalogueField& f : m_def.fields)
        m_panel.valores << valorVacio(f);
}

CatalogueController::~CatalogueController() = default;

QVariant CatalogueController::valorVacio(const CatalogueField& f) const
{
    return asKind(f.kind, QVariant());
}

// An unknown column gives an invalid QVariant, which callers see as 0 or an empty text once they
// convert it.
QVariant CatalogueController::valor(const QString& column) const
{
    const int i = m_def.fieldIndex(column);
    return i < 0 ? QVariant() : m_panel.valores.value(i);
}

// Converts to the field's kind before storing and ignores an unknown column. It emits nothing, so
// the caller signals panelCambio once its changes are complete.
void CatalogueController::setValor(const QString& column, const QVariant& value)
{
    const int i = m_def.fieldIndex(column);
    if (i >= 0)
        m_panel.valores[i] = asKind(m_def.fields[i].kind, value);
}

void CatalogueController::logError(const LogLine& line, const QString& message) const
{
    m_env.log.error(line.area, line.what, message);
}

void CatalogueController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaptionCatalogo, text, ui::MsgIcon::Information);
}

void CatalogueController::error(const QString& text, const QString& caption) const
{
    m_env.boxes.show(m_env.owner, caption, text, ui::MsgIcon::Error);
}

void CatalogueController::status(const QString& text) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_env.status)
        m_env.status(text);
}

bool CatalogueController::abrir()
{
    m_panel.claveEdit = 0;
    m_panel.claveLabel.clear();
    for (int i = 0; i < m_def.fields.size(); ++i)
        m_panel.valores[i] = valorVacio(m_def.fields[i]);
    // The emptied panel is announced before connecting, so no earlier record stays on display if
    // the connection or the read fails.
    emit panelCambio();
    if (!m_env.connectDB || !m_env.connectDB())
        return false;
    if (!OpenData()) {
        // OpenData has already logged the database error; this adds the catalogue's own
        // open-failure line.
        m_env.log.RegistraBitacoraArchivo(m_env.log.sello() + m_def.logAbrir);
        return false;
    }
    return true;
}

bool CatalogueController::OpenData()
{
    // The key goes first and the listed fields follow in the order of listedFields, the layout
    // that RefreshData and Guardar rely on.
    QStringList cols{m_def.keyColumn};
    const QList<int> listed = m_def.listedFields();
    for (int i : listed)
        cols << m_def.fields[i].column;
    const QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                        + m_def.table + QStringLiteral(" ORDER BY ") + m_def.keyColumn;

    // Rows are collected apart and replace m_rows only after a complete read, so a failure midway
    // never leaves a partial list.
    std::vector<QVariantList> rows;
    QString err;
    bool ok = false;
    {
        // The inner block destroys the query before the signals and the refresh hook run, as these
        // may issue statements of their own.
        QSqlQuery q;
        if (m_env.session.select(q, sql, {}, &err)) {
            while (q.next()) {
                QVariantList row{q.value(0).toInt()};
                for (int c = 0; c < listed.size(); ++c)
                    row << asKind(m_def.fields[listed[c]].kind, q.value(c + 1));
                rows.push_back(std::move(row));
            }
            // next() returns false both at the end of the rows and on an error; lastError tells
            // the two apart.
            ok = !q.lastError().isValid();
            if (!ok)
                err = db::errorText(q);
        }
    }
    if (!ok) {
        logError(m_def.logLista, err);
        m_rows.clear();
        m_current = -1;
        emit listaCambio();
        return false;
    }
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : 0;
    emit listaCambio();
    if (m_current >= 0)
        emit focoCambio(m_current);
    // On an empty table this returns at once, so neither the focus signal nor a panel refresh
    // follows.
    RefreshData();
    return true;
}

void CatalogueController::RefreshData()
{
    if (m_rows.empty())
        return;
    if (m_current < 0 || m_current >= int(m_rows.size()))
        m_current = 0;
    const QVariantList& row = m_rows[m_current];
    m_panel.claveEdit = row.value(0).toInt();
    m_panel.claveLabel = QString::number(m_panel.claveEdit);
    const QList<int> listed = m_def.listedFields();
    // Only listed fields are overwritten. The others keep their values unless the hook below fills
    // them.
    for (int c = 0; c < listed.size(); ++c)
        m_panel.valores[listed[c]] = row.value(c + 1);
    // The hook runs before the signal, so listeners of the final panelCambio see what a derived
    // catalogue added.
    despuesDeRefrescar();
    emit panelCambio();
}

// Ignores a row out of range. It emits no focoCambio, so a caller that moves the focus in code has
// to emit it.
void CatalogueController::seleccionaFila(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_current = row;
    RefreshData();
}

// Searches the rows in memory, not the table, so a key stored since the last OpenData is not found
// here.
bool CatalogueController::BuscaReg(int clave)
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].value(0).toInt() == clave) {
            m_current = i;
            emit focoCambio(i);
            RefreshData();
            return true;
        }
    }
    return false;
}

bool existeClave(db::Session& session, const QString& tabla, const QString& columna, int clave,
                 const std::function<void(const QString& error)>& fallo)
{
    QString err;
    const QVariant n = session.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + columna
                                          + QStringLiteral(" = ?"),
                                      {clave}, &err);
    // COUNT returns a row even when nothing matches, so an invalid result can only mean a failed
    // read. The false returned then equals the answer for a missing key; only the call to fallo
    // marks the difference.
    if (!n.isValid()) {
        fallo(err);
        return false;
    }
    return n.toInt() > 0;
}

int siguienteClave(db::Session& session, const QString& tabla, const QString& columna,
                   const std::function<void(const QString& error)>& fallo)
{
    QString err;
    // MAX over an empty table is NULL; COALESCE turns it into 0, which makes the first key 1.
    const QVariant n =
        session.scalar(QStringLiteral("SELECT COALESCE(MAX(") + columna + QStringLiteral("), 0) FROM ") + tabla, {}, &err);
    if (!n.isValid()) {
        fallo(err);
        return -1;
    }
    // Read as 64 bits so that a key beyond the int range is compared before it is narrowed. A
    // highest key of 41 gives 42, while 2147483646 is refused.
    const qint64 mayor = n.toLongLong();
    if (mayor >= kClaveMayor) {
        fallo(textoSinClaveSiguiente(mayor));
        return -1;
    }
    return int(mayor) + 1;
}

bool CatalogueController::Existe(int clave)
{
    return existeClave(m_env.session, m_def.table, m_def.keyColumn, clave,
                       [this](const QString& err) { logError(m_def.logConsulta, err); });
}

int CatalogueController::Max()
{
    return siguienteClave(m_env.session, m_def.table, m_def.keyColumn,
                          [this](const QString& err) { logError(m_def.logConsulta, err); });
}

void CatalogueController::Nuevo()
{
    const int clave = Max();
    if (clave < 0) {
        // Without the highest key no key is proposed: a save then asks for "Nuevo" again.
        error(kSinNuevaClave);
        m_panel.claveEdit = 0;
    } else {
        m_panel.claveEdit = clave;
    }
    // With the label empty, claveActual falls back to claveEdit, which is how the proposed key
    // reaches the save.
    m_panel.claveLabel.clear();
    // Fields without a label are skipped here; a derived catalogue resets its own in
    // despuesDeNuevo.
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (!m_def.fields[i].label.isEmpty())
            m_panel.valores[i] = valorVacio(m_def.fields[i]);
    despuesDeNuevo();
    emit panelCambio();
    status(kNuevoRegistro);
}

// The label wins over the edit, so typing another key while a record is shown does not redirect a
// save or delete. Label "12" with 15 in the edit gives 12; an empty, non-numeric or zero label
// gives 15.
int CatalogueController::claveActual() const
{
    bool ok = false;
    const int label = m_panel.claveLabel.trimmed().toInt(&ok);
    if (ok && label != 0)
        return label;
    return m_panel.claveEdit;
}

// Insert and Update bind these values by position, so an override must return one per field in the
// order of m_def.fields.
QVariantList CatalogueController::valoresGuardados() const
{
    QVariantList values;
    for (int i = 0; i < m_def.fields.size(); ++i)
        values << asKind(m_def.fields[i].kind, m_panel.valores.value(i));
    return values;
}

// Only logs a failure. The message box is left to Guardar and Suprimir, which know the text for
// their operation.
bool CatalogueController::escribe(const QString& sql, const QVariantList& values, const LogLine& logLine)
{
    QString err;
    if (!m_env.session.execInTransaction(sql, values, &err)) {
        logError(logLine, err);
        return false;
    }
    return true;
}

bool CatalogueController::Insert(int clave)
{
    QStringList cols{m_def.keyColumn};
    QStringList marks{QStringLiteral("?")};
    for (const CatalogueField& f : m_def.fields) {
        cols << f.column;
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO ") + m_def.table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The key is bound first because cols starts with the key column. The audit entry below is
    // written only once the insert has succeeded.
    if (!escribe(sql, QVariantList{clave} + valoresGuardados(), m_def.logAlta))
        return false;
    m_env.audit.RegBitacora(m_def.conceptoAlta, m_def.altaSinReferencia ? QString() : m_def.referenciaClave + QString::number(clave));
    return true;
}

bool CatalogueController::Update(int clave)
{
    QStringList sets;
    for (const CatalogueField& f : m_def.fields)
        sets << f.column + QStringLiteral(" = ?");
    // The server supplies this value, so the assignment has no placeholder and the number of bound
    // values stays the same.
    if (!m_def.columnaFechaCambio.isEmpty())
        sets << m_def.columnaFechaCambio + QStringLiteral(" = CURRENT_TIMESTAMP");
    const QString sql = QStringLiteral("UPDATE ") + m_def.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE ") + m_def.keyColumn + QStringLiteral(" = ?");
    // The key is bound last, since its placeholder is the one in the WHERE clause.
    if (!escribe(sql, valoresGuardados() << clave, m_def.logCambio))
        return false;
    m_env.audit.RegBitacora(m_def.conceptoCambio, m_def.referenciaClave + QString::number(clave));
    return true;
}

// Neither asks nor checks that the key exists; Suprimir does both before calling it.
bool CatalogueController::Delete(int clave)
{
    const QString sql = QStringLiteral("DELETE FROM ") + m_def.table + QStringLiteral(" WHERE ") + m_def.keyColumn
                        + QStringLiteral(" = ?");
    if (!escribe(sql, {clave}, m_def.logBaja))
        return false;
    m_env.audit.RegBitacora(m_def.conceptoBaja, m_def.referenciaClave + QString::number(clave));
    return true;
}

bool CatalogueController::Guardar()
{
    if (!revisaRegistro())
        return false;
    status(QString());
    const int clave = claveActual();
    if (clave <= 0) {
        info(m_def.texts.sinClave);
        return false;
    }
    // The first field of the description is taken as the mandatory one, so the order of
    // m_def.fields matters here.
    if (m_panel.valores.value(0).toString().trimmed().isEmpty()) {
        info(kFaltaDescripcion);
        return false;
    }
    if (!aceptaGuardar(clave))
        return false;

    if (!Existe(clave)) {
        // The limit applies to new keys only; a stored record with key 2147483647 can still be
        // updated.
        if (clave > kClaveMayor) {
            info(kClaveMuyGrande);
            return false;
        }
        if (!Insert(clave)) {
            error(m_def.texts.errorAlta);
            return false;
        }
        // The list is read again so that the new row lands in key order. OpenData focuses row 0,
        // so BuscaReg then moves the focus to the saved key.
        OpenData();
        BuscaReg(clave);
        status(kDatosActualizados);
        return true;
    }
    if (!Update(clave)) {
        error(m_def.texts.errorCambio);
        return false;
    }
    // The list is not read again: the row of the key gets the saved values.
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (m_rows[r].value(0).toInt() != clave)
            continue;
        QVariantList& row = m_rows[r];
        const QList<int> listed = m_def.listedFields();
        for (int c = 0; c < listed.size(); ++c)
            row[c + 1] = asKind(m_def.fields[listed[c]].kind, m_panel.valores.value(listed[c]));
        emit filaCambio(r);
        break;
    }
    status(kDatosActualizados);
    return true;
}

bool CatalogueController::Suprimir()
{
    const int clave = claveActual();
    if (!aceptaSuprimir(clave))
        return false;
    // Comes after the hook, so aceptaSuprimir must cope with key 0.
    if (clave == 0) {
        info(m_def.texts.suprimirSinClave);
        return false;
    }
    if (!Existe(clave)) {
        info(m_def.texts.suprimirNoExiste);
        return false;
    }
    if (m_env.boxes.confirm(m_env.owner, kCaptionCatalogo, kConfirmaSuprimir, ui::MsgIcon::Information) != ui::MsgAnswer::Yes)
        return false;
    if (!Delete(clave)) {
        error(m_def.texts.errorBaja, m_def.texts.captionErrorBaja);
        return false;
    }
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (m_rows[r].value(0).toInt() != clave)
            continue;
        m_rows.erase(m_rows.begin() + r);
        // Keeps the focus inside the shortened list: with 5 rows and the last one focused and
        // deleted, 4 becomes 3. Deleting the only row gives -1, meaning no focus.
        if (m_current >= int(m_rows.size()))
            m_current = int(m_rows.size()) - 1;
        emit listaCambio();
        if (m_current >= 0)
            emit focoCambio(m_current);
        break;
    }
    status(m_def.texts.suprimido);
    RefreshData();
    return true;
}

} // namespace tarvex::catalogue
