#pragma once
// The employee finder ("Buscar Empleado"): looks one employee up by key,
// name, RFC, CURP or reference within the user's restriction, shows his data
// and photo, and on "Aplicar filtro" hands the key to its opener (a list
// window's fClaveEmpleado or a record window's TraeEmpleado).
//
//     // in a report window that derives from dialogs::ClaveEmpleadoTarget:
//     dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("ReporteAsistencia"), this, this);
#include "core/logic/services.h"
#include "dialogs/logic/employee_finder.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarvex::dialogs {

class EmployeeFinderDialog : public QDialog {
    Q_OBJECT
public:
    EmployeeFinderDialog(core::CoreServices& services, QWidget* parent = nullptr);

    QString Opcion;
    QPointer<QObject> ptr_Form;
    QPointer<QObject> ptr_Frame;
    int xClavesTipo = PorRFC;   // what the third list holds
    bool bEditing = false;      // a lookup or alternate-key load is running

    // Sets Opcion and the reference its hand-over reads.
    void setOpener(const QString& opcion, QObject* opener);

    // The lists of the three boxes (each activation of the dialog).
    void cargaListas();
    void TraeClaveEmpleado();
    void TraeNombre();
    void tbBusquedaPorRFCClick() { cargaOtrasClaves(PorRFC); }
    void tbBusquedaPorCURPClick() { cargaOtrasClaves(PorCURP); }
    void tbBusquedaPorReferenciaClick() { cargaOtrasClaves(PorReferencia); }

    // The lookup; ATipo as TipoBusqueda.
    void TraeEmpleado(int AClaveEmpleado, const QString& AOtraClave, int ATipo);
    void TraeFoto(int ID);
    // Clears the result labels.
    void Nuevo();
    // Hands the found key (0 when none) to the opener and closes.
    void btnAceptarClick();

    int claveEncontrada() const { return m_clave; }
    QComboBox* cbClaveEmpleado() const { return m_cbClave; }
    QComboBox* cbNombre() const { return m_cbNombre; }
    QComboBox* cbClaves() const { return m_cbClaves; }
    QLabel* label(const QString& name) const;
    bool showsPhoto() const { return m_hasPhoto; }

    // The lookup of the key typed or chosen in the key box.
    void buscaClave(const QString& texto);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cargaOtrasClaves(TipoBusqueda tipo);
    static void refill(QComboBox* box, const std::optional<QStringList>& items);

    core::CoreServices& m_services;
    EmployeeFinder m_finder;
    int m_clave = 0;
    bool m_hasPhoto = false;
    QComboBox* m_cbClave;
    QComboBox* m_cbNombre;
    QComboBox* m_cbClaves;
    QLabel* m_imgFoto;
    QPixmap m_fondo;
};

// Creates the finder centred on the opener's main window, shows it modally
// and frees it.
int abrirBuscarEmpleado(core::CoreServices& services, const QString& opcion, QObject* opener, QWidget* parent);

// An employee's photo as the record windows show it: the JPEG decoded, or a
// null image (the window keeps its placeholder) when there is none or it
// cannot be decoded; the latter writes the window's text-log line, the date
// followed by "|" + area + "|Formato de foto no soportado. Use JPG|ID: " +
// id + "|Error" + the reason.
QImage fotoEmpleado(const QByteArray& jpeg, int id, const TextLog& log, const QString& area);

} // namespace tarvex::dialogs
