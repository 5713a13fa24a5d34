/*
 * Moves report templates between the Reportes table and files on disk, one key at a time. The
 * fetch copies the blob of one row into a scratch file and answers its name; its errors go back
 * through a parameter. The store works the other way: it counts the rows of the key, reads the
 * whole file into memory, and then runs a single DELETE, UPDATE or INSERT in a transaction.
 * Failures on that side go to the text log and to a message box before false is returned.
 */
#include "platform/report/store.h"

#include "platform/report/template.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvex::report {

ReportStore::ReportStore(db::Session& session, const QString& programFolder, LogLine log, ui::MessageBoxes& boxes,
                         const ui::Clock& clock)
    : m_session(session), m_folder(programFolder), m_log(std::move(log)), m_boxes(boxes), m_clock(clock)
{
}

QString ReportStore::templateFileName(const QString& programFolder, int key)
{
    // Key 5 gives Temp5.fr3 and key -5 gives Temp-5.fr3, so the two never share a file.
    return QDir(programFolder).filePath(QStringLiteral("Temp") + QString::number(key) + QStringLiteral(".fr3"));
}

void ReportStore::logLine(const QString& rest)
{
    // Calling an empty std::function throws, so a store built without a log skips the line.
    if (m_log)
        m_log(SelloBitacora(m_clock.now()) + rest);
}

QString ReportStore::TraeReporte(int key, QString* error)
{
    if (key == 0)
        return QString();
    QSqlQuery q;
    QString err;
    if (!m_session.select(q, QStringLiteral("SELECT Reporte FROM Reportes WHERE ClaveReporte = ?"), {key}, &err)) {
        if (error)
            *error = err;
        return QString();
    }
    // No row is not an error: the name is empty and *error stays untouched.
    if (!q.next())
        return QString();
    const QVariant blob = q.value(0);
    q.finish();
    const QString name = templateFileName(key);
    if (blob.isNull()) {
        // A row without a template means the built-in one; never hand back
        // the scratch copy an earlier fetch left in the folder.
        QFile::remove(name);
        return QString();
    }
    QString writeError;
    if (!writeFileAtomically(name, blob.toByteArray(), &writeError)) {
        if (error)
            *error = QStringLiteral("No se pudo escribir %1: %2").arg(name, writeError);
        return QString();
    }
    return name;
}

bool ReportStore::ActualizaReporte(int key, const QString& file)
{
    if (key == 0)
        return true;
    const QVariant count = m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = ?"), {key});
    // COUNT(*) yields a row even for an unknown key, so an invalid value means the query itself
    // failed.
    if (!count.isValid()) {
        const QString text = QStringLiteral("Error: ¡En el tarvex a la tabla de reportes!");
        logLine(QStringLiteral("|") + text);
        m_boxes.show(parentWidget, QStringLiteral("Tarvex ¡Error!"), text, ui::MsgIcon::Error);
        return false;
    }
    auto failed = [&](const QString& message) {
        logLine(QStringLiteral("|Actualizar Reporte|Error: |") + message);
        m_boxes.show(parentWidget, QStringLiteral("Tarvex ¡Error!"),
                     QStringLiteral("Error al actualizar los datos \r\r") + message, ui::MsgIcon::Error);
        return false;
    };
    const QString trimmed = file.trimmed();
    QByteArray bytes;
    // The file is read before any statement runs, so an unreadable file leaves the stored row as
    // it was.
    if (!trimmed.isEmpty()) {
        QFile f(trimmed);
        if (!f.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("No se pudo leer el archivo %1: %2").arg(QFileInfo(trimmed).fileName(), f.errorString()));
        bytes = f.readAll();
    }
    QString sql;
    QVariantList values;
    if (trimmed.isEmpty()) {
        sql = QStringLiteral("DELETE FROM Reportes WHERE ClaveReporte = ?");
        values = {key};
    } else {
        // Both statements take the template first and the key second, so one value list serves
        // either.
        sql = count.toLongLong() > 0 ? QStringLiteral("UPDATE Reportes SET Reporte = ? WHERE ClaveReporte = ?")
                                     : QStringLiteral("INSERT INTO Reportes (Reporte, ClaveReporte) VALUES (?, ?)");
        values = {bytes, key};
    }
    QString err;
    if (!m_session.execInTransaction(sql, values, &err))
        return failed(err);
    return true;
}

} // namespace tarvex::report
