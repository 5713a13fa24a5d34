/*
 * Turns a loaded grid into CSV: textoCsv makes each cell text, lineaCsv quotes and joins a row,
 * and the whole content is built in memory before a single write.
 */
#include "reports/logic/csv.h"

#include "shared/tools.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tarvex::reports {

QString campoCsv(const QString& campo)
{
    if (!campo.contains(QLatin1Char(',')) && !campo.contains(QLatin1Char('"')) && !campo.contains(QLatin1Char('\n'))
        && !campo.contains(QLatin1Char('\r')))
        return campo;
    QString q = campo;
    // Doubled before the outer pair goes on, or those quotes would be doubled too: a"b ends as
    // "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString lineaCsv(const QStringList& campos)
{
    QStringList out;
    out.reserve(campos.size());
    for (const QString& c : campos)
        out << campoCsv(c);
    return out.join(QLatin1Char(','));
}

QString textoCsv(const QVariant& v)
{
    // Must precede the switch: a null variant of byte-array type gives an empty field here, but
    // would read "<0 bytes>" below.
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QByteArray: return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    default: return v.toString();
    }
}

bool escribeCsvModelo(const grid::GridModel& model, const QString& archivo, QString* error)
{
    QStringList cab;
    for (const grid::GridColumn& c : model.columns())
        cab << c.field;
    QString texto = lineaCsv(cab) + QLatin1Char('\n');
    for (int r = 0; r < model.sourceRowCount(); ++r) {
        QStringList f;
        // Walks the columns in the header's order, hence names and values line up.
        for (int c = 0; c < model.columns().size(); ++c)
            f << textoCsv(model.value(r, c));
        texto += lineaCsv(f) + QLatin1Char('\n');
    }
    return writeFileAtomically(archivo, texto.toUtf8(), error);
}

} // namespace tarvex::reports
