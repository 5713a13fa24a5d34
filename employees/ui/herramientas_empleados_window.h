/*
 * Routes what several pickers return into one controller. Each Trae override passes its key to
 * trae() with a constant that says which kind of choice came back, so one private method serves
 * six interfaces. The employee filter lives in the controller and not in the window, while the
 * grid's filter text and the keys it lets through are kept here.
 */
#pragma once
// "Herramientas Empleados": the tickable employee list and the settings panel
// over HerramientasEmpleadosController. The finder, the location filter and
// the organisation, plan and rule pickers call back through the typed opener
// interfaces.
#include "dialogs/logic/pick_targets.h"
#include "employees/logic/herramientas_empleados.h"

#include <QSet>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::employees {

// QWidget has to stay the first base: Qt's moc expects the QObject-derived class ahead of plain
// interfaces.
class HerramientasEmpleadosWindow : public QWidget,
                                    public dialogs::ClaveEmpleadoTarget,
                                    public dialogs::FiltroEmpleadosOpener,
                                    public dialogs::TraeDepartamentoTarget,
                                    public dialogs::TraePuestoTarget,
                                    public dialogs::TraeSucursalTarget,
                                    public dialogs::TraeCentroDeCostoTarget,
                                    public dialogs::TraePlanTarget,
                                    public dialogs::TraeReglaTarget {
    Q_OBJECT
public:
    explicit HerramientasEmpleadosWindow(core::CoreServices& services, QWidget* parent = nullptr);

    HerramientasEmpleadosController& controller() { return m_ctl; }
    grid::TarvexGrid* grid() const { return cxGrid; }

    // Returns a copy, so a caller that edits it must hand it back through setFiltroEmpleados for
    // the change to count.
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_ctl.filtro; }
    // Only stores the filter; nothing is reloaded by this call.
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_ctl.filtro = f; }
    void TraeDepartamento(int clave) override { trae(EDepartamento, clave); }
    void TraePuesto(int clave) override { trae(EPuesto, clave); }
    void TraeSucursal(int clave) override { trae(ESucursal, clave); }
    void TraeCentroDeCosto(int clave) override { trae(ECentroDeCosto, clave); }
    void TraePlan(int clave) override { trae(EPlan, clave); }
    void TraeRegla(int clave) override { trae(ERegla, clave); }

    // The grid's filter text: rows whose shown texts contain it.
    void filtraLista(const QString& texto);
    void aplica(Ajuste a);
    void suprime();
    void recarga();

private:
    void trae(EleccionHerramientas e, int clave);
    void aplicaFiltro();
    void muestra();
    PanelHerramientas panel() const;
    QWidget* paginaGenerales();
    QWidget* paginaUbicacion();
    QWidget* paginaControl();
    QWidget* paginaSuprimir();
    QWidget* eleccion(EleccionHerramientas e, const QString& caption, const QString& selector,
                      const QString& boton, Ajuste a);
    QWidget* boton(const QString& texto, Ajuste a, const QString& nombre);

    // Held by reference, so the services must outlive the window.
    core::CoreServices& m_services;
    HerramientasEmpleadosController m_ctl;
    // Null until assigned, and grid() returns it unchecked.
    grid::TarvexGrid* cxGrid = nullptr;
    QCheckBox* chkSel = nullptr;
    QComboBox *cbTipoContrato = nullptr, *cbTipoRelacion = nullptr, *cbTipoNomina = nullptr, *cbStatus = nullptr,
              *cbSexo = nullptr, *cbRedondeo = nullptr, *cbPeriodo = nullptr;
    QDoubleSpinBox* edSalario = nullptr;
    QSpinBox* edNumeroRetardos = nullptr;
    QCheckBox *chkPagoPorHora = nullptr, *chkNombre = nullptr, *chkPaterno = nullptr, *chkMaterno = nullptr,
              *chkAntes = nullptr, *chkDespues = nullptr, *chkCualquierDia = nullptr, *chkAutomatico = nullptr,
              *chkRetardos = nullptr, *chkComida = nullptr;
    struct Caja {
        QLineEdit* caja = nullptr;
        QLabel* elegida = nullptr;
    };
    // One slot per choice, value-initialised so both pointers of every slot start null; an index
    // must stay below kNumElecciones.
    std::array<Caja, kNumElecciones> m_cajas{};
    QString m_filtroTexto;
    // Being keys and not row numbers, these still name the same employees if the row order
    // changes.
    QSet<int> m_visibles;   // keys of the rows the filter text lets through
};

} // namespace tarvex::employees
