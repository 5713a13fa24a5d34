// The import window of version-2.5 databases.
#include "payroll/ui/importar25_window.h"

#include "core/ui/window_factory.h"
#include "payroll/ui/conexion_panel.h"
#include "platform/ui/date_edit.h"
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

// The importer m_imp is constructed first with the services alone. The body then gives it this
// window as parent, the starting values for the connection panel and, once the label exists, a
// place for status text.
TfrmImportar25::TfrmImportar25(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_imp(services)
{
    setObjectName(QStringLiteral("TfrmImportar25"));
    setWindowTitle(QStringLiteral("Importar Datos de Tarvex 2.5"));
    m_imp.parent = this;

    auto* lay = new QVBoxLayout(this);
    lblDBConexion = etiquetaConexion(this);
    lay->addWidget(lblDBConexion);

    pcPaginas = new QTabWidget(this);
    auto* importar = new QWidget(pcPaginas);
    auto* g = new QGridLayout(importar);
    // The lambda captures the page by value and makes it the parent, so Qt deletes the four
    // buttons together with the page.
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
    // Row 2 and column 2 hold no widget and take all the spare space, which keeps the 2 by 2 block
    // of buttons in the top left corner.
    g->setRowStretch(2, 1);
    g->setColumnStretch(2, 1);
    pcPaginas->addTab(importar, QStringLiteral("Importar"));

    conexion = creaPanelConexion(pcPaginas, m_imp.conexionInicial(), m_services.dialogs);
    pcPaginas->addTab(conexion.pagina, QStringLiteral("Base de Datos de Tarvex 2.5"));
    lay->addWidget(pcPaginas, 1);

    pnlStatus = etiquetaEstado(this);
    lay->addWidget(pnlStatus);
    // pnlStatus is read when the importer reports, not when the lambda is made, so the label must
    // exist before the first status text arrives.
    m_imp.status = [this](const QString& t) { pnlStatus->setText(t); };

    connect(conexion.btnProbarConexion, &QPushButton::clicked, this, [this] { btnProbarConexionClick(); });
    connect(btnPuestos, &QPushButton::clicked, this, [this] { copia(Catalogo25::Puestos); });
    connect(btnSucursales, &QPushButton::clicked, this, [this] { copia(Catalogo25::Sucursales); });
    connect(btnDepartamentos, &QPushButton::clicked, this, [this] { copia(Catalogo25::Departamentos); });
    connect(btnCentrosDeCosto, &QPushButton::clicked, this, [this] { copia(Catalogo25::CentrosDeCosto); });
    resize(760, 420);
}

// Passes the fields as they stand now to the importer. The label changes on success only, so after
// a failed test it still shows the earlier text.
bool TfrmImportar25::btnProbarConexionClick()
{
    const bool ok = m_imp.btnProbarConexionClick(conexion.lee());
    if (ok)
        lblDBConexion->setText(m_imp.lblDBConexion());
    return ok;
}

// Reads the panel again on each click, so edited connection fields count even if btnProbarConexion
// was not pressed after the edit.
bool TfrmImportar25::copia(Catalogo25 catalogo)
{
    return m_imp.copia(catalogo, conexion.lee());
}

TARVEX_REGISTER_WINDOW("TfrmImportar25", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmImportar25(s, parent);
});

} // namespace tarvex::payroll
