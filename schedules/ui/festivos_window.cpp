// The holiday window.
#include "schedules/ui/festivos_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Shows the holidays grouped by year and offers three ways to add more, with deletion and export
// beside them. Clicks go straight to the controller, which owns the data; its two change signals
// make the window reload the matching grid from scratch. Grid rows are loaded in the controller's
// order, so a source row number doubles as an index into its lists. The icon resource is
// initialised here, outside any namespace as Q_INIT_RESOURCE requires, and the constructor calls
// this before construye() asks for icons.
static void initFestivosIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::schedules {

namespace {

// Shared by both year boxes, so the official and the non-official year accept the same range, 1900
// to 2999.
QSpinBox* anio(QWidget* parent, const QString& name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1900, 2999);
    return s;
}

} // namespace

FestivosWindow::FestivosWindow(core::CoreServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    initFestivosIcons();
    setObjectName(QStringLiteral("TfraFestivos"));
    setWindowTitle(QStringLiteral("Festivos"));
    // Created before the widgets because the handlers connected in construye() call through m_ctl.
    m_ctl = std::make_unique<FestivosController>(catalogue::catalogueEnv(services, this));
    construye();
    // Connected only after construye(), since both handlers fill grids that are created there.
    connect(m_ctl.get(), &FestivosController::festivosCambio, this, [this] { llenaFestivos(); });
    connect(m_ctl.get(), &FestivosController::noOficialesCambio, this, [this] { llenaNoOficiales(); });

    dtFecha->setDate(services.clock.now().date());
    m_ctl->abrir();
    // Called directly so the list is filled whether or not abrir() has signalled a change.
    llenaFestivos();
    const int year = services.clock.now().date().year();
    seAnioOficial->setValue(year);
    // Set before valueChanged is connected, so this assignment does not trigger a proposal; the
    // direct call below makes the first one, and later year changes arrive through the connection.
    seAnioNoOficial->setValue(year);
    m_ctl->proponeNoOficiales(year);
    connect(seAnioNoOficial, &QSpinBox::valueChanged, this, [this](int y) { m_ctl->proponeNoOficiales(y); });
}

FestivosWindow::~FestivosWindow() = default;

// Builds the holiday grid and export buttons on the left and the three ways of adding on the
// right. It only creates and connects widgets; the constructor loads the data afterwards.
void FestivosWindow::construye()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    auto* left = new QVBoxLayout;
    gcFestivos = new grid::TarvexGrid(this);
    gcFestivos->setObjectName(QStringLiteral("gcFestivos"));
    // Years stay folded when rows are loaded; llenaFestivos() also collapses them after grouping.
    gcFestivos->setExpandGroupsOnLoad(false);
    {
        // Grouped by the hidden year column; the group rows show "Año: ...".
        grid::GridColumn fecha(QStringLiteral("Fecha"), QStringLiteral("Fecha"), grid::EditItem::Date);
        fecha.width = 135;
        grid::GridColumn dia(QStringLiteral("Dia"), QStringLiteral("Día"), grid::EditItem::DateDay);
        // The "Dia" column receives the same date as "Fecha"; this format shows it as the full
        // weekday name, so no separate weekday value is needed.
        dia.displayFormat = QStringLiteral("dddd");
        dia.width = 90;
        grid::GridColumn descripcion(QStringLiteral("DescripcionFestivo"), QStringLiteral("Descripción"), grid::EditItem::LabelLeft);
        descripcion.width = 330;
        grid::GridColumn tipo(QStringLiteral("Tipo"), QStringLiteral("Tipo"), grid::EditItem::LabelLeft);
        tipo.width = 90;
        grid::GridColumn year(QStringLiteral("Year"), QStringLiteral("Año"));
        year.visible = false;
        // This order is a contract with llenaFestivos(), which pushes the values by position and
        // groups by index 4: fecha is 0, dia 1, descripcion 2, tipo 3 and year 4. Moving a column
        // means changing both places.
        gcFestivos->setColumns({fecha, dia, descripcion, tipo, year});
    }
    QTreeView* view = gcFestivos->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmFestivos"));
    QAction* suprimir = menu->addAction(QStringLiteral("Suprimir"));
    suprimir->setObjectName(QStringLiteral("mnuSuprimir"));
    connect(suprimir, &QAction::triggered, this, &FestivosWindow::mnuSuprimirClick);
    // The requested position of a scroll area is relative to its viewport, not to the whole
    // widget, so it is mapped from the viewport; mapping from the view would shift the menu by the
    // header's height.
    connect(view, &QWidget::customContextMenuRequested, this,
            [view, menu](const QPoint& pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
    left->addWidget(gcFestivos, 1);
    auto* exports = new QHBoxLayout;
    exports->addStretch(1);
    const struct {
        const char* name;
        const char* text;
        const char* icon;
    } exps[] = {{"btnExportaExcel", "Excel", "x-office-spreadsheet"},
                {"btnExportaXML", "XML", "x-office-document"},
                {"btnExportaTXT", "TXT", "accessories-text-editor"},
                {"btnExportaHTML", "HTML", "applications-office"}};
    // The position in exps is the kind that exporta() switches on, so both must keep the same
    // order: k = 2 is the "TXT" button and reaches ExportaTXT. The lambda captures k by value
    // because the loop variable is gone when the click comes.
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(exps[k].name));
        b->setText(QString::fromLatin1(exps[k].text));
        b->setToolTip(QStringLiteral("Exporta ") + QString::fromLatin1(exps[k].text));
        b->setIcon(ui::icono(QString::fromLatin1(exps[k].icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, k] { exporta(k); });
        exports->addWidget(b);
    }
    left->addLayout(exports);
    outer->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* especiales = new QGroupBox(QStringLiteral("Especiales"), this);
    especiales->setObjectName(QStringLiteral("gbEspeciales"));
    auto* ef = new QFormLayout(especiales);
    dtFecha = ui::campoFecha(especiales, QStringLiteral("dtFecha"));
    edDescripcionFestivo = new QLineEdit(especiales);
    edDescripcionFestivo->setObjectName(QStringLiteral("edDescripcionFestivo"));
    // Limits what can be entered to 100 characters, so btnInsertaEspecialClick() never passes on a
    // longer description.
    edDescripcionFestivo->setMaxLength(100);
    auto* btnEspecial = new QPushButton(ui::icono(QStringLiteral("window-new-16")), QStringLiteral("Añadir"), especiales);
    btnEspecial->setObjectName(QStringLiteral("btnInsertaEspecial"));
    connect(btnEspecial, &QPushButton::clicked, this, &FestivosWindow::btnInsertaEspecialClick);
    ef->addRow(QStringLiteral("Fecha"), dtFecha);
    ef->addRow(QStringLiteral("Descripción"), edDescripcionFestivo);
    ef->addRow(QString(), btnEspecial);
    right->addWidget(especiales);

    auto* oficiales = new QGroupBox(QStringLiteral("Oficiales"), this);
    oficiales->setObjectName(QStringLiteral("gbOficiales"));
    auto* of = new QHBoxLayout(oficiales);
    of->addWidget(new QLabel(QStringLiteral("Año"), oficiales));
    seAnioOficial = anio(oficiales, QStringLiteral("seAnioOficial"));
    of->addWidget(seAnioOficial);
    auto* btnOficiales = new QPushButton(ui::icono(QStringLiteral("window-new-16")), QStringLiteral("Añadir Oficiales"), oficiales);
    btnOficiales->setObjectName(QStringLiteral("btnInsertaOficiales"));
    connect(btnOficiales, &QPushButton::clicked, this, &FestivosWindow::btnInsertaOficialesClick);
    of->addWidget(btnOficiales);
    of->addStretch(1);
    right->addWidget(oficiales);

    auto* noOficiales = new QGroupBox(QStringLiteral("No Oficiales"), this);
    noOficiales->setObjectName(QStringLiteral("gbNoOficiales"));
    auto* nv = new QVBoxLayout(noOficiales);
    auto* nh = new QHBoxLayout;
    nh->addWidget(new QLabel(QStringLiteral("Año"), noOficiales));
    seAnioNoOficial = anio(noOficiales, QStringLiteral("seAnioNoOficial"));
    nh->addWidget(seAnioNoOficial);
    cbSelTerminales = new QCheckBox(QStringLiteral("Sel"), noOficiales);
    cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
    cbSelTerminales->setChecked(true);
    // Uses clicked rather than toggled: only a user's click marks or unmarks all days, while
    // setChecked() from code leaves the marks alone.
    connect(cbSelTerminales, &QCheckBox::clicked, this, [this](bool on) { m_ctl->marcaTodos(on); });
    nh->addWidget(cbSelTerminales);
    nh->addStretch(1);
    auto* btnNoOficiales = new QPushButton(ui::icono(QStringLiteral("window-new-16")), QStringLiteral("Añadir No Oficiales"), noOficiales);
    btnNoOficiales->setObjectName(QStringLiteral("btnInsertaNoOficiales"));
    connect(btnNoOficiales, &QPushButton::clicked, this, &FestivosWindow::btnInsertaNoOficialesClick);
    nh->addWidget(btnNoOficiales);
    nv->addLayout(nh);
    gcNoOficiales = new grid::TarvexGrid(noOficiales);
    gcNoOficiales->setObjectName(QStringLiteral("gcNoOficiales"));
    {
        grid::GridColumn sel(QStringLiteral("Sel"), QStringLiteral("Sel"), grid::EditItem::CheckBox);
        sel.width = 40;
        grid::GridColumn dia(QStringLiteral("Dia"), QStringLiteral("Día"), grid::EditItem::DateDay);
        dia.displayFormat = QStringLiteral("dddd");
        // The order must match the rows built in llenaNoOficiales(). "Sel" has to stay first,
        // because the click handler tests for column 0 and the resize loop starts at column 1.
        gcNoOficiales->setColumns({sel, grid::GridColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), grid::EditItem::Date), dia,
                                   grid::GridColumn(QStringLiteral("DescripcionFestivo"), QStringLiteral("Descripción"), grid::EditItem::LabelLeft)});
    }
    gcNoOficiales->view()->setSortingEnabled(false);
    // A click on a "Sel" cell toggles that day.
    connect(gcNoOficiales->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Clicks on the other columns leave the mark unchanged.
        if (index.column() != 0)
            return;
        // cambiaSel() needs the position in the loaded data, not the one in the view, so the row
        // comes from the model's role. An index without a source row gives an invalid QVariant and
        // is ignored.
        const QVariant row = index.data(grid::GridModel::SourceRowRole);
        if (row.isValid())
            m_ctl->cambiaSel(row.toInt());
    });
    nv->addWidget(gcNoOficiales, 1);
    right->addWidget(noOficiales, 1);
    outer->addLayout(right, 2);
    resize(1100, 620);
}

void FestivosWindow::llenaFestivos()
{
    std::vector<QVariantList> rows;
    // The date goes in twice, once for "Fecha" and once for "Dia".
    for (const FestivoFila& f : m_ctl->festivos())
        rows.push_back({f.fecha, f.fecha, f.descripcion, f.tipo, f.year});
    // Must be read before setRows() replaces the rows it refers to.
    const int current = gcFestivos->currentSourceRow();
    gcFestivos->model().setRows(std::move(rows));
    gcFestivos->setGrouping({4});
    gcFestivos->collapseAll();
    // The old position may no longer exist after a deletion. With ten rows and the last one
    // current, current is 9; once one is removed the count is 9, the test 9 < 9 fails and no row
    // is restored.
    if (current >= 0 && current < gcFestivos->model().sourceRowCount())
        gcFestivos->setCurrentSourceRow(current);
}

void FestivosWindow::llenaNoOficiales()
{
    std::vector<QVariantList> rows;
    for (const NoOficialFila& f : m_ctl->noOficiales())
        rows.push_back({f.sel, f.fecha, f.fecha, f.descripcion});
    // Kept across the reload so that the current row stays in place when ticking a day makes the
    // controller signal a change.
    const int current = gcNoOficiales->currentSourceRow();
    gcNoOficiales->model().setRows(std::move(rows));
    // Starts at 1 so that the narrow "Sel" column keeps its own width instead of being fitted to
    // its content.
    for (int c = 1; c < gcNoOficiales->model().columnCount(); ++c)
        gcNoOficiales->view()->resizeColumnToContents(c);
    // Falls back to the first row when none was current, as on the first load.
    gcNoOficiales->setCurrentSourceRow(current >= 0 ? current : 0);
}

void FestivosWindow::btnInsertaOficialesClick()
{
    // Takes the year from the box in its own group; the non-official year has no influence here.
    m_ctl->insertaOficiales(seAnioOficial->value());
}

void FestivosWindow::btnInsertaNoOficialesClick()
{
    // Needs no arguments: the controller already holds the proposed days and their marks, kept up
    // to date by proponeNoOficiales(), cambiaSel() and marcaTodos().
    m_ctl->insertaNoOficiales();
}

void FestivosWindow::btnInsertaEspecialClick()
{
    m_ctl->insertaEspecial(dtFecha->date(), edDescripcionFestivo->text());
}

void FestivosWindow::mnuSuprimirClick()
{
    // The source row is an index into festivos(), since llenaFestivos() loads the rows in that
    // order; a view row would not do, because the group rows shift it.
    m_ctl->suprime(gcFestivos->currentSourceRow());
}

void FestivosWindow::exporta(int kind)
{
    // Lends the window's services by address, with this window as the last member; the services
    // are held by reference in m_services and must outlive the window.
    grid::ExportEnv env{m_services.state.sRutaPrograma, &m_services.dialogs, &m_services.boxes, &m_services.shell, this};
    const QString title = QStringLiteral("Tarvex Días Festivos");
    switch (kind) {
    case 0: grid::ExportaXLS(*gcFestivos, title, env); break;
    case 1: grid::ExportaXML(*gcFestivos, title, env); break;
    case 2: grid::ExportaTXT(*gcFestivos, title, env); break;
    // Takes kind 3, the last entry of the button table, and any other value as well.
    default: grid::ExportaHTML(*gcFestivos, title, env); break;
    }
}

} // namespace tarvex::schedules
