// The import window of version-2.5 databases.
#include "payroll/ui/importar25_window.h"

#include "core/ui/window_factory.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/password_box.h"
#include "platform/ui/seams.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::payroll {

TfrmImportar25::TfrmImportar25(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_imp(services)
{
    setObjectName(QStringLiteral("TfrmImportar25"));
    setWindowTitle(QStringLiteral("Importar Datos de Tarvex 2.5"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_imp.parent = this;

    auto* lay = new QVBoxLayout(this);
    lblDBConexion = new QLabel(this);
    lblDBConexion->setObjectName(QStringLiteral("lblDBConexion"));
    QFont f = lblDBConexion->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblDBConexion->setFont(f);
    lay->addWidget(lblDBConexion);

    pcPaginas = new QTabWidget(this);
    auto* importar = new QWidget(pcPaginas);
    auto* g = new QGridLayout(importar);
    auto botonCatalogo = [importar](const QString& nombre, const QString& texto, const char* icono) {
        auto* b = new QPushButton(ui::icono(QLatin1String(icono)), texto, importar);
        b->setObjectName(nombre);
        b->setMinimumSize(180, 48);
        return b;
    };
    btnDepartamentos = botonCatalogo(QStringLiteral("btnDepartamentos"), QStringLiteral("Departamentos"), "system-users");
    btnPuestos = botonCatalogo(QStringLiteral("btnPuestos"), QStringLiteral("Puestos"), "contact-new");
    btnSucursales = botonCatalogo(QStringLiteral("btnSucursales"), QStringLiteral("Sucursales"), "go-home");
    btnCentrosDeCosto = botonCatalogo(QStringLiteral("btnCentrosDeCosto"), QStringLiteral("Centros de Costo"),
                                      "x-office-spreadsheet");
    g->addWidget(btnDepartamentos, 0, 0);
    g->addWidget(btnPuestos, 0, 1);
    g->addWidget(btnSucursales, 1, 0);
    g->addWidget(btnCentrosDeCosto, 1, 1);
    g->setRowStretch(2, 1);
    g->setColumnStretch(2, 1);
    pcPaginas->addTab(importar, QStringLiteral("Importar"));

    auto* con = new QWidget(pcPaginas);
    auto* v = new QVBoxLayout(con);
    auto* form = new QFormLayout;
    const ConexionFirebird c = m_imp.conexionInicial();
    auto edit = [con](const QString& nombre, const QString& texto, int ancho) {
        auto* e = new QLineEdit(texto, con);
        e->setObjectName(nombre);
        e->setMaximumWidth(ancho);
        return e;
    };
    edServer = edit(QStringLiteral("edServer"), c.server, 320);
    edUserName = edit(QStringLiteral("edUserName"), c.userName, 320);
    edPassword = edit(QStringLiteral("edPassword"), c.password, 290);
    ui::mascaraPassword(edPassword);
    ui::verPasswordAlPresionar(edPassword);
    edPort = edit(QStringLiteral("edPort"), c.port, 80);
    edDataBase = edit(QStringLiteral("edDataBase"), c.dataBase, 640);
    edDataBase->setMaxLength(255);
    edDataBase->setMinimumWidth(420);
    auto* pw = new QHBoxLayout;
    pw->addWidget(edPassword);
    pw->addWidget(ui::botonVerPassword(edPassword, ui::icono(QStringLiteral("system-search")),
                                       QStringLiteral("Ver password"), con));
    pw->addStretch(1);
    auto* archivo = new QHBoxLayout;
    auto* buscar = new QToolButton(con);
    buscar->setText(QStringLiteral("..."));
    buscar->setToolTip(QStringLiteral("Seleccionar archivo"));
    archivo->addWidget(edDataBase);
    archivo->addWidget(buscar);
    archivo->addStretch(1);
    form->addRow(QStringLiteral("Servidor:"), edServer);
    form->addRow(QStringLiteral("Usuario:"), edUserName);
    form->addRow(QStringLiteral("Password:"), pw);
    form->addRow(QStringLiteral("Port:"), edPort);
    form->addRow(QStringLiteral("Base de Datos:"), archivo);
    v->addLayout(form);
    btnProbarConexion = new QPushButton(ui::icono(QStringLiteral("network-server")), QStringLiteral("Conectar"), con);
    btnProbarConexion->setObjectName(QStringLiteral("btnProbarConexion"));
    btnProbarConexion->setToolTip(QStringLiteral("Conectar con la DB"));
    auto* fila = new QHBoxLayout;
    fila->addWidget(btnProbarConexion);
    fila->addStretch(1);
    v->addLayout(fila);
    v->addStretch(1);
    pcPaginas->addTab(con, QStringLiteral("Base de Datos de Tarvex 2.5"));
    lay->addWidget(pcPaginas, 1);

    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAlignment(Qt::AlignCenter);
    pnlStatus->setFrameShape(QFrame::StyledPanel);
    pnlStatus->setMinimumHeight(24);
    lay->addWidget(pnlStatus);
    m_imp.status = [this](const QString& t) { pnlStatus->setText(t); };

    connect(buscar, &QToolButton::clicked, this, [this] {
        const QString f = m_services.dialogs.openFile(this, QStringLiteral("Base de Datos"), edDataBase->text(),
                                                      QStringLiteral("Firebird DataBase (*.fdb)|*.fdb|All files (*.*)|*.*"));
        if (!f.isEmpty())
            edDataBase->setText(f);
    });
    connect(btnProbarConexion, &QPushButton::clicked, this, [this] { btnProbarConexionClick(); });
    connect(btnPuestos, &QPushButton::clicked, this, [this] { copia(Catalogo25::Puestos); });
    connect(btnSucursales, &QPushButton::clicked, this, [this] { copia(Catalogo25::Sucursales); });
    connect(btnDepartamentos, &QPushButton::clicked, this, [this] { copia(Catalogo25::Departamentos); });
    connect(btnCentrosDeCosto, &QPushButton::clicked, this, [this] { copia(Catalogo25::CentrosDeCosto); });
    resize(760, 420);
}

ConexionFirebird TfrmImportar25::conexion() const
{
    ConexionFirebird c;
    c.server = edServer->text();
    c.userName = edUserName->text();
    c.password = edPassword->text();
    c.port = edPort->text();
    c.dataBase = edDataBase->text();
    return c;
}

bool TfrmImportar25::btnProbarConexionClick()
{
    const bool ok = m_imp.btnProbarConexionClick(conexion());
    if (ok)
        lblDBConexion->setText(m_imp.lblDBConexion());
    return ok;
}

bool TfrmImportar25::copia(Catalogo25 catalogo)
{
    return m_imp.copia(catalogo, conexion());
}

TARVEX_REGISTER_WINDOW("TfrmImportar25", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmImportar25(s, parent);
});

} // namespace tarvex::payroll
