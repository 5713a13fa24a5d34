#pragma once
// The connection tab of the windows that open a Firebird database of their
// own (NOI, version 2.5): "Servidor:", "Usuario:", "Password:" with its eye
// picture, "Port:", "Base de Datos:" with its file dialog, and "Conectar".
#include "payroll/logic/conexion_firebird.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarvex::ui {
class FileDialogs;
}

namespace tarvex::payroll {

struct PanelConexion {
    QWidget* pagina = nullptr;
    QLineEdit* edServer = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edPort = nullptr;
    QLineEdit* edDataBase = nullptr;
    QPushButton* btnProbarConexion = nullptr;

    // The boxes' texts as typed.
    ConexionFirebird lee() const;
};

// A page owned by parent showing `inicial`; the file button asks `dialogos`.
PanelConexion creaPanelConexion(QWidget* parent, const ConexionFirebird& inicial, ui::FileDialogs& dialogos);

// The label of the connection in force ("Conectado a ..."): bold, large.
QLabel* etiquetaConexion(QWidget* parent);
// The status line across the bottom (pnlStatus): centred, empty.
QLabel* etiquetaEstado(QWidget* parent);

} // namespace tarvex::payroll
