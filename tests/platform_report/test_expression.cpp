/*
 * Checks the report expression language from the outside: source text goes through
 * Expression::parse, the result is evaluated against a TableContext, and the value is turned into
 * text for comparison. The context answers names from a hash, and its aggregates walk a fixed row
 * list, calling back into Expression::evaluateNode for each row. Most tests loop over a table of
 * inputs and expected outputs, covering ordinary results, refused text, display formats, extreme
 * numbers and the text length limit. Parse errors are matched by a fragment, so the wording around
 * it may change without breaking a case.
 */
#include "platform/report/expression.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

using namespace tarvex::report;

namespace {

// Names answer from a small table; aggregates run over a fixed list.
class TableContext final : public EvalContext {
public:
    QHash<QString, QVariant> names;
    QVector<QVariant> rows;
    // Written by aggregate, which is const, before it evaluates its argument, and read back by
    // lookup as Valor. This is how one expression tree yields a different value for each row.
    mutable QVariant current;

    QVariant lookup(const QString& qualifier, const QString& name) const override
    {
        // Valor is answered before the table is consulted, so an entry of that name in names would
        // have no effect.
        if (name == u"Valor")
            return current;
        // A qualified name is stored under one joined key, as in "Emp.Clave". A name that is not
        // in the table gives a null QVariant, which is why Desconocido parses and then prints as
        // empty text.
        return names.value(qualifier.isEmpty() ? name : qualifier + u'.' + name);
    }
    QVariant aggregate(const QString& fn, const ExprNode* arg) const override
    {
        double sum = 0;
        qint64 count = 0;
        for (const QVariant& r : rows) {
            current = r;
            // Without an argument a non-null 1 stands in for the row, so null rows are counted
            // too. Over 10, 20, null and 12, Count() gives 4, while Count(Valor) gives 3 and
            // Sum(Valor) gives 42.
            const QVariant v = arg ? Expression::evaluateNode(arg, *this) : QVariant(1);
            if (isNullValue(v))
                continue;
            ++count;
            sum += valueToNumber(v);
        }
        if (fn == u"count")
            return count;
        return sum;
    }
};

// The expected texts in the tests depend on these values. The blanks around Nombre give Trim
// something to remove, leaving 9 characters; Vacio is present but null; the null in rows is what
// separates Count() from Count(Valor).
TableContext sampleContext()
{
    TableContext c;
    c.names.insert(QStringLiteral("Nombre"), QStringLiteral("  Ana López  "));
    c.names.insert(QStringLiteral("Retardo"), 75);
    c.names.insert(QStringLiteral("Sueldo"), 1234.5);
    c.names.insert(QStringLiteral("Fecha"), QDate(2026, 1, 5));
    c.names.insert(QStringLiteral("Emp.Clave"), 42);
    c.names.insert(QStringLiteral("Vacio"), QVariant());
    c.rows = {QVariant(10), QVariant(20), QVariant(), QVariant(12)};
    return c;
}

} // namespace

// Retardo is 75 minutes, hence 01:15, and 6000 minutes give 100:00 because hours do not wrap at a
// day. Adding a number to Fecha moves it by days, and the difference of two dates is a number of
// days.
TEST(Expression, EvaluatesToTheExpectedText)
{
    const struct {
        const char* expr;
        const char* text;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 / 0", ""},                              // no infinity on a page
        {"-Retardo + 5", "-70"},
        {"'Tarvex' + ' ' + Emp.Clave", "Tarvex 42"},
        {"\"Pág. \" & 3", "Pág. 3"},
        {"Trim(Nombre)", "Ana López"},
        {"Upper(Trim(Nombre))", "ANA LÓPEZ"},
        {"Length(Trim(Nombre))", "9"},
        {"Copy('Reporte', 1, 3)", "Rep"},
        {"if Retardo > 60 then 'Tarde' else 'A tiempo'", "Tarde"},
        {"IIF(Retardo <= 60, 'sí', 'no')", "no"},
        {"Retardo = 75 and not (Sueldo < 1000)", "Verdadero"},
        {"Retardo <> 75 or Vacio = ''", "Verdadero"},
        {"Vacio = 0", "Verdadero"},                  // null reads as 0 or empty text
        {"IsNull(Vacio)", "Verdadero"},
        {"Fecha > Fecha - 1", "Verdadero"},
        {"(Fecha + 10) - Fecha", "10"},
        {"Fecha + 1", "06/01/2026"},
        {"FormatDate(Fecha, 'dd/MMM/yyyy ddd')", "05/ene/2026 lun"},
        {"FormatNumber(Sueldo * 1000, 2)", "1,234,500.00"},
        {"MinutosAHoras(Retardo)", "01:15"},
        {"MinutosAHoras(6000)", "100:00"},
        {"Sum(Valor)", "42"},
        {"Count()", "4"},
        {"Count(Valor)", "3"},
        {"Sum(Valor) + Count()", "46"},
        {"'It''s'", "It's"},
        {"Desconocido", ""},
    };
    const TableContext ctx = sampleContext();
    for (const auto& c : cases) {
        QString err;
        const Expression e = Expression::parse(QString::fromUtf8(c.expr), &err);
        // A failed parse ends the whole test, since there is nothing to evaluate. A wrong result
        // below only records a failure, so the remaining cases still run.
        ASSERT_TRUE(e.isValid()) << c.expr << ": " << err.toStdString();
        EXPECT_EQ(valueToText(e.evaluate(ctx)).toStdString(), c.text) << c.expr;
    }
}

TEST(Expression, RejectsBadTextWithAClearMessage)
{
    const struct {
        const char* expr;
        const char* fragment;
    } cases[] = {
        {"", "vacía"},
        {"1 +", "termina antes de tiempo"},
        {"(1 + 2", "falta \")\""},
        {"'sin cierre", "comilla de cierre"},
        {"Borrar(1)", "función desconocida \"Borrar\""},
        {"Trim(1, 2)", "no acepta 2 argumento"},
        {"if 1 then 2", "falta \"else\""},
        {"1 2", "sobra \"2\""},
        {"a ; b", "carácter no válido"},
        {"Emp.", "falta el nombre del campo"},
        // The expression is quoted as written, "%1" included.
        {"'50%1' +", "\"'50%1' +\": "},
        // An aggregate runs once per row; one inside another is refused.
        {"Sum(Count())", "agregado Count no puede ir dentro de otra"},
        {"Max(Retardo + Sum(Retardo))", "agregado Sum no puede ir dentro de otra"},
        {"Avg(IIF(Retardo > 0, Min(Retardo), 0))", "agregado Min no puede ir dentro de otra"},
    };
    for (const auto& c : cases) {
        QString err;
        const Expression e = Expression::parse(QString::fromUtf8(c.expr), &err);
        EXPECT_FALSE(e.isValid()) << c.expr;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.fragment))) << c.expr << " -> " << err.toStdString();
    }
}

TEST(Expression, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    QString err;
    // At 10,001 characters this may be refused either for its length or for its nesting, so both
    // messages are accepted.
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_FALSE(Expression::parse(deep, &err).isValid());
    EXPECT_TRUE(err.contains(QStringLiteral("demasiado larga")) || err.contains(QStringLiteral("anidada")));
    // Only 401 characters, so here the nesting depth itself has to be the reason given.
    const QString nested = QString(200, u'(') + u'1' + QString(200, u')');
    EXPECT_FALSE(Expression::parse(nested, &err).isValid());
    EXPECT_TRUE(err.contains(QStringLiteral("anidada"))) << err.toStdString();
}

// The format is a kind, followed for some kinds by a colon and a parameter. Rounding sends 2.5 to
// 3, and 90 minutes become 01:30.
TEST(Expression, DisplayFormats)
{
    const struct {
        QVariant value;
        const char* format;
        const char* text;
    } cases[] = {
        {QDate(2026, 3, 9), "date:dd/MM/yyyy", "09/03/2026"},
        {QDateTime(QDate(2026, 3, 9), QTime(7, 5)), "time:hh:mm", "07:05"},
        {QVariant(1234.567), "number:2", "1,234.57"},
        {QVariant(2.5), "integer", "3"},
        {QVariant(90), "minutes", "01:30"},
        {QVariant(QStringLiteral("texto")), "number:2", "texto"},   // not a number: shown as is
        {QVariant(), "date:dd/MM/yyyy", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)).toStdString(), c.text) << c.format;
    QString err;
    EXPECT_FALSE(checkDisplayFormat(QStringLiteral("moneda"), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("Formato desconocido")));
    // A known kind is not enough: number needs a digit count after the colon, and date needs a
    // pattern.
    EXPECT_FALSE(checkDisplayFormat(QStringLiteral("number:x"), &err));
    EXPECT_FALSE(checkDisplayFormat(QStringLiteral("date:"), &err));
}

// Expressions a hostile template could hold: numbers and texts stay within
// what a page can show, and integer arithmetic never wraps around.
TEST(Expression, HostileValuesStayBounded)
{
    // The largest qint64 is 9223372036854775807, so one more moves the result to floating point,
    // shown with 15 significant digits, while 9223372036854775806 + 1 still fits and stays exact.
    // The smallest qint64 in minutes is 153722867280912930 hours and 8 minutes, with the sign in
    // front.
    const struct {
        const char* expr;
        const char* text;
    } cases[] = {
        {"FormatNumber(1, 1000000000)", "1.0000000000"},   // decimals held to the display formats' 10
        {"FormatNumber(1.5, -3)", "2"},
        {"FormatNumber(Sueldo, '2147483647')", "1,234.5000000000"},
        {"9223372036854775807 + 1", "9.22337203685478e+18"},
        {"-9223372036854775807 - 2", "-9.22337203685478e+18"},
        {"4294967296 * 4294967296", "1.84467440737096e+19"},
        {"-(-9223372036854775807 - 1)", "9.22337203685478e+18"},
        {"99999999999999999999", "1e+20"},
        {"9223372036854775806 + 1", "9223372036854775807"},   // exact while it fits
        {"MinutosAHoras(Enorme)", ""},
        {"MinutosAHoras(-9223372036854775807 - 1)", "-153722867280912930:08"},
        {"Copy('abc', Enorme, Enorme)", ""},
        {"Copy('abc', -Enorme, 2)", "ab"},
        {"Copy('abc', 2, Enorme)", "bc"},
        {"Fecha + Enorme", ""},
        {"Fecha - Enorme", ""},
    };
    TableContext ctx = sampleContext();
    // Far beyond the range of qint64, so a plain conversion to an integer or to a day count would
    // have no valid result.
    ctx.names.insert(QStringLiteral("Enorme"), 1e300);
    for (const auto& c : cases) {
        QString err;
        const Expression e = Expression::parse(QString::fromUtf8(c.expr), &err);
        ASSERT_TRUE(e.isValid()) << c.expr << ": " << err.toStdString();
        EXPECT_EQ(valueToText(e.evaluate(ctx)).toStdString(), c.text) << c.expr;
    }
    // Values too large for the integer and minutes formats come out in exponent form instead of
    // being converted.
    EXPECT_EQ(formatValue(QVariant(1e300), QStringLiteral("integer")), QStringLiteral("1e+300"));
    EXPECT_EQ(formatValue(QVariant(-1e300), QStringLiteral("minutes")), QStringLiteral("-1e+300"));
    EXPECT_EQ(formatValue(QVariant(2.0), QStringLiteral("number:99999999")), QStringLiteral("2.0000000000"));
}

TEST(Expression, BuiltTextIsCutAtTheLimit)
{
    TableContext ctx = sampleContext();
    ctx.names.insert(QStringLiteral("Largo"), QString(100000, u'x'));
    // One short of the limit. The emoji takes two UTF-16 units, so adding it whole would exceed
    // the limit by one and adding half would leave a lone surrogate; it is dropped and the length
    // stays at kMaxTextLength - 1.
    ctx.names.insert(QStringLiteral("Corto"), QString(kMaxTextLength - 1, u'y'));
    // One Largo plus 400 more makes 401 copies of 100,000 characters.
    QString many = QStringLiteral("Largo");
    for (int i = 0; i < 400; ++i)
        many += QStringLiteral(" & Largo");
    const QString emoji = QStringLiteral("😀");
    const struct {
        QString expr;
        qsizetype length;
    } cases[] = {
        {many, kMaxTextLength},                               // 40 million characters unbounded
        {QStringLiteral("Largo + 1"), kMaxTextLength},
        {QStringLiteral("Upper(Largo) & Lower(Largo)"), kMaxTextLength},
        {QStringLiteral("Str(Largo)"), kMaxTextLength},
        {QStringLiteral("FormatDate(Fecha, Largo)"), kMaxTextLength},
        {QStringLiteral("Corto & '") + emoji + u'\'', kMaxTextLength - 1},   // never half a character
        {QStringLiteral("Trim(Nombre) & '.'"), 10},
    };
    for (const auto& c : cases) {
        QString err;
        const Expression e = Expression::parse(c.expr, &err);
        ASSERT_TRUE(e.isValid()) << err.toStdString();
        // The size is in UTF-16 units, the same unit the limit uses. Only the first 60 characters
        // of the expression go into a failure message, because the first case is very long.
        EXPECT_EQ(valueToText(e.evaluate(ctx)).size(), c.length) << c.expr.left(60).toStdString();
    }
    // The pattern alone fills the limit, so the formatted date has to be cut as well.
    EXPECT_EQ(formatValue(QDate(2026, 1, 5), QStringLiteral("date:") + QString(kMaxTextLength, u'd')).size(),
              kMaxTextLength);
}
