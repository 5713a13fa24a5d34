#pragma once
// The department catalogue window: the catalogue window base plus the
// hierarchy group, the head group, the colour panel and the short
// description painted in each department's colours.
#include "dialogs/catalogue/logic/departamentos.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/logic/pick_targets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace tarvex::catalogue {

class DepartamentosWindow : public CatalogueWindow,
                            public dialogs::TraeDepartamentoPadreTarget,
                            public dialogs::TraeEmpleadoTarget {
    Q_OBJECT
public:
    explicit DepartamentosWindow(core::CoreServices& services, QWidget* parent = nullptr);

    DepartamentosController& departamentos();

    // Load operations the selection dialogs call back.
    void TraeDepartamentoPadre(int clave) override;
    void TraeEmpleado(int clave) override;

    void sbSeleccionaDepartamentoPadreClick();
    void sbSeleccionaEmpleadoClick();
    void btnFiltrarPorEmpleadoClick();
    void pnlColorClick();

    QComboBox* cbJerarquia = nullptr;
    QWidget* pnlClavePadre = nullptr;
    QLineEdit* edClavePadre = nullptr;
    QLabel* lblClaveDepartamentoPadre = nullptr;
    QLabel* lblDescripcionDepartamentoPadre = nullptr;
    QLineEdit* edClaveEmpleado = nullptr;
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* pnlColor = nullptr;
    QToolButton* sbSeleccionaDepartamentoPadre = nullptr;
    QToolButton* sbSeleccionaEmpleado = nullptr;
    QPushButton* btnFiltrarPorEmpleado = nullptr;

protected:
    void leePanel() override;
    void muestraPanel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construyeDepartamento();
};

} // namespace tarvex::catalogue
