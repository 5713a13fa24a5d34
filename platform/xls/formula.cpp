/*
 * Turns the text of a spreadsheet formula into the binary token string an .xls cell stores,
 * together with the value the formula has now. Parser reads the text by recursive descent into a
 * tree of Node objects, with one method for each level of operator precedence. emitTokens then
 * walks the tree in postfix order to write the tokens, and evaluate walks the same tree to compute
 * the result through the caller's cell lookup. compileFormula runs these steps in that order and
 * stops at the first one that fails. Syntax problems end as an error text, while calculation
 * errors such as a division by zero are ordinary values.
 */
#include "platform/xls/formula.h"

#include "platform/xls/workbook.h"

#include <QtEndian>
#include <cmath>
#include <memory>
#include <vector>

namespace tarvex::xls {

namespace {

// One tree node for all kinds; which fields mean something depends on kind. Rows and columns count
// from zero, and row2 and col2 are filled only for an Area. A node owns its children, so dropping
// the root frees the whole tree.
struct Node {
    enum Kind { Num, Str, Ref, Area, Unary, Binary, Percent, Paren, Func } kind = Num;
    double number = 0;
    QString text;
    int row = 0, col = 0, row2 = 0, col2 = 0;
    bool absRow = false, absCol = false, absRow2 = false, absCol2 = false;
    char op = 0;          // Unary: '-' '+'; Binary: + - * / ^ & = < > l(<=) g(>=) n(<>)
    int func = -1;        // index into kFunctions
    std::vector<std::unique_ptr<Node>> kids;
};

struct FunctionInfo {
    const char* name;
    int id;
    int minArgs, maxArgs;
    bool fixed;   // fixed argument count (tFunc) or variable (tFuncVar)
};

// The id is both the number written into the tokens and the key evaluate switches on, so a new row
// here also needs a case there. The fixed flag picks the token form, the way references are
// written and the branch of evaluate that runs.
const FunctionInfo kFunctions[] = {
    {"COUNT", 0, 1, 30, false}, {"SUM", 4, 1, 30, false}, {"AVERAGE", 5, 1, 30, false},
    {"MIN", 6, 1, 30, false},   {"MAX", 7, 1, 30, false}, {"ROUND", 27, 2, 2, true},
    {"ABS", 24, 1, 1, true},    {"INT", 25, 1, 1, true},
};

// Each method from comparison down to primary reads one precedence level and calls the next
// tighter one for its operands. A null node means failure, and the reason is then in error. A
// parser is good for one parse() call, because its position and failure state are not reset.
class Parser {
public:
    // The text is kept by reference, so it must outlive the parser.
    explicit Parser(const QString& t) : s(t) {}

    std::unique_ptr<Node> parse()
    {
        auto n = comparison();
        skip();
        // A valid expression may end before the text does, as in "1 2", where parsing stops at the
        // 2. The position in the message counts from one.
        if (n && pos < s.size())
            fail(QStringLiteral("texto de más en la posición %1").arg(pos + 1));
        return failed ? nullptr : std::move(n);
    }
    QString error;

private:
    const QString& s;
    int pos = 0;
    bool failed = false;

    void fail(const QString& why)
    {
        // The first failure is the closest to the cause, so later ones, raised while the callers
        // unwind, don't replace its message.
        if (!failed)
            error = why;
        failed = true;
    }
    void skip()
    {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    }
    bool eat(QChar c)
    {
        // Blanks are skipped even when the character doesn't match, so pos may move on a false
        // answer. That is harmless between tokens.
        skip();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    static std::unique_ptr<Node> make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }
    std::unique_ptr<Node> binary(char op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        // A missing operand makes the whole operation null, which lets the callers loop on without
        // checking each operand themselves.
        if (!a || !b)
            return nullptr;
        auto n = make(Node::Binary);
        n->op = op;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> comparison()
    {
        auto a = concat();
        for (;;) {
            skip();
            char op = 0;
            // Two-character operators are tried first; otherwise "<=" would be read as "<" and
            // leave "=" where an operand is expected. They are stored as one letter so that op
            // fits in a char.
            if (s.mid(pos, 2) == QLatin1String("<=")) op = 'l', pos += 2;
            else if (s.mid(pos, 2) == QLatin1String(">=")) op = 'g', pos += 2;
            else if (s.mid(pos, 2) == QLatin1String("<>")) op = 'n', pos += 2;
            else if (pos < s.size() && (s[pos] == '=' || s[pos] == '<' || s[pos] == '>')) op = char(s[pos++].unicode());
            if (!op)
                return a;
            // The result becomes the left operand of the next round, so operators of equal rank
            // group from the left: 8-3-2 is (8-3)-2 = 3 at the additive level.
            a = binary(op, std::move(a), concat());
        }
    }
    std::unique_ptr<Node> concat()
    {
        auto a = additive();
        while (eat('&'))
            a = binary('&', std::move(a), additive());
        return a;
    }
    std::unique_ptr<Node> additive()
    {
        auto a = term();
        for (;;) {
            if (eat('+')) a = binary('+', std::move(a), term());
            else if (eat('-')) a = binary('-', std::move(a), term());
            else return a;
        }
    }
    std::unique_ptr<Node> term()
    {
        auto a = power();
        for (;;) {
            if (eat('*')) a = binary('*', std::move(a), power());
            else if (eat('/')) a = binary('/', std::move(a), power());
            else return a;
        }
    }
    std::unique_ptr<Node> power()
    {
        // Signs are read below this level and so bind tighter than the power: -2^2 is (-2)^2 = 4.
        // Repeated powers group from the left, so 2^3^2 is 8^2 = 64.
        auto a = unary();
        while (eat('^'))
            a = binary('^', std::move(a), unary());
        return a;
    }
    std::unique_ptr<Node> unary()
    {
        // The call to itself accepts runs of signs, as in "--1".
        if (eat('-')) {
            auto k = unary();
            if (!k)
                return nullptr;
            auto n = make(Node::Unary);
            n->op = '-';
            n->kids.push_back(std::move(k));
            return n;
        }
        if (eat('+')) {
            auto k = unary();
            if (!k)
                return nullptr;
            auto n = make(Node::Unary);
            n->op = '+';
            n->kids.push_back(std::move(k));
            return n;
        }
        auto p = primary();
        // The percent sign follows its operand and may repeat: 50%% becomes 0.5 percent, that is
        // 0.005. Since the sign is handled outside this loop, -5% negates the percentage.
        while (p && eat('%')) {
            auto n = make(Node::Percent);
            n->kids.push_back(std::move(p));
            p = std::move(n);
        }
        return p;
    }

    // "$B$12" at pos; false when no reference starts there.
    bool cellRef(int* row, int* col, bool* absRow, bool* absCol)
    {
        // The scan works on a copy of the position. Text that turns out not to be a reference
        // leaves pos untouched, and primary can read it again as a function name.
        int p = pos;
        *absCol = p < s.size() && s[p] == '$';
        if (*absCol) ++p;
        const int letters = p;
        while (p < s.size() && s[p].isLetter() && s[p].unicode() < 128) ++p;
        if (p == letters || p - letters > 2)
            return false;
        const QString colText = s.mid(letters, p - letters).toUpper();
        *absRow = p < s.size() && s[p] == '$';
        if (*absRow) ++p;
        const int digits = p;
        while (p < s.size() && s[p].isDigit()) ++p;
        if (p == digits)
            return false;
        // A letter, digit, underscore or opening parenthesis right after the digits means that
        // this is part of a longer name and not a cell.
        if (p < s.size() && (s[p].isLetterOrNumber() || s[p] == '(' || s[p] == '_'))
            return false;
        // Column letters are digits in base 26 running from 1 to 26, so "AB" gives 1 * 26 + 2 =
        // 28, stored as column 27.
        int c = 0;
        for (QChar ch : colText)
            c = c * 26 + (ch.unicode() - 'A' + 1);
        bool ok = false;
        const int r = s.mid(digits, p - digits).toInt(&ok);
        // Unlike the earlier exits, this text does have the shape of a reference, so it is
        // reported as an error instead of being left for another reading.
        if (!ok || r < 1 || r > kMaxRows || c > kMaxColumns) {
            fail(QStringLiteral("referencia fuera de la hoja: %1").arg(s.mid(pos, p - pos)));
            return false;
        }
        *row = r - 1;
        *col = c - 1;
        pos = p;
        return true;
    }

    std::unique_ptr<Node> primary()
    {
        skip();
        // Once something has failed no more operands are read, so the loops above run out quickly.
        if (failed)
            return nullptr;
        if (pos >= s.size()) {
            fail(QStringLiteral("la fórmula termina antes de tiempo"));
            return nullptr;
        }
        const QChar c = s[pos];
        if (c == '(') {
            ++pos;
            auto inner = comparison();
            if (!eat(')')) {
                fail(QStringLiteral("falta un paréntesis de cierre"));
                return nullptr;
            }
            if (!inner)
                return nullptr;
            // Parentheses get a node of their own, although the tree already shows the grouping,
            // because the token string records them too.
            auto n = make(Node::Paren);
            n->kids.push_back(std::move(inner));
            return n;
        }
        if (c == '"') {
            QString text;
            ++pos;
            for (;;) {
                if (pos >= s.size()) {
                    fail(QStringLiteral("falta una comilla de cierre"));
                    return nullptr;
                }
                if (s[pos] == '"') {
                    // A doubled quote inside a text stands for one quote: "a""b" between quotes is
                    // read as a"b.
                    if (pos + 1 < s.size() && s[pos + 1] == '"') {
                        text += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += s[pos++];
            }
            // The token stores the length in one byte, so 255 is the most it can hold.
            if (text.size() > 255) {
                fail(QStringLiteral("texto de más de 255 caracteres"));
                return nullptr;
            }
            auto n = make(Node::Str);
            n->text = text;
            return n;
        }
        if (c.isDigit() || c == '.') {
            const int start = pos;
            while (pos < s.size() && (s[pos].isDigit() || s[pos] == '.')) ++pos;
            if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
                // The exponent is taken only when digits follow it. In "2e" the number ends at 2
                // and the letter is left over, which parse() then reports as extra text.
                int p = pos + 1;
                if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
                if (p < s.size() && s[p].isDigit()) {
                    while (p < s.size() && s[p].isDigit()) ++p;
                    pos = p;
                }
            }
            bool ok = false;
            const double v = s.mid(start, pos - start).toDouble(&ok);
            if (!ok) {
                fail(QStringLiteral("número no válido: %1").arg(s.mid(start, pos - start)));
                return nullptr;
            }
            auto n = make(Node::Num);
            n->number = v;
            return n;
        }
        int row, col;
        bool ar, ac;
        if (cellRef(&row, &col, &ar, &ac)) {
            if (pos < s.size() && s[pos] == ':') {
                // The second corner must follow the colon directly, since cellRef doesn't skip
                // blanks.
                ++pos;
                int row2, col2;
                bool ar2, ac2;
                if (!cellRef(&row2, &col2, &ar2, &ac2)) {
                    fail(QStringLiteral("rango incompleto"));
                    return nullptr;
                }
                auto n = make(Node::Area);
                // The corners may be written in either order: B5:A1 gives rows 0 to 4 and columns
                // 0 to 1. The loops in evaluate rely on the smaller value coming first.
                n->row = std::min(row, row2), n->row2 = std::max(row, row2);
                n->col = std::min(col, col2), n->col2 = std::max(col, col2);
                n->absRow = ar, n->absCol = ac, n->absRow2 = ar2, n->absCol2 = ac2;
                return n;
            }
            auto n = make(Node::Ref);
            n->row = row, n->col = col, n->absRow = ar, n->absCol = ac;
            return n;
        }
        // cellRef answers false both for "not a reference" and for one outside the sheet. Only the
        // first may go on to be tried as a function name.
        if (failed)
            return nullptr;
        if (c.isLetter()) {
            const int start = pos;
            while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == '.')) ++pos;
            // Function names match in any letter case, while the message below quotes the name as
            // it was typed.
            const QString name = s.mid(start, pos - start).toUpper();
            int f = -1;
            for (int i = 0; i < int(std::size(kFunctions)); ++i)
                if (name == QLatin1String(kFunctions[i].name))
                    f = i;
            if (f < 0 || !eat('(')) {
                fail(QStringLiteral("función o nombre desconocido: %1").arg(s.mid(start, pos - start)));
                return nullptr;
            }
            auto n = make(Node::Func);
            n->func = f;
            // An empty argument list skips the loop and is left to the count check below, which
            // refuses it because each function in the table needs at least one argument.
            if (!eat(')')) {
                do {
                    auto arg = comparison();
                    if (!arg)
                        return nullptr;
                    n->kids.push_back(std::move(arg));
                } while (eat(','));
                if (!eat(')')) {
                    fail(QStringLiteral("falta un paréntesis de cierre"));
                    return nullptr;
                }
            }
            const auto& info = kFunctions[f];
            const int argc = int(n->kids.size());
            if (argc < info.minArgs || argc > info.maxArgs) {
                fail(QStringLiteral("número de argumentos no válido en %1").arg(QLatin1String(info.name)));
                return nullptr;
            }
            return n;
        }
        fail(QStringLiteral("carácter inesperado '%1'").arg(c));
        return nullptr;
    }
};

// ---- token output -------------------------------------------------------

void put8(QByteArray& b, int v) { b.append(char(v & 0xFF)); }
void put16(QByteArray& b, int v)
{
    // The low byte goes first, and higher bits of v are cut off by put8.
    put8(b, v);
    put8(b, v >> 8);
}
void putDouble(QByteArray& b, double v)
{
    char buf[8];
    qToLittleEndian(v, buf);
    b.append(buf, 8);
}
int colField(int col, bool absRow, bool absCol)
{
    // The two top bits mark the relative parts, so a set bit means "no dollar sign". Column B
    // gives 0xC001 when all is relative and 0x0001 for $B$12.
    return col | (absRow ? 0 : 0x8000) | (absCol ? 0 : 0x4000);
}

// Operands are written before their operator, so 1+2*3 comes out as 1, 2, 3, *, +. inFunction is
// true for the direct arguments of a function with a variable count, the place where ranges may
// stand. After a false answer, out may hold part of the tokens and must not be used.
bool emitTokens(const Node& n, QByteArray& out, bool inFunction, QString* error)
{
    switch (n.kind) {
    case Node::Num:
        // Whole numbers up to 65535 take a three-byte token and the rest a nine-byte one: 3 is
        // written short, 2.5 as a double. Negative numbers reach this point as a Unary node over a
        // positive one.
        if (n.number >= 0 && n.number <= 65535 && n.number == std::floor(n.number)) {
            put8(out, 0x1E);
            put16(out, int(n.number));
        } else {
            put8(out, 0x1F);
            putDouble(out, n.number);
        }
        return true;
    case Node::Str: {
        put8(out, 0x17);
        put8(out, int(n.text.size()));
        // A single character above 0xFF switches the whole text to two bytes each; one token can't
        // mix the two widths.
        bool wide = false;
        for (QChar c : n.text)
            wide = wide || c.unicode() > 0xFF;
        put8(out, wide ? 1 : 0);
        for (QChar c : n.text) {
            if (wide) put16(out, c.unicode());
            else put8(out, c.unicode());
        }
        return true;
    }
    case Node::Ref:
        // Inside an aggregate the cell is passed as a reference; elsewhere its value is wanted,
        // and that takes a different token.
        put8(out, inFunction ? 0x24 : 0x44);
        put16(out, n.row);
        put16(out, colField(n.col, n.absRow, n.absCol));
        return true;
    case Node::Area:
        if (!inFunction) {
            *error = QStringLiteral("un rango solo puede ir como argumento de una función");
            return false;
        }
        put8(out, 0x25);
        put16(out, n.row);
        put16(out, n.row2);
        put16(out, colField(n.col, n.absRow, n.absCol));
        put16(out, colField(n.col2, n.absRow2, n.absCol2));
        return true;
    case Node::Unary:
        if (!emitTokens(*n.kids[0], out, false, error))
            return false;
        put8(out, n.op == '-' ? 0x13 : 0x12);
        return true;
    case Node::Percent:
        if (!emitTokens(*n.kids[0], out, false, error))
            return false;
        put8(out, 0x14);
        return true;
    case Node::Paren:
        if (!emitTokens(*n.kids[0], out, inFunction && n.kids[0]->kind == Node::Area, error))
            return false;
        put8(out, 0x15);
        return true;
    case Node::Binary: {
        // The left operand must come first, since the order decides the result of subtraction,
        // division, power and comparison.
        if (!emitTokens(*n.kids[0], out, false, error) || !emitTokens(*n.kids[1], out, false, error))
            return false;
        int t = 0;
        switch (n.op) {
        case '+': t = 0x03; break;
        case '-': t = 0x04; break;
        case '*': t = 0x05; break;
        case '/': t = 0x06; break;
        case '^': t = 0x07; break;
        case '&': t = 0x08; break;
        case '<': t = 0x09; break;
        case 'l': t = 0x0A; break;
        case '=': t = 0x0B; break;
        case 'g': t = 0x0C; break;
        case '>': t = 0x0D; break;
        case 'n': t = 0x0E; break;
        }
        put8(out, t);
        return true;
    }
    case Node::Func: {
        const auto& info = kFunctions[n.func];
        // Functions with a fixed count take single values, so ABS(A1:A3) is refused here while
        // SUM(A1:A3) goes through.
        for (const auto& k : n.kids)
            if (!emitTokens(*k, out, !info.fixed, error))
                return false;
        if (info.fixed) {
            put8(out, 0x41);
            put16(out, info.id);
        } else {
            put8(out, 0x42);
            // Only the variable form stores how many arguments precede it; for the fixed form the
            // function id implies the number.
            put8(out, int(n.kids.size()));
            put16(out, info.id);
        }
        return true;
    }
    }
    return false;
}

// ---- evaluation -----------------------------------------------------------

FormulaValue toNumber(const FormulaValue& v)
{
    // An empty cell counts as 0, and a text counts when it reads as a number once trimmed: " 12 "
    // gives 12, "abc" a Value error. An error passes through unchanged, so callers need just one
    // check afterwards.
    switch (v.kind) {
    case FormulaValue::Empty: return FormulaValue::num(0);
    case FormulaValue::Number:
    case FormulaValue::Bool: return FormulaValue::num(v.number);
    case FormulaValue::Text: {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        return ok ? FormulaValue::num(d) : FormulaValue::err(formula_error::Value);
    }
    case FormulaValue::Error: return v;
    }
    return v;
}

QString toText(const FormulaValue& v)
{
    switch (v.kind) {
    // Fifteen significant digits hide binary rounding noise: 0.1+0.2 joined to a text reads 0.3.
    case FormulaValue::Number: return QString::number(v.number, 'g', 15);
    case FormulaValue::Bool: return v.number ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FormulaValue::Text: return v.text;
    default: return QString();
    }
}

// Computes a node from its children and asks lookup for the cells, by zero-based row and column.
// Errors are values that each operator hands upwards, so no separate failure path is needed.
FormulaValue evaluate(const Node& n, const CellLookup& lookup)
{
    switch (n.kind) {
    case Node::Num: return FormulaValue::num(n.number);
    case Node::Str: return FormulaValue::str(n.text);
    case Node::Ref: return lookup(n.row, n.col);
    case Node::Area: return FormulaValue::err(formula_error::Value);
    case Node::Paren: return evaluate(*n.kids[0], lookup);
    case Node::Unary: {
        FormulaValue v = toNumber(evaluate(*n.kids[0], lookup));
        if (v.kind == FormulaValue::Error) return v;
        return FormulaValue::num(n.op == '-' ? -v.number : v.number);
    }
    case Node::Percent: {
        FormulaValue v = toNumber(evaluate(*n.kids[0], lookup));
        if (v.kind == FormulaValue::Error) return v;
        return FormulaValue::num(v.number / 100.0);
    }
    case Node::Binary: {
        const FormulaValue a = evaluate(*n.kids[0], lookup);
        const FormulaValue b = evaluate(*n.kids[1], lookup);
        // With errors on both sides the left one wins. The check comes before the operator is
        // looked at, so toText is never given an error by this branch.
        if (a.kind == FormulaValue::Error) return a;
        if (b.kind == FormulaValue::Error) return b;
        if (n.op == '&')
            return FormulaValue::str(toText(a) + toText(b));
        if (QByteArray("=<>lgn").contains(n.op)) {
            int cmp;
            const bool textA = a.kind == FormulaValue::Text, textB = b.kind == FormulaValue::Text;
            // A text is not converted for a comparison: "10">9 is true because text ranks above
            // numbers, and "10"=10 is false for the same reason. Two texts compare without regard
            // to letter case.
            if (textA || textB) {
                if (textA && textB) cmp = a.text.compare(b.text, Qt::CaseInsensitive);
                else cmp = textA ? 1 : -1;   // text sorts after numbers
            } else {
                const double x = toNumber(a).number, y = toNumber(b).number;
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
            switch (n.op) {
            case '=': return FormulaValue::boolean(cmp == 0);
            case '<': return FormulaValue::boolean(cmp < 0);
            case '>': return FormulaValue::boolean(cmp > 0);
            case 'l': return FormulaValue::boolean(cmp <= 0);
            case 'g': return FormulaValue::boolean(cmp >= 0);
            default: return FormulaValue::boolean(cmp != 0);
            }
        }
        const FormulaValue x = toNumber(a), y = toNumber(b);
        if (x.kind == FormulaValue::Error) return x;
        if (y.kind == FormulaValue::Error) return y;
        double r = 0;
        switch (n.op) {
        case '+': r = x.number + y.number; break;
        case '-': r = x.number - y.number; break;
        case '*': r = x.number * y.number; break;
        case '/':
            // Tested before dividing, so that it gets its own error and not the general one for
            // results that aren't finite.
            if (y.number == 0) return FormulaValue::err(formula_error::Div0);
            r = x.number / y.number;
            break;
        case '^': r = std::pow(x.number, y.number); break;
        }
        // Catches overflow and powers without a real result, such as (-8)^0.5, which yields NaN.
        if (!std::isfinite(r))
            return FormulaValue::err(formula_error::Num);
        return FormulaValue::num(r);
    }
    case Node::Func: {
        const auto& info = kFunctions[n.func];
        if (info.fixed) {
            std::vector<double> args;
            for (const auto& k : n.kids) {
                FormulaValue v = toNumber(evaluate(*k, lookup));
                if (v.kind == FormulaValue::Error) return v;
                args.push_back(v.number);
            }
            switch (info.id) {
            case 24: return FormulaValue::num(std::fabs(args[0]));
            // Rounds down and not towards zero, so INT(-2.5) is -3.
            case 25: return FormulaValue::num(std::floor(args[0]));
            case 27: {
                // Halves round away from zero, which is why the sign is handled apart: -2.5 to 0
                // places gives -floor(3.0) = -3. Negative places round left of the point: 1234 to
                // -2 places is scaled to 12.34, rounded to 12 and scaled back to 1200.
                const double f = std::pow(10.0, std::trunc(args[1]));
                const double x = args[0] * f;
                return FormulaValue::num((x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)) / f);
            }
            }
            return FormulaValue::err(formula_error::Name);
        }
        // Aggregates: numbers of ranges and references count, text and
        // blanks there are skipped; direct arguments are converted.
        std::vector<double> values;
        for (const auto& k : n.kids) {
            // A single reference is treated as a range of one cell, so text in A1 is skipped by
            // SUM(A1), while SUM("3") converts its direct argument and gives 3.
            if (k->kind == Node::Area || k->kind == Node::Ref) {
                const int r2 = k->kind == Node::Area ? k->row2 : k->row;
                const int c2 = k->kind == Node::Area ? k->col2 : k->col;
                for (int r = k->row; r <= r2; ++r)
                    for (int c = k->col; c <= c2; ++c) {
                        const FormulaValue v = lookup(r, c);
                        if (v.kind == FormulaValue::Error) {
                            // COUNT passes over errors; the other aggregates return the first one
                            // met, in argument order and then row by row.
                            if (info.id != 0) return v;
                        } else if (v.kind == FormulaValue::Number) {
                            values.push_back(v.number);
                        }
                    }
            } else {
                const FormulaValue v = toNumber(evaluate(*k, lookup));
                if (v.kind == FormulaValue::Error) {
                    if (info.id != 0) return v;
                } else {
                    values.push_back(v.number);
                }
            }
        }
        double r = 0;
        switch (info.id) {
        case 0: return FormulaValue::num(double(values.size()));
        case 4: for (double v : values) r += v; return FormulaValue::num(r);
        case 5:
            // An average without numbers would divide by zero, while the smallest and largest of
            // nothing are given as 0 below.
            if (values.empty()) return FormulaValue::err(formula_error::Div0);
            for (double v : values) r += v;
            return FormulaValue::num(r / double(values.size()));
        case 6:
        case 7:
            if (values.empty()) return FormulaValue::num(0);
            // Starting from the first value and not from 0 keeps the result right when all values
            // share a sign: the largest of -5 and -2 is -2.
            r = values[0];
            for (double v : values) r = info.id == 6 ? std::min(r, v) : std::max(r, v);
            return FormulaValue::num(r);
        }
        return FormulaValue::err(formula_error::Name);
    }
    }
    return FormulaValue::err(formula_error::Value);
}

} // namespace

// The leading equals sign is optional and blanks around the text are ignored. The tokens and value
// may be used only when ok is set; otherwise error says what went wrong.
CompiledFormula compileFormula(const QString& textIn, const CellLookup& lookup)
{
    CompiledFormula result;
    QString text = textIn.trimmed();
    if (text.startsWith('='))
        text = text.mid(1);
    if (text.trimmed().isEmpty()) {
        result.error = QStringLiteral("fórmula vacía");
        return result;
    }
    Parser parser(text);
    auto root = parser.parse();
    if (!root) {
        result.error = parser.error;
        return result;
    }
    // The top level is not a function argument, so a bare range such as A1:B2 fails here although
    // it parsed.
    if (!emitTokens(*root, result.tokens, false, &result.error))
        return result;
    // The limit applies to the bytes written, not to the text typed, so it can be checked only
    // now. Checking before evaluate saves the cell lookups for a formula that is refused anyway.
    if (result.tokens.size() > 1800) {
        result.error = QStringLiteral("fórmula demasiado larga");
        return result;
    }
    // An error value still counts as success: "=1/0" compiles, and its value is the Div0 error.
    result.value = evaluate(*root, lookup);
    result.ok = true;
    return result;
}

} // namespace tarvex::xls
