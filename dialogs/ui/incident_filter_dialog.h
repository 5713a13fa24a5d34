#pragma once
// The incident filter window ("Filtrar por Incidencia"): finds one incident
// by key, description or short description, shows its type, pay flag, limits,
// allowed weekdays and colours, and hands the key to the incident window.
//
//     dialogs::abrirFiltroPorIncidencia(m_services, QStringLiteral("AplicarIncidencias"), this);
#include "core/logic/services.h"
#include "dialogs/logic/incident_filter.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tarvex::dialogs {

class FiltrarPorIncidenciaDialog : public QDialog {
    Q_OBJECT
public:
    explicit FiltrarPorIncidenciaDialog(core::CoreServices& services, QWidget* parent = nullptr);

    QString Opcion;
    QPointer<QObject> ptr_Form;
    QPointer<QObject> ptr_Frame;
    // True while a lookup runs; a lookup started meanwhile returns at once.
    bool bEditing = false;
    void setOpener(const QString& opcion, QObject* opener);

    void TraeClaveIncidencia();
    void TraeDescripcionIncidencia();
    void TraeDescripcionIncidenciaCorta();
    void TraeIncidencia(int AClaveIncidencia, const QString& AOtraClave, BusquedaIncidencia ATipo);
    // Clears the result and limit labels (colours and weekdays stay).
    void Nuevo();
    // "Aplicar filtro": hands the key box's number to the incident window.
    void btnAceptarClick();

    QComboBox* cbClaveIncidencia = nullptr;
    QComboBox* cbDescripcionIncidencia = nullptr;
    QComboBox* cbDescripcionIncidenciaCorta = nullptr;
    QLabel* lblClaveIncidencia = nullptr;
    QLabel* lblDescripcionIncidencia = nullptr;
    QLabel* lblDescripcionIncidenciaCorta = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblConGoceDeSueldo = nullptr;
    // lblMaxAnual, lblMaxMensual, lblMaxQuincenal, lblMaxSemanal, lblMaxConsecutivos
    std::array<QLabel*, 5> lblMax{};
    QListWidget* cbDiasPermitidos = nullptr;
    QPushButton* btnAceptar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buscaDesde(QComboBox* box);

    core::CoreServices& m_services;
    IncidentFilter m_filter;
};

std::unique_ptr<FiltrarPorIncidenciaDialog> creaFiltroPorIncidencia(core::CoreServices& services,
                                                                    const QString& opcion, QObject* opener);
int abrirFiltroPorIncidencia(core::CoreServices& services, const QString& opcion, QObject* opener);

} // namespace tarvex::dialogs
