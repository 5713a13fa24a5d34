/*
 * Holds one fixed table of named column settings and turns values into the text those columns
 * show. Lookups by name give a grid its alignment and flags, while formatEditValue() picks the
 * text format by comparing the same names itself. A new table entry therefore shows its plain
 * value text until a branch is added there too. Dates and numbers go through small helpers, so
 * their output does not follow the machine's regional settings.
 */
#include "core/logic/edit_repository.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace tarvex::core {

namespace {

const Qt::Alignment kCenter = Qt::AlignHCenter | Qt::AlignVCenter;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

const QList<EditRepositoryItem>& items()
{
    // Built on the first call and kept until the program ends, so pointers into it stay valid. The
    // values are positional: name, kind, alignment, readOnly, elide, combo items. The order here
    // is also the order of editRepositoryNames().
    static const QList<EditRepositoryItem> list = {
        {QStringLiteral("cxEditRepositoryLabel"), EditKind::Label, kCenter, true, false, {}},
        {QStringLiteral("cxEditRepositoryLabelLeft"), EditKind::Label, kLeft, true, true, {}},
        {QStringLiteral("cxEditRepositoryTime"), EditKind::Time, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryButton"), EditKind::Button, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryCheckBox"), EditKind::CheckBox, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositorySpin"), EditKind::Spin, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryDateTime"), EditKind::Date, kLeft, false, false, {}},
        {QStringLiteral("cxEditRepositoryDateDay"), EditKind::Date, kCenter, true, false, {}},
        {QStringLiteral("cxEditRepositoryDate"), EditKind::Date, kCenter, true, false, {}},
        {QStringLiteral("cxEditRepositoryMes"), EditKind::Date, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryYear"), EditKind::Date, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryDate2"), EditKind::Date, kLeft, false, false, {}},
        {QStringLiteral("cxEditRepositoryDate2Centrada"), EditKind::Date, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryStatusPeriodo"), EditKind::ComboBox, kLeft, false, false,
         {QStringLiteral("Abierto"), QStringLiteral("Cerrado")}},
        {QStringLiteral("cxEditRepositoryCurrency"), EditKind::Currency, Qt::AlignRight | Qt::AlignVCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryCurrency2Decimales"), EditKind::Currency, Qt::AlignRight | Qt::AlignVCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryPorCien"), EditKind::Currency, Qt::AlignRight | Qt::AlignVCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryDecimal"), EditKind::Currency, kCenter, false, false, {}},
        {QStringLiteral("cxEditRepositoryMemo"), EditKind::Memo, kLeft, true, false, {}},
    };
    return list;
}

QLocale spanish()
{
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

// Thousands separated, fixed decimals, a leading minus for negatives.
QString number(double v, int decimals)
{
    // The US locale groups with commas and uses a point for decimals: 1234.5 with 2 decimals gives
    // "1,234.50".
    QLocale l(QLocale::English, QLocale::UnitedStates);
    return l.toString(v, 'f', decimals);
}

QDateTime asDateTime(const QVariant& v)
{
    // A plain date becomes midnight, so a date-time column shows it with 00:00. A value that
    // cannot be converted gives an invalid date-time.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

} // namespace

const EditRepositoryItem* editRepositoryItem(const QString& name)
{
    // Exact, case-sensitive match. The loop variable must stay a reference: the address returned
    // is that of the table's element, and a copy would be gone on return.
    for (const EditRepositoryItem& i : items())
        if (i.name == name)
            return &i;
    return nullptr;
}

QStringList editRepositoryNames()
{
    QStringList out;
    for (const EditRepositoryItem& i : items())
        out << i.name;
    return out;
}

QString formatEditValue(const QString& item, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Month and day names must come from this locale, since QDate's own toString() writes them in
    // English. Formats made of digits alone do not need it.
    const QLocale es = spanish();
    const QDateTime dt = asDateTime(value);
    if (item == QLatin1String("cxEditRepositoryTime")) {
        // A QTime has no date to convert, so it is read directly; other types give the time part
        // of dt.
        const QTime t = value.typeId() == QMetaType::QTime ? value.toTime() : dt.time();
        return t.toString(QStringLiteral("HH:mm"));
    }
    if (item == QLatin1String("cxEditRepositoryDateTime"))
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (item == QLatin1String("cxEditRepositoryDate"))
        return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (item == QLatin1String("cxEditRepositoryDateDay"))
        return es.toString(dt.date(), QStringLiteral("ddd")) + QLatin1Char(' ');
    if (item == QLatin1String("cxEditRepositoryMes"))
        return es.toString(dt.date(), QStringLiteral("MMMM"));
    if (item == QLatin1String("cxEditRepositoryYear"))
        return dt.date().toString(QStringLiteral("yyyy"));
    if (item == QLatin1String("cxEditRepositoryDate2") || item == QLatin1String("cxEditRepositoryDate2Centrada"))
        return es.toString(dt.date(), QStringLiteral("dd/MMM/yyyy ddd")) + QLatin1Char(' ');
    if (item == QLatin1String("cxEditRepositoryCurrency2Decimales"))
        return number(value.toDouble(), 2);
    // The value already counts in percent and is not multiplied: 12.5 shows as "12.50%".
    if (item == QLatin1String("cxEditRepositoryPorCien"))
        return number(value.toDouble(), 2) + QLatin1Char('%');
    if (item == QLatin1String("cxEditRepositoryDecimal")) {
        // "0;-,0": no separators for positives, thousands for negatives.
        const double v = value.toDouble();
        // 1234.6 shows as "1235" but -1234.6 as "-1,235".
        return v < 0 ? number(v, 0) : QString::number(qRound64(v));
    }
    // The currency sign goes before the minus: -5 shows as "$-5.00".
    if (item == QLatin1String("cxEditRepositoryCurrency"))
        return QStringLiteral("$") + number(value.toDouble(), 2);
    if (item == QLatin1String("cxEditRepositoryStatusPeriodo")) {
        // Text is taken as the finished status name. Only other types are read as a code, where 0
        // is "Abierto", 1 is "Cerrado" and another number, such as 7, shows as itself.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        const int i = value.toInt();
        return i == 0 ? QStringLiteral("Abierto") : i == 1 ? QStringLiteral("Cerrado") : value.toString();
    }
    // Names without a branch above end here, among them labels, memos, spins and names outside the
    // table.
    return value.toString();
}

} // namespace tarvex::core
