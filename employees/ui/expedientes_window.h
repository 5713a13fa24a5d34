/*
 * Declares a tabbed widget that holds its ExpedientesController by value and also acts as the
 * receiver for the pick dialogs, by implementing their target interfaces. Most pick callbacks
 * collapse into one private trae(), where a Busqueda value tells the catalogues apart. The click
 * handlers are public, as are the two hooks that stand in for the preview and the designer, so
 * code outside the class can drive the window without a mouse.
 */
#pragma once
// "Empleados": the employee master record window, a thin layer of widgets
// over ExpedientesController. The pickers and the employee finder call back
// through the typed opener interfaces.
#include "dialogs/logic/pick_targets.h"
#include "employees/logic/expedientes.h"
#include "platform/report/commands.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

// Forward declarations are enough here because the class only holds or returns pointers to these
// widgets. Code that calls into one of them needs its full Qt header.
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::employees {

// QWidget has to stay first in the base list: moc requires the QObject-derived base to come before
// plain interfaces.
class ExpedientesWindow : public QWidget,
                          public dialogs::TraeEmpleadoTarget,
                          public dialogs::TraeDepartamentoTarget,
                          public dialogs::TraePuestoTarget,
                          public dialogs::TraeSucursalTarget,
                          public dialogs::TraeCentroDeCostoTarget,
                          public dialogs::TraeEstadoTarget,
                          public dialogs::TraePlanTarget,
                          public dialogs::TraeReglaTarget,
                          public dialogs::DocumentosListaTarget {
    Q_OBJECT
public:
    // The services object is kept by reference in m_services, so it must outlive the window.
    explicit ExpedientesWindow(core::CoreServices& services, QWidget* parent = nullptr);

    // Hands out a reference to a member, so it is valid only as long as the window is.
    ExpedientesController& controller() { return m_ctl; }

    void TraeEmpleado(int clave) override;
    // This and the other inline overrides differ only in the Busqueda constant they pass on; a
    // change to how a pick is handled belongs in trae().
    void TraeDepartamento(int clave) override { trae(Departamento, clave); }
    void TraePuesto(int clave) override { trae(Puesto, clave); }
    void TraeSucursal(int clave) override { trae(Sucursal, clave); }
    void TraeCentroDeCosto(int clave) override { trae(CentroDeCosto, clave); }
    void TraeEstado(int clave) override { trae(Estado, clave); }
    void TraePlan(int clave) override { trae(Plan, clave); }
    void TraeRegla(int clave) override { trae(Regla, clave); }

    // The type picker writes into the focused document slot.
    void EscribeDocumento(int clave, const QString& descripcion) override;

    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnLeeFoto1Click();
    // The document grid's buttons and menu, on the focused slot.
    void btnSelDocClick();
    void btnSelectTipoDocumentoClick();
    void btnVerClick();
    void btnDescargarClick();
    void mnuSuprimirClick();
    grid::TarvexGrid* documentosGrid() const { return gcDocumentos; }
    // The ID card's print menu.
    void mnuImprimirClick();
    void mnuDisenarClick();
    void mnuOriginalClick();
    // Dereferences m_credencial with no null test, so it may be called only once that pointer has
    // been filled.
    report::ReportCommands& credencial() { return *m_credencial; }
    // Replaces the preview and the designer (tests and screenshots).
    std::function<void(const report::RenderedReport&, const QString&)> previewHook;
    // The layout arrives as a non-const QByteArray reference, so a hook can change it in place,
    // while previewHook gets a read-only report.
    std::function<void(QByteArray&, const report::ReportData&, const QString&)> designHook;

private:
    // One lookup's set of widgets, null until they are created.
    struct Caja {
        QLineEdit* clave = nullptr;
        QLabel* confirmada = nullptr;
        QLabel* descripcion = nullptr;
        QToolButton* boton = nullptr;
    };
    void trae(Busqueda b, int clave);
    void leeCampos();
    void muestra();
    void fechaCambiada(bool contratacion);
    QWidget* paginaGenerales1();
    QWidget* paginaGenerales2();
    QWidget* paginaUbicacion();
    QWidget* paginaDireccion();
    QWidget* paginaContacto();
    QWidget* paginaControl();
    QWidget* paginaDocumentos();
    QWidget* cajaFoto();
    void muestraDocumentos();
    void muestraFoto();
    int slotEnfocado() const;
    bool TraeCredencial(int clave);
    QWidget* cajaBusqueda(Busqueda b, const char* nombre, const char* selector, const char* boton);
    QLineEdit* texto(const char* columna);
    QComboBox* lista(const char* columna, const QStringList& items);
    QCheckBox* marca(const char* columna, const QString& caption);
    QDateTimeEdit* fecha(const char* columna);

    core::CoreServices& m_services;
    ExpedientesController m_ctl;
    bool m_mostrando = false;

    QTabWidget* pcExpediente = nullptr;
    QLineEdit* edClaveEmpleado = nullptr;
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblEncabezado = nullptr;
    QLabel* lblAntiguedad = nullptr;
    QLabel* lblEdad = nullptr;
    QDoubleSpinBox* edSalario = nullptr;
    QComboBox* cbSexo = nullptr;
    QHash<QString, QLineEdit*> m_textos;
    QHash<QString, QComboBox*> m_listas;
    QHash<QString, QCheckBox*> m_marcas;
    QHash<QString, QDateTimeEdit*> m_fechas;
    QHash<QString, QSpinBox*> m_numeros;
    // Sized by kNumBusquedas, so an index taken from Busqueda has to stay below that constant.
    std::array<Caja, kNumBusquedas> m_cajas;
    QWidget* pDocumentos = nullptr;
    grid::TarvexGrid* gcDocumentos = nullptr;
    QLabel* imgFoto = nullptr;
    // Members are destroyed in reverse order of declaration, so the store outlives m_credencial.
    // Keep this order for anything in the commands that still refers to the store.
    std::unique_ptr<report::ReportStore> m_store;
    std::unique_ptr<report::ReportCommands> m_credencial;
    report::Dataset m_datosCredencial;
};

} // namespace tarvex::employees
