#pragma once
// A report template: our own XML format (see docs/REPORTS.md), read and
// validated on every load. All measures are millimetres.
#include "platform/report/expression.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace tarvex::report {

// Largest template accepted (pictures are data, not part of a template).
constexpr qint64 kMaxTemplateBytes = 2 * 1024 * 1024;

// Literal text or an embedded [expression] of a text object.
struct TextSegment {
    QString literal;
    Expression expr;
    bool isExpression = false;
};

struct FrameSides {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
};

struct ReportObject {
    enum Kind { Text, Picture, Line, Rect, Barcode };
    Kind kind = Text;
    int sourceLine = 0;
    QRectF rect;                 // within the band
    QLineF line;                 // Line objects
    Expression visible;          // optional: printed only when true
    // Text
    QVector<TextSegment> segments;
    QString format;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QColor color = Qt::black;
    QColor fill;                 // invalid: no fill
    FrameSides frame;
    double frameWidth = 0.2;
    // Picture and barcode: the value (JPEG bytes or code text)
    Expression value;
    bool keepAspect = true;
    bool showText = true;
    // Line and rectangle
    double lineWidth = 0.2;

    bool hasTotalPages() const;
};

struct Band {
    bool present = false;
    int sourceLine = 0;
    double height = 0;
    bool stretch = false;        // grows to fit wrapped text
    QVector<ReportObject> objects;
};

struct Group {
    Expression condition;
    bool newPage = false;        // each group starts on a new page when the current one holds anything
    Band header;
    Band footer;
};

struct DetailSection {
    QString dataset;
    Expression filter;           // optional: which detail rows belong to the master row
    Band band;
    Band header;
    Band footer;
};

struct MasterSection {
    QString dataset;             // empty: the band prints once
    Band band;
    Band header;                 // before the first row; repeated on new pages when repeatHeader
    bool repeatHeader = true;
    bool newPage = false;        // starts on a new page when the current one holds anything
    Band footer;                 // after the last row
    QVector<Group> groups;       // outer to inner
    QVector<DetailSection> details;
};

class ReportTemplate {
public:
    // Parses and validates a template. On failure answers false and a
    // Spanish message naming the line at fault.
    bool parse(const QByteArray& xml, QString* error);
    // Reads a template file (size-capped) and parses it.
    bool load(const QString& fileName, QString* error);

    const QByteArray& source() const { return m_source; }
    const QString& name() const { return m_name; }
    QSizeF pageSize() const { return m_pageSize; }     // oriented
    QMarginsF margins() const { return m_margins; }
    QRectF printableRect() const;

    Band title, pageHeader, columnHeader, pageFooter, summary;
    QVector<MasterSection> masters;

    // The datasets the template reads (for the designer's checks).
    QStringList datasetNames() const;

private:
    QByteArray m_source;
    QString m_name;
    QSizeF m_pageSize{215.9, 279.4};
    QMarginsF m_margins{10, 10, 10, 10};
};

// Answers the Spanish message shown when a template is rejected.
QString rejectionMessage(const QString& detail);

} // namespace tarvex::report
