/*
 * Shows attendance days for a date range in a grid, lets the user narrow the list and edit the
 * authorized overtime, and opens dialogs on a row. The choices sit in m_f, fClaveEmpleado and the
 * two date fields; OpenDataRegistros gathers them into m_f, asks m_ctl for the rows and refills
 * the grid. Clicks on cells pass through celdaPulsada, which turns a view index into a source row
 * and a field name before it calls the row's action. Nothing loads while the period number in m_f
 * is 0. m_filaFoco ties an open incident dialog to the row it may write to.
 */
#include "attendance/ui/control_asistencia_window.h"

#include "attendance/ui/ajuste_dia_window.h"
#include "attendance/ui/checadas_empleado_dialog.h"
#include "core/logic/connection.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/services.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {

using grid::EditItem;

// An ancho of 0 hides the column but leaves its field in the model, so valor() can still read it
// by name. campo is that lookup key and is decoded as Latin-1, while titulo is decoded as UTF-8,
// which is why the accents stay in the captions.
struct Columna {
    const char* campo;
    const char* titulo;
    EditItem item;
    int ancho;
};

// Caption, item and width of every field of the list, in the grid's order.
const Columna kColumnas[] = {
    {"Fecha", "Calendario", EditItem::Date2Centrada, 120},
    {"Tipo", "Tipo ", EditItem::LabelLeft, 90},
    {"Status", "Status", EditItem::LabelLeft, 125},
    {"ClaveEmpleado", "Clave Empleado", EditItem::Label, 95},
    {"Nombre", "Nombre", EditItem::LabelLeft, 200},
    {"Reg", "Reg", EditItem::Button, 45},
    {"Ajuste", "Ajuste", EditItem::Button, 55},
    {"IncidenciaA", "Incidencia A", EditItem::Button, 85},
    {"RegistroEntrada", "Entrada", EditItem::Time, 60},
    {"RegistroSalida", "Salida", EditItem::Time, 60},
    {"HorasTrabajadas", "Tiempo Trabajado", EditItem::Label, 110},
    {"Retardo", "Retardo", EditItem::Label, 60},
    {"Tolerancia", "Tolerancia", EditItem::Label, 65},
    {"TiempoExtra", "Tiempo Extra", EditItem::Label, 85},
    {"TiempoExtraAutorizado", "Tiempo Extra Autorizado", EditItem::Label, 150},
    {"RegistroEntradaComida", "Comida Inicio", EditItem::Time, 90},
    {"RegistroSalidaComida", "Comida Fin", EditItem::Time, 75},
    {"MinutosDeComida", "Tiempo de Comida", EditItem::Label, 110},
    {"IncidenciaB", "Incidencia B", EditItem::Button, 85},
    {"IncidenciaC", "Incidencia C", EditItem::Button, 85},
    {"ObservacionesA", "Obs A", EditItem::Memo, 100},
    {"ObservacionesB", "Obs B", EditItem::Memo, 100},
    {"ObservacionesC", "Obs C", EditItem::Memo, 100},
    {"ClaveHorario", "Clave Horario", EditItem::Label, 60},
    {"DescripcionHorario", "Descripción Horario", EditItem::LabelLeft, 140},
    {"Entrada", "Horario Entrada", EditItem::Time, 65},
    {"Salida", "Horario Salida", EditItem::Time, 65},
    {"EntradaComida", "Horario Entrada Comida", EditItem::Time, 75},
    {"SalidaComida", "Horario Salida Comida", EditItem::Time, 75},
    {"DescontarComida", "¿Descontar Comida?", EditItem::Label, 75},
    {"ClaveDepartamento", "Clave Departamento", EditItem::Label, 80},
    {"DescripcionDepartamento", "Descripción Departamento", EditItem::LabelLeft, 150},
    {"ClavePuesto", "Clave Puesto", EditItem::Label, 60},
    {"DescripcionPuesto", "Descripción Puesto", EditItem::LabelLeft, 150},
    {"ClaveSucursal", "Clave Sucursal", EditItem::Label, 60},
    {"DescripcionSucursal", "Descripción Sucursal", EditItem::LabelLeft, 150},
    {"ClaveCentroDeCosto", "Clave Centro de Costo", EditItem::Label, 70},
    {"DescripcionCentroDeCosto", "Descripción Centro de Costo", EditItem::LabelLeft, 150},
    {"ClavePlan", "Clave Plan", EditItem::Label, 60},
    {"DescripcionPlan", "Descripción Plan", EditItem::LabelLeft, 150},
    {"PlanEntrada", "Plan Entrada", EditItem::Time, 65},
    {"PlanSalida", "Plan Salida", EditItem::Time, 65},
    {"PlanEntradaComida", "Plan Entrada Comida", EditItem::Time, 75},
    {"PlanSalidaComida", "Plan Salida Comida", EditItem::Time, 75},
    {"ClaveIncidenciaA", "Clave Incidencia A", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaA", "Descripción Corta A", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaA", "Descripción A", EditItem::LabelLeft, 150},
    {"ClaveIncidenciaB", "Clave Incidencia B", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaB", "Descripción Corta B", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaB", "Descripción B", EditItem::LabelLeft, 150},
    {"ClaveIncidenciaC", "Clave Incidencia C", EditItem::Label, 70},
    {"DescripcionIncidenciaCortaC", "Descripción Corta C", EditItem::LabelLeft, 80},
    {"DescripcionIncidenciaC", "Descripción C", EditItem::LabelLeft, 150},
    {"StatusEntrada", "SE", EditItem::Label, 35},
    {"StatusSalida", "SA", EditItem::Label, 35},
    {"StatusEntradaComida", "SEC", EditItem::Label, 35},
    {"StatusSalidaComida", "SSC", EditItem::Label, 35},
    {"IATipo", "I. Tipo A", EditItem::Label, 55},
    {"IBTipo", "I. Tipo B", EditItem::Label, 55},
    {"ICTipo", "I. Tipo C", EditItem::Label, 55},
    {"NumAsistencia", "Núm. Asistencia", EditItem::Label, 75},
    {"MinutosTrabajados", "Minutos Trabajados", EditItem::Label, 0},
    {"ControlDeRetardos", "Control de Retardos", EditItem::Label, 0},
    {"NumeroDeRetardos", "Número de Retardos", EditItem::Label, 0},
    {"Referencia", "Referencia", EditItem::Label, 0},
    {"ClaveIncidencia_1", "Clave Incidencia", EditItem::Label, 0},
    {"MinutosRetardo", "Minutos Retardo", EditItem::Label, 0},
    {"MinutosTolerancia", "Minutos Tolerancia", EditItem::Label, 0},
    {"MinutosTiempoExtraAutorizado", "Minutos Tiempo Extra Autorizado", EditItem::Label, 0},
    {"DiaConcluido", "Día Concluido", EditItem::Label, 0},
};

// The "hh:mm" editor of the authorized overtime.
class HorasMinutosDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The two methods below cast this editor to QTimeEdit without a check, so a different widget
    // type here would break them.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return ui::campoHora(parent, QStringLiteral("edHorasMinutos"));
    }
    // Text that does not parse as HH:mm gives an invalid QTime, which QTimeEdit ignores, so the
    // editor then keeps its starting time. A value of 24 hours or more falls in that case.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QTimeEdit*>(editor)->setTime(QTime::fromString(index.data().toString(), QStringLiteral("HH:mm")));
    }
    // Both parts are written with two digits, so 7 hours 5 minutes goes to the model as "07:05".
    // The model's cellEdited signal then leads to tiempoExtraTecleado, where the amount is checked
    // and stored.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QTimeEdit*>(editor)->time().toString(QStringLiteral("HH:mm")));
    }
};

} // namespace

// The widgets must exist before the dates are set, and the dates must be set before the first load
// reads them. Without a connection the window still opens, with today in both fields and an empty
// list.
ControlAsistenciaWindow::ControlAsistenciaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_ctl(services.connection.session(), services.state, services.log, services.audit)
{
    setWindowTitle(QStringLiteral("Control de Asistencia"));
    construye();
    const QDate hoy = m_services.clock.now().date();
    dtFechaINI->setDate(hoy);
    dtFechaFIN->setDate(hoy);
    if (m_services.connection.ConnectDB()) {
        // The period is looked up by the server's date, so a wrong clock on this machine does not
        // pick another period. The local date serves only when the server gives no valid one.
        const QDate hoyServidor = m_ctl.hoyServidor();
        const PeriodoSemanal p = m_ctl.TraePeriodo(hoyServidor.isValid() ? hoyServidor : hoy);
        m_f.NumPeriodo = p.NumPeriodo;
        if (p.NumPeriodo != 0) {
            // Blocking both fields keeps their dateChanged handler, which clears the period label,
            // from running while the period's dates go in.
            const QSignalBlocker b1(dtFechaINI), b2(dtFechaFIN);
            dtFechaINI->setDate(p.FechaINI);
            dtFechaFIN->setDate(p.FechaFIN);
        }
        OpenDataRegistros();
    }
    // Written last because the setDate calls above can clear the label. It is also written when
    // the connection failed.
    lblPeriodo->setText(QStringLiteral("Período: %1 Semanal").arg(m_f.NumPeriodo));
}

ControlAsistenciaWindow::~ControlAsistenciaWindow() = default;

void ControlAsistenciaWindow::construye()
{
    auto* lay = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto boton = [this](const QString& texto) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    btnRefrescar = boton(QStringLiteral("Refrescar"));
    btnFiltrarPeriodo = boton(QStringLiteral("Filtrar por periodo"));
    btnFiltrarEmpleado = boton(QStringLiteral("Filtrar por Empleado"));
    btnFiltrarUbicacion = boton(QStringLiteral("Filtrar por ubicación"));
    dtFechaINI = ui::campoFecha(this, QString());
    dtFechaFIN = ui::campoFecha(this, QString());
    // A date changed by hand no longer matches the named period, so the label is emptied. This
    // does not reload the list; that waits for the refresh button, F5 or a filter.
    for (QDateEdit* d : {dtFechaINI, dtFechaFIN})
        connect(d, &QDateEdit::dateChanged, this, [this] { lblPeriodo->clear(); });
    lblPeriodo = new QLabel(this);
    for (QToolButton* b : {btnRefrescar, btnFiltrarPeriodo, btnFiltrarEmpleado, btnFiltrarUbicacion})
        barra->addWidget(b);
    barra->addSpacing(12);
    barra->addWidget(new QLabel(QStringLiteral("Del "), this));
    barra->addWidget(dtFechaINI);
    barra->addWidget(new QLabel(QStringLiteral("al "), this));
    barra->addWidget(dtFechaFIN);
    barra->addSpacing(12);
    barra->addWidget(lblPeriodo);
    barra->addStretch(1);
    lay->addLayout(barra);

    cxGrid = new grid::TarvexGrid(this);
    QList<grid::GridColumn> cols;
    for (const Columna& c : kColumnas) {
        grid::GridColumn g(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.item);
        g.width = c.ancho;
        g.visible = c.ancho > 0;
        // One field accepts typing; the other cells stay read-only even though the edit triggers
        // below apply to the whole view.
        g.editable = g.field == QLatin1String("TiempoExtraAutorizado");
        cols << g;
    }
    cxGrid->setColumns(cols);
    cxGrid->setHeaderHeight(36);
    QTreeView* v = cxGrid->view();
    // The rows keep the order in which m_ctl returned them.
    v->setSortingEnabled(false);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                       | QAbstractItemView::EditKeyPressed);
    // This has to follow setColumns, because columnIndex looks the field up among the columns
    // already set. The view does not take ownership of a delegate, so passing v as parent is what
    // gets it deleted.
    v->setItemDelegateForColumn(cxGrid->model().columnIndex(QStringLiteral("TiempoExtraAutorizado")),
                                new HorasMinutosDelegate(v));
    lay->addWidget(cxGrid, 1);
    lblNavegador = new QLabel(this);
    lay->addWidget(lblNavegador);

    // The column argument is dropped because TiempoExtraAutorizado is the sole editable column. If
    // another becomes editable, its text would be handled as overtime unless this handler looks at
    // the column.
    connect(&cxGrid->model(), &grid::GridModel::cellEdited, this,
            [this](int fila, int, const QVariant& v) { tiempoExtraTecleado(fila, v.toString()); });
    connect(v, &QTreeView::clicked, this, &ControlAsistenciaWindow::celdaPulsada);
    connect(cxGrid, &grid::TarvexGrid::currentRowChanged, this, [this] { actualizaNavegador(); });
    // The refresh button and F5 pass true, so a user who asked for a reload hears that nothing was
    // found; reloads after a dialog stay quiet.
    connect(btnRefrescar, &QToolButton::clicked, this, [this] { OpenDataRegistros(true); });
    connect(btnFiltrarPeriodo, &QToolButton::clicked, this, &ControlAsistenciaWindow::btnFiltrarPeriodoClick);
    connect(btnFiltrarEmpleado, &QToolButton::clicked, this, &ControlAsistenciaWindow::btnFiltrarEmpleadoClick);
    connect(btnFiltrarUbicacion, &QToolButton::clicked, this, &ControlAsistenciaWindow::btnFiltrarUbicacionClick);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { OpenDataRegistros(true); });
}

QVariant ControlAsistenciaWindow::valor(int fila, const QString& campo) const
{
    return cxGrid->model().value(fila, campo);
}

bool ControlAsistenciaWindow::OpenDataRegistros(bool avisaVacio)
{
    // With no period the call ends without a message and leaves the grid as it was.
    if (m_f.NumPeriodo == 0)
        return false;
    if (const QString m = core::revisaRango(dtFechaINI->date(), dtFechaFIN->date()); !m.isEmpty()) {
        m_services.boxes.show(this, core::kCaptionTarvex, m, ui::MsgIcon::None);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer reloj;
    reloj.start();
    // The row position is taken before setRows replaces the content. With no current row the value
    // is -1, and max turns it into 0, so the first row is chosen after loading.
    const int xRecNo = std::max(0, cxGrid->currentSourceRow());
    m_f.FechaINI = dtFechaINI->date();
    m_f.FechaFIN = dtFechaFIN->date();
    // fClaveEmpleado is kept apart from m_f, so it has to be copied in before each read or the
    // query would use an older employee.
    m_f.fClaveEmpleado = fClaveEmpleado;
    auto lista = m_ctl.OpenDataRegistros(m_f);
    cxGrid->setUpdatesEnabled(false);
    // A failed read empties the grid too, so rows of an earlier filter are not left under the new
    // dates.
    cxGrid->model().setRows(lista ? std::move(lista->filas) : std::vector<QVariantList>{});
    cxGrid->setUpdatesEnabled(true);
    // Keeps the user near the same place when the list shrinks: with row 40 current and 12 rows
    // now loaded, min(40, 11) selects row 11. An empty list gives -1.
    if (lista)
        cxGrid->setCurrentSourceRow(std::min(xRecNo, cxGrid->model().sourceRowCount() - 1));
    m_services.status(0, core::textoCarga(cxGrid->model().sourceRowCount(), reloj.elapsed()));
    actualizaNavegador();
    // The normal cursor comes back before the message box opens, so the user does not face a wait
    // cursor over it.
    QApplication::restoreOverrideCursor();
    // The test on lista separates an empty result from a failed read; a failure does not claim
    // that there are no records.
    if (avisaVacio && lista && cxGrid->model().sourceRowCount() == 0)
        m_services.boxes.show(this, core::kCaptionTarvex, core::kNoHayRegistros, ui::MsgIcon::None);
    // A successful read that found no rows also returns true; false means no period, a refused
    // range or a failed read.
    return lista.has_value();
}

void ControlAsistenciaWindow::actualizaNavegador()
{
    const int n = cxGrid->model().sourceRowCount();
    // Rows count from 0 in the grid and from 1 on screen, so row 2 of 40 reads "3 de 40". An empty
    // list reads "0 de 0".
    lblNavegador->setText(QStringLiteral("%1 de %2").arg(n == 0 ? 0 : cxGrid->currentSourceRow() + 1).arg(n));
}

void ControlAsistenciaWindow::tiempoExtraTecleado(int fila, const QString& hhmm)
{
    grid::GridModel& m = cxGrid->model();
    const int col = m.columnIndex(QStringLiteral("TiempoExtraAutorizado"));
    // A negative result, such as the one tested for below, is raised to 0 and so counts as no
    // overtime.
    const int extra = std::max(0, minutosDeTexto(valor(fila, QStringLiteral("TiempoExtra")).toString()));
    // A day without overtime has nothing to authorize: the cell goes back to zero and no update is
    // sent.
    if (extra == 0) {
        m.setValue(fila, col, horasMinutos(0));
        return;
    }
    // Text that gives a negative amount is dropped before it reaches the database.
    const int tecleado = minutosDeTexto(hhmm);
    if (tecleado < 0)
        return;
    // The controller gets both the day's overtime and the typed amount and answers with its own
    // figure. The cell is filled from r.minutos, not from the typed text, so it matches what was
    // written.
    const TiempoExtraAjustado r =
        m_ctl.UpdateTiempoExtra(valor(fila, QStringLiteral("NumAsistencia")).toInt(), extra, tecleado);
    // The row shows a new amount only once the database holds it.
    if (r.escrito)
        m.setValue(fila, col, horasMinutos(r.minutos));
}

void ControlAsistenciaWindow::celdaPulsada(const QModelIndex& index)
{
    // The source row is read through the role and not from index.row(), since valor() and the row
    // actions expect source rows.
    const int fila = index.data(grid::GridModel::SourceRowRole).toInt();
    if (fila < 0 || index.column() >= cxGrid->model().columns().size())
        return;
    const QString campo = cxGrid->model().columns().at(index.column()).field;
    if (campo == QLatin1String("Ajuste"))
        btnAjusteClick(fila);
    else if (campo == QLatin1String("Reg"))
        btnRegClick(fila);
    else if (campo.startsWith(QLatin1String("Incidencia")))
        btnIncidenciaClick(fila, campo.right(1));
}

void ControlAsistenciaWindow::btnAjusteClick(int fila)
{
    // The adjustment rewrites the day and its neighbours, so the list is read
    // again when anything was written.
    if (abrirAjusteDia(m_services, this, valor(fila, QStringLiteral("ClaveEmpleado")).toInt(),
                       valor(fila, QStringLiteral("Nombre")).toString(), valor(fila, QStringLiteral("Fecha")).toDate(),
                       QStringLiteral("Control de Asistencia: "), 9))
        OpenDataRegistros();
}

void ControlAsistenciaWindow::btnRegClick(int fila)
{
    ChecadasEmpleadoDialog dlg(m_services, this);
    dlg.lblClaveEmpleado->setText(valor(fila, QStringLiteral("ClaveEmpleado")).toString());
    dlg.lblNombre->setText(QStringLiteral("  ") + valor(fila, QStringLiteral("Nombre")).toString());
    // fechasRegistros receives whether both status fields hold "S", together with the day and its
    // scheduled hours, and returns the two dates for the dialog.
    const bool ambas = valor(fila, QStringLiteral("StatusEntrada")).toString() == QLatin1String("S")
        && valor(fila, QStringLiteral("StatusSalida")).toString() == QLatin1String("S");
    const auto [ini, fin] = fechasRegistros(valor(fila, QStringLiteral("Fecha")).toDate(), ambas,
                                            valor(fila, QStringLiteral("Entrada")), valor(fila, QStringLiteral("Salida")));
    dlg.dtFechaINI->setDate(ini);
    dlg.dtFechaFIN->setDate(fin);
    // The list is not read again afterwards, because the dialog only shows punches.
    dlg.exec();
}

void ControlAsistenciaWindow::btnIncidenciaClick(int fila, const QString& ranura)
{
    AplicarIncidenciaDialog dlg(m_services, this);
    dlg.Opcion = QStringLiteral("ControlAsistencia");
    dlg.ptr_Frame = this;
    dlg.ClaveEmpleado = valor(fila, QStringLiteral("ClaveEmpleado")).toInt();
    dlg.Incidencia = ranura;
    dlg.Fecha = valor(fila, QStringLiteral("Fecha")).toDate();
    // Builds the field name from the slot, so slot "A" reads DescripcionIncidenciaCortaA. If that
    // text is not blank, the dialog starts with the row's present incident looked up by it.
    const QString corta = valor(fila, QStringLiteral("DescripcionIncidenciaCorta") + ranura).toString().trimmed();
    if (!corta.isEmpty())
        dlg.TraeIncidencia(0, corta, BuscaPor::Corta);
    // PonIncidenciaEnFila writes only while this is set, so it must cover the whole exec call and
    // return to -1 afterwards. Otherwise a later call could change a row that no dialog is working
    // on.
    m_filaFoco = fila;
    dlg.exec();
    m_filaFoco = -1;
    // Runs however the dialog ended, so the values put into the row by hand are replaced by those
    // read back.
    OpenDataRegistros();
}

// Updates the row at once while the dialog is still open. For slot "B" it fills
// DescripcionIncidenciaCortaB, IncidenciaB, DescripcionIncidenciaB and ClaveIncidenciaB; the
// button cell and the short description get the same text and should stay equal.
void ControlAsistenciaWindow::PonIncidenciaEnFila(const QString& ranura, const QString& corta,
                                                  const QString& descripcion, const QVariant& clave)
{
    if (m_filaFoco < 0)
        return;
    grid::GridModel& m = cxGrid->model();
    m.setValue(m_filaFoco, m.columnIndex(QStringLiteral("DescripcionIncidenciaCorta") + ranura), corta);
    m.setValue(m_filaFoco, m.columnIndex(QStringLiteral("Incidencia") + ranura), corta);
    m.setValue(m_filaFoco, m.columnIndex(QStringLiteral("DescripcionIncidencia") + ranura), descripcion);
    m.setValue(m_filaFoco, m.columnIndex(QStringLiteral("ClaveIncidencia") + ranura), clave);
}

void ControlAsistenciaWindow::btnFiltrarPeriodoClick()
{
    // The dialog's outcome is not examined, so the list is reloaded even if nothing was chosen.
    dialogs::abrirFiltroPorPeriodo(m_services, QStringLiteral("ControlAsistencia"), this);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void ControlAsistenciaWindow::btnFiltrarEmpleadoClick()
{
    // Searching for one employee and filtering by location exclude each other. The name and
    // location filters are emptied first, or they could hide the employee picked next.
    m_f.filtro.fNombre.clear();
    m_f.filtro.fClavePlan = m_f.filtro.fClaveDepartamento = m_f.filtro.fClavePuesto = 0;
    m_f.filtro.fClaveSucursal = m_f.filtro.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("ControlAsistencia"), this, btnFiltrarEmpleado);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void ControlAsistenciaWindow::btnFiltrarUbicacionClick()
{
    // The reverse of the employee button: a single employee left from before would narrow the
    // location filter to that person.
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("ControlAsistencia"), this);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

QDateTime ControlAsistenciaWindow::fechaPeriodo() const { return QDateTime(dtFechaINI->date(), QTime(0, 0)); }

// Each date that really changes clears lblPeriodo through the dateChanged handler. TraePeriodo
// therefore has to come after this call for its text to remain.
void ControlAsistenciaWindow::TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final)
{
    dtFechaINI->setDate(inicial.date());
    dtFechaFIN->setDate(final.date());
}

void ControlAsistenciaWindow::TraePeriodo(int NumPeriodo, const QString& texto)
{
    // A nonzero number here is also what lets OpenDataRegistros run.
    m_f.NumPeriodo = NumPeriodo;
    lblPeriodo->setText(texto);
}

} // namespace tarvex::attendance
