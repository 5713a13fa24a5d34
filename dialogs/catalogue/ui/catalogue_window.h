#pragma once
// The keyed catalogue window: a read-only list grid with its navigator and
// exports beside a record panel ("Nuevo", "Guardar", "Suprimir", the key edit
// and label, one edit per field). Every rule lives in CatalogueController;
// this class only shows its state and forwards the user's actions.
#include "dialogs/catalogue/logic/catalogue.h"

#include <QWidget>
#include <functional>
#include <memory>

class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::catalogue {

// What a controller of the family needs in a window of the main program:
// the connection's session, audit trail, text log and message boxes, its
// ConnectDB and the status bar's panel 0, with `owner` as the boxes' parent.
CatalogueEnv catalogueEnv(core::CoreServices& services, QWidget* owner);
// Calls `onEnter` when Enter is pressed in the edit or spin box (its key-down handler).
void installEnterHandler(QWidget* edit, std::function<void()> onEnter);
// A large record-panel button ("Nuevo", "Guardar", "Suprimir") with its icon.
QToolButton* botonPanel(QWidget* parent, const QString& name, const QString& hint, const QString& icon);

class CatalogueWindow : public QWidget {
    Q_OBJECT
public:
    // A plain member: builds the window and opens it.
    CatalogueWindow(core::CoreServices& services, const CatalogueDef& def, QWidget* parent = nullptr);
    ~CatalogueWindow() override;

    CatalogueController& controller() { return *m_ctl; }
    grid::TarvexGrid* grid() const { return m_grid; }
    QLineEdit* keyEdit() const { return m_keyEdit; }
    QLabel* keyLabel() const { return m_keyLabel; }
    QLineEdit* fieldEdit(const QString& column) const;
    QLabel* navigatorText() const { return m_navText; }

    // The buttons' actions, as the user starts them.
    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    // Enter in the key edit.
    void claveEnter();

protected:
    using ControllerFactory = std::function<std::unique_ptr<CatalogueController>(CatalogueEnv env)>;
    // For members with a controller and widgets of their own: build, add the
    // extra widgets to panelLayout(), then call abrir().
    CatalogueWindow(core::CoreServices& services, const CatalogueDef& def, const ControllerFactory& make,
                    QWidget* parent);
    void abrir();

    QVBoxLayout* panelLayout() const { return m_panelLayout; }
    core::CoreServices& services() { return m_services; }
    // Widgets -> controller before an action; controller -> widgets after.
    virtual void leePanel();
    virtual void muestraPanel();
    // Runs `action` with the row-change handler silenced (bEditing).
    void editando(const std::function<void()>& action);
    bool isEditing() const { return m_editing; }

private:
    void construye();
    void llenaLista();
    void enfocaFila(int sourceRow);
    void actualizaNavegador();
    void mueve(int delta, bool toEnd);
    void exporta(int kind);

    core::CoreServices& m_services;
    std::unique_ptr<CatalogueController> m_ctl;
    grid::TarvexGrid* m_grid = nullptr;
    QLabel* m_navText = nullptr;
    QLineEdit* m_keyEdit = nullptr;
    QLabel* m_keyLabel = nullptr;
    QList<QLineEdit*> m_edits;   // one per field, nullptr for fields without an edit
    QVBoxLayout* m_panelLayout = nullptr;
    QFormLayout* m_form = nullptr;
    bool m_editing = false;      // bEditing
};

} // namespace tarvex::catalogue
