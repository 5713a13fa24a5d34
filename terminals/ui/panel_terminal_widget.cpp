// The terminal panel of the user windows.
#include "terminals/ui/panel_terminal_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace tarvex::terminals {

// Builds the labels empty; nothing appears in them until muestra() is called. The picker button is
// created here without a connection: the window that owns the panel connects it, because opening
// the picker needs that window's services.
PanelTerminalWidget::PanelTerminalWidget(QWidget* parent) : QGroupBox(QStringLiteral("Terminal"), parent)
{
    setObjectName(QStringLiteral("gbTerminal"));
    auto* g = new QGridLayout(this);
    // Makes one value label. The object name is the field's own name, and the minimum width of 90
    // keeps a grid cell visible while its label has no text.
    auto valor = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(90);
        return l;
    };
    lblEstacion = valor("lblEstacion");
    btnSeleccionar = new QToolButton(this);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionarEstacion"));
    btnSeleccionar->setText(QStringLiteral("..."));
    lblDescripcion = valor("lblDescripcion");
    lblModelo = valor("lblModelo");
    lblSerial = valor("lblSerial");
    lblAdministrador = valor("lblAdministrador");
    lblIP = valor("lblIP");
    lblPuerto = valor("lblPuerto");
    g->addWidget(new QLabel(QStringLiteral("Estación:"), this), 0, 0);
    g->addWidget(lblEstacion, 0, 1);
    g->addWidget(btnSeleccionar, 0, 2);
    g->addWidget(lblDescripcion, 0, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Modelo:"), this), 1, 0);
    g->addWidget(lblModelo, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Serial:"), this), 1, 3);
    g->addWidget(lblSerial, 1, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Administrador:"), this), 2, 0);
    g->addWidget(lblAdministrador, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("IP:"), this), 2, 3);
    g->addWidget(lblIP, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Puerto:"), this), 2, 5);
    g->addWidget(lblPuerto, 2, 6);
    // Column 4 takes the spare width. The serial and IP values start there, and the description
    // spans it, so long texts grow while the captions stay narrow.
    g->setColumnStretch(4, 1);
}

// Fills every value label from one terminal, or blanks them all on nullopt, so nothing of the
// previous terminal stays behind. UserName goes to the administrator label.
void PanelTerminalWidget::muestra(const std::optional<Terminal>& t)
{
    lblEstacion->setText(t ? QString::number(t->Estacion) : QString());
    lblDescripcion->setText(t ? t->Descripcion : QString());
    lblModelo->setText(t ? t->Modelo : QString());
    lblSerial->setText(t ? t->Serial : QString());
    lblAdministrador->setText(t ? t->UserName : QString());
    lblIP->setText(t ? t->IP : QString());
    lblPuerto->setText(t ? QString::number(t->Port) : QString());
}

} // namespace tarvex::terminals
