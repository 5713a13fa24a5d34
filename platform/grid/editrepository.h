#pragma once
// The shared column settings of the grids: each item fixes how a column's
// values are aligned and shown. A grid column names one item; the display
// text it gives is also what the exports write.
#include <QString>
#include <QVariant>
#include <Qt>

namespace tarvex::grid {

enum class EditItem {
    None,                 // plain: numbers right, everything else left
    Label,                // cxEditRepositoryLabel: centred both ways
    LabelLeft,            // cxEditRepositoryLabelLeft: end ellipsis
    Time,                 // cxEditRepositoryTime: centred, hours and minutes
    Button,               // cxEditRepositoryButton: centred
    CheckBox,             // cxEditRepositoryCheckBox
    Spin,                 // cxEditRepositorySpin: centred
    DateTime,             // cxEditRepositoryDateTime: "dd/mm/yyyy hh:nn"
    DateDay,              // cxEditRepositoryDateDay: centred, "ddd "
    Date,                 // cxEditRepositoryDate: centred, "dd/mm/yyyy"
    Mes,                  // cxEditRepositoryMes: centred, month name
    Year,                 // cxEditRepositoryYear: centred, "yyyy"
    Date2,                // cxEditRepositoryDate2: left, "dd/mmm/yyyy ddd "
    Date2Centrada,        // cxEditRepositoryDate2Centrada: centred, "dd/mmm/yyyy ddd "
    StatusPeriodo,        // cxEditRepositoryStatusPeriodo: 0 "Abierto", 1 "Cerrado"
    Currency,             // cxEditRepositoryCurrency: "$,0.00"
    Currency2Decimales,   // cxEditRepositoryCurrency2Decimales: ",0.00;-,0.00"
    PorCien,              // cxEditRepositoryPorCien: ",0.00%;-,0.00%"
    Decimal,              // cxEditRepositoryDecimal: centred, "0;-,0"
    Memo,                 // cxEditRepositoryMemo: read-only text
    Image,                // cxEditRepositoryImage: picture bytes drawn in the cell, no text
};

struct EditItemSettings {
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat;     // date or number format in the system's notation
    bool readOnly = false;
    bool elide = false;
};

EditItemSettings editItemSettings(EditItem item);

// The text a column of the item shows for a value. A non-empty format
// replaces the item's own display format.
QString formatValue(EditItem item, const QVariant& value, const QString& format = QString());

// Number formats in the system's notation: sections for positive, negative
// and zero values separated by ";", "0" and "#" digit places, "," anywhere
// for thousands separators, "." before the decimals, other characters as
// they stand ("%" included, without scaling; among the integer places they
// keep their place from the units: "### ##0" gives "1 234"). An empty
// negative or zero section uses the positive one.
QString formatNumber(double value, const QString& format);

// Date formats in the system's notation: d dd ddd dddd, m mm mmm mmmm,
// yy yyyy, h hh, n nn (minutes), s ss; other characters as they stand.
// Day and month names are Spanish.
QString formatDate(const QDateTime& value, const QString& format);

} // namespace tarvex::grid
