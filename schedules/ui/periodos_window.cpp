// The period window.
#include "schedules/ui/periodos_window.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares an external function at the place where it is used, so it has to stand
// at global scope. Inside tarvex::schedules the declared name would belong to that namespace and
// the link would fail.
static void initPeriodosIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::schedules {

PeriodosWindow::PeriodosWindow(core::CoreServices& services, QWidget* parent) : QWidget(parent)
{
    // The icon resources are registered before construye() makes buttons from ":/icons/" paths,
    // which resolve only once that is done.
    initPeriodosIcons();
    setObjectName(QStringLiteral("TfraPeriodos"));
    setWindowTitle(QStringLiteral("Definir Periodos"));
    m_ctl = std::make_unique<PeriodosController>(catalogue::catalogueEnv(services, this));
    construye();
    // Attached before the first OpenDataPeriodos() below, so that a periodosCambio emitted by it
    // already reaches the grid.
    connect(m_ctl.get(), &PeriodosController::periodosCambio, this, [this] { llenaLista(); });

    const QDate hoy = services.clock.now().date();
    edAnio->setValue(hoy.year());
    // Both start dates default to 1 January of the clock's year: a clock standing at 18 September
    // 2025 gives year 2025 and 1 January 2025 twice.
    dtFechaCatorcenal->setDate(QDate(hoy.year(), 1, 1));
    dtFechaEspecial->setDate(QDate(hoy.year(), 1, 1));
    edDiasEspecial->setValue(5);
    ajustaTipo();
    // The controller works from its opciones and not from the widgets, so they are filled before
    // the list is opened. Without a connection that opening is skipped and the grid stays empty.
    leeOpciones();
    if (services.connection.ConnectDB())
        m_ctl->OpenDataPeriodos();
    // Attached only now, so the initial values list the periods once.
    connect(cbTipoPeriodo, &QComboBox::currentIndexChanged, this, [this] {
        // The visible group box follows the new type first, then the options are copied, and only
        // then is the list read again with them.
        ajustaTipo();
        leeOpciones();
        m_ctl->OpenDataPeriodos();
    });
    connect(edAnio, &QSpinBox::valueChanged, this, [this] {
        leeOpciones();
        m_ctl->OpenDataPeriodos();
    });
}

PeriodosWindow::~PeriodosWindow() = default;

void PeriodosWindow::construye()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    cbTipoPeriodo = new QComboBox(this);
    cbTipoPeriodo->setObjectName(QStringLiteral("cbTipoPeriodo"));
    // The position in this list is stored as opciones.tipo and compared with the calendar
    // constants in ajustaTipo(), so the order of tiposPeriodo() has to agree with those constants.
    cbTipoPeriodo->addItems(tiposPeriodo());
    edAnio = new QSpinBox(this);
    edAnio->setObjectName(QStringLiteral("edAnio"));
    edAnio->setRange(1900, 2999);
    form->addRow(QStringLiteral("Tipo "), cbTipoPeriodo);
    form->addRow(QStringLiteral("Año "), edAnio);
    left->addLayout(form);

    gbSemanal = new QGroupBox(QStringLiteral("Semanal"), this);
    gbSemanal->setObjectName(QStringLiteral("gbSemanal"));
    auto* sf = new QFormLayout(gbSemanal);
    cbDiaInicial = new QComboBox(gbSemanal);
    cbDiaInicial->setObjectName(QStringLiteral("cbDiaInicial"));
    // Here too the index is what leeOpciones() hands on, so reordering the names would change the
    // meaning of diaInicial.
    cbDiaInicial->addItems(diasSemana());
    sf->addRow(QStringLiteral("Iniciar en "), cbDiaInicial);
    left->addWidget(gbSemanal);

    gbCatorcenal = new QGroupBox(QStringLiteral("Catorcenal"), this);
    gbCatorcenal->setObjectName(QStringLiteral("gbCatorcenal"));
    auto* cf = new QFormLayout(gbCatorcenal);
    dtFechaCatorcenal = ui::campoFecha(gbCatorcenal, QStringLiteral("dtFechaCatorcenal"));
    cf->addRow(QStringLiteral("Iniciar el día "), dtFechaCatorcenal);
    left->addWidget(gbCatorcenal);

    gbEspecial = new QGroupBox(QStringLiteral("Especial"), this);
    gbEspecial->setObjectName(QStringLiteral("gbEspecial"));
    auto* ef = new QFormLayout(gbEspecial);
    dtFechaEspecial = ui::campoFecha(gbEspecial, QStringLiteral("dtFechaEspecial"));
    edDiasEspecial = new QSpinBox(gbEspecial);
    edDiasEspecial->setObjectName(QStringLiteral("edDiasEspecial"));
    edDiasEspecial->setRange(kDiasEspecialMin, kDiasEspecialMax);
    ef->addRow(QStringLiteral("Iniciar el día "), dtFechaEspecial);
    ef->addRow(QStringLiteral("Días"), edDiasEspecial);
    left->addWidget(gbEspecial);

    auto* botones = new QHBoxLayout;
    auto* aplicar = new QPushButton(QIcon(QStringLiteral(":/icons/x-office-calendar.png")), QStringLiteral("Generar Períodos"), this);
    aplicar->setObjectName(QStringLiteral("btnAplicar"));
    aplicar->setIconSize(QSize(32, 32));
    auto* remover = new QPushButton(QIcon(QStringLiteral(":/icons/process-stop.png")), QStringLiteral("Suprimir"), this);
    remover->setObjectName(QStringLiteral("btnRemover"));
    remover->setIconSize(QSize(32, 32));
    connect(aplicar, &QPushButton::clicked, this, &PeriodosWindow::btnAplicarClick);
    connect(remover, &QPushButton::clicked, this, &PeriodosWindow::btnRemoverClick);
    botones->addWidget(aplicar);
    botones->addWidget(remover);
    left->addLayout(botones);
    left->addStretch(1);
    outer->addLayout(left);

    cxPeriodos = new grid::TarvexGrid(this);
    cxPeriodos->setObjectName(QStringLiteral("cxPeriodos"));
    cxPeriodos->setColumns({grid::GridColumn(QStringLiteral("NumPeriodo"), QStringLiteral("Núm Periodo"), grid::EditItem::Label),
                            grid::GridColumn(QStringLiteral("FechaINI"), QStringLiteral("Fecha Inicial"), grid::EditItem::Date),
                            grid::GridColumn(QStringLiteral("FechaFIN"), QStringLiteral("Fecha Final"), grid::EditItem::Date)});
    // With sorting off, the rows keep the order in which the controller lists the periods.
    cxPeriodos->view()->setSortingEnabled(false);
    outer->addWidget(cxPeriodos, 1);
    resize(760, 560);
}

// Copies the widgets into the controller's options through a reference, so the values take effect
// there at once. The settings of hidden group boxes are copied as well; tipo tells which type was
// chosen.
void PeriodosWindow::leeOpciones()
{
    PeriodoOpciones& o = m_ctl->opciones;
    o.anio = edAnio->value();
    o.tipo = cbTipoPeriodo->currentIndex();
    o.diaInicial = cbDiaInicial->currentIndex();
    o.fechaCatorcenal = dtFechaCatorcenal->date();
    o.fechaEspecial = dtFechaEspecial->date();
    o.diasEspecial = edDiasEspecial->value();
}

void PeriodosWindow::llenaLista()
{
    std::vector<QVariantList> rows;
    for (const PeriodoFila& p : m_ctl->periodos())
        rows.push_back({p.numPeriodo, p.fechaIni, p.fechaFin});
    // Painting is held back while the rows are exchanged, and has to be switched on again
    // afterwards or the view would stay frozen.
    cxPeriodos->view()->setUpdatesEnabled(false);
    cxPeriodos->model().setRows(std::move(rows));
    cxPeriodos->view()->setUpdatesEnabled(true);
}

// Shows the group box of the chosen type and hides the others. A type that is none of the three
// compared here leaves all three hidden.
void PeriodosWindow::ajustaTipo()
{
    const int tipo = cbTipoPeriodo->currentIndex();
    gbSemanal->setVisible(tipo == calendar::Weekly);
    gbCatorcenal->setVisible(tipo == calendar::FourteenDay);
    gbEspecial->setVisible(tipo == calendar::Special);
}

void PeriodosWindow::btnAplicarClick()
{
    // The start day, the two dates and the day count have no change handler, so they are read
    // here. If the days go from 5 to 7, opciones.diasEspecial still holds 5 until this call.
    leeOpciones();
    m_ctl->genera();
}

void PeriodosWindow::btnRemoverClick()
{
    // Refreshes the options first, so the removal works with the type and year now on screen.
    leeOpciones();
    m_ctl->remueve();
}

} // namespace tarvex::schedules
