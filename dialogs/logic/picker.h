#pragma once
// Pickers: small modal lists from which a window picks a record of another
// catalogue. Each picker is a data description (PickerDef): caption, query,
// key column, restriction, columns, placement and the table of what a double
// click does for each opener's option (`Opcion`, the system's own strings).
// The dialog (dialogs/ui/picker_dialog.h) shows any description; this file
// holds what needs no widgets: the descriptions, the list query and the
// dispatch.
//
// An opener that takes a department implements the target interface and
// opens the picker from its button:
//
//     class MiVentana : public QWidget, public dialogs::TraeDepartamentoTarget {
//         void TraeDepartamento(int clave) override { ... }
//         void onBoton() {
//             dialogs::abrirSelector(services, QStringLiteral("TfrmSeleccionarDepartamentos"),
//                                    QStringLiteral("FiltrarEmpleados"), this, boton);
//         }
//     };
//
// The picker holds the opener through a guarded pointer: when the opener has
// closed meanwhile, a pick does nothing.
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::dialogs {

// Which of the dialog's two opener references an option reads.
enum class Via { Form, Frame };

// Where the dialog appears.
enum class Placement {
    BelowButton,       // top-left at the lower-left corner of the opening button
    ScreenCentre,
    MainWindowCentre,
};

enum class ColumnFormat { Plain, HoursMinutes, Date, DateTime };

// The search controls above the list.
enum class SearchBox {
    None,
    Nombre,       // name box and search button; nothing listed on opening
    Continente,   // continent box and refresh button
};

struct PickerColumn {
    QString expr;      // select expression (fixed text)
    QString field;     // result column name
    QString caption;   // header text
    ColumnFormat format = ColumnFormat::Plain;
    bool visible = true;   // read into the row, not shown
    // The row's red, green and blue columns (result names) that paint this
    // column's cells: background and text. Empty: the grid's own colours.
    QStringList backgroundRgb = {};
    QStringList textRgb = {};
};

// The chosen row: its key and every value by result column.
struct PickedRow {
    QVariant key;
    QStringList fields;
    QVariantList values;

    int clave() const { return key.toInt(); }
    QString text(const QString& field) const;
};

// What a double click ends in: the dialog closes, or it stays open after a
// message (a repeated entry of an add-to-list picker).
struct PickOutcome {
    bool stayOpen = false;
    QString message;
};

using PickAction = std::function<PickOutcome(QObject* opener, const PickedRow& row)>;

struct PickDispatch {
    QString opcion;
    Via via = Via::Form;
    PickAction action;
};

// What the user typed into a search-driven picker.
struct PickerSearch {
    QString nombre;        // name box: full name contains it, any letter case
    int continente = 0;    // country picker: 0 every continent
};

struct PickerDef {
    QString windowClass;   // "TfrmSeleccionarDepartamentos"
    QString caption;       // "Seleccionar Departamentos"
    QString from;          // FROM clause (fixed text, joins included)
    QList<PickerColumn> columns;
    QString orderBy;
    QString keyField;      // result column holding the key (the system users: their login)
    // Organisation pickers list only the user's own row of their kind.
    std::optional<core::Organizacion> restriction;
    bool employeeRestriction = false;   // all four keys on the employee rows
    // Adds the conditions of the search boxes (nullptr: none).
    std::function<void(core::Condiciones&, const PickerSearch&)> search;
    SearchBox searchBox = SearchBox::None;
    // Texts of the name box's label and search button.
    QString searchLabel = QStringLiteral("Nombre");
    QString searchButton = QStringLiteral("Buscar Empleados");
    bool loadOnCreate = true;   // otherwise on the search button or Enter
    bool designedColumns = false;   // fixed widths instead of sized to content
    bool centredHeaders = false;
    Placement placement = Placement::BelowButton;
    QList<PickDispatch> dispatch;

    // Text-log lines of a failed list.
    QString logArea;
    QString readArea;      // area of the read line when it differs
    QString readWords;     // "Departamentos"; empty: "Error al leer la tabla"
    QString openLine;      // "Error al abrir la tabla de Departamentos"

    // Via of an option (nullopt when the picker does not know it).
    std::optional<Via> viaFor(const QString& opcion) const;
};

// Items of the country picker's continent box; item n (1 to 8) is continent
// key n, item 0 lists every country.
QStringList continentes();

// Every picker description, by window class; nullptr when unknown.
const PickerDef* pickerDef(const QString& windowClass);
const QList<PickerDef>& pickerDefs();

// The list statement of a picker for a user and a search, with its values.
struct PickerQuery {
    QString sql;
    QVariantList values;
};
PickerQuery pickerQuery(const PickerDef& def, const core::LoginState& state, const PickerSearch& search);

// The rows of a picker (values in column order). On failure: the read line
// in the text log, *ok false, no rows.
std::vector<QVariantList> loadPickerRows(db::Session& session, const PickerDef& def,
                                         const core::LoginState& state, const PickerSearch& search,
                                         const TextLog& log, bool* ok);

// The second line of a failed list on opening: stamp + "|" + area + "|" + openLine.
void logOpenFailure(const PickerDef& def, const TextLog& log);

// Runs the option's actions on the picked row. `form` and `frame` are the
// opener references as the dialog holds them (null when unset or closed).
// An option the picker does not know, or a closed opener, does nothing.
PickOutcome dispatchPick(const PickerDef& def, const QString& opcion, QObject* form, QObject* frame,
                         const PickedRow& row);
// The same over any option table (the finder's hand-over uses one too).
PickOutcome dispatchPick(const QList<PickDispatch>& table, const QString& opcion, QObject* form, QObject* frame,
                         const PickedRow& row);
std::optional<Via> viaFor(const QList<PickDispatch>& table, const QString& opcion);

// Building blocks of the dispatch tables: call a key operation of a target.
template <class Target>
PickAction callKey(void (Target::*method)(int))
{
    return [method](QObject* opener, const PickedRow& row) {
        if (auto* t = dynamic_cast<Target*>(opener))
            (t->*method)(row.clave());
        return PickOutcome{};
    };
}

// A search condition: the upper-cased full name of `nameExpr` contains the
// upper-cased text (the text's own "%" and "_" match themselves).
void addNameContains(core::Condiciones& w, const QString& nameExpr, const QString& text);

// The full name of a person row (an employee, or a system user: both hold
// Nombre, ApellidoPaterno and ApellidoMaterno) with blanks between the parts;
// a missing part counts as empty text, so every person is listed by name.
// `alias` qualifies the columns; empty: unqualified.
QString fullNameExpr(const QString& alias);

} // namespace tarvex::dialogs
