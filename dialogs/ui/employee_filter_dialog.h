#pragma once
// The employee filter window ("Filtrar Empleados por..."). A list window that
// implements dialogs::FiltroEmpleadosOpener opens it with
//
//     dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("ControlAsistencia"), this);
//     recarga();   // applied or not, with filtroEmpleados().conRestriccion(login)
//
// The window shows the opener's filter, lets the user change it (the five
// catalogue buttons open the pickers with option "FiltrarEmpleados") and on
// "Aplicar filtro" writes the nine fields back through a guarded pointer.
#include "core/logic/services.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarvex::dialogs {

class FiltrarEmpleadosDialog : public QDialog,
                               public TraePlanTarget,
                               public TraeDepartamentoTarget,
                               public TraePuestoTarget,
                               public TraeSucursalTarget,
                               public TraeCentroDeCostoTarget {
    Q_OBJECT
public:
    explicit FiltrarEmpleadosDialog(core::CoreServices& services, QWidget* parent = nullptr);

    QString Opcion;
    QPointer<QObject> ptr_Form;
    QPointer<QObject> ptr_Frame;
    // Sets Opcion and the one reference its option reads.
    void setOpener(const QString& opcion, QObject* opener);

    // Shows a filter in force: the free boxes directly, the five keys
    // through their lookups.
    void cargaFiltro(const FiltroEmpleados& filtro);

    // The lookups, also called by the pickers.
    void TraePlan(int clave) override;
    void TraeDepartamento(int clave) override;
    void TraePuesto(int clave) override;
    void TraeSucursal(int clave) override;
    void TraeCentroDeCosto(int clave) override;

    // "Aplicar filtro": writes the nine fields into the opener, then closes.
    void btnAceptarClick();

    // The picker of a catalogue line for this window (shown modally by the
    // line's button).
    QString selectorDe(CatalogoFiltro catalogo) const;

    const EmployeeFilter& filtro() const { return m_filter; }

    QLineEdit* edClaveEmpleadoINI = nullptr;
    QLineEdit* edClaveEmpleadoFIN = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* edNombre = nullptr;
    QPushButton* btnAceptar = nullptr;
    // One line per catalogue, in CatalogoFiltro order.
    struct Linea {
        QLineEdit* edClave = nullptr;
        QToolButton* btnSeleccionar = nullptr;
        QLabel* lblDescripcion = nullptr;
    };
    std::array<Linea, kCatalogosFiltro> lineas;
    QLineEdit* edClave(CatalogoFiltro c) const { return lineas[int(c)].edClave; }
    QLabel* lblDescripcion(CatalogoFiltro c) const { return lineas[int(c)].lblDescripcion; }

private:
    void trae(CatalogoFiltro catalogo, int clave);
    void muestra(CatalogoFiltro catalogo);
    void confirma(CatalogoFiltro catalogo);
    void selecciona(CatalogoFiltro catalogo);

    core::CoreServices& m_services;
    EmployeeFilter m_filter;
};

// Creates the filter for `opener` (a FiltroEmpleadosOpener) with `opcion`,
// centred on the main window, showing the opener's filter in force.
std::unique_ptr<FiltrarEmpleadosDialog> creaFiltroEmpleados(core::CoreServices& services, const QString& opcion,
                                                            QObject* opener);
// Creates, shows modally and frees the filter. Answers the modal result.
int abrirFiltroEmpleados(core::CoreServices& services, const QString& opcion, QObject* opener);

} // namespace tarvex::dialogs
