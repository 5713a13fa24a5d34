/*
 * Adds a date range, a photo panel and a print button to the base grid window. The constructor
 * puts the controls into the base's layouts and gives report() two callbacks that take the dates
 * from the fields when they are called, so an edited date counts from the next read. abre must set
 * both fields before FormCreate makes the first read. Print data and photo both come from the rows
 * in the grid's model.
 */
#include "dialogs/gridreport/ui/reporte_checadas_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/reporte_checadas.h"
#include "platform/grid/gridview.h"
#include "platform/report/store.h"
#include "platform/report/widgets/printbutton.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"
#include "platform/ui/date_edit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

static void initReportesChecadas()
{
    Q_INIT_RESOURCE(reports);
}

namespace tarvex::gridreport {

ReporteChecadasWindow::ReporteChecadasWindow(core::CoreServices& services, QWidget* parent)
    : GridReportWindow(reporteChecadas(), services, parent), m_services(services)
{
    initReportesChecadas();
    QHBoxLayout* top = topPanel();
    int at = 1;   // right of the refresh button
    // at grows with each call, so the widgets stand in call order, between the refresh button and
    // the stretch.
    auto pon = [&](QWidget* w) { top->insertWidget(at++, w); };
    auto* lblDel = new QLabel(QStringLiteral("Del  "), this);
    dtFechaINI = ui::campoFechaHora(this, QStringLiteral("dtFechaINI"), QDateTime(), QStringLiteral("dd/MM/yyyy"));
    auto* lblAl = new QLabel(QStringLiteral("al "), this);
    dtFechaFIN = ui::campoFechaHora(this, QStringLiteral("dtFechaFIN"), QDateTime(), QStringLiteral("dd/MM/yyyy"));
    cbMostrarFoto = new QCheckBox(QStringLiteral("Mostrar Foto"), this);
    cbMostrarFoto->setObjectName(QStringLiteral("cbMostrarFoto"));
    pon(lblDel);
    pon(dtFechaINI);
    pon(lblAl);
    pon(dtFechaFIN);
    pon(cbMostrarFoto);

    // The window owns the store and the print button gets a raw pointer to it, so the store has to
    // be made first.
    m_store = std::make_unique<report::ReportStore>(services.connection.session(), services.state.sRutaPrograma,
                                                    report::textLogLine(services.log), services.boxes, services.clock);
    btnImprimir = new report::PrintButton(
        report::PrintSeams{m_store.get(), &services.boxes, &services.dialogs, report::textLogLine(services.log),
                           &services.clock},
        this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    // The data is built inside the callback, so it reflects the rows in the grid when the callback
    // runs, not the empty grid of this moment.
    btnImprimir->addTemplate(kReporteChecadas, QString::fromLatin1(kPlantillaChecadas),
                             QStringLiteral("Reporte de Checadas"), true, [this] {
                                 return reportDataChecadas(gcRegistros->model(), m_services.state.sRazonSocial);
                             });
    top->addWidget(btnImprimir);

    // The photo panel on the right of the grid, with its splitter.
    splFoto = new QSplitter(Qt::Horizontal, this);
    // The splitter takes the grid's place in the base layout and then takes the grid in as its
    // first child. The grid object stays the same, so gcRegistros and the base's signal
    // connections remain valid.
    layout()->replaceWidget(gcRegistros, splFoto);
    splFoto->addWidget(gcRegistros);
    pnlFoto = new QWidget(splFoto);
    pnlFoto->setObjectName(QStringLiteral("pnlFoto"));
    auto* vf = new QVBoxLayout(pnlFoto);
    imgFoto = new QLabel(pnlFoto);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setMinimumWidth(200);
    vf->addWidget(imgFoto);
    splFoto->addWidget(pnlFoto);
    // Extra width goes to the grid at index 0, not to the photo.
    splFoto->setStretchFactor(0, 1);
    pnlFoto->hide();

    report().conditions = [this] {
        return condicionesChecadas(dtFechaINI->dateTime(), dtFechaFIN->dateTime(), m_services.state);
    };
    report().rango = [this] { return std::pair{dtFechaINI->date(), dtFechaFIN->date()}; };
    connect(cbMostrarFoto, &QCheckBox::toggled, this, &ReporteChecadasWindow::cbMostrarFotoClick);
    connect(gcRegistros, &grid::TarvexGrid::currentRowChanged, this, &ReporteChecadasWindow::muestraFoto);
    resize(1100, 560);
}

// Defined here because the header just forward-declares ReportStore, and the unique_ptr needs the
// complete type to delete it.
ReporteChecadasWindow::~ReporteChecadasWindow() = default;

void ReporteChecadasWindow::abre()
{
    // The clock is read once, so both fields get the same day even when midnight passes between
    // the two calls.
    const QDate hoy = m_services.clock.today();
    dtFechaINI->setDateTime(QDateTime(hoy, QTime(0, 0, 0, 1)));
    dtFechaFIN->setDateTime(QDateTime(hoy, QTime(23, 59, 59, 999)));
    FormCreate();
}

void ReporteChecadasWindow::cbMostrarFotoClick()
{
    pnlFoto->setVisible(cbMostrarFoto->isChecked());
    muestraFoto();
}

void ReporteChecadasWindow::muestraFoto()
{
    // Without a data row, or with bytes that are not an image, foto stays null and the label is
    // cleared, so the photo of the previous row does not linger.
    const int fila = gcRegistros->currentSourceRow();
    QPixmap foto;
    if (fila >= 0)
        foto.loadFromData(gcRegistros->model().value(fila, QStringLiteral("Foto")).toByteArray());
    // Fits the photo into the label's present width by 400, enlarging small ones: at width 200, a
    // 400 x 600 photo becomes 200 x 300 and a 100 x 100 one 200 x 200.
    imgFoto->setPixmap(foto.isNull() ? QPixmap() : foto.scaled(imgFoto->width(), 400, Qt::KeepAspectRatio));
}

TARVEX_REGISTER_WINDOW("TfraReporteChecadas", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new ReporteChecadasWindow(s, parent);
    w->abre();
    return w;
});

} // namespace tarvex::gridreport
