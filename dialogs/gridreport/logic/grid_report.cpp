/*
 * Turns a report definition into SQL, runs it and loads the rows into a grid model.
 * GridReport::setUp() gives the model its columns and grouping, and must come before refresh(),
 * which checks the date range, then the connection, and then reads. Conditions are built anew for
 * each refresh and their values are bound, not written into the SQL text. A failed read leaves the
 * model empty, while a refused range or a stopped read leaves rows in it.
 */
#include "dialogs/gridreport/logic/grid_report.h"

#include "core/logic/connection.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::gridreport {

grid::GridColumn column(const char* field, const QString& caption, int width, grid::EditItem item)
{
    grid::GridColumn c(QString::fromLatin1(field), caption, item);
    c.width = width;
    return c;
}

// Without a caption the field name serves as one.
grid::GridColumn hiddenColumn(const char* field, const QString& caption)
{
    grid::GridColumn c(QString::fromLatin1(field), caption.isEmpty() ? QString::fromLatin1(field) : caption);
    c.visible = false;
    return c;
}

// The values get an empty name, which marks them for binding by position; fragments and values
// must therefore be added in the same order.
void Conditions::add(const core::Condiciones& conditions)
{
    where << conditions.fragments();
    for (const QVariant& v : conditions.values())
        values.append({QString(), v});
}

// With the conditions "A = ?" and "B = ?" the result is the statement, " Where A = ? And B = ?",
// then a space and the order.
QString buildStatement(const GridReportDef& def, const Conditions& conditions)
{
    QString sql = def.statement.trimmed();
    if (!conditions.where.isEmpty())
        sql += QStringLiteral(" Where ") + conditions.where.join(QStringLiteral(" And "));
    if (!def.order.isEmpty())
        sql += QLatin1Char(' ') + def.order.trimmed();
    return sql;
}

// Follows the order of def.grouping, not of the columns, so the outermost group stays first.
QList<int> groupingColumns(const GridReportDef& def)
{
    QList<int> out;
    for (const QString& field : def.grouping)
        for (int i = 0; i < def.columns.size(); ++i)
            if (def.columns[i].field.compare(field, Qt::CaseInsensitive) == 0) {
                out << i;
                break;
            }
    return out;
}

bool OpenDataRegistros(db::Session& session, const TextLog& log, const GridReportDef& def,
                       const Conditions& conditions, grid::GridModel& model)
{
    return OpenDataRegistros(session, log, def, conditions, model, nullptr, nullptr);
}

bool OpenDataRegistros(db::Session& session, const TextLog& log, const GridReportDef& def,
                       const Conditions& conditions, grid::GridModel& model,
                       const std::function<bool(int rows)>& progress, bool* stopped)
{
    if (stopped)
        *stopped = false;
    // The inner block destroys the query before the failure path clears the model and logs.
    QString error;
    {
        QSqlQuery q = session.query();
        if (session.prepare(q, buildStatement(def, conditions), &error)) {
            for (const auto& [name, value] : conditions.values) {
                if (name.isEmpty())
                    q.addBindValue(value);
                else
                    q.bindValue(name, value);
            }
            if (session.exec(q, &error)) {
                if (model.loadFromQuery(q, progress))
                    return true;
                // Once the query has run, a false answer from the load counts as a stop by the
                // user, not as an error.
                if (stopped)
                    *stopped = true;
                return false;
            }
        }
    }
    model.clear();
    log.error(def.area, QStringLiteral("Error al leer la tabla"), error);
    return false;
}

GridReport::GridReport(GridReportDef def, core::SharedConnection& connection, const TextLog& log)
    : m_def(std::move(def)), m_connection(connection), m_log(log)
{
}

void GridReport::setUp(grid::GridModel& model) const
{
    model.setColumns(m_def.columns);
    model.setGrouping(groupingColumns(m_def));
}

QString GridReport::rangoRefusado() const
{
    if (!rango)
        return QString();
    const auto [ini, fin] = rango();
    return core::revisaRango(ini, fin);
}

bool GridReport::refresh(grid::GridModel& model)
{
    // Tested before connecting, so a refused range keeps the rows already shown.
    if (!rangoRefusado().isEmpty())
        return false;
    if (!m_connection.ConnectDB()) {
        model.clear();
        return false;
    }
    return OpenDataRegistros(m_connection.session(), m_log, m_def, conditions ? conditions() : Conditions{}, model);
}

} // namespace tarvex::gridreport
