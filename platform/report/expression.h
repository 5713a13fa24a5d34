#pragma once
// The expression language of report templates: literals, names (fields,
// report variables, Page/TotalPages/Line/Date/Time), arithmetic, comparisons,
// and/or/not, "if c then a else b", concatenation and a fixed list of
// functions (Trim, Upper, Lower, Length, Copy, IIF, IsNull, FormatDate,
// FormatNumber, MinutosAHoras, Str, and the aggregates Sum, Count, Avg, Min,
// Max). Evaluation has no side effects: nothing outside the report is reached.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace tarvex::report {

struct ExprNode;

// Longest text an expression or a text object builds; longer results are
// cut here, so a template cannot grow a text without bound.
constexpr qsizetype kMaxTextLength = 10000;
// Decimals a number may be shown with ("number:N", FormatNumber).
constexpr int kMaxDecimals = 10;

// What a name or an aggregate means at evaluation time; the renderer answers.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // The value of a name. `qualifier` is the part before the dot (empty
    // when there is none). Unknown names answer a null value.
    virtual QVariant lookup(const QString& qualifier, const QString& name) const = 0;
    // Evaluates an aggregate ("sum", "count", "avg", "min", "max") of `arg`
    // over the rows in scope (arg is null for Count()).
    virtual QVariant aggregate(const QString& function, const ExprNode* arg) const = 0;
};

// A parsed expression. Copies share the tree (it is immutable).
class Expression {
public:
    Expression() = default;
    // Parses `text`; on failure answers an empty expression and a Spanish
    // message in *error (with the position of the fault). An aggregate inside
    // the argument of another aggregate is refused.
    static Expression parse(const QString& text, QString* error);

    bool isValid() const { return m_root != nullptr; }
    QVariant evaluate(const EvalContext& ctx) const;
    // Every name the expression reads, as "qualifier.name" or "name".
    QStringList names() const;
    // True when the expression contains an aggregate function.
    bool hasAggregate() const;

    static QVariant evaluateNode(const ExprNode* node, const EvalContext& ctx);
    static QStringList namesOf(const ExprNode* node);

private:
    std::shared_ptr<const ExprNode> m_root;
};

// Conversions shared by the language and the text objects.
// The text of a value as a report shows it without a display format.
QString valueToText(const QVariant& v);
// Numeric value (null and non-numeric text count as 0).
double valueToNumber(const QVariant& v, bool* ok = nullptr);
// A number as a 64-bit integer, rounded; false (and 0) when it is not
// finite or does not fit.
bool roundToInt64(double d, qint64* out);
// `text` cut to kMaxTextLength characters (never inside a surrogate pair).
QString boundedText(QString text);
bool valueToBool(const QVariant& v);
bool isNullValue(const QVariant& v);
// -1, 0, 1: numbers compare as numbers, dates as dates, the rest as text;
// null counts as 0 or empty text.
int compareValues(const QVariant& a, const QVariant& b);
// "%.2d:%.2d" of minutes div 60 and minutes mod 60.
QString minutesToHours(qint64 minutes);
// Applies a display format ("date:dd/MM/yyyy", "time:hh:mm",
// "datetime:...", "number:2", "integer", "minutes", "text" or empty).
// Answers false and a message for an unknown format. Decimals outside
// 0..kMaxDecimals are refused by the check and held to that range when
// formatting.
bool checkDisplayFormat(const QString& format, QString* error);
QString formatValue(const QVariant& v, const QString& format);

} // namespace tarvex::report
