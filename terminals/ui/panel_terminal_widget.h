#pragma once
// The terminal panel of the user windows: station with its picker button,
// description, model, serial, administrator user, IP and port (never the
// password).
#include "terminals/logic/terminales.h"

#include <QGroupBox>

class QLabel;
class QToolButton;

namespace tarvex::terminals {

class PanelTerminalWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelTerminalWidget(QWidget* parent = nullptr);
    void muestra(const std::optional<Terminal>& t);

    QLabel* lblEstacion = nullptr;
    QToolButton* btnSeleccionar = nullptr;
    QLabel* lblDescripcion = nullptr;
    QLabel* lblModelo = nullptr;
    QLabel* lblSerial = nullptr;
    QLabel* lblAdministrador = nullptr;
    QLabel* lblIP = nullptr;
    QLabel* lblPuerto = nullptr;
};

} // namespace tarvex::terminals
