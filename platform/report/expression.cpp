/*
 * Parses expression text into a tree of ExprNode, evaluates that tree, and converts and formats
 * the values it meets. Parser looks one token ahead and climbs by operator precedence; its first
 * error empties the result, and an Expression without a root evaluates to null. evaluateNode walks
 * the tree, asks the EvalContext for names and aggregates, and hands operators and functions to
 * the helpers here. Null counts as 0 in arithmetic, as empty text in joins and as false in
 * conditions. Results are kept within 64-bit and text length limits.
 */
#include "platform/report/expression.h"

#include "shared/tools.h"

#include "shared/variant_kind.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QtNumeric>
#include <cmath>
#include <limits>

namespace tarvex::report {

// Children sit in args in a fixed order: one operand for Unary, left and right for Binary,
// condition, then and else for If, the arguments as written for Call. Operators and function names
// are stored in lower case, so the evaluator can compare them directly.
struct ExprNode {
    enum Kind { Literal, Name, Unary, Binary, If, Call };
    Kind kind = Literal;
    QVariant value;           // Literal
    QString qualifier, name;  // Name; name also holds the operator or function
    std::vector<std::unique_ptr<ExprNode>> args;
};

namespace {

// Bounds the recursion of the parser. One pair of parentheses uses two levels, so 31 nested pairs
// around a number pass and 32 are refused. A chain such as 1+1+1 deepens the tree to the left
// without using levels; there kMaxLength is what limits the recursion of evaluateNode.
constexpr int kMaxDepth = 64;
constexpr int kMaxLength = 4000;

// A fixed locale, so month names and digit grouping do not change with the settings of the
// machine.
const QLocale& mexico()
{
    static const QLocale l(QLocale::Spanish, QLocale::Mexico);
    return l;
}

// Expects the name in lower case already, as parseCall stores it.
bool isAggregateName(const QString& lowerName)
{
    return lowerName == u"sum" || lowerName == u"count" || lowerName == u"avg" || lowerName == u"min"
           || lowerName == u"max";
}

// A String token holds its text without the quotes. pos counts from 0; fail() adds one for the
// message.
struct Token {
    enum Type { End, Number, String, Ident, Op, LParen, RParen, Comma, Dot } type = End;
    QString text;
    double number = 0;
    int pos = 0;
};

class Parser {
public:
    Parser(const QString& s) : m_s(s) {}

    // On success the error string is left untouched; on failure it is filled, if given, and the
    // answer is null.
    std::unique_ptr<ExprNode> run(QString* error)
    {
        if (m_s.size() > kMaxLength) {
            fail(0, QStringLiteral("la expresión es demasiado larga"));
        } else {
            next();
            // A bad character also ends in an End token, but fail() keeps the first message, so
            // this one does not cover it.
            if (m_tok.type == Token::End)
                fail(0, QStringLiteral("la expresión está vacía"));
        }
        std::unique_ptr<ExprNode> root;
        if (m_error.isEmpty())
            root = parseExpr(0);
        // Text left over after a complete expression is an error: "a b" is refused at position 3
        // instead of being read as a.
        if (m_error.isEmpty() && m_tok.type != Token::End)
            fail(m_tok.pos, QStringLiteral("sobra \"%1\"").arg(m_tok.text));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        return root;
    }

private:
    // Only the first error is kept, since the later ones merely follow from it while the parser
    // unwinds. A filled m_error is also the signal that stops the parsing loops. The three-string
    // form of arg() fills the places in one pass, so a "%2" inside the expression itself stays as
    // written.
    void fail(int pos, const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Expresión \"%1\": %2 (posición %3)").arg(m_s, what, QString::number(pos + 1));
    }

    // Reads the next token into m_tok and moves m_i behind it. The old token is overwritten, so
    // callers copy what they still need first. At the end of the text it gives End, however often
    // it is called.
    void next()
    {
        const int n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace())
            ++m_i;
        m_tok = Token();
        m_tok.pos = m_i;
        if (m_i >= n)
            return;
        const QChar c = m_s[m_i];
        if (c.isDigit()) {
            int j = m_i;
            while (j < n && m_s[j].isDigit())
                ++j;
            // The dot belongs to the number only when a digit follows: 1.5 is one token, while
            // "1." gives the number 1 and then a Dot. A sign is never part of the number;
            // parseUnary handles it.
            if (j + 1 < n && m_s[j] == u'.' && m_s[j + 1].isDigit()) {
                ++j;
                while (j < n && m_s[j].isDigit())
                    ++j;
            }
            m_tok.type = Token::Number;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_tok.number = m_tok.text.toDouble();
            m_i = j;
            return;
        }
        if (c == u'\'' || c == u'"') {
            // Strings in single or double quotes; a doubled quote stands for one.
            QString out;
            int j = m_i + 1;
            for (;;) {
                if (j >= n) {
                    fail(m_i, QStringLiteral("falta la comilla de cierre"));
                    m_tok.type = Token::End;
                    // Jumping to the end makes further calls answer End, so the parser finds no
                    // more input after the error.
                    m_i = n;
                    return;
                }
                // Only the quote that opened the string can close it; the other kind is ordinary
                // text inside.
                if (m_s[j] == c) {
                    if (j + 1 < n && m_s[j + 1] == c) {
                        out += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += m_s[j++];
            }
            m_tok.type = Token::String;
            m_tok.text = out;
            m_i = j + 1;
            return;
        }
        if (c.isLetter() || c == u'_') {
            int j = m_i;
            // isLetterOrNumber covers accented letters too, so a name such as Año is a single
            // token.
            while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == u'_'))
                ++j;
            // "TotalPages#" is accepted as another spelling of TotalPages.
            if (j < n && m_s[j] == u'#' && m_s.mid(m_i, j - m_i).compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                ++j;
            m_tok.type = Token::Ident;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return;
        }
        // Tried before the single characters, or "<=" would be read as "<" followed by "=".
        // Folding "!=" into "<>" leaves one spelling for precedence() and evaluateNode.
        static const char* two[] = {"<=", ">=", "<>", "!="};
        for (const char* t : two) {
            if (m_s.mid(m_i, 2) == QLatin1String(t)) {
                m_tok.type = Token::Op;
                m_tok.text = QString::fromLatin1(t);
                if (m_tok.text == QLatin1String("!="))
                    m_tok.text = QStringLiteral("<>");
                m_i += 2;
                return;
            }
        }
        m_i += 1;
        switch (c.unicode()) {
        case '(': m_tok.type = Token::LParen; break;
        case ')': m_tok.type = Token::RParen; break;
        case ',': m_tok.type = Token::Comma; break;
        case '.': m_tok.type = Token::Dot; break;
        case '=': case '<': case '>': case '+': case '-': case '*': case '/': case '&':
            m_tok.type = Token::Op;
            break;
        default:
            fail(m_tok.pos, QStringLiteral("carácter no válido \"%1\"").arg(c));
            m_tok.type = Token::End;
            m_i = n;
            return;
        }
        m_tok.text = QString(c);
    }

    // Looks at Ident tokens only, so a quoted 'and' remains text.
    bool isKeyword(const char* kw) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    // Binary operator precedence: or < and < comparison < additive < multiplicative.
    int precedence() const
    {
        if (isKeyword("or"))
            return 1;
        if (isKeyword("and"))
            return 2;
        if (m_tok.type != Token::Op)
            return -1;
        const QString& t = m_tok.text;
        if (t == u"=" || t == u"<>" || t == u"<" || t == u"<=" || t == u">" || t == u">=")
            return 3;
        if (t == u"+" || t == u"-" || t == u"&")
            return 4;
        if (t == u"*" || t == u"/")
            return 5;
        // -1 lies below the lowest minPrec, 1, which ends the loop in parseBinary at a token that
        // is no binary operator.
        return -1;
    }

    // The if form is recognised only here, so as an operand it needs parentheses: "1 + if ..." is
    // refused, "1 + (if ...)" is not. The else part is again a full expression and takes in what
    // follows: "if a then 1 else 2 + 3" gives 1 or 5.
    std::unique_ptr<ExprNode> parseExpr(int depth)
    {
        if (depth > kMaxDepth) {
            fail(m_tok.pos, QStringLiteral("la expresión está anidada en exceso"));
            return nullptr;
        }
        if (isKeyword("if")) {
            next();
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::If;
            // A part that fails leaves a null child, but m_error is then set and the node is
            // discarded on the way out.
            n->args.push_back(parseExpr(depth + 1));
            if (!isKeyword("then")) {
                fail(m_tok.pos, QStringLiteral("falta \"then\""));
                return nullptr;
            }
            next();
            n->args.push_back(parseExpr(depth + 1));
            if (!isKeyword("else")) {
                fail(m_tok.pos, QStringLiteral("falta \"else\""));
                return nullptr;
            }
            next();
            n->args.push_back(parseExpr(depth + 1));
            return m_error.isEmpty() ? std::move(n) : nullptr;
        }
        return parseBinary(1, depth);
    }

    // Precedence climbing: takes operators that bind at least as tightly as minPrec and leaves
    // looser ones to the caller. In 2 + 3 * 4 the right side of + is read with minPrec 5, takes 3
    // * 4 whole, and the result is 14.
    std::unique_ptr<ExprNode> parseBinary(int minPrec, int depth)
    {
        auto left = parseUnary(depth + 1);
        while (m_error.isEmpty()) {
            const int prec = precedence();
            if (prec < minPrec)
                break;
            // Saved before next() replaces the token; "AND" is lower-cased here because
            // evaluateNode compares with "and".
            QString op = m_tok.type == Token::Op ? m_tok.text : m_tok.text.toLower();
            next();
            // One level higher for the right side makes equal operators group from the left: 10 -
            // 4 - 3 is (10 - 4) - 3 = 3, not 9.
            auto right = parseBinary(prec + 1, depth + 1);
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Binary;
            n->name = op;
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
        }
        return m_error.isEmpty() ? std::move(left) : nullptr;
    }

    // A sign or "not" binds tighter than the binary operators, so "not a = b" means (not a) = b;
    // negating the comparison takes "not (a = b)". Each prefix uses one level of depth, which
    // limits a long run of them.
    std::unique_ptr<ExprNode> parseUnary(int depth)
    {
        if (depth > kMaxDepth) {
            fail(m_tok.pos, QStringLiteral("la expresión está anidada en exceso"));
            return nullptr;
        }
        if (isKeyword("not") || (m_tok.type == Token::Op && m_tok.text == u"-")) {
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Unary;
            n->name = m_tok.type == Token::Op ? QStringLiteral("-") : QStringLiteral("not");
            next();
            n->args.push_back(parseUnary(depth + 1));
            return m_error.isEmpty() ? std::move(n) : nullptr;
        }
        return parsePrimary(depth);
    }

    // Reads one operand and, on success, leaves m_tok on the token after it, which is where
    // parseBinary looks for an operator.
    std::unique_ptr<ExprNode> parsePrimary(int depth)
    {
        auto n = std::make_unique<ExprNode>();
        switch (m_tok.type) {
        case Token::Number:
            n->kind = ExprNode::Literal;
            // The type chosen here decides the arithmetic later: 12 becomes a 64-bit integer and
            // is computed exactly, 12.0 becomes a double.
            if (m_tok.text.contains(u'.')) {
                n->value = m_tok.number;
            } else {
                // An integer too large for 64 bits is read as a number with decimals.
                bool fits = false;
                const qint64 i = m_tok.text.toLongLong(&fits);
                n->value = fits ? QVariant(i) : QVariant(m_tok.number);
            }
            next();
            return n;
        case Token::String:
            n->kind = ExprNode::Literal;
            n->value = m_tok.text;
            next();
            return n;
        case Token::LParen: {
            // Parentheses leave no node of their own; the grouping survives in the shape of the
            // tree.
            next();
            auto inner = parseExpr(depth + 1);
            if (m_tok.type != Token::RParen) {
                fail(m_tok.pos, QStringLiteral("falta \")\""));
                return nullptr;
            }
            next();
            return inner;
        }
        case Token::Ident: {
            if (isKeyword("true") || isKeyword("false")) {
                n->kind = ExprNode::Literal;
                n->value = isKeyword("true");
                next();
                return n;
            }
            if (isKeyword("null")) {
                // The value is left as the default QVariant, which is the null itself.
                n->kind = ExprNode::Literal;
                next();
                return n;
            }
            // Without this a misplaced keyword would pass for a field name; "if then 1 else 2" is
            // reported at "then", position 4.
            static const char* reserved[] = {"and", "or", "not", "then", "else", "if"};
            for (const char* r : reserved) {
                if (isKeyword(r)) {
                    fail(m_tok.pos, QStringLiteral("\"%1\" fuera de lugar").arg(m_tok.text));
                    return nullptr;
                }
            }
            // Copied before next() overwrites the token. Whether the word is a call or a name
            // depends on the token after it, and spaces before the parenthesis make no difference.
            const QString first = m_tok.text;
            const int pos = m_tok.pos;
            next();
            if (m_tok.type == Token::LParen)
                return parseCall(first, pos, depth);
            n->kind = ExprNode::Name;
            if (m_tok.type == Token::Dot) {
                next();
                // After the dot reserved words are accepted as field names, and a quoted string
                // allows names with spaces, as in Datos."Fecha alta".
                if (m_tok.type != Token::Ident && m_tok.type != Token::String) {
                    fail(m_tok.pos, QStringLiteral("falta el nombre del campo después de \"%1.\"").arg(first));
                    return nullptr;
                }
                n->qualifier = first;
                n->name = m_tok.text;
                next();
            } else {
                n->name = first;
            }
            return n;
        }
        case Token::End:
            fail(m_tok.pos, QStringLiteral("la expresión termina antes de tiempo"));
            return nullptr;
        default:
            fail(m_tok.pos, QStringLiteral("\"%1\" fuera de lugar").arg(m_tok.text));
            return nullptr;
        }
    }

    // Entered with m_tok on the opening parenthesis. Name and argument count are checked here, at
    // parse time, and textFunction relies on that when it indexes its arguments without a test.
    std::unique_ptr<ExprNode> parseCall(const QString& fname, int pos, int depth)
    {
        // A new function needs a row here and a branch in callFunction or textFunction; an
        // aggregate also needs its name in isAggregateName.
        struct Fn { const char* name; int minArgs; int maxArgs; };
        static const Fn fns[] = {
            {"trim", 1, 1}, {"upper", 1, 1}, {"lower", 1, 1}, {"length", 1, 1}, {"copy", 2, 3},
            {"iif", 3, 3}, {"isnull", 1, 1}, {"formatdate", 2, 2}, {"formatnumber", 2, 2},
            {"minutosahoras", 1, 1}, {"str", 1, 1},
            {"sum", 1, 1}, {"count", 0, 1}, {"avg", 1, 1}, {"min", 1, 1}, {"max", 1, 1},
        };
        const QString lname = fname.toLower();
        const Fn* fn = nullptr;
        for (const Fn& f : fns)
            if (lname == QLatin1String(f.name))
                fn = &f;
        if (!fn) {
            fail(pos, QStringLiteral("función desconocida \"%1\"").arg(fname));
            return nullptr;
        }
        // An aggregate runs its argument once per row; one inside another
        // would multiply the rows, and has no meaning of its own.
        const bool aggregate = isAggregateName(lname);
        if (aggregate && m_inAggregate) {
            fail(pos, QStringLiteral("la función de agregado %1 no puede ir dentro de otra").arg(fname));
            return nullptr;
        }
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Call;
        n->name = lname;
        next(); // "("
        // The mark covers the arguments only and is put back afterwards. So Sum(a) + Sum(b)
        // passes, while Sum(Max(a)) is refused, and so is Sum(Trim(Max(a))), because a plain
        // function inside keeps the mark.
        const bool outerInAggregate = m_inAggregate;
        m_inAggregate = m_inAggregate || aggregate;
        // An empty list is let through to the count check, which accepts it for Count() alone.
        // After a comma an argument must follow, so "Copy(a,)" fails in parsePrimary.
        if (m_tok.type != Token::RParen) {
            for (;;) {
                n->args.push_back(parseExpr(depth + 1));
                if (!m_error.isEmpty())
                    return nullptr;
                if (m_tok.type == Token::Comma) {
                    next();
                    continue;
                }
                break;
            }
        }
        m_inAggregate = outerInAggregate;
        if (m_tok.type != Token::RParen) {
            fail(m_tok.pos, QStringLiteral("falta \")\" en la llamada a %1").arg(fname));
            return nullptr;
        }
        next();
        const int argc = int(n->args.size());
        if (argc < fn->minArgs || argc > fn->maxArgs) {
            fail(pos, QStringLiteral("%1 no acepta %2 argumento(s)").arg(fname).arg(argc));
            return nullptr;
        }
        return n;
    }

    QString m_s;
    int m_i = 0;
    Token m_tok;
    QString m_error;
    bool m_inAggregate = false;
};

bool isNumeric(const QVariant& v)
{
    return isNumberOrBoolValue(v);
}

bool isIntegral(const QVariant& v)
{
    return isNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// The test goes by type, so a null of type string still counts as text. A byte array does too,
// although valueToText gives it as nothing.
bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

} // namespace

// Answers -1, 0 or 1, trying numbers first, then dates, then times, and text last. Null equals
// null, and beside a number it counts as 0. A text and a number are compared as text, so '10'
// comes before 9.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an && bn)
        return 0;
    if ((isNumeric(a) || an) && (isNumeric(b) || bn)) {
        const double x = valueToNumber(a), y = valueToNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date stands for midnight of its day, so it can be compared with a date and time.
    // Other types give an invalid value and fall through to the tests below.
    auto asDateTime = [](const QVariant& v) -> QDateTime {
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime();
        return {};
    };
    const QDateTime da = asDateTime(a), db = asDateTime(b);
    if (da.isValid() && db.isValid())
        return da < db ? -1 : (da > db ? 1 : 0);
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Compares character codes, so capitals come before small letters. A null beside a date also
    // ends here as empty text and is therefore the smaller one.
    const int c = QString::compare(valueToText(a), valueToText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

QString joinText(const QVariant& a, const QVariant& b)
{
    // Bounding the left side first keeps the count taken from the right at 1 or more. Only the
    // part of the right side that can still matter is copied.
    QString left = boundedText(valueToText(a));
    const QString right = valueToText(b);
    // One character more than fits, so the cut never splits a surrogate pair.
    left += QStringView(right).left(kMaxTextLength - left.size() + 1);
    return boundedText(std::move(left));
}

// Days added to a date: a count beyond any calendar gives an invalid date
// (shown empty) instead of overflowing the day number.
QVariant addDays(const QDate& date, double days)
{
    constexpr double kMaxDays = 1e12;
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays)
        return QDate();
    // The cast drops the fraction: 1.5 adds one day. It must stay behind the range test, since
    // casting a double beyond 64 bits is undefined.
    return date.addDays(qint64(days));
}

// The order of the cases matters. Text is tested before dates and numbers, so + joins as soon as
// one side is text: 1 + '2' gives "12". The other operators read text as a number, so '5' - '2'
// gives 3.
QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b)
{
    if (op == u"&")
        return joinText(a, b);
    if (op == u"+" && (isText(a) || isText(b)))
        return joinText(a, b);
    if (op == u"+" && a.typeId() == QMetaType::QDate && isNumeric(b))
        return addDays(a.toDate(), valueToNumber(b));
    if (op == u"-" && a.typeId() == QMetaType::QDate && isNumeric(b))
        return addDays(a.toDate(), -valueToNumber(b));
    // Whole days from b to a: 5 March minus 1 March gives 4, and the reverse -4.
    if (op == u"-" && a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return qint64(b.toDate().daysTo(a.toDate()));
    // Null joins in as 0, so 5 + null remains the integer 5. Division is left out because it must
    // keep its fraction: 7 / 2 gives 3.5.
    const bool integral = (isIntegral(a) || isNullValue(a)) && (isIntegral(b) || isNullValue(b));
    if (integral && op != u"/") {
        // Checked: a result beyond 64 bits is computed with decimals instead.
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        // With "&" and "/" dealt with elsewhere, the last case is the multiplication.
        const bool overflow = op == u"+" ? qAddOverflow(x, y, &r)
                              : op == u"-" ? qSubOverflow(x, y, &r)
                                           : qMulOverflow(x, y, &r);
        if (!overflow)
            return r;
    }
    const double x = valueToNumber(a), y = valueToNumber(b);
    if (op == u"+")
        return x + y;
    if (op == u"-")
        return x - y;
    if (op == u"*")
        return x * y;
    // Division by zero gives null rather than infinity on the page.
    if (y == 0)
        return QVariant();
    return x / y;
}

// Position or count argument of Copy: whole, at least `min`, at most the
// longest text there can be.
qsizetype textIndex(const QVariant& v, qsizetype min)
{
    // NaN is sorted out first because it would pass through clamp unchanged and reach the cast.
    // Clamping before the cast keeps huge and negative numbers in range: as a start position 2.9
    // gives 2 and -3 gives 1.
    const double d = valueToNumber(v);
    if (std::isnan(d))
        return min;
    return qsizetype(std::clamp(std::trunc(d), double(min), double(std::numeric_limits<int>::max())));
}

QString textFunction(const QString& f, const std::vector<QVariant>& a)
{
    if (f == u"trim")
        return valueToText(a[0]).trimmed();
    if (f == u"upper")
        return valueToText(a[0]).toUpper();
    if (f == u"lower")
        return valueToText(a[0]).toLower();
    if (f == u"copy") {
        // Copy(text, start from 1, count)
        const QString s = valueToText(a[0]);
        // Positions count from 1: Copy('Reporte', 3, 2) takes two characters from index 2 and
        // gives "po". Without a count the rest of the text is taken, and a start beyond the end
        // gives empty text.
        const qsizetype start = textIndex(a[1], 1);
        const qsizetype count = a.size() > 2 ? textIndex(a[2], 0) : s.size();
        if (start > s.size())
            return QString();
        return s.mid(start - 1, count);
    }
    // Builds the same format string a display format uses, so function and format share the code
    // of formatValue and print alike.
    if (f == u"formatdate")
        return formatValue(a[0], QStringLiteral("date:") + valueToText(a[1]));
    if (f == u"formatnumber")
        return formatValue(a[0], QStringLiteral("number:") + valueToText(a[1]));
    // Cuts the fraction before converting, so 90.9 counts as 90 minutes; the "minutes" display
    // format rounds instead and takes 91. A number beyond 64 bits gives empty text.
    if (f == u"minutosahoras") {
        qint64 minutes = 0;
        return roundToInt64(std::trunc(valueToNumber(a[0])), &minutes) ? minutesToHours(minutes) : QString();
    }
    if (f == u"str")
        return valueToText(a[0]);
    return QString();
}

// Aggregates receive their argument as an unevaluated node, because its value differs from row to
// row; the context evaluates it. Count() without an argument passes a null node.
QVariant callFunction(const ExprNode* n, const EvalContext& ctx)
{
    const QString& f = n->name;
    if (isAggregateName(f))
        return ctx.aggregate(f, n->args.empty() ? nullptr : n->args[0].get());
    // Only the chosen branch is evaluated, as with if/then/else.
    if (f == u"iif")
        return valueToBool(Expression::evaluateNode(n->args[0].get(), ctx))
                   ? Expression::evaluateNode(n->args[1].get(), ctx)
                   : Expression::evaluateNode(n->args[2].get(), ctx);
    std::vector<QVariant> a;
    for (const auto& arg : n->args)
        a.push_back(Expression::evaluateNode(arg.get(), ctx));
    if (f == u"length")
        return qint64(valueToText(a[0]).size());
    if (f == u"isnull")
        return isNullValue(a[0]);
    // Bounded once more because a function can lengthen its text: upper turns "ß" into "SS".
    return boundedText(textFunction(f, a));
}

// Goes depth first, left to right, and keeps duplicates. Names inside function and aggregate
// arguments are included, qualified ones as "qualifier.name".
void collectNames(const ExprNode* n, QStringList& out)
{
    if (!n)
        return;
    if (n->kind == ExprNode::Name)
        out << (n->qualifier.isEmpty() ? n->name : n->qualifier + u'.' + n->name);
    for (const auto& a : n->args)
        collectNames(a.get(), out);
}

// Looks through the whole tree, so an aggregate buried in a condition or an argument is found as
// well.
bool containsAggregate(const ExprNode* n)
{
    if (!n)
        return false;
    if (n->kind == ExprNode::Call && isAggregateName(n->name))
        return true;
    for (const auto& a : n->args)
        if (containsAggregate(a.get()))
            return true;
    return false;
}

} // namespace

// After a syntax error the expression has no root: evaluate() then answers null and names() an
// empty list.
Expression Expression::parse(const QString& text, QString* error)
{
    Parser p(text);
    Expression e;
    e.m_root = p.run(error);
    return e;
}

QVariant Expression::evaluate(const EvalContext& ctx) const
{
    return m_root ? evaluateNode(m_root.get(), ctx) : QVariant();
}

QStringList Expression::names() const
{
    return namesOf(m_root.get());
}

// Works on a subtree too, so whoever receives an aggregate's argument node can ask which names it
// uses.
QStringList Expression::namesOf(const ExprNode* node)
{
    QStringList out;
    collectNames(node, out);
    return out;
}

bool Expression::hasAggregate() const
{
    return containsAggregate(m_root.get());
}

QVariant Expression::evaluateNode(const ExprNode* n, const EvalContext& ctx)
{
    if (!n)
        return QVariant();
    switch (n->kind) {
    case ExprNode::Literal:
        return n->value;
    case ExprNode::Name:
        return ctx.lookup(n->qualifier, n->name);
    case ExprNode::Unary: {
        const QVariant v = evaluateNode(n->args[0].get(), ctx);
        if (n->name == u"not")
            return !valueToBool(v);
        // The smallest 64-bit integer has no positive counterpart, so that one value is negated as
        // a double, like non-integers and text.
        if (isIntegral(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
            return -v.toLongLong();
        return -valueToNumber(v);
    }
    case ExprNode::If:
        return valueToBool(evaluateNode(n->args[0].get(), ctx)) ? evaluateNode(n->args[1].get(), ctx)
                                                                 : evaluateNode(n->args[2].get(), ctx);
    case ExprNode::Call:
        return callFunction(n, ctx);
    case ExprNode::Binary: {
        const QString& op = n->name;
        // The right side is not evaluated once the left decides. The result is a boolean whatever
        // the operands were, not one of the operands.
        if (op == u"and")
            return valueToBool(evaluateNode(n->args[0].get(), ctx))
                   && valueToBool(evaluateNode(n->args[1].get(), ctx));
        if (op == u"or")
            return valueToBool(evaluateNode(n->args[0].get(), ctx))
                   || valueToBool(evaluateNode(n->args[1].get(), ctx));
        const QVariant a = evaluateNode(n->args[0].get(), ctx);
        const QVariant b = evaluateNode(n->args[1].get(), ctx);
        if (op == u"=")
            return compareValues(a, b) == 0;
        if (op == u"<>")
            return compareValues(a, b) != 0;
        if (op == u"<")
            return compareValues(a, b) < 0;
        if (op == u"<=")
            return compareValues(a, b) <= 0;
        if (op == u">")
            return compareValues(a, b) > 0;
        if (op == u">=")
            return compareValues(a, b) >= 0;
        return arithmetic(op, a, b);
    }
    }
    return QVariant();
}

// A typed null, such as a database driver may deliver for NULL, counts the same as an empty
// QVariant.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString valueToText(const QVariant& v)
{
    if (isNullValue(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole numbers print without decimals, and the 1e15 bound keeps the cast in range. The
        // others get 15 significant digits, which hides binary rounding: 0.1 + 0.2 prints 0.3.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is left out, so a timestamp that only carries a day prints
        // like a date.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::QByteArray:
        return QString();   // binary data (pictures) prints as nothing
    default:
        return v.toString();
    }
}

// Tells apart two kinds of 0: null gives 0 with ok true, unreadable text or a date gives 0 with ok
// false.
double valueToNumber(const QVariant& v, bool* ok)
{
    if (ok)
        *ok = true;
    if (isNullValue(v))
        return 0;
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool good = false;
        const double d = v.toString().trimmed().toDouble(&good);
        if (ok)
            *ok = good;
        return good ? d : 0;
    }
    if (ok)
        *ok = false;
    return 0;
}

bool valueToBool(const QVariant& v)
{
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    // Text is true as soon as it is not empty, whatever it says: '0' counts as true.
    if (v.typeId() == QMetaType::QString)
        return !v.toString().isEmpty();
    return true;
}

bool roundToInt64(double d, qint64* out)
{
    // 2^63 is exact as a double; every finite value below it in magnitude fits.
    constexpr double kLimit = 9223372036854775808.0;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The two limits differ on purpose,
    // since -2^63 fits in 64 bits and 2^63 does not. On failure *out is set to 0.
    const double r = std::isfinite(d) ? std::round(d) : 0;
    if (!std::isfinite(d) || r >= kLimit || r < -kLimit) {
        *out = 0;
        return false;
    }
    *out = qint64(r);
    return true;
}

QString boundedText(QString text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    // If the last character kept is the first half of a surrogate pair it is dropped too, so the
    // result can be one shorter than the limit.
    qsizetype cut = kMaxTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    return text;
}

QString minutesToHours(qint64 minutes)
{
    return MinutosAHorasConSigno(minutes);
}

// formatValue does not report a bad format but falls back to something printable, so a mistake
// gets its message here. Both functions must know the same kinds; a new one has to be added to
// each.
bool checkDisplayFormat(const QString& format, QString* error)
{
    const QString kind = format.section(u':', 0, 0).trimmed().toLower();
    const QString arg = format.section(u':', 1);
    if (kind.isEmpty() || kind == u"text" || kind == u"minutes" || kind == u"integer")
        return true;
    if (kind == u"date" || kind == u"time" || kind == u"datetime") {
        // Only the presence of a pattern is checked, not what it contains.
        if (arg.isEmpty()) {
            if (error)
                *error = QStringLiteral("El formato \"%1\" necesita un patrón, por ejemplo date:dd/MM/yyyy").arg(format);
            return false;
        }
        return true;
    }
    if (kind == u"number") {
        bool ok = false;
        const int d = arg.toInt(&ok);
        if (!ok || d < 0 || d > kMaxDecimals) {
            if (error)
                *error = QStringLiteral("El formato \"%1\" necesita el número de decimales (0 a %2)").arg(format).arg(kMaxDecimals);
            return false;
        }
        return true;
    }
    if (error)
        *error = QStringLiteral("Formato desconocido \"%1\"; use date:, time:, datetime:, number:, integer, minutes o text").arg(format);
    return false;
}

QString formatValue(const QVariant& v, const QString& format)
{
    // Null prints as empty text in every format, so number:2 does not turn a missing value into
    // 0.00.
    if (format.isEmpty() || isNullValue(v))
        return valueToText(v);
    const QString kind = format.section(u':', 0, 0).trimmed().toLower();
    // Takes everything after the first colon, so "time:hh:mm" keeps its pattern "hh:mm" whole.
    const QString arg = format.section(u':', 1);
    if (kind == u"date" || kind == u"datetime") {
        // A value of another type prints as plain text. A bare time is given a fixed day, because
        // a QDateTime without a date is invalid; a pattern with day fields would show 30/12/1899.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), v.toTime());
        else
            return valueToText(v);
        // A pattern can carry long literal text, so the result is bounded as well.
        return boundedText(mexico().toString(dt, arg));
    }
    // Accepts a time or a date with time; a plain date has no time to show and prints as
    // valueToText gives it.
    if (kind == u"time") {
        QTime t;
        if (v.typeId() == QMetaType::QTime)
            t = v.toTime();
        else if (v.typeId() == QMetaType::QDateTime)
            t = v.toDateTime().time();
        else
            return valueToText(v);
        return boundedText(mexico().toString(t, arg));
    }
    bool ok = false;
    const double d = valueToNumber(v, &ok);
    // Text that reads as a number is formatted like one; the rest prints as it stands.
    if (!ok)
        return valueToText(v);
    // FormatNumber arrives here without passing checkDisplayFormat, so the decimals are clamped
    // again; an unreadable count becomes 0. With number:2, 1234567.5 prints as 1,234,567.50.
    if (kind == u"number")
        return mexico().toString(d, 'f', std::clamp(arg.trimmed().toInt(), 0, kMaxDecimals));
    qint64 whole = 0;
    // Rounds to the nearest whole number, so 2.5 prints 3. A value beyond 64 bits falls back to
    // its plain text.
    if (kind == u"integer")
        return roundToInt64(d, &whole) ? QString::number(whole) : valueToText(v);
    if (kind == u"minutes")
        return roundToInt64(d, &whole) ? minutesToHours(whole) : valueToText(v);
    return valueToText(v);
}

} // namespace tarvex::report
