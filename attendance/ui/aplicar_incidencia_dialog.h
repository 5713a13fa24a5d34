#pragma once
// "Aplicar Incidencia": applies or removes the incident of one slot of one
// employee's day, opened from the attendance control window.
#include "attendance/logic/aplicar_incidencia_dia.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::attendance {

// The opener's focused row, told what its slot holds after a write that
// succeeded.
class FilaIncidenciaTarget {
public:
    virtual ~FilaIncidenciaTarget() = default;
    virtual void PonIncidenciaEnFila(const QString& ranura, const QString& corta, const QString& descripcion,
                                     const QVariant& clave) = 0;
};

class AplicarIncidenciaDialog : public QDialog {
    Q_OBJECT
public:
    explicit AplicarIncidenciaDialog(core::CoreServices& services, QWidget* parent = nullptr);

    // Set by the opener before showing the dialog.
    QString Opcion;
    QPointer<QObject> ptr_Frame;
    int ClaveEmpleado = 0;
    QString Incidencia;   // "A", "B" or "C"
    QDate Fecha;

    void TraeIncidencia(int clave, const QString& otraClave, BuscaPor tipo);
    void Nuevo();
    void btnAplicarClick();
    void btnSuprimirClick();

    QComboBox* cbClave = nullptr;
    QComboBox* cbDescripcion = nullptr;
    QComboBox* cbCorta = nullptr;
    QToolButton* btnAplicar = nullptr;
    QToolButton* btnSuprimir = nullptr;
    QTabWidget* pages = nullptr;
    QLabel* lblClave = nullptr;
    QLabel* lblDescripcion = nullptr;
    QLabel* lblCorta = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblConSueldo = nullptr;
    QLabel* lblMax[5] = {};
    QListWidget* lstDias = nullptr;
    QPlainTextEdit* mmObservaciones = nullptr;
    QDoubleSpinBox* edPorCienFalta = nullptr;
    QCheckBox* chkPagaEmpresa = nullptr;
    QDoubleSpinBox* edPorCienEmpresa = nullptr;
    QDoubleSpinBox* edPorCienIMSS = nullptr;
    QLineEdit* edCertificado = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void muestra(const IncidenciaCatalogo& i);
    FilaIncidenciaTarget* opener() const;

    core::CoreServices& m_services;
    AplicaIncidenciaDia m_logic;
    bool bEditing = false;
    bool m_listas = false;
};

} // namespace tarvex::attendance
