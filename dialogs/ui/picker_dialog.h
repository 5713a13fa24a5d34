#pragma once
// The picker dialog: one window for every picker description
// (dialogs/logic/picker.h). An opener opens it with abrirSelector; the
// dialog reaches the opener only through guarded pointers, so a pick after
// the opener has closed does nothing.
//
//     // in a window that implements dialogs::TraePlanTarget:
//     dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarPlanes"),
//                            QStringLiteral("HerramientasEmpleados"), this, btnPlan);
#include "core/logic/services.h"
#include "dialogs/logic/picker.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::dialogs {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog; pickers that load on opening list their rows now
    // (when ConnectDB answers true).
    PickerDialog(core::CoreServices& services, const PickerDef& def, QWidget* parent = nullptr);

    // Who is asking: the option and the opener reference it reads.
    QString Opcion;
    QPointer<QObject> ptr_Form;
    QPointer<QObject> ptr_Frame;

    // Sets Opcion and the one reference the dispatch table names for it.
    void setOpener(const QString& opcion, QObject* opener);

    // Lists the rows; false after a failure (logged, empty grid).
    bool OpenData();
    // The double click: acts on the focused row, then closes; with no
    // focused row nothing happens and the dialog stays open.
    void pick();

    // Top-left corner just below the button's lower-left corner, or centred
    // as the description says.
    void place(QWidget* button);

    const PickerDef& def() const { return m_def; }

    grid::TarvexGrid* grid() const { return m_grid; }
    QLineEdit* nombreEdit() const { return m_nombre; }
    QComboBox* continenteBox() const { return m_continente; }
    QPushButton* searchButton() const { return m_search; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ocupaAncho();

    core::CoreServices& m_services;
    const PickerDef m_def;
    grid::TarvexGrid* m_grid = nullptr;
    QLineEdit* m_nombre = nullptr;
    QComboBox* m_continente = nullptr;
    QPushButton* m_search = nullptr;
};

// Creates the picker of `windowClass` for `opener` with `opcion`, placed at
// `button` (may be null). nullptr for an unknown class.
std::unique_ptr<PickerDialog> creaSelector(core::CoreServices& services, const QString& windowClass,
                                           const QString& opcion, QObject* opener, QWidget* button);
std::unique_ptr<PickerDialog> creaSelector(core::CoreServices& services, const PickerDef& def,
                                           const QString& opcion, QObject* opener, QWidget* button);

// Creates, shows modally and frees a picker. Answers the modal result.
int abrirSelector(core::CoreServices& services, const QString& windowClass, const QString& opcion,
                  QObject* opener, QWidget* button);
int abrirSelector(core::CoreServices& services, const PickerDef& def, const QString& opcion, QObject* opener,
                  QWidget* button);

// Places a dialog: below the button, centred on the screen or on the main window.
void placeDialog(QWidget* dialog, Placement placement, QWidget* button);

} // namespace tarvex::dialogs
