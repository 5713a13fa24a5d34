/*
 * Adds sort and photo options and five exports to the attendance report. The options reach the
 * member through one shared OpcionesAsistencia, which antesDeCargar refreshes from the controls
 * before each load. The exports run inside protegido, which refuses a reversed range and turns
 * exceptions into a message and a result. Sinube reloads first and Brontal hands its reload to the
 * export, while the others take the grid's current model. Human Site first asks for its values in
 * a panel floating over the window.
 */
#include "reports/ui/reporte_asistencia_window.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <exception>

namespace tarvex::reports {

ReporteAsistenciaWindow::ReporteAsistenciaWindow(core::CoreServices& services, QWidget* parent)
    : ReporteAsistenciaWindow(std::make_shared<OpcionesAsistencia>(), services, parent)
{
}

// The base is initialised first, so reporteAsistencia receives a copy of the pointer before it is
// moved into m_opciones. Swapping the two would pass a null pointer.
ReporteAsistenciaWindow::ReporteAsistenciaWindow(std::shared_ptr<OpcionesAsistencia> opciones,
                                                 core::CoreServices& services, QWidget* parent)
    : MarcoReporteWindow(reporteAsistencia(opciones), services, parent), m_opciones(std::move(opciones))
{
    cbSort = new QComboBox(this);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    // The position of each entry is cast to OrdenAsistencia at load time, so the entries must keep
    // the order of that enum.
    cbSort->addItems({QStringLiteral("Clave Empleado"), QStringLiteral("Nombre + Apellido Paterno + Apellido Materno"),
                      QStringLiteral("Apellido Paterno + Apellido Materno + Nombre")});
    cbSort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the box is sized for 14 characters, not for its longest entry, which
    // leaves room for the other controls.
    cbSort->setMinimumContentsLength(14);
    cbOdenarPorDepartamento = new QCheckBox(QStringLiteral("más departamento "), this);
    cbOdenarPorDepartamento->setObjectName(QStringLiteral("cbOdenarPorDepartamento"));
    cbIncluirFoto = new QCheckBox(QStringLiteral("Incluir foto"), this);
    cbIncluirFoto->setObjectName(QStringLiteral("cbIncluirFoto"));
    panelMiembro()->addSpacing(8);
    panelMiembro()->addWidget(cbSort);
    panelMiembro()->addWidget(cbOdenarPorDepartamento);
    panelMiembro()->addWidget(cbIncluirFoto);
    // Uses clicked, which setChecked does not emit, so the photo warning answers the user's own
    // clicks and not changes made by code.
    connect(cbIncluirFoto, &QCheckBox::clicked, this, [this] { cbIncluirFotoClick(); });

    QMenu* menu = menuImprimir();
    menu->addSeparator();
    menu->addAction(QStringLiteral("Brontal"), this, [this] { mnuBrontalClick(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Resumen de Incidencias"), this, [this] { mnuResumenIncidenciasClick(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Sinube"), this, [this] { mnuSinubeClick(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quenmar"), this, [this] { mnuQuenmarClick(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Human Site"), this, [this] { mnuHumanSiteClick(); });

    // The Human Site panel, hidden until its menu item, kept centred.
    auto* panel = new QFrame(this);
    pnlHumanSite = panel;
    panel->setObjectName(QStringLiteral("pnlHumanSite"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto* form = new QFormLayout(panel);
    // Adds one labelled row and returns its edit. The order of the calls below is the order of the
    // rows.
    auto campo = [&](const char* nombre, const QString& etiqueta, const QString& valor) {
        auto* e = new QLineEdit(valor, panel);
        e->setObjectName(QString::fromLatin1(nombre));
        form->addRow(etiqueta, e);
        return e;
    };
    edGrupoEmpresarial = campo("edGrupoEmpresarial", QStringLiteral("GRUPO EMPRESARIAL: "), QString());
    edNomina = campo("edNomina", QStringLiteral("NÓMINA: "), QString());
    edProceso = campo("edProceso", QStringLiteral("PROCESO:"), QStringLiteral("ORDINARIO"));
    edAnio = campo("edAnio", QStringLiteral("AÑO: "), QString());
    edPeriodo = campo("edPeriodo", QStringLiteral("PERIODO: "), QString());
    edFaltas = campo("edFaltas", QStringLiteral("FALTAS: "), QStringLiteral("FINJ"));
    btnGenerarReporteHumanSite = new QPushButton(QStringLiteral("Generar Reporte"), panel);
    btnGenerarReporteHumanSite->setObjectName(QStringLiteral("btnGenerarReporteHumanSite"));
    btnCancelarHumanSite = new QPushButton(QStringLiteral("Cancelar"), panel);
    btnCancelarHumanSite->setObjectName(QStringLiteral("btnCancelarHumanSite"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnGenerarReporteHumanSite);
    botones->addWidget(btnCancelarHumanSite);
    form->addRow(botones);
    // No layout of the window manages the panel, so it needs an explicit size. The height hint is
    // taken after the last row is added, or it would come out too small.
    panel->resize(380, panel->sizeHint().height());
    panel->hide();
    connect(btnGenerarReporteHumanSite, &QPushButton::clicked, this, [this] { btnGenerarReporteHumanSiteClick(); });
    // The way out without exporting: "Cancelar" or Escape anywhere in the panel.
    connect(btnCancelarHumanSite, &QPushButton::clicked, pnlHumanSite, &QWidget::hide);
    // The context limits Escape to moments when the focus is inside the panel, so it does nothing
    // elsewhere in the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, pnlHumanSite, &QWidget::hide);
}

void ReporteAsistenciaWindow::antesDeCargar()
{
    // An index of -1, meaning no selection, falls back to the first order. bBrontal is
    // deliberately not among the values copied here: it belongs to the export that sets it and
    // must survive until its load.
    m_opciones->orden = OrdenAsistencia(std::max(0, cbSort->currentIndex()));
    m_opciones->porDepartamento = cbOdenarPorDepartamento->isChecked();
    m_opciones->incluirFoto = cbIncluirFoto->isChecked();
}

void ReporteAsistenciaWindow::cbIncluirFotoClick()
{
    // The box already has its new state when clicked arrives, so the warning appears on ticking
    // and not on clearing.
    if (cbIncluirFoto->isChecked())
        servicios().boxes.show(this, QStringLiteral("Tarvex"), avisoFoto(), ui::MsgIcon::Warning);
}

grid::ExportEnv ReporteAsistenciaWindow::entorno()
{
    return grid::ExportEnv{servicios().log.programFolder(), &servicios().dialogs, &servicios().boxes,
                           &servicios().shell, this};
}

ResultadoExporta ReporteAsistenciaWindow::protegido(const std::function<ResultadoExporta()>& f)
{
    // The exports carry the period of the boxes: a reversed one is said once
    // and nothing is reloaded, asked or written.
    if (!rangoEnOrden())
        return ResultadoExporta::Rechazado;
    try {
        return f();
    } catch (const std::exception& e) {
        // An exception out of a load skips the restore at the end of OpenDataRegistros, so the
        // wait cursor is removed here before the message. With no override cursor set the call
        // does nothing.
        QApplication::restoreOverrideCursor();
        servicios().boxes.show(this, QStringLiteral("Tarvex ¡Error!"), QString::fromLocal8Bit(e.what()),
                               ui::MsgIcon::Error);
        return ResultadoExporta::Fallo;
    }
}

ResultadoExporta ReporteAsistenciaWindow::mnuSinubeClick()
{
    return protegido([this] {
        // Handles pending events, such as repainting where the menu was, before the reload keeps
        // the window busy.
        QApplication::processEvents();
        btnRefreshClick();
        // The filter's dates are read after the refresh because the load copies the boxes into the
        // filter; taken earlier, they would be those of the previous load.
        return exportaSinube(modelo(), marco().filtro.FechaINI, marco().filtro.FechaFIN, entorno());
    });
}

void ReporteAsistenciaWindow::mnuHumanSiteClick()
{
    // A reversed range is said at once, as the exports that reload say it.
    if (!rangoEnOrden())
        return;
    // Proposes the year of the first day, so a range from 28 December 2023 to 3 January 2024 gives
    // 2023. It is rewritten at each opening, while the other fields keep what was typed.
    edAnio->setText(dtFechaINI->date().toString(QStringLiteral("yyyy")));
    // Placed before it is shown, so it does not appear elsewhere and jump. It shares the parent
    // with other widgets and has to be raised above them.
    centraPanel();
    pnlHumanSite->show();
    pnlHumanSite->raise();
    edGrupoEmpresarial->setFocus();
}

ResultadoExporta ReporteAsistenciaWindow::btnGenerarReporteHumanSiteClick()
{
    // Hidden before the checks, so it is gone even if the range is refused. The edits keep their
    // text and can be read below.
    pnlHumanSite->hide();
    return protegido([this] {
        PanelHumanSite p;
        p.grupoEmpresarial = edGrupoEmpresarial->text();
        p.nomina = edNomina->text();
        p.proceso = edProceso->text();
        p.anio = edAnio->text();
        p.periodo = edPeriodo->text();
        p.faltas = edFaltas->text();
        // These dates are the ones leeFechas copied at the last load, so a box edited since then
        // does not change them.
        p.fechaINI = marco().filtro.FechaINI;
        p.fechaFIN = marco().filtro.FechaFIN;
        return exportaHumanSite(modelo(), p, entorno());
    });
}

ResultadoExporta ReporteAsistenciaWindow::mnuResumenIncidenciasClick()
{
    return protegido([this] {
        return exportaResumenIncidencias(modelo(), modelo().sourceRowCount() > 0, marco().filtro.FechaINI,
                                         marco().filtro.FechaFIN, entorno());
    });
}

ResultadoExporta ReporteAsistenciaWindow::mnuBrontalClick()
{
    return protegido([this] {
        // Ticked before the reload, because antesDeCargar reads the box. It stays ticked after the
        // export, so later loads are ordered by department too.
        cbOdenarPorDepartamento->setChecked(true);
        m_opciones->bBrontal = true;
        // Takes two callbacks besides the model: the first reloads and returns false without a
        // connection or when the load fails, the second clears the flag set above so that ordinary
        // loads do not see it.
        return exportaBrontal(
            [this] {
                if (!servicios().connection.ConnectDB())
                    return false;
                return OpenDataRegistros(false);   // the export says "No hay registros" itself
            },
            [this] { m_opciones->bBrontal = false; }, modelo(), marco().filtro.FechaINI, marco().filtro.FechaFIN,
            entorno());
    });
}

ResultadoExporta ReporteAsistenciaWindow::mnuQuenmarClick()
{
    return protegido([this] {
        // Passes the focused row, or 0 when none is focused. An empty grid also gives 0, so the
        // index does not prove that a row exists.
        return exportaQuenmar(modelo(), std::max(0, gcRegistros->currentSourceRow()), marco().filtro.FechaINI,
                              marco().filtro.FechaFIN, servicios().clock.now(), entorno());
    });
}

void ReporteAsistenciaWindow::centraPanel()
{
    // At 1180 by 600 a panel 380 wide starts at x = 590 - 190 = 400. In a window lower than the
    // panel the y value would be negative, so it is held at 0 to keep the top visible.
    pnlHumanSite->move(width() / 2 - pnlHumanSite->width() / 2, std::max(0, height() / 2 - pnlHumanSite->height() / 2));
}

void ReporteAsistenciaWindow::resizeEvent(QResizeEvent* e)
{
    MarcoReporteWindow::resizeEvent(e);
    // The panel exists by now: virtual calls made during the base constructor do not reach this
    // override.
    centraPanel();
}

TARVEX_REGISTER_WINDOW("TfraReporteAsistencia", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new ReporteAsistenciaWindow(s, parent);
    // Called once the constructor is done, because the first load reads the sort and photo
    // controls through antesDeCargar.
    w->FormCreate();
    return w;
});

} // namespace tarvex::reports
