/*
 * Builds the page where a user types the details of a Firebird connection, and turns the typed
 * texts back into a ConexionFirebird. creaPanelConexion makes the widgets under one page and
 * returns a struct of plain pointers to them, so the caller can read them later through lee. Qt
 * parenthood owns the widgets, and copying the struct copies only the pointers. The two label
 * functions stand apart and only style labels for the same windows.
 */
#include "payroll/ui/conexion_panel.h"

#include "platform/ui/date_edit.h"
#include "platform/ui/number_box.h"
#include "platform/ui/password_box.h"
#include "platform/ui/seams.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::payroll {

// Copies the five texts with no trimming or checking, so the port stays text and an empty box
// gives an empty string. The page must still exist, because the pointers are used without a null
// test.
ConexionFirebird PanelConexion::lee() const
{
    ConexionFirebird c;
    c.server = edServer->text();
    c.userName = edUserName->text();
    c.password = edPassword->text();
    c.port = edPort->text();
    c.dataBase = edDataBase->text();
    return c;
}

PanelConexion creaPanelConexion(QWidget* parent, const ConexionFirebird& inicial, ui::FileDialogs& dialogos)
{
    PanelConexion p;
    p.pagina = new QWidget(parent);
    QWidget* con = p.pagina;
    auto edit = [con](const QString& nombre, const QString& texto, int ancho) {
        auto* e = new QLineEdit(texto, con);
        e->setObjectName(nombre);
        e->setMaximumWidth(ancho);
        return e;
    };
    p.edServer = edit(QStringLiteral("edServer"), inicial.server, 320);
    p.edUserName = edit(QStringLiteral("edUserName"), inicial.userName, 320);
    p.edPassword = edit(QStringLiteral("edPassword"), inicial.password, 290);
    ui::mascaraPassword(p.edPassword);
    ui::verPasswordAlPresionar(p.edPassword);
    p.edPort = edit(QStringLiteral("edPort"), inicial.port, 80);
    // The port is text, so its limits are set here: 0 to 65535 is the range of a TCP port number.
    ui::soloNumeros(p.edPort, 0, 65535);
    p.edDataBase = edit(QStringLiteral("edDataBase"), inicial.dataBase, 640);
    p.edDataBase->setMaxLength(255);
    p.edDataBase->setMinimumWidth(420);

    auto* v = new QVBoxLayout(con);
    auto* form = new QFormLayout;
    auto* pw = new QHBoxLayout;
    pw->addWidget(p.edPassword);
    pw->addWidget(ui::botonVerPassword(p.edPassword, ui::icono(QStringLiteral("system-search")),
                                       QStringLiteral("Ver password"), con));
    pw->addStretch(1);
    auto* archivo = new QHBoxLayout;
    auto* buscar = new QToolButton(con);
    buscar->setText(QStringLiteral("..."));
    buscar->setToolTip(QStringLiteral("Seleccionar archivo"));
    archivo->addWidget(p.edDataBase);
    archivo->addWidget(buscar);
    archivo->addStretch(1);
    form->addRow(QStringLiteral("Servidor:"), p.edServer);
    form->addRow(QStringLiteral("Usuario:"), p.edUserName);
    form->addRow(QStringLiteral("Password:"), pw);
    form->addRow(QStringLiteral("Port:"), p.edPort);
    form->addRow(QStringLiteral("Base de Datos:"), archivo);
    v->addLayout(form);
    // The button is handed back unconnected: the caller links its click to the code that opens the
    // database.
    p.btnProbarConexion = new QPushButton(ui::icono(QStringLiteral("network-server")), QStringLiteral("Conectar"), con);
    p.btnProbarConexion->setObjectName(QStringLiteral("btnProbarConexion"));
    p.btnProbarConexion->setToolTip(QStringLiteral("Conectar con la DB"));
    auto* fila = new QHBoxLayout;
    fila->addWidget(p.btnProbarConexion);
    fila->addStretch(1);
    v->addLayout(fila);
    v->addStretch(1);

    // The lambda copies this pointer because p is a local that ends with the function, while the
    // widget lives on with the page. dialogos is held by reference and must outlive the page; con
    // as context drops the connection when the page is destroyed.
    QLineEdit* base = p.edDataBase;
    QObject::connect(buscar, &QToolButton::clicked, con, [con, base, &dialogos] {
        const QString f = dialogos.openFile(con, QStringLiteral("Base de Datos"), base->text(),
                                            QStringLiteral("Firebird DataBase (*.fdb)|*.fdb|All files (*.*)|*.*"));
        // An empty answer keeps the path already in the box.
        if (!f.isEmpty())
            base->setText(f);
    });
    return p;
}

QLabel* etiquetaConexion(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblDBConexion"));
    QFont f = l->font();
    f.setBold(true);
    // Scales the inherited size instead of fixing one: 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

QLabel* etiquetaEstado(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("pnlStatus"));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(24);
    return l;
}

} // namespace tarvex::payroll
