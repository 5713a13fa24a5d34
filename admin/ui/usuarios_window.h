/*
 * Declares the system-user form, whose public widgets and methods let other code fill, read and
 * drive it. It is also the target of five kinds of pick: a user goes to TraeUsuario, and a
 * restriction key goes through one of four short overrides into the private traeOrganizacion.
 */
#pragma once
// The system-user window: the user's names and password, the level box, the
// four restriction keys and the right boxes of every tab.
#include "admin/logic/usuarios_sistema.h"
#include "dialogs/logic/pick_targets.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarvex::admin {

class UsuariosSistemaWindow : public QWidget,
                              public dialogs::TraeUsuarioTarget,
                              public dialogs::TraeDepartamentoTarget,
                              public dialogs::TraePuestoTarget,
                              public dialogs::TraeSucursalTarget,
                              public dialogs::TraeCentroDeCostoTarget {
    Q_OBJECT
public:
    explicit UsuariosSistemaWindow(core::CoreServices& services, QWidget* parent = nullptr);

    void Nuevo();
    void InitOpciones(bool value);
    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();

    void TraeUsuario(const QString& login) override;
    // The number passed is the index into the four-element arrays below and has to follow their
    // order.
    void TraeDepartamento(int clave) override { traeOrganizacion(0, clave); }
    void TraePuesto(int clave) override { traeOrganizacion(1, clave); }
    void TraeSucursal(int clave) override { traeOrganizacion(2, clave); }
    void TraeCentroDeCosto(int clave) override { traeOrganizacion(3, clave); }

    // The right boxes by position, and the string of the checked ones.
    QCheckBox* casilla(int posicion) const { return m_casillas.value(posicion); }
    QString EncodeTarvexs() const;
    void DecodeTarvexs(const QString& tarvexs);

    // The constructor sets these pointers; the widgets belong to Qt's parent chain, so nothing
    // here deletes them.
    QPushButton *btnNuevo, *btnGuardar, *btnSuprimir, *btnSeleccionarUsuarios;
    QLineEdit* edLogin;
    QLabel* lblLogin;
    QLabel* pnlMensaje;
    QTabWidget* pcUsuarios;
    QLineEdit *edNombre, *edApellidoPaterno, *edApellidoMaterno, *edPasswordA, *edPasswordB;
    QCheckBox* cbGestionaUsuarios;
    QGroupBox* gbRestringirTarvex;
    // Department, position, branch, cost centre.
    QLineEdit* edClave[4];
    QPushButton* btnClave[4];
    QLabel* lblClave[4];
    QLabel* lblDescripcion[4];

private:
    QWidget* creaDatos();
    QWidget* creaPestana(const QString& pestana);
    void traeOrganizacion(int i, int clave);
    void abreSelector(int i);
    QSet<int> marcadas() const;

    // Kept by reference, so the services have to outlive the window.
    core::CoreServices& m_services;
    UsuariosSistemaController m_ctl;
    // Filled by creaPestana, keyed by right position; casilla() gives null for a position that is
    // not in it.
    QMap<int, QCheckBox*> m_casillas;
};

} // namespace tarvex::admin
