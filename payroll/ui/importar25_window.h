#pragma once
// "Importar Datos de Tarvex 2.5": the connection tab of the older database
// and the four catalogue buttons. The work is payroll::Importar25.
#include "core/logic/services.h"
#include "payroll/logic/importar25.h"
#include "payroll/ui/conexion_panel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarvex::payroll {

class TfrmImportar25 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImportar25(core::CoreServices& services, QWidget* parent = nullptr);

    Importar25& importador() { return m_imp; }
    bool btnProbarConexionClick();
    bool copia(Catalogo25 catalogo);

    QLabel* lblDBConexion = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QLabel* pnlStatus = nullptr;
    QPushButton* btnDepartamentos = nullptr;
    QPushButton* btnPuestos = nullptr;
    QPushButton* btnSucursales = nullptr;
    QPushButton* btnCentrosDeCosto = nullptr;
    PanelConexion conexion;   // "Base de Datos de Tarvex 2.5"

private:
    core::CoreServices& m_services;
    Importar25 m_imp;
};

} // namespace tarvex::payroll
