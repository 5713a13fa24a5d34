#pragma once
// Formulas of workbook cells: parsed from their text, turned into the
// token form the file stores, and evaluated once so the file carries the
// result for readers that do not calculate.
//
// Supported: numbers, "text", cell references (A1, $A$1), ranges (A1:B9)
// as function arguments, + - * / ^ & % and comparisons, parentheses, and
// the functions SUM, AVERAGE, MIN, MAX, COUNT, ROUND, ABS, INT.
#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvex::xls {

struct FormulaValue {
    enum Kind { Empty, Number, Text, Bool, Error } kind = Empty;
    double number = 0;
    QString text;
    int error = 0;   // error code as stored in the file (0x07 #DIV/0!, 0x0F #VALUE!, ...)

    static FormulaValue num(double v) { FormulaValue r; r.kind = Number; r.number = v; return r; }
    static FormulaValue str(const QString& s) { FormulaValue r; r.kind = Text; r.text = s; return r; }
    static FormulaValue boolean(bool b) { FormulaValue r; r.kind = Bool; r.number = b ? 1 : 0; return r; }
    static FormulaValue err(int code) { FormulaValue r; r.kind = Error; r.error = code; return r; }
};

namespace formula_error {
constexpr int Null = 0x00, Div0 = 0x07, Value = 0x0F, Ref = 0x17, Name = 0x1D, Num = 0x24, NA = 0x2A;
}

struct CompiledFormula {
    bool ok = false;
    QString error;        // why the text was refused
    QByteArray tokens;    // the stored token array (without its length)
    FormulaValue value;   // the evaluated result
};

// The value of a cell while evaluating; formulas of other cells are
// evaluated by the caller (which guards against circular references).
using CellLookup = std::function<FormulaValue(int row, int column)>;

CompiledFormula compileFormula(const QString& text, const CellLookup& lookup);

} // namespace tarvex::xls
