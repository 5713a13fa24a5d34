// The period filter window over dialogs/logic/period_filter.
#include "dialogs/ui/period_filter_dialog.h"

#include "core/logic/connection.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::dialogs {

// Lists the periods of one type and year in a grid and, on a double click, writes the chosen one
// into the window that opened the dialog. creaFiltroPorPeriodo sets the type, year, focus date and
// opener first; showing the dialog then loads the list, and only after that do the boxes start to
// reload it. m_periodos and the grid rows are filled together in the same order, so a source row
// of the grid is also an index into m_periodos. The opener is held through a QPointer, which turns
// null if that window is destroyed.
FiltrarPorPeriodoDialog::FiltrarPorPeriodoDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("TfrmFiltrarPorPeriodo"));
    setWindowTitle(QStringLiteral("Seleccionar Periodo"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cbTipoPeriodo = new QComboBox(this);
    cbTipoPeriodo->setObjectName(QStringLiteral("cbTipoPeriodo"));
    cbTipoPeriodo->addItems(tiposPeriodo());
    edAnio = new QSpinBox(this);
    edAnio->setObjectName(QStringLiteral("edAnio"));
    edAnio->setRange(1900, 9999);
    edAnio->setValue(m_services.clock.today().year());

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Tipo "), this));
    filtros->addWidget(cbTipoPeriodo);
    filtros->addSpacing(16);
    filtros->addWidget(new QLabel(QStringLiteral("Año "), this));
    filtros->addWidget(edAnio);
    filtros->addStretch(1);

    grid = new grid::TarvexGrid(this);
    grid->setObjectName(QStringLiteral("cxPeriodos"));
    grid::GridColumn status(QStringLiteral("Status"), QStringLiteral("Status"), grid::EditItem::StatusPeriodo);
    // Hidden, yet still a column of the model, so each row has to carry a value for it in fourth
    // place.
    status.visible = false;
    grid->setColumns({grid::GridColumn(QStringLiteral("NumPeriodo"), QStringLiteral("Núm Periodo"), grid::EditItem::Label),
                      grid::GridColumn(QStringLiteral("FechaINI"), QStringLiteral("Fecha Inicial"), grid::EditItem::Date),
                      grid::GridColumn(QStringLiteral("FechaFIN"), QStringLiteral("Fecha Final"), grid::EditItem::Date),
                      status});
    grid->view()->setSortingEnabled(false);
    // The row in the signal is ignored; the handler asks the grid for its focused row instead.
    connect(grid, &grid::TarvexGrid::rowDoubleClicked, this, [this](int) { cxPeriodosDBTableViewDblClick(); });

    auto* v = new QVBoxLayout(this);
    v->addLayout(filtros);
    v->addWidget(grid, 1);
    resize(380, 420);
}

void FiltrarPorPeriodoDialog::setOpener(const QString& opcion, QObject* opener)
{
    // Both references are cleared first, so at most one is set afterwards. An option the table
    // does not know leaves both null, and a double click then only closes the dialog.
    Opcion = opcion;
    ptr_Form.clear();
    ptr_Frame.clear();
    const OpcionPeriodo* o = opcionPeriodo(opcion);
    if (!o)
        return;
    if (o->via == Via::Form)
        ptr_Form = opener;
    else
        ptr_Frame = opener;
}

void FiltrarPorPeriodoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_handlersAttached)
        return;
    // Without a connection the list stays empty, but the boxes below are connected all the same.
    if (m_services.connection.ConnectDB())
        OpenDataPeriodos();
    // Connected after the first load, so the values set by creaFiltroPorPeriodo start no query of
    // their own.
    connect(cbTipoPeriodo, &QComboBox::currentIndexChanged, this, [this] { OpenDataPeriodos(); });
    connect(edAnio, &QSpinBox::valueChanged, this, [this] { OpenDataPeriodos(); });
    m_handlersAttached = true;
}

void FiltrarPorPeriodoDialog::OpenDataPeriodos()
{
    grid->setUpdatesEnabled(false);
    // The qualifier is needed: inside this method the plain name would find the member function,
    // not the free one that reads the periods.
    m_periodos = dialogs::OpenDataPeriodos(m_services.connection.session(), m_services.log,
                                           cbTipoPeriodo->currentIndex(), edAnio->value());
    std::vector<QVariantList> rows;
    rows.reserve(m_periodos.size());
    // The order of the values must match the columns set in the constructor.
    for (const Periodo& p : m_periodos)
        rows.push_back({p.NumPeriodo, p.FechaINI, p.FechaFIN, p.Status});
    grid->model().setRows(std::move(rows));
    // A negative index means there is no row to focus.
    const int foco = periodoConFecha(m_periodos, gFecha);
    if (foco >= 0)
        grid->setCurrentSourceRow(foco);
    grid->setUpdatesEnabled(true);
}

int FiltrarPorPeriodoDialog::periodoEnfocado() const
{
    return grid->currentSourceRow();
}

void FiltrarPorPeriodoDialog::cxPeriodosDBTableViewDblClick()
{
    const PeriodoElegido e =
        eligePeriodo(m_periodos, periodoEnfocado(), m_services.clock.now(), cbTipoPeriodo->currentIndex());
    const OpcionPeriodo* o = opcionPeriodo(Opcion);
    QObject* opener = !o ? nullptr : o->via == Via::Form ? ptr_Form.data() : ptr_Frame.data();
    // The cast gives null for a missing or destroyed opener, or one without the interface; nothing
    // is written then, but the dialog still closes as accepted.
    if (auto* p = dynamic_cast<PeriodoOpener*>(opener))
        escribePeriodo(*p, Opcion, e);
    accept();
}

std::unique_ptr<FiltrarPorPeriodoDialog> creaFiltroPorPeriodo(core::CoreServices& services, const QString& opcion,
                                                              QObject* opener)
{
    // The opener's top-level window becomes the parent, and placeDialog centres on that parent
    // because no button is passed. An opener that is no widget gives no parent and no centring.
    auto* w = qobject_cast<QWidget*>(opener);
    auto dlg = std::make_unique<FiltrarPorPeriodoDialog>(services, w ? w->window() : nullptr);
    dlg->cbTipoPeriodo->setCurrentIndex(0);
    dlg->edAnio->setValue(services.clock.today().year());
    if (auto* p = dynamic_cast<PeriodoOpener*>(opener))
        dlg->gFecha = p->fechaPeriodo();
    dlg->setOpener(opcion, opener);
    placeDialog(dlg.get(), Placement::MainWindowCentre, nullptr);
    return dlg;
}

int abrirFiltroPorPeriodo(core::CoreServices& services, const QString& opcion, QObject* opener)
{
    auto dlg = creaFiltroPorPeriodo(services, opcion, opener);
    // exec blocks until the dialog closes, so the opener already holds the new dates when this
    // returns.
    return dlg->exec();
}

} // namespace tarvex::dialogs
