#pragma once
// The shared column settings that grids of every window refer to by name
// ("cxEditRepositoryDate", "cxEditRepositoryTime", ...): alignment, whether
// the column is read-only, and how a value is shown.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvex::core {

enum class EditKind { Label, Time, Button, CheckBox, Spin, Date, ComboBox, Currency, Memo };

struct EditRepositoryItem {
    QString name;
    EditKind kind = EditKind::Label;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool readOnly = false;
    bool elide = false;          // text cut with an end ellipsis
    QStringList items;           // combo box items
};

// The item of a name; nullptr for a name the repository does not hold.
const EditRepositoryItem* editRepositoryItem(const QString& name);
QStringList editRepositoryNames();

// The text a column of that item shows for a value (Spanish month and day
// names). Null values show as empty text; unknown items as the value's text.
QString formatEditValue(const QString& item, const QVariant& value);

} // namespace tarvex::core
