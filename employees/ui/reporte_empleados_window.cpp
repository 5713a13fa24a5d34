// The employee lists on the grid-report window.
#include "employees/ui/reporte_empleados_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"
#include "shared/version.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace tarvex::employees {

namespace {

// One card: the photo at the left, the six lines at the right.
QIcon iconoTarjeta(const QVariant& foto)
{
    // Stays null both when there is no photo and when the bytes can't be decoded, so either case
    // ends in the "Sin foto" placeholder.
    QImage img;
    if (!foto.isNull())
        img.loadFromData(foto.toByteArray());
    QPixmap p(72, 88);
    p.fill(QColor(0xee, 0xf2, 0xf7));
    QPainter pt(&p);
    if (!img.isNull()) {
        // Fits the photo inside 72 x 88 without distortion, then centres it: a 200 x 100 image
        // becomes 72 x 36 and is drawn at (0, 26).
        const QImage s = img.scaled(p.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pt.drawImage((p.width() - s.width()) / 2, (p.height() - s.height()) / 2, s);
    } else {
        pt.setPen(QColor(0x8a, 0x99, 0xad));
        pt.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Sin foto"));
    }
    pt.setPen(QColor(0xb8, 0xc4, 0xd2));
    // A one-pixel outline extends one past the rectangle's size, so without the -1 the right and
    // bottom edges would fall outside the pixmap.
    pt.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return QIcon(p);
}

// Qt::UserRole itself holds the row number in llenaTarjetas, so the lines need a role of their
// own.
constexpr int kLineasRole = Qt::UserRole + 1;

// Paints a card: a frame, the photo at the left and the label/value lines.
class TarjetaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fixed for every card, as setUniformItemSizes requires. The 104 height less two margins of 3
    // leaves 98, enough for the 88-pixel photo placed 4 below the frame's top.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(300, 104); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its items with the same painter, so pen, brush, font and hints are put
        // back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(option.rect).adjusted(3, 3, -3, -3);
        const bool elegida = option.state & QStyle::State_Selected;
        p->setPen(QPen(elegida ? option.palette.highlight().color() : QColor(0xb8, 0xc4, 0xd2), elegida ? 2 : 1));
        p->setBrush(QColor(0xfb, 0xfc, 0xfe));
        p->drawRoundedRect(caja, 6, 6);
        const QIcon icono = index.data(Qt::DecorationRole).value<QIcon>();
        icono.paint(p, QRect(int(caja.left()) + 6, int(caja.top()) + 4, 72, 88));
        const QStringList lineas = index.data(kLineasRole).toStringList();
        QFont normal = option.font;
        QFont negrita = normal;
        negrita.setBold(true);
        // 6 of margin plus the 72-pixel photo plus a gap of 8.
        const int x = int(caja.left()) + 86;
        int y = int(caja.top()) + 5;
        const int alto = QFontMetrics(normal).height();
        // Walks label/value pairs; the i + 1 test also copes with an empty list or a label left
        // without a value.
        for (int i = 0; i + 1 < lineas.size(); i += 2) {
            p->setPen(option.palette.text().color());
            p->setFont(negrita);
            const QString etiqueta = lineas[i] + QStringLiteral(" ");
            p->drawText(QPoint(x, y + QFontMetrics(negrita).ascent()), etiqueta);
            // Measured in bold and with the trailing blank, since that is how the label is drawn;
            // the value starts right after it.
            const int ancho = QFontMetrics(negrita).horizontalAdvance(etiqueta);
            p->setFont(normal);
            // The value gets what remains up to 6 pixels from the frame. For a 300-wide cell at 0
            // the frame ends at 297 and x is 89, so a 60-pixel label leaves 297 - 6 - 89 - 60 =
            // 142.
            const QString valor =
                QFontMetrics(normal).elidedText(lineas[i + 1], Qt::ElideRight, int(caja.right()) - 6 - x - ancho);
            p->drawText(QPoint(x + ancho, y + QFontMetrics(normal).ascent()), valor);
            y += alto + 1;
        }
        p->restore();
    }
};

} // namespace

ReporteEmpleadosWindow::ReporteEmpleadosWindow(Listado tipo, core::CoreServices& services, QWidget* parent)
    : GridReportWindow(reporteEmpleadosDef(tipo), services, parent), m_tipo(tipo), m_services(services)
{
    const DefListado& def = defListado(tipo);
    // Evaluated on each call, so it sees the filter and employee key as they stand then and
    // needn't be set again when they change.
    report().conditions = [this] { return condicionesReporte(m_filtro, fClaveEmpleado, m_services.state); };

    auto* btnUbicacion = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")),
                                         QStringLiteral("Filtrar por ubicación"), this);
    btnUbicacion->setObjectName(QStringLiteral("btnFiltrarUbicacion"));
    connect(btnUbicacion, &QPushButton::clicked, this, &ReporteEmpleadosWindow::btnFiltrarUbicacionClick);
    auto* btnEmpleado = new QPushButton(QIcon::fromTheme(QStringLiteral("system-users")),
                                        QStringLiteral("Filtrar por Empleado"), this);
    btnEmpleado->setObjectName(QStringLiteral("btnFiltrarEmpleado"));
    connect(btnEmpleado, &QPushButton::clicked, this, &ReporteEmpleadosWindow::btnFiltrarEmpleadoClick);
    cbVista = new QComboBox(this);
    cbVista->setObjectName(QStringLiteral("cbVista"));
    cbVista->addItems(def.vistas);
    // Connected after the items are added: filling an empty combo selects its first entry, which
    // would otherwise call the handler before the card list exists.
    connect(cbVista, &QComboBox::currentIndexChanged, this, &ReporteEmpleadosWindow::cbVistaPropertiesChange);

    m_store = std::make_unique<report::ReportStore>(services.connection.session(), services.state.sRutaPrograma,
                                                    report::textLogLine(services.log), services.boxes, services.clock);
    m_store->parentWidget = this;
    report::PrintSeams seams{m_store.get(), &services.boxes, &services.dialogs, report::textLogLine(services.log),
                             &services.clock};
    m_print = new report::PrintButton(seams, this);
    m_print->setObjectName(QStringLiteral("btnImprimir"));
    // The data is gathered when the callback runs, from the grid's model at that moment, so the
    // print follows the rows and columns of the current view.
    m_print->addTemplate(def.clave, def.recurso, def.titulo, tipo == Listado::Completo, [this] {
        report::ReportData d;
        d.addDataset(datosReporte(gcRegistros->model()));
        d.setVariable(QStringLiteral("Empresa"), m_services.state.sRazonSocial);
        d.setVariable(QStringLiteral("Version"), VersionPrograma());
        return d;
    });

    topPanel()->addWidget(btnUbicacion);
    topPanel()->addWidget(btnEmpleado);
    topPanel()->addSpacing(12);
    topPanel()->addWidget(new QLabel(QStringLiteral("Vista: "), this));
    topPanel()->addWidget(cbVista);
    topPanel()->addSpacing(12);
    topPanel()->addWidget(m_print);

    tarjetas = new QListWidget(this);
    tarjetas->setObjectName(QStringLiteral("cvTarjetas"));
    tarjetas->setViewMode(QListView::ListMode);
    tarjetas->setResizeMode(QListView::Adjust);
    tarjetas->setMovement(QListView::Static);
    tarjetas->setUniformItemSizes(true);
    tarjetas->setSpacing(4);
    tarjetas->setItemDelegate(new TarjetaDelegate(tarjetas));
    tarjetas->hide();
    // Placed right after the grid with a stretch of 1; cbVistaPropertiesChange shows one of the
    // two and hides the other.
    if (auto* v = qobject_cast<QBoxLayout*>(layout()))
        v->insertWidget(v->indexOf(gcRegistros) + 1, tarjetas, 1);
    // Keeps the cards in step with reloaded rows. isVisible() is false while the window itself
    // isn't shown, so the selected view is tested as well.
    connect(&gcRegistros->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (tarjetas->isVisible() || vistaTarjetas(m_tipo, cbVista->currentIndex()))
            llenaTarjetas();
    });
    resize(1100, 600);
}

// Defined here because the header only forward-declares ReportStore, and unique_ptr needs the
// complete type to delete it.
ReporteEmpleadosWindow::~ReporteEmpleadosWindow() = default;

void ReporteEmpleadosWindow::recarga()
{
    // If ConnectDB reports failure the refresh is skipped and the rows already shown stay.
    if (m_services.connection.ConnectDB())
        btnRefreshClick();
}

void ReporteEmpleadosWindow::btnFiltrarEmpleadoClick()
{
    // The two filters exclude each other: the name and location keys are dropped here so they
    // can't narrow the search for one employee, and btnFiltrarUbicacionClick zeroes the employee
    // key in turn.
    m_filtro.fNombre.clear();
    m_filtro.fClavePlan = m_filtro.fClaveDepartamento = m_filtro.fClavePuesto = m_filtro.fClaveSucursal =
        m_filtro.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, defListado(m_tipo).opcion, this, this);
    recarga();
}

void ReporteEmpleadosWindow::btnFiltrarUbicacionClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, defListado(m_tipo).opcion, this);
    recarga();
}

void ReporteEmpleadosWindow::cbVistaPropertiesChange(int vista)
{
    if (vistaTarjetas(m_tipo, vista)) {
        // View 1 fills columns from top to bottom; the other card views fill rows from left to
        // right.
        const QListView::Flow flujo = vista == 1 ? QListView::TopToBottom : QListView::LeftToRight;
        tarjetas->setFlow(flujo);
        tarjetas->setWrapping(vista != 3);   // the carousel is one row that scrolls
        tarjetas->setHorizontalScrollBarPolicy(vista == 3 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        llenaTarjetas();
        gcRegistros->hide();
        tarjetas->show();
        tarjetas->setFocus();
        // The grid keeps the columns of its last table view, and the cards read them by field
        // name.
        return;
    }
    // Same rows, another column list: each value follows its field.
    grid::GridModel& m = gcRegistros->model();
    // The values must be collected before setColumns, while the old columns can still be looked up
    // by field. With old columns A, B, C and new ones C, A, the row (1, 2, 3) becomes (3, 1).
    const QList<grid::GridColumn> columnas = columnasVista(m_tipo, vista);
    std::vector<QVariantList> filas;
    filas.reserve(size_t(m.sourceRowCount()));
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        QVariantList fila;
        for (const grid::GridColumn& c : columnas)
            fila << m.value(r, m.columnIndex(c.field));
        filas.push_back(fila);
    }
    gcRegistros->setColumns(columnas);
    m.setRows(std::move(filas));
    tarjetas->hide();
    gcRegistros->show();
    gcRegistros->setFocus();
}

void ReporteEmpleadosWindow::llenaTarjetas()
{
    const grid::GridModel& m = gcRegistros->model();
    tarjetas->clear();
    // Finds the column by field name, so cards don't depend on the current column order.
    const auto texto = [&](int r, const char* campo) {
        return m.value(r, m.columnIndex(QLatin1String(campo))).toString().trimmed();
    };
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        // A missing date turns into an invalid QDate, whose text is empty, leaving just the label
        // on the card.
        const QDate contratacion = m.value(r, m.columnIndex(QStringLiteral("FechaDeContratacion"))).toDate();
        // Labels and values must alternate, because the delegate and the loop below both step
        // through them in twos.
        const QStringList lineas = {QStringLiteral("Nombre:"),       texto(r, "Nombre2"),
                                    QStringLiteral("Depto.:"),       texto(r, "DescripcionDepartamento"),
                                    QStringLiteral("Puesto:"),       texto(r, "DescripcionPuesto"),
                                    QStringLiteral("Sucursal:"),     texto(r, "DescripcionSucursal"),
                                    QStringLiteral("Contratación:"), contratacion.toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("Clave:"),        texto(r, "ClaveEmpleado")};
        QStringList dice;   // what the card says, as plain text
        for (int i = 0; i + 1 < lineas.size(); i += 2)
            dice << lineas[i] + QLatin1Char(' ') + lineas[i + 1];
        // Passing the list as parent appends the item and gives the list ownership. The delegate
        // draws from kLineasRole, so this joined text isn't what gets painted.
        auto* it = new QListWidgetItem(iconoTarjeta(m.value(r, m.columnIndex(QStringLiteral("Foto")))),
                                       dice.join(QLatin1Char('\n')), tarjetas);
        it->setData(kLineasRole, lineas);
        // A row index into the model, meaningful only until the rows are next replaced.
        it->setData(Qt::UserRole, r);
    }
}

// Both registered names build the same class and differ only in the Listado given. FormCreate runs
// as a second step, once the constructor has finished.
TARVEX_REGISTER_WINDOW("TfrmReporteEmpleados", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new ReporteEmpleadosWindow(Listado::Completo, s, parent);
    w->FormCreate();
    return w;
});
TARVEX_REGISTER_WINDOW("TfrmReporteEmpleadosAbreviado", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new ReporteEmpleadosWindow(Listado::Abreviado, s, parent);
    w->FormCreate();
    return w;
});

} // namespace tarvex::employees
