/*
 * Stores a grid's rows column by column and turns them into the tree of groups, data rows and
 * group footers that a Qt view reads. Stored rows keep their numbers; m_order lists those the
 * filter lets through, in sorted order, and m_nodes holds the tree built over it, with node 0 as
 * root and the node number as the id inside a model index. New rows, columns, filter, grouping or
 * sort go through rebuild(), which must run inside a model reset because node numbers change.
 * GridModel::setValue instead repaints one cell in place. Cell texts, footers and line output read
 * the stored rows through displayText and summaryText.
 */
#include "platform/grid/gridmodel.h"

#include "shared/tools.h"
#include "shared/variant_kind.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace tarvex::grid {

namespace {

// Lookups return values by reference, so a cell outside the grid needs an object that outlives the
// call.
const QVariant kNull;

// What makes two values of a column the same value: type, nullness and
// the value itself (a text's characters, a number's bits, a date's day).
struct ValueKey {
    int type = 0;
    // 0 for an ordinary value, 1 for an invalid variant, 2 for a null one, 3 for a null string.
    // The last is needed because QString compares a null and an empty string as equal.
    int flags = 0;
    qint64 n = 0;
    QString text;
    bool operator==(const ValueKey& o) const
    {
        return type == o.type && flags == o.flags && n == o.n && text == o.text;
    }
};

struct ValueKeyHash {
    // Equal keys hash alike since the same four fields feed both. The type is shifted by eight
    // bits so that it does not land on the flags.
    size_t operator()(const ValueKey& k) const
    {
        return size_t(qHash(k.text)) ^ (size_t(k.n) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.type) << 8) ^ size_t(k.flags);
    }
};

// False for a value kept per cell (date-times, bytes, pictures, others).
bool keyOf(const QVariant& v, ValueKey& k)
{
    k.type = v.typeId();
    if (!v.isValid()) {
        k.flags = 1;
        return true;
    }
    if (v.isNull()) {
        k.flags = 2;
        return true;
    }
    switch (k.type) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        k.flags = s.isNull() ? 3 : 0;
        k.text = s;
        return true;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong: k.n = v.toLongLong(); return true;
    // The cast keeps all 64 bits, so large unsigned values stay distinct; the type in the key
    // separates them from negative signed ones.
    case QMetaType::ULongLong: k.n = qint64(v.toULongLong()); return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Comparing bits rather than numbers keeps 0.0 and -0.0 as two values, and lets a NaN
        // match another with the same bits.
        std::memcpy(&k.n, &d, sizeof d);
        return true;
    }
    case QMetaType::QDate: k.n = v.toDate().toJulianDay(); return true;
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // -1 keeps an invalid time apart from midnight, which is 0.
        k.n = t.isValid() ? t.msecsSinceStartOfDay() : -1;
        return true;
    }
    default: return false;
    }
}

bool isTemporal(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Puts dates and date-times on one scale of milliseconds, so they can be compared in the same
// column. Julian day 2451545 gives 211813488000000, and 06:00 on that day adds 21600000; a double
// holds such sizes exactly. The date and time are taken as they read, with no time zone
// conversion.
double temporalKey(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return double(v.toDate().toJulianDay()) * 86400000.0;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay();
    }
    case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay();
    default: return 0;
    }
}

// Texts compare without case and accents, so "Álvarez" sorts with "Alvarez".
QString textKey(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool plain = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return s.toLower();
    const QString d = s.normalized(QString::NormalizationForm_D);
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

// Sort keys of one column: nulls first, then numbers or texts.
struct ColumnKeys {
    // Tells which of the two vectors is filled; the other stays empty. All vectors are indexed by
    // stored row number, not by position in the sorted order.
    bool numeric = false;
    std::vector<char> null;
    std::vector<double> numbers;
    std::vector<QString> texts;

    int compare(int a, int b) const
    {
        // With a null and b not, this gives 0 - 1 = -1, so a goes first; two nulls give 0 and
        // count as equal.
        if (null[size_t(a)] || null[size_t(b)])
            return int(null[size_t(b)]) - int(null[size_t(a)]);
        if (numeric) {
            const double x = numbers[size_t(a)], y = numbers[size_t(b)];
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return texts[size_t(a)].compare(texts[size_t(b)]);
    }
};

// The first non-null value decides whether the whole column is compared as numbers or as texts,
// and later values are converted to that kind. Rows hidden by the filter get keys as well, so a
// row number can be used directly as an index. A column of nulls ends up as text.
ColumnKeys buildKeys(const GridRows& rows, int column)
{
    ColumnKeys k;
    const size_t n = size_t(rows.rowCount());
    k.null.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = rows.value(int(i), column);
        if (!v.isNull()) {
            k.numeric = isNumberOrBoolValue(v) || isTemporal(v);
            break;
        }
    }
    if (k.numeric)
        k.numbers.resize(n);
    else
        k.texts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = rows.value(int(i), column);
        k.null[i] = v.isNull() ? 1 : 0;
        if (v.isNull())
            continue;
        if (k.numeric)
            k.numbers[i] = isTemporal(v) ? temporalKey(v) : v.toDouble();
        else
            k.texts[i] = textKey(v.toString());
    }
    return k;
}

// The first matching pair wins. Numbers are compared as doubles, so a cell holding the integer 1
// matches a key of 1.0, while a number never matches a text key such as "1". Without a match the
// result is the column's text for other values, if it has one, or else the plainly formatted
// value.
QString decoded(const GridColumn& c, const QVariant& v)
{
    const bool number = isNumberOrBoolValue(v);
    for (const auto& [key, text] : c.decode) {
        if (key.isNull())
            continue;
        if (number ? isNumberOrBoolValue(key) && key.toDouble() == v.toDouble() : key.toString() == v.toString())
            return text;
    }
    return c.decodeOther ? *c.decodeOther : formatValue(c.item, v, c.displayFormat);
}

// A colour from three columns of the row; invalid when a column is missing.
QColor rowColor(const GridModel& m, int sourceRow, const QStringList& fields)
{
    if (fields.size() != 3)
        return QColor();
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const int column = m.columnIndex(fields[i]);
        if (column < 0)
            return QColor();
        // Keeps the low eight bits so that QColor gets a part from 0 to 255: 300 becomes 44 and -1
        // becomes 255. A null cell counts as 0.
        rgb[i] = int(m.value(sourceRow, column).toLongLong() & 0xFF);
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

// One column as a table of values plus a small number per row that points into it, so a text
// repeated in thousands of rows is held once. Place 0 is reserved for the invalid value, which
// empty and missing cells share.
struct GridRows::Column {
    std::deque<QVariant> values;       // distinct values (stable addresses)
    std::vector<quint32> cells;        // one per row: a place in `values`
    std::unordered_map<ValueKey, quint32, ValueKeyHash> lookup;
    bool shares = true;                // false once nearly every value is new
    ValueKey last;                     // the value added last, for runs
    quint32 lastIndex = 0;
    bool hasLast = false;

    // Returns the place of v in `values`, adding it when it is new or cannot be shared. It does
    // not touch `cells`; the caller stores the place. Existing places stay valid whatever is
    // added.
    quint32 add(const QVariant& v)
    {
        ValueKey k;
        if (shares && keyOf(v, k)) {
            // Sorted or repetitive data arrives in runs, and this check saves them the hash
            // lookup.
            if (hasLast && k == last)
                return lastIndex;
            const auto it = lookup.find(k);
            quint32 i;
            if (it != lookup.end()) {
                i = it->second;
            } else {
                i = quint32(values.size());
                values.push_back(v);
                lookup.emplace(k, i);
                // A column of values that seldom repeat keeps each per cell
                // rather than a table as large as the column.
                if (values.size() > 4096 && values.size() * 2 > cells.size()) {
                    shares = false;
                    // Frees the table's memory. Rows already stored keep their places, since
                    // `values` is left alone, and the column does not go back to sharing.
                    lookup = {};
                    hasLast = false;
                    return i;
                }
            }
            last = std::move(k);
            lastIndex = i;
            hasLast = true;
            return i;
        }
        values.push_back(v);
        return quint32(values.size() - 1);
    }
};

GridRows::GridRows(int columns)
{
    setColumnCount(columns);
}

// These are defined here because the header knows Column by name alone, and destroying a
// unique_ptr to it needs the full type.
GridRows::GridRows(GridRows&&) noexcept = default;
GridRows& GridRows::operator=(GridRows&&) noexcept = default;
GridRows::~GridRows() = default;

// Columns added to a grid that has rows start with all cells at place 0, the invalid value.
// Surplus columns are dropped with their data, and a negative count changes nothing.
void GridRows::setColumnCount(int columns)
{
    while (int(m_columns.size()) < columns) {
        auto c = std::make_unique<Column>();
        c->values.push_back(QVariant());
        c->cells.assign(size_t(m_rows), 0);
        // This key must equal what keyOf builds for an invalid variant (type 0, flag 1); otherwise
        // such values would get a second place instead of place 0.
        c->lookup.emplace(ValueKey{0, 1, 0, QString()}, 0);
        m_columns.push_back(std::move(c));
    }
    if (columns >= 0 && int(m_columns.size()) > columns)
        m_columns.resize(size_t(columns));
}

void GridRows::reserve(size_t rows)
{
    for (auto& c : m_columns)
        c->cells.reserve(rows);
}

// A row shorter than the grid is filled up with empty cells, and values beyond the last column are
// ignored, so all columns keep the same number of cells.
void GridRows::append(const QVariantList& row)
{
    const int n = int(m_columns.size());
    for (int i = 0; i < n; ++i) {
        Column& c = *m_columns[size_t(i)];
        c.cells.push_back(i < row.size() ? c.add(row.at(i)) : 0);
    }
    ++m_rows;
}

const QVariant& GridRows::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_columns.size()))
        return kNull;
    const Column& c = *m_columns[size_t(column)];
    return c.values[c.cells[size_t(row)]];
}

// Points the cell at another place rather than overwriting the value, because other rows may share
// it. The former value stays in the table even if no cell uses it any more.
void GridRows::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_columns.size()))
        return;
    Column& c = *m_columns[size_t(column)];
    c.cells[size_t(row)] = value.isValid() ? c.add(value) : 0;
}

QVariantList GridRows::row(int row) const
{
    QVariantList out;
    out.reserve(qsizetype(m_columns.size()));
    for (int i = 0; i < int(m_columns.size()); ++i)
        out.append(value(row, i));
    return out;
}

// Row i becomes the former row order[i], and rows not listed are dropped: {2, 0} on three rows
// leaves the third followed by the first. The numbers must be below the row count, as they are not
// checked. The values themselves do not move.
void GridRows::permute(const std::vector<size_t>& order)
{
    for (auto& c : m_columns) {
        std::vector<quint32> cells;
        cells.reserve(order.size());
        for (size_t i : order)
            cells.push_back(c->cells[i]);
        c->cells = std::move(cells);
    }
    m_rows = int(order.size());
}

// An estimate: texts and byte arrays count by their capacity plus 16 bytes for the header, while
// other types count as the bare QVariant. Data shared with objects elsewhere is counted in full.
qint64 GridRows::bytes() const
{
    qint64 b = qint64(sizeof(GridRows));
    for (const auto& c : m_columns) {
        b += qint64(sizeof(Column)) + qint64(c->cells.capacity() * sizeof(quint32));
        b += qint64(c->values.size() * sizeof(QVariant));
        for (const QVariant& v : c->values)
            if (v.typeId() == QMetaType::QString)
                b += qint64(static_cast<const QString*>(v.constData())->capacity()) * 2 + 16;
            else if (v.typeId() == QMetaType::QByteArray)
                b += qint64(static_cast<const QByteArray*>(v.constData())->capacity()) + 16;
        // A node of the table: the key, its place, the link and the hash.
        b += qint64(c->lookup.size() * (sizeof(ValueKey) + 4 * sizeof(void*)));
    }
    return b;
}

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent)
{
    // The root must exist before the first rebuild, because node() maps an invalid index to node 0
    // even for an empty model.
    m_nodes.emplace_back();
}

GridModel::~GridModel() = default;

// Grouping and sort refer to columns by position, so they are dropped with the old columns; the
// filter stays. The stored rows may be widened but are not narrowed, so they can carry more values
// than there are described columns.
void GridModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    m_grouping.clear();
    m_sortColumn = -1;
    m_rows.setColumnCount(std::max(m_rows.columnCount(), int(m_columns.size())));
    rebuild();
    endResetModel();
    emit footerChanged();
}

// Finds the first column with that field name, whatever its case, or returns -1.
int GridModel::columnIndex(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The widest row sets the number of stored columns, so that no value is cut off when rows carry
// more than the described columns.
void GridModel::setRows(std::vector<QVariantList> rows)
{
    // Each row is let go once held, so the two forms are not both whole.
    int columns = int(m_columns.size());
    for (const auto& row : rows)
        columns = std::max(columns, int(row.size()));
    GridRows held(columns);
    held.reserve(rows.size());
    for (auto& row : rows) {
        held.append(row);
        row = QVariantList();
    }
    rows = {};
    setGridRows(std::move(held));
}

void GridModel::setGridRows(GridRows rows)
{
    beginResetModel();
    // Cached pictures are keyed by row and column numbers, which now mean other cells.
    m_pictures.clear();
    m_rows = std::move(rows);
    m_rows.setColumnCount(std::max(m_rows.columnCount(), int(m_columns.size())));
    rebuild();
    endResetModel();
    emit footerChanged();
}

void GridModel::loadFromQuery(QSqlQuery& query)
{
    loadFromQuery(query, nullptr);
}

// Rows gather in a local store that replaces the model's rows at the end, so a load stopped by
// `progress` returns false and leaves the model as it was.
bool GridModel::loadFromQuery(QSqlQuery& query, const std::function<bool(int rows)>& progress)
{
    const QSqlRecord rec = query.record();
    // Field positions are looked up once instead of per row. A column whose field the query lacks
    // keeps -1 and loads as empty cells.
    std::vector<int> from(size_t(m_columns.size()), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        from[size_t(c)] = rec.indexOf(m_columns[c].field);
    GridRows rows(int(m_columns.size()));
    QVariantList row;
    auto take = [&] {
        row.clear();
        for (int f : from)
            row.append(f >= 0 ? query.value(f) : QVariant());
        rows.append(row);
    };
    // A query already on a row starts from its first row (or, when it can
    // only go forward, from the row it is on).
    if (query.isValid() && (query.isForwardOnly() || query.first()))
        take();
    while (query.next()) {
        // Asked when the count of rows held is a multiple of 256, including 0 if no row was taken
        // before the loop.
        if (progress && rows.rowCount() % 256 == 0 && !progress(rows.rowCount()))
            return false;
        take();
    }
    setGridRows(std::move(rows));
    return true;
}

// Columns, filter, grouping and sort remain and apply to the next rows loaded.
void GridModel::clear()
{
    setGridRows(GridRows(int(m_columns.size())));
}

const QVariant& GridModel::value(int sourceRow, int column) const
{
    return m_rows.value(sourceRow, column);
}

// Changes one stored cell without a rebuild: the row keeps its place, group and visibility even if
// the new value would sort or filter differently, until something else triggers a rebuild.
void GridModel::setValue(int sourceRow, int column, const QVariant& value)
{
    if (sourceRow < 0 || sourceRow >= m_rows.rowCount() || column < 0 || column >= m_rows.columnCount())
        return;
    m_rows.setValue(sourceRow, column, value);
    if (!m_pictures.isEmpty())
        m_pictures.remove(QString::number(sourceRow) + QLatin1Char(':') + QString::number(column));
    if (size_t(sourceRow) < m_nodoDeFila.size()) {
        // 0 is the root and here means that the filter hides the row, so there is no cell to
        // repaint.
        if (const int id = m_nodoDeFila[size_t(sourceRow)]; id > 0) {
            const QModelIndex i = createIndex(m_nodes[size_t(id)].rowInParent, column, quintptr(id));
            emit dataChanged(i, i);
        }
    }
    emit footerChanged();
}

// Decodes a picture on first use and keeps it. Bytes that cannot be decoded leave an empty pixmap
// in the cache, so they are not tried again at each repaint.
QPixmap GridModel::picture(int sourceRow, int column) const
{
    const QVariant& v = value(sourceRow, column);
    if (v.isNull() || v.toByteArray().isEmpty())
        return {};
    // The separator keeps row 1, column 23 apart from row 12, column 3. GridModel::setValue builds
    // the same key to discard a stale picture, so the two must change together.
    const QString key = QString::number(sourceRow) + QLatin1Char(':') + QString::number(column);
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        QPixmap px;
        px.loadFromData(v.toByteArray());
        it = m_pictures.insert(key, px);
    }
    return *it;
}

// Decoding takes precedence over minutes, and minutes over the ordinary format. Nulls skip the
// first two and go to formatValue.
QString GridModel::displayText(int sourceRow, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn& c = m_columns[column];
    const QVariant& v = value(sourceRow, column);
    if (!c.decode.isEmpty() && !v.isNull())
        return decoded(c, v);
    if (c.minutes && !v.isNull()) {
        const double m = v.toDouble();
        // Fractions of a minute are rounded first, so 89.6 is shown as 90 minutes.
        return MinutosAHorasConSigno(std::llround(m));
    }
    return formatValue(c.item, v, c.displayFormat);
}

Qt::Alignment GridModel::columnAlignment(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (column < int(m_alignments.size()))
        return m_alignments[size_t(column)];
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// `keep` gets the whole stored row, including values beyond the described columns. An empty
// function shows all rows. It runs during rebuild, so a condition that changes later has no effect
// until then.
void GridModel::setFilter(std::function<bool(const QVariantList&)> keep)
{
    beginResetModel();
    m_filter = std::move(keep);
    rebuild();
    endResetModel();
    emit footerChanged();
}

// Repeated and out-of-range columns are skipped. The same rows remain shown, so the grid's footer
// does not change and no signal for it is sent; sort() relies on this too.
void GridModel::setGrouping(const QList<int>& columns)
{
    beginResetModel();
    m_grouping.clear();
    for (int c : columns)
        if (c >= 0 && c < m_columns.size() && !m_grouping.contains(c))
            m_grouping.append(c);
    rebuild();
    endResetModel();
}

// An invalid column turns sorting off, which brings back the stored order inside the groups, or
// overall when there are none.
void GridModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_sortColumn = (column >= 0 && column < m_columns.size()) ? column : -1;
    m_sortOrder = order;
    rebuild();
    endResetModel();
}

// Computes alignments, order and tree from the stored rows, in that sequence, since the tree
// relies on rows of one group being adjacent. Callers must wrap it in beginResetModel and
// endResetModel, as existing indexes hold node numbers that are no longer valid afterwards.
void GridModel::rebuild()
{
    m_alignments.clear();
    for (int column = 0; column < m_columns.size(); ++column) {
        const GridColumn& c = m_columns[column];
        Qt::Alignment a = editItemSettings(c.item).alignment;
        // An alignment set on the column wins, then that of its editor. A column without an editor
        // is centred for minutes; otherwise its first non-null value decides, a number or boolean
        // going to the right.
        if (c.alignment) {
            a = *c.alignment;
        } else if (c.item == EditItem::None) {
            if (c.minutes) {
                a = Qt::AlignHCenter | Qt::AlignVCenter;
            } else {
                for (int r = 0; r < m_rows.rowCount(); ++r) {
                    const QVariant& v = m_rows.value(r, column);
                    if (!v.isNull()) {
                        if (isNumberOrBoolValue(v))
                            a = Qt::AlignRight | Qt::AlignVCenter;
                        break;
                    }
                }
            }
        }
        m_alignments.push_back(a);
    }
    m_order.clear();
    m_order.reserve(size_t(m_rows.rowCount()));
    QVariantList shown;   // the row the filter sees, refilled in place
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        if (m_filter) {
            if (shown.size() != m_rows.columnCount())
                shown = m_rows.row(i);
            else
                for (int c = 0; c < m_rows.columnCount(); ++c)
                    shown[c] = m_rows.value(i, c);
            if (!m_filter(shown))
                continue;
        }
        m_order.push_back(i);
    }

    std::vector<ColumnKeys> groupKeys;
    for (int c : m_grouping)
        groupKeys.push_back(buildKeys(m_rows, c));
    if (!m_grouping.isEmpty() || m_sortColumn >= 0) {
        ColumnKeys sortKeys;
        if (m_sortColumn >= 0)
            sortKeys = buildKeys(m_rows, m_sortColumn);
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // Group columns come first and ascend whatever the sort order; the sort column arranges
        // rows inside the innermost group. Sorting by a grouped column therefore changes nothing.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (const auto& k : groupKeys) {
                const int r = k.compare(a, b);
                if (r)
                    return r < 0;
            }
            if (m_sortColumn < 0)
                return false;
            const int r = sortKeys.compare(a, b);
            // Descending tests r > 0 instead of negating the ascending test, so equal rows still
            // compare as equal, as the sort requires. They keep their stored order in both
            // directions, and nulls go last when descending.
            return descending ? r > 0 : r < 0;
        });
    }

    m_nodes.clear();
    m_nodes.reserve(m_order.size() + 1);
    m_nodes.emplace_back();   // root
    m_nodoDeFila.assign(size_t(m_rows.rowCount()), 0);
    bool groupFooters = false;
    for (const auto& c : m_columns)
        groupFooters = groupFooters || c.groupFooter != Summary::None;

    // The parent is looked up again by number after push_back, since adding a node may move the
    // whole vector and leave a reference to it dangling.
    auto addChild = [this](int parent, Node n) {
        n.parent = parent;
        n.rowInParent = int(m_nodes[size_t(parent)].children.size());
        m_nodes.push_back(std::move(n));
        const int id = int(m_nodes.size()) - 1;
        m_nodes[size_t(parent)].children.push_back(id);
        return id;
    };
    const int levels = int(m_grouping.size());
    std::vector<int> open;   // open group node per level
    // Closes open groups from the innermost outwards until `level` remain. endOrder is the
    // position after the group's last row. The footer is added at this point so that it becomes
    // the group's last child, after its rows and subgroups.
    auto closeFrom = [&](int level, int endOrder) {
        while (int(open.size()) > level) {
            const int g = open.back();
            open.pop_back();
            m_nodes[size_t(g)].lastOrder = endOrder;
            if (groupFooters) {
                Node f;
                f.kind = RowKind::GroupFooter;
                f.level = m_nodes[size_t(g)].level;
                f.firstOrder = m_nodes[size_t(g)].firstOrder;
                f.lastOrder = endOrder;
                addChild(g, f);
            }
        }
    };
    for (int i = 0; i < int(m_order.size()); ++i) {
        const int row = m_order[size_t(i)];
        // The outermost level whose value differs from the previous row; `levels` means none. With
        // two levels and rows (A, x), (A, y), (B, y), the second row gives 1 and reopens the inner
        // group, while the third gives 0 and reopens both, although y itself did not change.
        int changed = levels;
        if (i == 0) {
            changed = 0;
        } else {
            const int prev = m_order[size_t(i - 1)];
            for (int l = 0; l < levels; ++l)
                if (groupKeys[size_t(l)].compare(prev, row) != 0) {
                    changed = l;
                    break;
                }
        }
        if (changed < levels) {
            closeFrom(changed, i);
            for (int l = changed; l < levels; ++l) {
                Node g;
                g.kind = RowKind::Group;
                g.level = l;
                g.groupColumn = m_grouping[l];
                // The group's first row supplies the value for its caption.
                g.sourceRow = row;
                g.firstOrder = i;
                open.push_back(addChild(open.empty() ? 0 : open.back(), g));
            }
        }
        Node d;
        d.kind = RowKind::Data;
        d.sourceRow = row;
        d.level = levels;
        m_nodoDeFila[size_t(row)] = addChild(open.empty() ? 0 : open.back(), d);
    }
    // The last groups have no following row to close them, and without this they would lack their
    // end position and footer.
    closeFrom(0, int(m_order.size()));
}

// Sums up the positions fromOrder up to but not including toOrder of m_order, so hidden rows do
// not count. A column with totalMinutesOf reads another column and shows the result as hours and
// minutes. Nulls are left out, as are values that are not numbers, except that Count includes the
// latter.
QString GridModel::summaryText(int column, Summary summary, int fromOrder, int toOrder) const
{
    if (summary == Summary::None || column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn& c = m_columns[column];
    const int source = c.totalMinutesOf.isEmpty() ? column : columnIndex(c.totalMinutesOf);
    if (source < 0)
        return QString();
    const bool minutes = c.minutes || source != column;
    double sum = 0, mn = 0, mx = 0;
    int count = 0;
    bool integral = true;
    for (int i = fromOrder; i < toOrder; ++i) {
        const QVariant& v = m_rows.value(m_order[size_t(i)], source);
        if (v.isNull())
            continue;
        if (summary == Summary::Count) {
            ++count;
            continue;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            continue;
        // Looks at the values, not at the result: 7.5 and 2.5 give "10.00", while 7 and 3 give
        // "10".
        integral = integral && d == std::floor(d);
        sum += d;
        // The first number sets both limits; starting from 0 would give a wrong minimum for
        // positive values and a wrong maximum for negative ones.
        mn = count ? std::min(mn, d) : d;
        mx = count ? std::max(mx, d) : d;
        ++count;
    }
    if (summary == Summary::Count)
        return QString::number(count);
    double result = 0;
    switch (summary) {
    case Summary::Sum: result = sum; break;
    // Averages without a format show two decimals even when whole: 2 and 4 give "3.00". With no
    // values the result is 0 instead of a division by zero.
    case Summary::Average: result = count ? sum / count : 0; integral = false; break;
    case Summary::Min: result = mn; break;
    case Summary::Max: result = mx; break;
    default: break;
    }
    if (minutes)
        return MinutosAHorasConSigno(std::llround(result));
    const QString format = c.displayFormat.isEmpty() ? editItemSettings(c.item).displayFormat : c.displayFormat;
    // The formats of date and time columns describe dates, not numbers, so their summaries use the
    // plain form below.
    if (!format.isEmpty() && c.item != EditItem::Time && c.item != EditItem::Date && c.item != EditItem::DateTime)
        return formatNumber(result, format);
    return integral ? QString::number(qint64(std::llround(result))) : QString::number(result, 'f', 2);
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return summaryText(column, m_columns[column].footer, 0, int(m_order.size()));
}

bool GridModel::hasFooter() const
{
    for (const auto& c : m_columns)
        if (c.footer != Summary::None)
            return true;
    return false;
}

// Valid for group nodes alone, where groupColumn and sourceRow are set. Values that differ just in
// case or accents share the group under the first row's spelling.
QString GridModel::groupCaption(const Node& n) const
{
    const GridColumn& c = m_columns[n.groupColumn];
    return c.caption + QStringLiteral(": ") + displayText(n.sourceRow, n.groupColumn);
}

QList<int> GridModel::visibleColumns() const
{
    QList<int> cols;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].visible)
            cols.append(i);
    return cols;
}

// Visits a node before its children, so a group's caption comes first, then its contents and
// finally its footer, which is its last child. The root has no line of its own. Whether a view
// shows a group collapsed plays no part.
void GridModel::visitNode(int id, const std::function<void(const Line&)>& visit, const QList<int>& cols) const
{
    const Node& n = m_nodes[size_t(id)];
    if (id != 0) {
        Line line;
        line.kind = n.kind;
        line.level = n.level;
        switch (n.kind) {
        case RowKind::Group: line.groupText = groupCaption(n); break;
        case RowKind::Data:
            for (int c : cols)
                line.cells.append(displayText(n.sourceRow, c));
            break;
        case RowKind::GroupFooter:
            for (int c : cols)
                line.cells.append(summaryText(c, m_columns[c].groupFooter, n.firstOrder, n.lastOrder));
            break;
        }
        visit(line);
    }
    for (int child : n.children)
        visitNode(child, visit, cols);
}

void GridModel::forEachLine(const std::function<void(const Line&)>& visit) const
{
    visitNode(0, visit, visibleColumns());
}

// The id inside an index is a position in m_nodes, so an index kept from before a rebuild must not
// be passed in.
const GridModel::Node& GridModel::node(const QModelIndex& index) const
{
    return m_nodes[size_t(index.isValid() ? index.internalId() : 0)];
}

// Children hang from column 0, as Qt's tree views expect; a parent index in another column has
// none.
QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= m_columns.size() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const Node& p = node(parent);
    if (row < 0 || row >= int(p.children.size()))
        return QModelIndex();
    return createIndex(row, column, quintptr(p.children[size_t(row)]));
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    const Node& n = m_nodes[size_t(child.internalId())];
    // Top-level nodes answer with an invalid index, which is how Qt denotes the root.
    if (n.parent == 0)
        return QModelIndex();
    return createIndex(m_nodes[size_t(n.parent)].rowInParent, 0, quintptr(n.parent));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(node(parent).children.size());
}

int GridModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node& n = node(index);
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (n.kind) {
        case RowKind::Group: return col == 0 ? groupCaption(n) : QString();
        case RowKind::Data:
            if (m_columns[col].item == EditItem::CheckBox)
                return QVariant();   // drawn as a check box
            return displayText(n.sourceRow, col);
        case RowKind::GroupFooter:
            return summaryText(col, m_columns[col].groupFooter, n.firstOrder, n.lastOrder);
        }
        break;
    case Qt::DecorationRole:
        if (n.kind == RowKind::Data && m_columns[col].item == EditItem::Image)
            return picture(n.sourceRow, col);
        break;
    case Qt::CheckStateRole:
        // The box follows the displayed text, so a column's decoding or format must yield exactly
        // "Sí" for a ticked one. A null cell gets no box at all.
        if (n.kind == RowKind::Data && m_columns[col].item == EditItem::CheckBox && !value(n.sourceRow, col).isNull())
            return int(displayText(n.sourceRow, col) == QStringLiteral("Sí") ? Qt::Checked : Qt::Unchecked);
        break;
    case Qt::ToolTipRole:
        if (n.kind == RowKind::Data && m_columns[col].item == EditItem::LabelLeft)
            return displayText(n.sourceRow, col);
        break;
    case Qt::TextAlignmentRole:
        if (n.kind == RowKind::Group)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(columnAlignment(col));
    case Qt::FontRole:
        if (n.kind != RowKind::Data) {
            QFont f;
            f.setBold(true);
            return f;
        }
        break;
    case Qt::BackgroundRole:
        if (n.kind == RowKind::Group)
            return QBrush(QColor(0xE4, 0xEA, 0xF4));
        if (n.kind == RowKind::GroupFooter)
            return QBrush(QColor(0xF2, 0xF2, 0xF2));
        if (n.kind == RowKind::Data && !m_columns[col].backgroundRgb.isEmpty()) {
            const QColor color = rowColor(*this, n.sourceRow, m_columns[col].backgroundRgb);
            if (color.isValid())
                return QBrush(color);
        }
        break;
    case Qt::ForegroundRole:
        if (n.kind == RowKind::Data && !m_columns[col].textRgb.isEmpty()) {
            const QColor color = rowColor(*this, n.sourceRow, m_columns[col].textRgb);
            if (color.isValid())
                return QBrush(color);
        }
        break;
    case RowColoursRole:
        // Tells that the row's colours may apply to this cell without reading them; the colour
        // columns may still be missing.
        return n.kind == RowKind::Data && (!m_columns[col].backgroundRgb.isEmpty() || !m_columns[col].textRgb.isEmpty());
    case RowKindRole: return int(n.kind);
    case SourceRowRole: return n.sourceRow;
    case LevelRole: return n.level;
    }
    return QVariant();
}

namespace {

// The caption broken at the blank nearest its middle (leading and trailing
// blanks are not places to break); unchanged without such a blank.
QString enDosLineas(QString caption)
{
    const QString texto = caption.trimmed();
    const int ini = texto.isEmpty() ? 0 : int(caption.indexOf(texto));
    const int fin = ini + int(texto.size());
    int mejor = -1;
    for (int i = ini + 1; i < fin - 1; ++i)
        if (caption[i] == QLatin1Char(' ') && (mejor < 0 || std::abs(2 * i - ini - fin) < std::abs(2 * mejor - ini - fin)))
            mejor = i;
    if (mejor >= 0)
        caption[mejor] = QLatin1Char('\n');
    return caption;
}

} // namespace

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].twoLineCaption ? enDosLineas(m_columns[section].caption) : m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node(index).children.empty())
        f |= Qt::ItemNeverHasChildren;
    // A group also carries the number of its first row, so the row number alone does not mark a
    // data row; the test for children rules groups out.
    if (index.column() < m_columns.size() && m_columns[index.column()].editable
        && index.data(SourceRowRole).toInt() >= 0 && node(index).children.empty())
        f |= Qt::ItemIsEditable;
    return f;
}

// Stores nothing: it reports the edit through cellEdited with the stored row number, and the cell
// keeps its old value until setValue is called. True means that the edit was passed on.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    emit cellEdited(index.data(SourceRowRole).toInt(), index.column(), value);
    return true;
}


} // namespace tarvex::grid
