#pragma once
// The base window of the personal file: the top bar (print menu, "Guardar",
// employee picker, header, "Filtrar por Empleado"), the photos, editors
// built from the column descriptions and grids over the fixed-row lists.
// Each member window adds its pages from these pieces.
#include "dialogs/logic/pick_targets.h"
#include "employees/logic/expediente_personal.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QGroupBox;

namespace tarvex::report {
class PrintButton;
class ReportStore;
} // namespace tarvex::report

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::employees {

class ExpedientePersonalWindow : public QWidget, public dialogs::TraeEmpleadoTarget {
    Q_OBJECT
public:
    // Takes ownership of the controller. `plantilla` is the built-in
    // template resource of the window's sheet.
    ExpedientePersonalWindow(core::CoreServices& services, ExpedientePersonal* controller, const QString& plantilla,
                             QWidget* parent = nullptr);
    ~ExpedientePersonalWindow() override;

    ExpedientePersonal& controller() { return *m_ctl; }
    report::PrintButton* printButton() const { return m_print; }

    void TraeEmpleado(int clave) override;
    void btnGuardarClick();
    // The grid of a list (nullptr when none).
    grid::TarvexGrid* gridLista(const QString& nombre) const;

protected:
    // Tabs after "Fotos" (the printable file has none).
    void agregaPagina(QWidget* pagina, const QString& titulo);
    // An editor for a described column, bound to the controller's values.
    QWidget* editor(const QString& columna);
    // A group box with a caption per column.
    QGroupBox* grupo(const QString& titulo, const QStringList& columnas, int columnasPorFila = 1);
    // The grid of a list with its "Suprimir" context menu. `alSeleccionar`
    // runs when the cell of the field `campoSelector` is clicked (the pickers).
    grid::TarvexGrid* creaGrid(const QString& lista, const QString& campoSelector = QString(),
                               std::function<void(int fila)> alSeleccionar = {});
    // Reads the editors into the controller / shows the controller.
    virtual void leeCampos();
    virtual void muestra();
    void muestraLista(const QString& nombre);
    void seleccionaPrimeraPagina();
    QWidget* paginaFotos();

    core::CoreServices& m_services;
    std::unique_ptr<ExpedientePersonal> m_ctl;
    QTabWidget* m_tabs = nullptr;
    bool m_mostrando = false;

private:
    void muestraFotos();
    void clickFoto(int i);

    report::PrintButton* m_print = nullptr;
    std::unique_ptr<report::ReportStore> m_store;
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblClaveYNombre = nullptr;
    QLabel* imgFotoActiva = nullptr;
    QLabel* imgFotos[kFotos] = {};
    QHash<QString, QWidget*> m_editores;
    QHash<QString, grid::TarvexGrid*> m_grids;
};

} // namespace tarvex::employees
