#pragma once
// Excel 97-2003 workbook writer (.xls, BIFF8 in a compound file).
//
// Rows and columns are counted from 0 (row 0, column 0 is cell A1). Every
// cell carries its own Format; equal formats share one record in the file.
// Colours are indices of the standard Excel palette (8 to 63); kAutoColour
// is the automatic (window text) colour.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tarvex::xls {

constexpr int kAutoColour = 64;
constexpr int kNoFill = -1;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// Common palette indices.
namespace colour {
constexpr int Black = 8, White = 9, Red = 10, BrightGreen = 11, Blue = 12, Yellow = 13, Pink = 14,
              Turquoise = 15, DarkRed = 16, Green = 17, DarkBlue = 18, DarkYellow = 19, Violet = 20,
              Teal = 21, Grey25 = 22, Grey50 = 23;
}

enum class HAlign { General = 0, Left = 1, Center = 2, Right = 3, Fill = 4, Justify = 5, CenterAcross = 6, Distributed = 7 };
enum class VAlign { Top = 0, Center = 1, Bottom = 2, Justify = 3, Distributed = 4 };
enum class LineStyle { None = 0, Thin = 1, Medium = 2, Dashed = 3, Dotted = 4, Thick = 5, Double = 6, Hair = 7 };

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10.0;        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int colour = kAutoColour;
    bool operator==(const Font&) const = default;
};

struct Border {
    LineStyle style = LineStyle::None;
    int colour = kAutoColour;
    bool operator==(const Border&) const = default;
};

struct Format {
    Font font;
    QString numberFormat = QStringLiteral("General");
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    int fillColour = kNoFill;  // solid fill with this palette colour
    Border left, right, top, bottom;
    bool operator==(const Format&) const = default;

    // All four edges at once.
    void setBorders(LineStyle style, int colour = kAutoColour)
    {
        left = right = top = bottom = Border{style, colour};
    }
};

enum class CellKind { Blank, Text, Number, Formula };

struct Cell {
    CellKind kind = CellKind::Blank;
    QString text;      // Text: the text; Formula: the formula text ("=A1+B1")
    double number = 0; // Number (dates are day numbers of the 1900 system)
    Format format;
};

struct PageSetup {
    bool landscape = false;
    int paperSize = 0;            // 0: printer default; 1 letter, 5 legal, 9 A4
    int scale = 100;              // print zoom in percent (10 to 400)
    int fitWidth = 0;             // fit to this many pages wide (0: no fit)
    int fitHeight = 0;            // ... and tall (0: as many as needed)
    double marginLeft = 0.75, marginRight = 0.75, marginTop = 1.0, marginBottom = 1.0;  // inches
    double marginHeader = 0.5, marginFooter = 0.5;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool printGridlines = false;
};

struct Range {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

class Sheet {
public:
    explicit Sheet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    // Stores the day number and, when the cell still has the general
    // format, gives it "dd/mm/yyyy" (or "dd/mm/yyyy hh:mm" for date-times).
    void setDate(int row, int column, const QDate& date);
    void setDateTime(int row, int column, const QDateTime& dateTime);
    // A formula such as "=SUM(B2:B10)*2"; the leading "=" is optional.
    // The text is checked when the workbook is saved.
    void setFormula(int row, int column, const QString& formula);
    // Text, number (int, double, ...), QDate, QDateTime or null (blank).
    void setValue(int row, int column, const QVariant& value);

    // The cell, created blank when missing (to set its format).
    Cell& cell(int row, int column);
    const Cell* findCell(int row, int column) const;
    void setFormat(int row, int column, const Format& format) { cell(row, column).format = format; }
    void setFormat(const Range& range, const Format& format);
    // Changes part of the format of every cell of a range, e.g.
    // updateFormat(r, [](Format& f) { f.font.bold = true; }).
    void updateFormat(const Range& range, const std::function<void(Format&)>& change);

    // Width in characters of the default font (as the column width box of
    // the spreadsheet shows it); height in points.
    void setColumnWidth(int column, double characters);
    void setRowHeight(int row, double points);
    double columnWidth(int column) const;   // 0 when not set

    // The format of a whole column: given to the cells already in it and to
    // every cell created in it afterwards, and used by the spreadsheet for
    // the empty cells of the column.
    void setColumnFormat(int column, const Format& format);
    void updateColumnFormat(int column, const std::function<void(Format&)>& change);
    const std::map<int, Format>& columnFormats() const { return m_columnFormats; }
    double rowHeight(int row) const;        // 0 when not set
    const std::map<int, double>& columnWidths() const { return m_widths; }
    const std::map<int, double>& rowHeights() const { return m_heights; }

    void merge(const Range& range);
    const std::vector<Range>& merges() const { return m_merges; }

    void setShowGridlines(bool show) { m_showGridlines = show; }
    bool showGridlines() const { return m_showGridlines; }
    PageSetup& pageSetup() { return m_page; }
    const PageSetup& pageSetup() const { return m_page; }

    // Cells by row, then column.
    const std::map<int, std::map<int, Cell>>& rows() const { return m_rows; }

private:
    QString m_name;
    std::map<int, std::map<int, Cell>> m_rows;
    std::map<int, double> m_widths;
    std::map<int, Format> m_columnFormats;
    std::map<int, double> m_heights;
    std::vector<Range> m_merges;
    bool m_showGridlines = true;
    PageSetup m_page;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // A new sheet at the end. Names are cut to 31 characters; the
    // characters : \ / ? * [ ] become "_"; a repeated name gets " (2)".
    Sheet& addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet& sheet(int index) { return *m_sheets.at(size_t(index)); }

    // The whole file. Answers an empty array and sets *error when the
    // content cannot be written (bad formula, cell out of range, no sheet).
    QByteArray toBytes(QString* error = nullptr) const;
    // Writes the file; false with *error set on failure.
    bool save(const QString& fileName, QString* error = nullptr) const;

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

// Day number of the 1900 date system (1900-03-01 is 61) of a date and time.
double excelDayNumber(const QDate& date, const QTime& time = QTime(0, 0));

// "B3" -> row 2, column 1. False for a text that is no cell reference.
bool parseCellName(const QString& name, int* row, int* column);
// "A1:I3" (or a single cell "B3") -> the range. False for any other text.
bool parseRange(const QString& text, Range* range);
QString cellName(int row, int column);

} // namespace tarvex::xls
