/*
 * Builds the day's attendance screen and fills it from m_reporte. The constructor only lays out
 * and connects the widgets; rows and counters arrive later, through FormCreate or a refresh. A
 * full read first fixes one moment in m_ahora, then asks for the counters and the three lists at
 * that same moment, so they agree with each other. The filter buttons open a dialog that is given
 * this window, then read the first list again. Pages, grids, titles and exports are tied together
 * by one index order, that of kListas.
 */
#include "attendance/ui/reporte_del_dia_window.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "shared/textlog.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {

// The position here is the page index. OpenDataRegistros indexes grids by the enum value instead,
// so the ListaDia values must be 0, 1 and 2 in this same order, or rows would land in another
// list's grid.
constexpr ListaDia kListas[] = {ListaDia::YaLlegaron, ListaDia::NoHanLlegado, ListaDia::YaNoLlegaron};

// The parent owns the button. The name and icon are read as Latin-1 and so are kept to plain
// ASCII, while the text comes as a QString because captions may carry accents.
QToolButton* boton(QWidget* parent, const char* nombre, const char* icono, const QString& texto)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(ui::icono(QLatin1String(icono)));
    b->setIconSize(QSize(24, 24));
    b->setText(texto);
    b->setToolTip(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// Fields and titles are paired by position. Fields past the last title become hidden columns
// captioned with their own name: with 10 fields and 8 titles, the last two are hidden. A field to
// be hidden must therefore come after the titled ones.
QList<grid::GridColumn> columnas(ListaDia lista)
{
    const QStringList& campos = camposListaDia(lista);
    const QStringList& titulos = titulosListaDia(lista);
    QList<grid::GridColumn> out;
    for (int i = 0; i < campos.size(); ++i) {
        const bool visible = i < titulos.size();
        grid::GridColumn c(campos[i], visible ? titulos[i] : campos[i]);
        c.visible = visible;
        // A 7-letter caption gives 7*7+16 = 65 and is raised to 70; one of 20 letters gives 156.
        // The branches below replace this width for dates, names and descriptions.
        c.width = qMax(70, int(c.caption.size()) * 7 + 16);   // the whole caption shows
        if (campos[i] == QLatin1String("Calendario")) {
            c.item = grid::EditItem::Date2;
            c.width = 130;
        } else if (campos[i] == QLatin1String("Nombre") || campos[i].startsWith(QLatin1String("Descripcion"))) {
            // Fields starting with "Incidencia" match none of the branches, so they keep the
            // caption width and the column's default item.
            c.width = campos[i] == QLatin1String("Nombre") ? 220 : 150;
        } else if (!campos[i].startsWith(QLatin1String("Incidencia"))) {
            c.item = grid::EditItem::Label;   // keys and hh:mm, centred
        }
        out << c;
    }
    return out;
}

} // namespace

ReporteDelDiaWindow::ReporteDelDiaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_reporte(services.connection.session(), services.state, services.log)
{
    setObjectName(QStringLiteral("TfraReporteAsistenciaDelDia"));
    setWindowTitle(QStringLiteral("Asistencia del Día"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto* pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    auto* btnRefresh = boton(pnlTop, "btnRefresh", "view-refresh", QStringLiteral("Actualizar"));
    auto* btnFiltrarEmpleado = boton(pnlTop, "btnFiltrarEmpleado", "system-search", QStringLiteral("Filtrar por Empleado"));
    auto* btnFiltrarUbicacion = boton(pnlTop, "btnFiltrarUbicacion", "go-home", QStringLiteral("Filtrar por ubicación"));
    top->addWidget(btnRefresh);
    top->addWidget(btnFiltrarEmpleado);
    top->addWidget(btnFiltrarUbicacion);
    top->addSpacing(20);
    auto* contadores = new QGridLayout;
    QFont grande = font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    // Each entry carries the address of a member pointer, so the loop can create the label and
    // store it in the right member in one pass.
    const struct {
        const char* titulo;
        const char* nombre;
        QLabel** destino;
    } c[] = {{"  Por asistir", "lblPorAsistir", &lblPorAsistir},
             {"  Ya llegaron", "lblYaLlegaron", &lblYaLlegaron},
             {"  No han llegado", "lblNoHanLlegado", &lblNoHanLlegado},
             {"  Ya no llegaron", "lblYaNoLlegaron", &lblYaNoLlegaron}};
    for (int i = 0; i < 4; ++i) {
        contadores->addWidget(new QLabel(QString::fromUtf8(c[i].titulo), pnlTop), 0, i);
        auto* l = new QLabel(QStringLiteral("0"), pnlTop);
        l->setObjectName(QString::fromLatin1(c[i].nombre));
        l->setFont(grande);
        l->setAlignment(Qt::AlignCenter);
        contadores->addWidget(l, 1, i);
        *c[i].destino = l;
    }
    top->addLayout(contadores);
    top->addStretch(1);
    v->addWidget(pnlTop);

    pcListas = new QTabWidget(this);
    pcListas->setObjectName(QStringLiteral("pcListas"));
    const char* nombres[] = {"gcAsistenciaYaLlegaron", "gcAsistenciaNoHanLlegado", "gcAsistenciaYaNoLlegaron"};
    for (int i = 0; i < 3; ++i) {
        auto* g = new grid::TarvexGrid(pcListas);
        g->setObjectName(QString::fromLatin1(nombres[i]));
        // The columns are set once here; later reads replace only the rows, so each row's values
        // must follow the field order of camposListaDia.
        g->setColumns(columnas(kListas[i]));
        grids[size_t(i)] = g;
        pcListas->addTab(g, nombreLista(kListas[i]));
    }
    gcAsistenciaYaLlegaron = grids[0];
    gcAsistenciaNoHanLlegado = grids[1];
    gcAsistenciaYaNoLlegaron = grids[2];
    v->addWidget(pcListas, 1);

    auto* pnlBottom = new QWidget(this);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch(1);
    auto* btnExcel = boton(pnlBottom, "btnExportaExcel", "x-office-spreadsheet", QStringLiteral("Excel"));
    auto* btnXML = boton(pnlBottom, "btnExportaXML", "x-office-document", QStringLiteral("XML"));
    auto* btnTXT = boton(pnlBottom, "btnExportaTXT", "accessories-text-editor", QStringLiteral("TXT"));
    auto* btnHTML = boton(pnlBottom, "btnExportaHTML", "applications-office", QStringLiteral("HTML"));
    for (QToolButton* b : {btnExcel, btnXML, btnTXT, btnHTML})
        bottom->addWidget(b);
    v->addWidget(pnlBottom);

    connect(btnRefresh, &QToolButton::clicked, this, &ReporteDelDiaWindow::btnRefreshClick);
    auto* f5 = new QAction(this);
    f5->setShortcut(Qt::Key_F5);
    // The shortcut works only once the action belongs to a widget, hence addAction and not just a
    // parent.
    addAction(f5);
    connect(f5, &QAction::triggered, this, &ReporteDelDiaWindow::btnRefreshClick);
    connect(btnFiltrarEmpleado, &QToolButton::clicked, this, &ReporteDelDiaWindow::btnFiltrarEmpleadoClick);
    connect(btnFiltrarUbicacion, &QToolButton::clicked, this, &ReporteDelDiaWindow::btnFiltrarUbicacionClick);
    connect(btnExcel, &QToolButton::clicked, this, [this] { exporta(&grid::ExportaXLS); });
    connect(btnXML, &QToolButton::clicked, this, [this] { exporta(&grid::ExportaXML); });
    connect(btnTXT, &QToolButton::clicked, this, [this] { exporta(&grid::ExportaTXT); });
    connect(btnHTML, &QToolButton::clicked, this, [this] { exporta(&grid::ExportaHTML); });
    resize(1100, 600);
}

void ReporteDelDiaWindow::leeMomento()
{
    // A valid momentoFijo wins, and the server is then not asked for its time.
    m_ahora = momentoFijo.isValid() ? momentoFijo : m_reporte.momentoServidor();
}

void ReporteDelDiaWindow::leeTodo()
{
    // Must come first: both reads below use m_ahora.
    leeMomento();
    Generales();
    for (ListaDia l : kListas)
        OpenDataRegistros(l);
}

void ReporteDelDiaWindow::FormCreate()
{
    // Filters are cleared before the read, so the first load is unfiltered. If the connection
    // fails, the page is still reset but nothing is read.
    m_filtro = FiltroDia{};
    fClaveEmpleado = 0;
    pcListas->setCurrentIndex(0);
    if (m_services.connection.ConnectDB())
        leeTodo();
}

void ReporteDelDiaWindow::btnRefreshClick()
{
    if (m_services.connection.ConnectDB())
        leeTodo();
}

void ReporteDelDiaWindow::Generales()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the moment is passed, so the employee and location filters do not affect the counters.
    const ContadoresDia c = m_reporte.Generales(m_ahora);
    QLabel* labels[] = {lblPorAsistir, lblYaLlegaron, lblNoHanLlegado, lblYaNoLlegaron};
    for (int i = 0; i < 4; ++i)
        if (c[size_t(i)])
            labels[i]->setText(QString::number(*c[size_t(i)]));
    QApplication::restoreOverrideCursor();
}

bool ReporteDelDiaWindow::OpenDataRegistros(ListaDia lista)
{
    grid::TarvexGrid* g = grids[size_t(lista)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before setRows replaces the rows. It is a position, not an employee, and a grid
    // without a current row (negative) counts as row 0.
    const int xRecNo = qMax(0, g->currentSourceRow());
    // The employee key lives outside m_filtro and is copied in on every read, so a key changed
    // since the last one takes effect here.
    m_filtro.fClaveEmpleado = fClaveEmpleado;
    std::optional<FilasDia> filas = m_reporte.OpenDataRegistros(lista, m_ahora, m_filtro);
    // A failed read and an empty result are treated alike: the grid is emptied and false is
    // returned. The flag is worked out before the rows are moved away.
    const bool hay = filas && !filas->filas.empty();
    g->model().setRows(hay ? std::move(filas->filas) : std::vector<QVariantList>{});
    if (hay)
        g->setCurrentSourceRow(qMin(xRecNo, g->model().sourceRowCount() - 1));
    QApplication::restoreOverrideCursor();
    return hay;
}

void ReporteDelDiaWindow::btnFiltrarEmpleadoClick()
{
    // The two filters exclude each other: looking for an employee zeroes the plan and location
    // keys, and the location filter zeroes the employee key.
    m_filtro.filtro.fClavePlan = 0;
    m_filtro.filtro.fClaveDepartamento = 0;
    m_filtro.filtro.fClavePuesto = 0;
    m_filtro.filtro.fClaveSucursal = 0;
    m_filtro.filtro.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("ReporteAsistenciaDelDia"), this, this);
    if (m_services.connection.ConnectDB()) {
        // Reuses the moment of the last refresh so the list still matches the counters; a new one
        // is read only if no valid moment has been obtained yet.
        if (!m_ahora.isValid())
            leeMomento();
        OpenDataRegistros(ListaDia::YaLlegaron);
    }
}

void ReporteDelDiaWindow::btnFiltrarUbicacionClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("ReporteAsistenciaDelDia"), this);
    if (m_services.connection.ConnectDB()) {
        if (!m_ahora.isValid())
            leeMomento();
        // Only this list is read again. The filter stays in m_filtro, so the next refresh applies
        // it to the other two.
        OpenDataRegistros(ListaDia::YaLlegaron);
    }
}

grid::ExportResult ReporteDelDiaWindow::exporta(
    grid::ExportResult (*como)(const grid::TarvexGrid&, const QString&, const grid::ExportEnv&))
{
    // The page index picks both the grid and its title, so the export matches the page on display.
    // The tabs are added in the constructor in kListas order, which keeps the index within 0 to 2.
    const int i = pcListas->currentIndex();
    return como(*grids[size_t(i)], tituloExportacion(kListas[i]),
                grid::ExportEnv{m_services.log.programFolder(), &m_services.dialogs, &m_services.boxes,
                                &m_services.shell, this});
}

} // namespace tarvex::attendance
