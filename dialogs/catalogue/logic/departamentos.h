#pragma once
// The department catalogue: the keyed catalogue family plus the hierarchy
// (type and parent), the head employee and the two colours of a department.
#include "dialogs/catalogue/logic/catalogue.h"

#include <QStringList>

namespace tarvex::core {
struct LoginState;
}

namespace tarvex::catalogue {

// Items of the type combo box; the item index is the stored Jerarquia.
QStringList jerarquias();
inline constexpr int kJerarquiaMasAlta = 2;   // "La más alta": no parent panel

// A colour as the window holds it: lowest byte red, then green, then blue.
inline int colorDeBytes(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
inline int rojo(int color) { return color & 0xFF; }
inline int verde(int color) { return (color >> 8) & 0xFF; }
inline int azul(int color) { return (color >> 16) & 0xFF; }
inline constexpr int kBlanco = 0xFFFFFF;
inline constexpr int kNegro = 0;

// Refusal of a parent that is the department itself or one of its descendants.
inline const QString kPadreCiclico = QStringLiteral(
    "El departamento padre no puede ser el mismo departamento ni uno de los departamentos que dependen de él");
inline const QString kErrorLeerDepartamentos = QStringLiteral("Error al leer la tabla de Departamentos, consulte la bitácora");
inline const QString kErrorLeerEmpleados = QStringLiteral("Error al leer la tabla de Empleados, consulte la bitácora");

class DepartamentosController : public CatalogueController {
    Q_OBJECT
public:
    // The login state gives the restriction keys the parent and head lookups obey.
    DepartamentosController(CatalogueEnv env, const core::LoginState& estado, QObject* parent = nullptr);

    // Parent panel: the key edit, the key label (what is saved) and the description label.
    int clavePadreEdit = 0;
    QString descripcionPadre;
    // Head group: the key edit, the key label (what is saved) and the name label.
    int claveEmpleadoEdit = 0;
    QString nombreEmpleado;

    QString lblClaveDepartamentoPadre() const;
    QString lblClaveEmpleado() const;
    int jerarquia() const;
    void setJerarquia(int index);
    int colorFondo() const;
    int colorTexto() const;
    void setColores(int fondo, int texto);

    // Loads a parent department into the parent panel (0 clears it).
    void TraeDepartamentoPadre(int clave);
    // Loads a head employee into the head group.
    void TraeEmpleado(int clave);
    // Loads a department's type and colours (white on black when missing).
    void TraeColor(int clave);
    // Stores the panel's two colours for a department; no audit event.
    bool UpdateColor(int clave);
    // A click on the colour panel: only for a saved department on display.
    // `dialogo` shows the colour dialog with the two colours and changes them
    // when accepted; the colours are stored either way and the list is read
    // again with the same row focused.
    void colorClick(const std::function<void(int& fondo, int& texto)>& dialogo);

    // True when `padre` is `clave` itself or depends on it, directly or not.
    // False with *ok false when the departments cannot be read.
    bool esCiclo(int clave, int padre, bool* ok);

protected:
    void despuesDeRefrescar() override;
    void despuesDeNuevo() override;
    bool aceptaGuardar(int clave) override;

private:
    // desdeFila: the stored key of the row shown, kept when the user's
    // restriction hides it.
    void traePadre(int clave, bool desdeFila);
    void traeEmpleado(int clave, bool desdeFila);

    const core::LoginState& m_estado;
};

} // namespace tarvex::catalogue
