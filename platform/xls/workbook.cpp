/*
 * Holds the cells, formats and layout of workbook sheets in memory and writes them out as a BIFF8
 * .xls stream inside a compound file. Setters on Sheet fill sparse row and column maps; formulas
 * stay plain text until the book is written. Workbook::toBytes then lays out the sheets first,
 * because doing so collects the formats and strings they share in one Tables object, and writes
 * the globals (fonts, formats, XFs, sheet list, string table) from it afterwards. The sheet
 * streams are appended last and their offsets patched into the globals. Range checks and formula
 * errors surface at that point, not in the setters.
 */
#include "platform/xls/workbook.h"

#include "platform/xls/cfb.h"
#include "platform/xls/formula.h"
#include "shared/tools.h"
#include "shared/variant_kind.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace tarvex::xls {

// ---- helpers ----------------------------------------------------------------

double excelDayNumber(const QDate& date, const QTime& time)
{
    // Counting from 30 December 1899 gives the right serial from 1 March 1900 on, which is 61.
    // Earlier dates come out one too high: 1 January 1900 is 2 days after the base and must be 1,
    // and 28 February is 60 and must be 59. Serial 60 is never produced for a whole date.
    double days = double(QDate(1899, 12, 30).daysTo(date));
    if (days < 61)   // the 1900 system counts a 29 February 1900 that never was
        days -= 1;
    // The time becomes a fraction of a day, so 18:00 adds 0.75. An invalid time adds nothing.
    if (time.isValid())
        days += time.msecsSinceStartOfDay() / 86400000.0;
    return days;
}

// Turns a name such as "$B$12" into zero-based indexes, here row 11 and column 1. The outputs are
// written only on success, so a caller's variables stay as they were when the name is refused.
bool parseCellName(const QString& nameIn, int* row, int* column)
{
    const QString name = nameIn.trimmed().toUpper().remove('$');
    int i = 0, c = 0;
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z') {
        // Letters count in base 26 with A as 1 and no zero digit: "AB" gives 1 * 26 + 2 = 28,
        // which is column index 27.
        c = c * 26 + (name[i].unicode() - 'A' + 1);
        ++i;
    }
    // Refuses names without letters, with more than two letters, or with no row number after them.
    if (i == 0 || i > 2 || i == name.size())
        return false;
    bool ok = false;
    const int r = name.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows || c > kMaxColumns)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Accepts one cell or two corners in any order: "B9:A1" gives rows 0 to 8 and columns 0 to 1, and
// "C3" a range of one cell. Empty text fails in parseCellName, since split still returns one empty
// part.
bool parseRange(const QString& text, Range* range)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    int r1, c1, r2, c2;
    if (!parseCellName(parts.first(), &r1, &c1))
        return false;
    if (parts.size() == 1) {
        r2 = r1, c2 = c1;
    } else if (!parseCellName(parts.last(), &r2, &c2)) {
        return false;
    }
    *range = Range{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

// The reverse of parseCellName, without dollar signs.
QString cellName(int row, int column)
{
    QString letters;
    int c = column + 1;
    while (c > 0) {
        // The minus one on both lines makes up for the missing zero digit. Column 27 starts as c =
        // 28: 27 % 26 = 1 gives B, 27 / 26 = 1 is left, and that gives A, so the letters are "AB".
        const int m = (c - 1) % 26;
        letters.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row + 1);
}

// ---- sheet ------------------------------------------------------------------

Cell& Sheet::cell(int row, int column)
{
    // Reading through this method creates the row and the cell when they are missing, and such a
    // cell is later written as a blank. Use findCell to look without creating.
    auto& cells = m_rows[row];
    auto it = cells.find(column);
    if (it != cells.end())
        return it->second;
    Cell& c = cells[column];
    // A new cell starts with the format of its column. Without this, a cell filled after
    // setColumnFormat would lose the column's look, because a cell's own format overrides the
    // column's in the file.
    auto f = m_columnFormats.find(column);
    if (f != m_columnFormats.end())
        c.format = f->second;
    return c;
}

void Sheet::setColumnFormat(int column, const Format& format)
{
    updateColumnFormat(column, [&format](Format& f) { f = format; });
}

void Sheet::updateColumnFormat(int column, const std::function<void(Format&)>& change)
{
    // The change runs once on the column's format, which starts as a default one if there was
    // none, and once on each existing cell of the column. Cells made later copy the column format
    // in cell(), so no empty cells need to be created here.
    change(m_columnFormats[column]);
    for (auto& [row, cells] : m_rows) {
        auto it = cells.find(column);
        if (it != cells.end())
            change(it->second.format);
    }
}

const Cell* Sheet::findCell(int row, int column) const
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

void Sheet::setText(int row, int column, const QString& text)
{
    // Replaces the content but keeps the cell's format, as the other setters of content do.
    Cell& c = cell(row, column);
    c.kind = CellKind::Text;
    c.text = text;
}

void Sheet::setNumber(int row, int column, double value)
{
    Cell& c = cell(row, column);
    c.kind = CellKind::Number;
    c.number = value;
    c.text.clear();
}

void Sheet::setDate(int row, int column, const QDate& date)
{
    // The number goes in first; the date format is then added only where the cell still has
    // "General", so a format chosen earlier survives. Without a date format the cell would show
    // the bare day count.
    setNumber(row, column, excelDayNumber(date));
    Cell& c = cell(row, column);
    if (c.format.numberFormat == QLatin1String("General"))
        c.format.numberFormat = QStringLiteral("dd/mm/yyyy");
}

void Sheet::setDateTime(int row, int column, const QDateTime& dt)
{
    setNumber(row, column, excelDayNumber(dt.date(), dt.time()));
    Cell& c = cell(row, column);
    if (c.format.numberFormat == QLatin1String("General"))
        c.format.numberFormat = QStringLiteral("dd/mm/yyyy hh:mm");
}

void Sheet::setFormula(int row, int column, const QString& formula)
{
    // The text is not checked here. A formula that does not compile makes toBytes fail later, with
    // the cell named in the message.
    Cell& c = cell(row, column);
    c.kind = CellKind::Formula;
    c.text = formula;
}

void Sheet::setValue(int row, int column, const QVariant& value)
{
    // A null value still leaves a cell behind, as Blank, so that its format reaches the file.
    if (value.isNull() || !value.isValid()) {
        Cell& c = cell(row, column);
        c.kind = CellKind::Blank;
        c.text.clear();
        return;
    }
    if (isNumberValue(value)) {
        setNumber(row, column, value.toDouble());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDate: setDate(row, column, value.toDate()); break;
    case QMetaType::QDateTime: setDateTime(row, column, value.toDateTime()); break;
    // Booleans are stored as the numbers 1 and 0, since cells have no boolean kind of their own.
    case QMetaType::Bool: setNumber(row, column, value.toBool() ? 1 : 0); break;
    default: setText(row, column, value.toString()); break;
    }
}

void Sheet::setFormat(const Range& range, const Format& format)
{
    // Creates whatever cells are missing in the range, so a large range costs memory and file
    // size; for a whole column setColumnFormat is far cheaper. The corners must be in order, as a
    // range with first above last changes nothing.
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            cell(r, c).format = format;
}

void Sheet::updateFormat(const Range& range, const std::function<void(Format&)>& change)
{
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            change(cell(r, c).format);
}

void Sheet::setColumnWidth(int column, double characters) { m_widths[column] = characters; }
void Sheet::setRowHeight(int row, double points) { m_heights[row] = points; }

double Sheet::columnWidth(int column) const
{
    // Zero means that no width was set; sheetStream then writes the default width. Row heights
    // follow the same rule.
    auto it = m_widths.find(column);
    return it == m_widths.end() ? 0 : it->second;
}

double Sheet::rowHeight(int row) const
{
    auto it = m_heights.find(row);
    return it == m_heights.end() ? 0 : it->second;
}

void Sheet::merge(const Range& r)
{
    // Corners are put in order here, but whether they lie inside the sheet is checked when the
    // sheet is written.
    m_merges.push_back(Range{std::min(r.firstRow, r.lastRow), std::min(r.firstColumn, r.lastColumn),
                             std::max(r.firstRow, r.lastRow), std::max(r.firstColumn, r.lastColumn)});
}

// ---- workbook ---------------------------------------------------------------

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

// Makes the name acceptable to the file format before adding the sheet: forbidden characters
// become underscores, the length is cut to 31, and quotes at either end go. The returned reference
// stays good when more sheets are added, because the vector holds pointers and not the sheets
// themselves.
Sheet& Workbook::addSheet(const QString& nameIn)
{
    QString name = nameIn;
    for (QChar bad : {QChar(':'), QChar('\\'), QChar('/'), QChar('?'), QChar('*'), QChar('['), QChar(']')})
        name.replace(bad, QChar('_'));
    name = name.left(31).trimmed();
    while (name.startsWith('\''))
        name.remove(0, 1);
    while (name.endsWith('\''))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Hoja%1").arg(m_sheets.size() + 1);
    // Names that differ only in case count as the same, as "Ventas" and "VENTAS" do.
    auto taken = [this](const QString& n) {
        for (const auto& s : m_sheets)
            if (s->name().compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (taken(name)) {
        for (int i = 2;; ++i) {
            const QString suffix = QStringLiteral(" (%1)").arg(i);
            // The base is shortened so that the suffix fits within 31 characters: " (2)" takes 4
            // and leaves 27. The loop ends because the number of sheets is finite.
            const QString candidate = name.left(31 - suffix.size()) + suffix;
            if (!taken(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    m_sheets.push_back(std::make_unique<Sheet>(name));
    return *m_sheets.back();
}

namespace {

// Largest body of a BIFF8 record, not counting its 4-byte header. Longer data must go on in
// CONTINUE records.
constexpr int kMaxRecordData = 8224;

// Little-endian writer that appends either to its own buffer or to one owned by the caller, always
// through b. Copying is disabled because the copy's b would still refer to the buffer of the
// source. With an outside target, that array must outlive the writer.
class Bytes {
public:
    Bytes() : b(own) {}
    explicit Bytes(QByteArray& target) : b(target) {}
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    QByteArray own;
    QByteArray& b;
    void u8(int v) { b.append(char(v & 0xFF)); }
    void u16(int v)
    {
        char t[2];
        qToLittleEndian(quint16(v), t);
        b.append(t, 2);
    }
    void u32(quint32 v)
    {
        char t[4];
        qToLittleEndian(v, t);
        b.append(t, 4);
    }
    void f64(double v)
    {
        char t[8];
        qToLittleEndian(v, t);
        b.append(t, 8);
    }
    // Characters as 8-bit when every one fits, else UTF-16; the flags byte
    // is written first.
    void chars(const QString& s, bool wide)
    {
        u8(wide ? 1 : 0);
        for (QChar c : s) {
            if (wide) u16(c.unicode());
            else u8(c.unicode());
        }
    }
};

// A record written straight into the stream; its length is set when it
// goes out of scope.
class Record : public Bytes {
public:
    Record(QByteArray& out, int type) : Bytes(out), m_start(out.size())
    {
        u16(type);
        u16(0);
    }
    // Fills in the length field, 2 bytes past the start, leaving out the 4 header bytes. The start
    // is kept as an offset because appending may move the buffer. Nothing else may be appended to
    // the stream while a Record is open, or it would count as part of the body.
    ~Record() { qToLittleEndian(quint16(b.size() - m_start - 4), b.data() + m_start + 2); }

private:
    qsizetype m_start;
};

// Characters up to 0xFF can be stored as one byte: "é" (0xE9) fits, while "€" (0x20AC) forces 16
// bits for the whole string. Callers pass the result to chars(), which would otherwise cut off
// high bytes.
bool needsWide(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// Does not split: the caller must keep the body within kMaxRecordData.
void record(QByteArray& out, int type, const QByteArray& body)
{
    char h[4];
    qToLittleEndian(quint16(type), h);
    qToLittleEndian(quint16(body.size()), h + 2);
    out.append(h, 4);
    out.append(body);
}

// A record whose body is one 16-bit value.
void recordU16(QByteArray& out, int type, int value)
{
    Bytes b;
    b.u16(value);
    record(out, type, b.b);
}

// Returns the fixed number of a format that the file format already defines, or -1 when it must be
// written as a FORMAT record. The match is on the exact text.
int builtInFormat(const QString& f)
{
    static const QHash<QString, int> map = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},        {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},   {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10},  {QStringLiteral("0.00E+00"), 11}, {QStringLiteral("@"), 49},
    };
    auto it = map.find(f);
    return it == map.end() ? -1 : it.value();
}

// Formats, fonts and strings shared by the whole workbook. The positions handed out here go
// straight into the sheet records, so entries may be added at the end but not removed or
// reordered.
struct Tables {
    std::vector<Font> fonts;         // fonts[0] is the default font
    std::vector<QString> formats;    // custom number formats, index 164 + i
    std::vector<Format> xfs;         // xfs[0] is the default cell format (XF 15)
    std::vector<QString> strings;
    QHash<QString, int> stringIndex;
    quint32 stringRefs = 0;

    // The file format has no font index 4: the default font fills 0 to 3, and fonts[1] becomes 5,
    // fonts[2] becomes 6. The writing loop in toBytes must match this by emitting fonts[0] four
    // times.
    int fontIndex(const Font& f)
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == f)
                return i == 0 ? 0 : int(i) + 4;
        fonts.push_back(f);
        return int(fonts.size()) - 1 + 4;
    }
    // Numbers below 164 are left to built-in formats; the first custom one gets 164, the next 165.
    int formatIndex(const QString& f)
    {
        const int b = builtInFormat(f);
        if (b >= 0)
            return b;
        for (size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f)
                return 164 + int(i);
        formats.push_back(f);
        return 164 + int(formats.size()) - 1;
    }
    int xfIndex(const Format& f)
    {
        // Most cells of a sheet share a handful of formats: a linear scan
        // with the last hit remembered is fast enough.
        if (lastXf >= 0 && xfs[size_t(lastXf)] == f)
            return lastXf + 15;
        for (size_t i = 0; i < xfs.size(); ++i)
            if (xfs[i] == f) {
                // The offset of 15 skips the style XFs that toBytes writes first, so xfs[0] is XF
                // 15.
                lastXf = int(i);
                return int(i) + 15;
            }
        xfs.push_back(f);
        lastXf = int(xfs.size()) - 1;
        return lastXf + 15;
    }
    quint32 stringId(const QString& s)
    {
        // Counts uses, not distinct strings; the table header needs both. The texts "a", "b", "a"
        // get ids 0, 1, 0 with 3 uses and 2 strings, so call this once per cell written.
        ++stringRefs;
        auto it = stringIndex.find(s);
        if (it != stringIndex.end())
            return quint32(it.value());
        strings.push_back(s);
        stringIndex.insert(s, int(strings.size()) - 1);
        return quint32(strings.size() - 1);
    }
    int lastXf = -1;
};

QByteArray fontRecord(const Font& f)
{
    Bytes b;
    // Heights are in twentieths of a point: 10 points are stored as 200.
    b.u16(int(std::lround(f.size * 20)));
    b.u16((f.italic ? 0x02 : 0) | (f.strikeout ? 0x08 : 0));
    b.u16(f.colour == kAutoColour ? 0x7FFF : f.colour);
    b.u16(f.bold ? 700 : 400);
    b.u16(0);
    b.u8(f.underline ? 1 : 0);
    b.u8(0);   // family
    b.u8(0);   // character set
    b.u8(0);
    // The name's length is stored in one byte, hence the cut at 255.
    const QString name = f.name.left(255);
    b.u8(int(name.size()));
    b.chars(name, needsWide(name));
    return b.b;
}

// Packs one cell format into its 20 bytes. The enum values for alignment and line style go into
// the bits unchanged, so renumbering those enums would change what the file says.
QByteArray xfRecord(int font, int format, bool style, const Format& f)
{
    Bytes b;
    b.u16(font);
    b.u16(format);
    // 0xFFF5 marks a style XF without a parent; 0x0001 is a locked cell XF whose parent is style
    // XF 0.
    b.u16(style ? 0xFFF5 : 0x0001);
    // Horizontal alignment takes the low 3 bits, wrapping bit 3, vertical alignment starts at bit
    // 4. Values 2 and 1 with wrapping give 2 + 8 + 16 = 0x1A.
    b.u8(int(f.hAlign) | (f.wrap ? 0x08 : 0) | (int(f.vAlign) << 4));
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0 : 0xFC);   // number, font, alignment, borders, fill, protection of its own
    auto colourOf = [](const Border& e) { return e.style == LineStyle::None ? 0u : quint32(e.colour & 0x7F); };
    // Four line styles of 4 bits fill the low half, followed by two colours of 7 bits. The top and
    // bottom colours go into the second word, where 1 at bit 26 selects the solid pattern.
    const quint32 border1 = quint32(f.left.style) | quint32(f.right.style) << 4 | quint32(f.top.style) << 8 |
                            quint32(f.bottom.style) << 12 | colourOf(f.left) << 16 | colourOf(f.right) << 23;
    const bool fill = f.fillColour != kNoFill;
    const quint32 border2 = colourOf(f.top) | colourOf(f.bottom) << 7 | (fill ? 1u : 0u) << 26;
    b.u32(border1);
    b.u32(border2);
    // A solid pattern paints its foreground colour, so the fill colour belongs in the low 7 bits.
    // Without a fill, the system foreground and background colours are stored.
    if (fill)
        b.u16((f.fillColour & 0x7F) | (kAutoColour << 7));
    else
        b.u16(0x40 | (0x41 << 7));
    return b.b;
}

// The shared string table, cut into CONTINUE records where needed.
void sstRecords(QByteArray& out, const Tables& t)
{
    // Positions in the index written at the end count from the start of the workbook stream, so
    // out must be the globals stream with everything before the table already in it. The strings
    // must be complete too, which means all sheets have been laid out.
    const int sstStart = out.size();
    QByteArray data;
    Bytes head;
    head.u32(t.stringRefs);
    head.u32(quint32(t.strings.size()));
    data = head.b;
    std::vector<QByteArray> pieces;   // record bodies: SST then CONTINUEs
    const int n = int(t.strings.size());
    // Sizing buckets this way keeps them to at most 128: 1000 strings give 1000 / 128 + 1 = 8 per
    // bucket and 125 buckets. The index record therefore stays small enough never to need
    // splitting.
    const int perBucket = std::max(8, n / 128 + 1);
    struct Bucket { quint32 streamPos; quint16 offset; };
    std::vector<Bucket> buckets;

    auto flush = [&]() {
        pieces.push_back(data);
        data.clear();
    };
    auto recordStart = [&]() {
        // Stream position of the current record's header.
        int pos = sstStart;
        // Nothing has been written to out yet, so the position is worked out from the finished
        // pieces plus 4 header bytes for each.
        for (const auto& p : pieces)
            pos += 4 + p.size();
        return pos;
    };
    for (int i = 0; i < n; ++i) {
        const QString& s = t.strings[size_t(i)];
        const bool wide = needsWide(s);
        const int charSize = wide ? 2 : 1;
        // A string's 3-byte header must not be parted from its first character, so a new record
        // starts when both do not fit.
        if (data.size() + 3 + charSize > kMaxRecordData)
            flush();
        // Taken after the possible flush, so that it points into the record that really holds the
        // string. The first string follows the 8 bytes of counts, which puts it at offset 12 from
        // the record's header.
        if (i % perBucket == 0)
            buckets.push_back({quint32(recordStart() + 4 + data.size()), quint16(4 + data.size())});
        Bytes h;
        h.u16(int(s.size()));
        h.u8(wide ? 1 : 0);
        data.append(h.b);
        int k = 0;
        while (k < s.size()) {
            // Counts whole characters, so a 16-bit character is never split; a spare odd byte is
            // left unused. If the first string has 10000 8-bit characters, 8224 - 11 = 8213 fit in
            // the SST record and 1787 go on in the next.
            const int room = (kMaxRecordData - data.size()) / charSize;
            if (room <= 0) {
                flush();
                // A string continued in a new record repeats its width flag there; readers would
                // otherwise take the first character for the flag.
                data.append(char(wide ? 1 : 0));
                continue;
            }
            const int take = std::min<int>(room, int(s.size()) - k);
            for (int j = 0; j < take; ++j) {
                const ushort u = s.at(k + j).unicode();
                data.append(char(u & 0xFF));
                if (wide)
                    data.append(char(u >> 8));
            }
            k += take;
        }
    }
    // Writes out the last piece. With no strings at all this still leaves one SST record holding
    // two zero counts.
    flush();
    for (size_t i = 0; i < pieces.size(); ++i)
        record(out, i == 0 ? 0x00FC : 0x003C, pieces[i]);

    Bytes ext;
    ext.u16(perBucket);
    for (const auto& bk : buckets) {
        ext.u32(bk.streamPos);
        ext.u16(bk.offset);
        ext.u16(0);
    }
    record(out, 0x00FF, ext.b);
}

QByteArray bofRecord(int type)
{
    Bytes b;
    // 0x0600 stands for BIFF8; the type tells the globals (0x0005) from a worksheet (0x0010).
    b.u16(0x0600);
    b.u16(type);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    return b.b;
}

// Writes one sheet from BOF to EOF and adds its formats and strings to t. No record here holds an
// absolute stream position, which is what lets sheets be built before the globals. On failure out
// is left half written and must be dropped. Readers expect the records in this order.
bool sheetStream(const Sheet& sheet, bool first, Tables& t, QByteArray& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Hoja \"%1\": %2").arg(sheet.name(), why);
        return false;
    };
    const PageSetup& page = sheet.pageSetup();
    record(out, 0x0809, bofRecord(0x0010));
    recordU16(out, 0x002A, 0);   // PRINTHEADERS
    recordU16(out, 0x002B, page.printGridlines ? 1 : 0);   // PRINTGRIDLINES
    recordU16(out, 0x0082, 1);   // GRIDSET
    {
        Bytes b;
        b.u16(0), b.u16(0), b.u16(0), b.u16(0);
        record(out, 0x0080, b.b);   // GUTS
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(255);
        record(out, 0x0225, b.b);   // DEFAULTROWHEIGHT
    }
    const bool fit = page.fitWidth > 0 || page.fitHeight > 0;
    // Bit 0x0100 makes readers use the page counts of SETUP instead of its scale.
    recordU16(out, 0x0081, 0x04C1 | (fit ? 0x0100 : 0));   // WSBOOL
    record(out, 0x0014, QByteArray());   // HEADER (none)
    record(out, 0x0015, QByteArray());   // FOOTER (none)
    {
        Bytes b;
        b.u16(page.centerHorizontally ? 1 : 0);
        record(out, 0x0083, b.b);
        Bytes v;
        v.u16(page.centerVertically ? 1 : 0);
        record(out, 0x0084, v.b);
    }
    const double margins[4] = {page.marginLeft, page.marginRight, page.marginTop, page.marginBottom};
    // Record types 0x0026 to 0x0029 are left, right, top and bottom, so the array must keep that
    // order.
    for (int i = 0; i < 4; ++i) {
        Bytes b;
        b.f64(margins[i]);
        record(out, 0x0026 + i, b.b);
    }
    {
        Bytes b;
        b.u16(page.paperSize);
        b.u16(std::clamp(page.scale, 10, 400));
        b.u16(1);
        b.u16(page.fitWidth);
        b.u16(page.fitHeight);
        // The 0x02 bit means portrait, so it is set when landscape is off. 0x04 tells readers that
        // the printer settings are not filled in.
        b.u16((page.landscape ? 0 : 0x02) | (page.paperSize == 0 ? 0x04 : 0));
        b.u16(600);
        b.u16(600);
        b.f64(page.marginHeader);
        b.f64(page.marginFooter);
        b.u16(1);
        record(out, 0x00A1, b.b);   // SETUP
    }
    recordU16(out, 0x0055, 8);   // DEFCOLWIDTH
    // A column needs a COLINFO record if it has a width or a format; the set merges both sources,
    // without repeats and in ascending order.
    std::set<int> infoColumns;
    for (const auto& entry : sheet.columnWidths())
        infoColumns.insert(entry.first);
    for (const auto& entry : sheet.columnFormats())
        infoColumns.insert(entry.first);
    for (int col : infoColumns) {
        if (col < 0 || col >= kMaxColumns)
            return fail(QStringLiteral("columna %1 fuera de la hoja").arg(col + 1));
        const double width = sheet.columnWidth(col) > 0 ? sheet.columnWidth(col) : 8.43;
        auto f = sheet.columnFormats().find(col);
        Bytes b;
        b.u16(col);
        b.u16(col);
        // Widths are in 1/256 of a character: the default 8.43 becomes 2158. The clamp keeps the
        // value within 16 bits.
        b.u16(std::clamp(int(std::lround(width * 256)), 0, 0xFFFF));
        b.u16(f == sheet.columnFormats().end() ? 15 : t.xfIndex(f->second));
        b.u16(0);
        b.u16(0);
        record(out, 0x007D, b.b);   // COLINFO
    }

    // Bounds of the used cells.
    int firstRow = -1, lastRow = -1, firstCol = kMaxColumns, lastCol = -1;
    for (const auto& [r, cells] : sheet.rows()) {
        if (cells.empty())
            continue;
        if (r < 0 || r >= kMaxRows)
            return fail(QStringLiteral("renglón %1 fuera de la hoja").arg(r + 1));
        for (const auto& entry : cells) {
            const int c = entry.first;
            if (c < 0 || c >= kMaxColumns)
                return fail(QStringLiteral("columna %1 fuera de la hoja").arg(c + 1));
            firstCol = std::min(firstCol, c);
            lastCol = std::max(lastCol, c);
        }
        if (firstRow < 0)
            firstRow = r;
        // Rows come in ascending order, so the first used one sets firstRow and the latest one is
        // the last.
        lastRow = r;
    }
    for (const auto& entry : sheet.rowHeights())
        if (entry.first < 0 || entry.first >= kMaxRows)
            return fail(QStringLiteral("renglón %1 fuera de la hoja").arg(entry.first + 1));
    {
        Bytes b;
        if (firstRow < 0) {
            b.u32(0), b.u32(0), b.u16(0), b.u16(0);
        } else {
            b.u32(quint32(firstRow));
            // The end bounds are one past the last used cell: data in A1:C5 is stored as rows 0 to
            // 5 and columns 0 to 3.
            b.u32(quint32(lastRow + 1));
            b.u16(firstCol);
            b.u16(lastCol + 1);
        }
        b.u16(0);
        record(out, 0x0200, b.b);   // DIMENSIONS
    }

    // Formula results: evaluated on demand, circular references give #REF!.
    QHash<quint32, FormulaValue> results;
    QHash<quint32, bool> busy;
    QString formulaError;
    // A std::function captured by reference, because it hands itself to compileFormula and so
    // calls itself for formulas that refer to other formulas. A missing cell reads as empty.
    std::function<FormulaValue(int, int)> lookup = [&](int r, int c) -> FormulaValue {
        const Cell* cell = sheet.findCell(r, c);
        if (!cell)
            return FormulaValue{};
        switch (cell->kind) {
        case CellKind::Blank: return FormulaValue{};
        case CellKind::Number: return FormulaValue::num(cell->number);
        case CellKind::Text: return FormulaValue::str(cell->text);
        case CellKind::Formula: {
            // Row and column share one key: row 2, column 5 gives 2 * 256 + 5 = 517. Columns must
            // stay below 256, or two cells would collide.
            const quint32 key = quint32(r) << 8 | quint32(c);
            auto done = results.find(key);
            if (done != results.end())
                return done.value();
            // The cell is already being evaluated further up the call chain. If A1 refers to B1
            // and B1 to A1, evaluating A1 reaches B1, which asks for A1 again and gets #REF! here
            // instead of recursing without end.
            if (busy.value(key))
                return FormulaValue::err(formula_error::Ref);
            busy[key] = true;
            const CompiledFormula f = compileFormula(cell->text, lookup);
            busy[key] = false;
            // Text that does not compile counts as #NAME? for formulas that use it, but the row
            // loop refuses the sheet when it reaches that cell.
            const FormulaValue v = f.ok ? f.value : FormulaValue::err(formula_error::Name);
            results.insert(key, v);
            return v;
        }
        }
        return FormulaValue{};
    };

    // Rows: each ROW record followed by the cells of the row.
    std::set<int> rowNumbers;
    for (const auto& [r, cells] : sheet.rows())
        if (!cells.empty())
            rowNumbers.insert(r);
    for (const auto& entry : sheet.rowHeights())
        rowNumbers.insert(entry.first);
    static const std::map<int, Cell> noCells;
    for (int r : rowNumbers) {
        auto it = sheet.rows().find(r);
        const std::map<int, Cell>& cells = it == sheet.rows().end() ? noCells : it->second;
        const double height = sheet.rowHeight(r);
        {
            Record b(out, 0x0208);   // ROW
            b.u16(r);
            b.u16(cells.empty() ? 0 : cells.begin()->first);
            b.u16(cells.empty() ? 0 : cells.rbegin()->first + 1);
            // Heights are in twentieths of a point: 15 points become 300, and 255 is the default
            // of 12.75. Bit 0x0040 further down marks a height as set explicitly, so that readers
            // keep it.
            b.u16(height > 0 ? std::clamp(int(std::lround(height * 20)), 1, 8190) : 255);
            b.u16(0);
            b.u16(0);
            b.u16(0x0100 | (height > 0 ? 0x0040 : 0));
            b.u16(0x000F);
        }
        for (const auto& [c, cell] : cells) {
            const int xf = t.xfIndex(cell.format);
            switch (cell.kind) {
            case CellKind::Blank: {
                Record b(out, 0x0201);
                b.u16(r), b.u16(c), b.u16(xf);
                break;
            }
            case CellKind::Number: {
                // A NUMBER record has no form for infinity or NaN, so the save stops and names the
                // cell.
                if (!std::isfinite(cell.number))
                    return fail(QStringLiteral("número no válido en %1").arg(cellName(r, c)));
                Record b(out, 0x0203);
                b.u16(r), b.u16(c), b.u16(xf);
                b.f64(cell.number);
                break;
            }
            case CellKind::Text: {
                // Text beyond the cell limit of 32767 characters is cut without an error. Cutting
                // before the lookup lets the table hold exactly what is written.
                const quint32 id = t.stringId(cell.text.size() > 32767 ? cell.text.left(32767) : cell.text);
                Record b(out, 0x00FD);
                b.u16(r), b.u16(c), b.u16(xf);
                b.u32(id);
                break;
            }
            case CellKind::Formula: {
                const CompiledFormula f = compileFormula(cell.text, lookup);
                if (!f.ok)
                    return fail(QStringLiteral("fórmula no válida en %1 (%2): %3").arg(cellName(r, c), cell.text, f.error));
                // The tokens come from the compilation above but the value from lookup, so the
                // stored result is the same cached one that other formulas read from this cell.
                const FormulaValue v = lookup(r, c);
                bool stringResult = false;
                {
                    Record b(out, 0x0006);   // FORMULA
                    b.u16(r), b.u16(c), b.u16(xf);
                    switch (v.kind) {
                    case FormulaValue::Number: b.f64(v.number); break;
                    case FormulaValue::Empty: b.f64(0); break;
                    case FormulaValue::Text:
                        stringResult = !v.text.isEmpty();
                        // Results other than numbers fill the same 8 bytes: a tag first (0 text, 1
                        // boolean, 2 error, 3 empty text), the value in the third byte, and 0xFFFF
                        // at the end. That ending makes the bytes a NaN when read as a double, so
                        // no finite number can look like it.
                        b.u8(stringResult ? 0 : 3), b.u8(0), b.u8(0), b.u8(0), b.u8(0), b.u8(0), b.u16(0xFFFF);
                        break;
                    case FormulaValue::Bool:
                        b.u8(1), b.u8(0), b.u8(v.number ? 1 : 0), b.u8(0), b.u8(0), b.u8(0), b.u16(0xFFFF);
                        break;
                    case FormulaValue::Error:
                        b.u8(2), b.u8(0), b.u8(v.error), b.u8(0), b.u8(0), b.u8(0), b.u16(0xFFFF);
                        break;
                    }
                    b.u16(0x0003);   // always calculate, calculate on load
                    b.u32(0);
                    b.u16(int(f.tokens.size()));
                    b.b.append(f.tokens);
                }
                // The text of a result does not fit in the FORMULA record and follows directly
                // after it. The inner block has closed that record by now, so its length does not
                // take in this one.
                if (stringResult) {
                    const QString s = v.text.left(32767);
                    Record st(out, 0x0207);   // STRING
                    st.u16(int(s.size()));
                    st.chars(s, needsWide(s));
                }
                break;
            }
            }
        }
    }

    {
        Bytes b;
        int flags = 0x0004 | 0x0010 | 0x0020 | 0x0080;
        if (sheet.showGridlines())
            flags |= 0x0002;
        // The first sheet is the one selected and shown when the file is opened.
        if (first)
            flags |= 0x0200 | 0x0400;
        b.u16(flags);
        b.u16(0);
        b.u16(0);
        b.u16(0x40);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(out, 0x023E, b.b);   // WINDOW2
    }
    const auto& merges = sheet.merges();
    // Each record takes at most 1026 ranges, 2 + 1026 * 8 = 8210 bytes. With 1500 merges there is
    // one record of 1026 and one of 474.
    for (size_t i = 0; i < merges.size(); i += 1026) {
        const size_t n = std::min<size_t>(1026, merges.size() - i);
        Bytes b;
        b.u16(int(n));
        for (size_t k = i; k < i + n; ++k) {
            const Range& m = merges[k];
            if (m.firstRow < 0 || m.lastRow >= kMaxRows || m.firstColumn < 0 || m.lastColumn >= kMaxColumns)
                return fail(QStringLiteral("rango combinado fuera de la hoja"));
            b.u16(m.firstRow);
            b.u16(m.lastRow);
            b.u16(m.firstColumn);
            b.u16(m.lastColumn);
        }
        record(out, 0x00E5, b.b);   // MERGEDCELLS
    }
    record(out, 0x000A, QByteArray());   // EOF
    return true;
}

} // namespace

// Returns the whole file, or an empty array on failure. The error pointer may be null.
QByteArray Workbook::toBytes(QString* error) const
{
    if (m_sheets.empty()) {
        if (error)
            *error = QStringLiteral("el libro no tiene hojas");
        return QByteArray();
    }
    Tables t;
    // The defaults must go in before any sheet is laid out, so that they take index 0: columns
    // without a format refer to XF 15 directly.
    t.fonts.push_back(Font{});
    t.xfs.push_back(Format{});

    std::vector<QByteArray> sheets;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        QByteArray s;
        if (!sheetStream(*m_sheets[i], i == 0, t, s, error))
            return QByteArray();
        sheets.push_back(std::move(s));
    }

    // The file format holds about 4,000 cell formats and 500 fonts.
    if (t.xfs.size() > 4000) {
        if (error)
            *error = QStringLiteral("el libro usa %1 formatos de celda distintos (el máximo es 4000)").arg(t.xfs.size());
        return QByteArray();
    }
    // Fonts, number formats and cell formats are known once every sheet
    // has been laid out.
    std::vector<std::pair<int, int>> xfFontFormat;
    // This adds fonts and custom number formats to the tables, so it has to run before their
    // records are written. The pairs keep the order of t.xfs.
    for (const Format& f : t.xfs)
        xfFontFormat.emplace_back(t.fontIndex(f.font), t.formatIndex(f.numberFormat));

    if (t.fonts.size() > 500) {
        if (error)
            *error = QStringLiteral("el libro usa %1 tipos de letra distintos (el máximo es 500)").arg(t.fonts.size());
        return QByteArray();
    }

    QByteArray g;
    record(g, 0x0809, bofRecord(0x0005));
    recordU16(g, 0x0042, 1200);   // CODEPAGE
    {
        Bytes b;
        b.u16(0x0168), b.u16(0x001E), b.u16(0x3A5C), b.u16(0x2328);
        b.u16(0x0038), b.u16(0), b.u16(0), b.u16(1), b.u16(0x0258);
        record(g, 0x003D, b.b);   // WINDOW1
    }
    recordU16(g, 0x0022, 0);   // DATEMODE: 1900
    // Covers font indexes 0 to 3; the next record is then read as index 5, as fontIndex assumes.
    for (int i = 0; i < 4; ++i)
        record(g, 0x0031, fontRecord(t.fonts[0]));
    for (size_t i = 1; i < t.fonts.size(); ++i)
        record(g, 0x0031, fontRecord(t.fonts[i]));
    for (size_t i = 0; i < t.formats.size(); ++i) {
        Bytes b;
        b.u16(164 + int(i));
        const QString& f = t.formats[i];
        b.u16(int(f.size()));
        b.chars(f, needsWide(f));
        record(g, 0x041E, b.b);   // FORMAT
    }
    // The 15 style XFs take indexes 0 to 14, which puts the cell formats at 15 and up, as xfIndex
    // numbers them.
    for (int i = 0; i < 15; ++i)
        record(g, 0x00E0, xfRecord(0, 0, true, Format{}));
    for (size_t i = 0; i < t.xfs.size(); ++i)
        record(g, 0x00E0, xfRecord(xfFontFormat[i].first, xfFontFormat[i].second, false, t.xfs[i]));
    {
        Bytes b;
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        record(g, 0x0293, b.b);   // STYLE "Normal"
    }
    std::vector<int> sheetOffsetPos;
    for (const auto& s : m_sheets) {
        Bytes b;
        b.u32(0);   // patched below
        b.u8(0);
        b.u8(0);
        b.u8(int(s->name().size()));
        b.chars(s->name(), needsWide(s->name()));
        // Remembers where the sheet's offset will stand: past the 4-byte header, at the start of
        // the body. It must be taken before record() makes g grow.
        sheetOffsetPos.push_back(g.size() + 4);
        record(g, 0x0085, b.b);   // BOUNDSHEET
    }
    sstRecords(g, t);
    record(g, 0x000A, QByteArray());

    QByteArray stream = g;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The current size is where this sheet's BOF is about to land. With globals of 3000 bytes
        // and a first sheet of 500, the offsets are 3000 and 3500. The remembered positions hold
        // because the globals open the stream.
        qToLittleEndian(quint32(stream.size()), stream.data() + sheetOffsetPos[i]);
        stream.append(sheets[i]);
    }
    return buildCompoundFile(QStringLiteral("Workbook"), stream);
}

bool Workbook::save(const QString& fileName, QString* error) const
{
    // The bytes are complete before the file is touched, so a workbook that cannot be laid out
    // leaves an existing file as it was.
    const QByteArray bytes = toBytes(error);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(fileName, bytes, error);
}

} // namespace tarvex::xls
