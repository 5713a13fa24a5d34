// The user reading window.
#include "terminals/ui/lectura_usuarios_window.h"

#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "terminals/ui/comun.h"
#include "terminals/ui/panel_terminal_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::terminals {

// Shows the stored terminal users under a panel with the chosen terminal, and asks for a new
// reading of that terminal. The station lives in the controller's own panel, while the widget only
// displays it, so both are updated together in TraeEstacion and Nuevo. A finished order comes back
// through the recarga callback, which loads the list again just as the "Usuarios" button does.
TfrmLecturaDeUsuarios::TfrmLecturaDeUsuarios(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(entornoDe(services))
{
    setObjectName(QStringLiteral("TfrmLecturaDeUsuarios"));
    setWindowTitle(QStringLiteral("Lectura de Usuarios"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    panel = new PanelTerminalWidget(this);
    top->addWidget(panel, 1);
    auto* botones = new QVBoxLayout;
    btnUsuarios = botonTerminal(this, "btnUsuarios", QStringLiteral("view-refresh"), QStringLiteral("Usuarios"));
    btnLeerUsuarios = botonTerminal(this, "btnLeerUsuarios", QStringLiteral("go-down"), QStringLiteral("Leer Usuarios"));
    botones->addWidget(btnUsuarios);
    botones->addWidget(btnLeerUsuarios);
    botones->addStretch(1);
    top->addLayout(botones);
    v->addLayout(top);
    gcUsuarios = new grid::TarvexGrid(this);
    gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
    gcUsuarios->setColumns(columnasUsuariosTerminal());
    gcUsuarios->setRowHeight(kAltoFilaUsuarios);
    v->addWidget(gcUsuarios, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);

    m_ctl.status = [this](const QString& s) { lblStatus->setText(s); };
    // Goes through the click handler rather than straight to the load, so the connection is
    // checked again when the order ends, which may be long after it was queued.
    m_ctl.recarga = [this] { btnUsuariosClick(); };
    connect(panel->btnSeleccionar, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, seleccionarEstacionesDef(), QStringLiteral("LecturaDeUsuarios"), this,
                               panel->btnSeleccionar);
    });
    connect(btnUsuarios, &QToolButton::clicked, this, &TfrmLecturaDeUsuarios::btnUsuariosClick);
    connect(btnLeerUsuarios, &QToolButton::clicked, this, &TfrmLecturaDeUsuarios::btnLeerUsuariosClick);
    // The button follows the order itself, not the click, so it comes back when the order is over.
    deshabilitaMientras(btnLeerUsuarios, m_ctl.ordenes());

    // The window opens with no terminal chosen, yet the list below is filled, since it does not
    // depend on the station.
    Nuevo();
    lblStatus->clear();
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void TfrmLecturaDeUsuarios::TraeEstacion(int estacion)
{
    m_ctl.panel.TraeEstacion(estacion);
    // The answer of the call above is not needed: an unknown station leaves the controller without
    // a terminal, and showing that state empties the widget too.
    panel->muestra(m_ctl.panel.terminal());
}

void TfrmLecturaDeUsuarios::Nuevo()
{
    m_ctl.panel.Nuevo();
    panel->muestra(std::nullopt);
}

bool TfrmLecturaDeUsuarios::OpenDataRegistros()
{
    // Answers false when the load fails, and the list is then empty rather than left with old
    // rows.
    return cargaUsuariosTerminal(entornoDe(m_services), QStringLiteral("Lectura de Usuarios"), gcUsuarios->model());
}

void TfrmLecturaDeUsuarios::btnUsuariosClick()
{
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void TfrmLecturaDeUsuarios::btnLeerUsuariosClick()
{
    // Takes no station from the widget: the order is for the terminal the controller holds, so
    // TraeEstacion must have loaded one first.
    m_ctl.LeerUsuarios();
}

TARVEX_REGISTER_WINDOW("TfrmLecturaDeUsuarios", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmLecturaDeUsuarios(s, parent);
});

} // namespace tarvex::terminals
