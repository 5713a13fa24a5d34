// The day adjustment dialog: three pages over one AjusteDia.
#include "attendance/ui/ajuste_dia_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {

const QString kAdvertencia = QStringLiteral("Tarvex ¡Advertencia!");
const QString kError = QStringLiteral("Tarvex ¡Error!");
// The position is the mark number used throughout the dialog: in Hora and Registro of a turn, and
// in the calls to CambiaHora, Asigna and Quita. Reordering the texts alone would label the wrong
// times.
const char* const kMarcas[4] = {"Entrada", "Salida", "Entrada Comida", "Salida Comida"};
// Same order as Ventanas of a turn; the position is what CambiaVentana receives.
const char* const kVentanas[8] = {"Ent. Ant.", "Ent. Des.", "Sal. Ant.", "Sal. Des.",
                                  "Ent. Com. Ant.", "Ent. Com. Des.", "Sal. Com. Ant.", "Sal. Com. Des."};

// The one open adjustment of the process.
QPointer<AjusteDiaWindow> g_ajusteDia;

// muestraTurnos fills the rows by position, so both must change together: 14 fixed columns, eight
// windows and SalidaDia, 23 in all.
QList<grid::GridColumn> columnasTurnos()
{
    using grid::EditItem;
    QList<grid::GridColumn> c{
        {QStringLiteral("ID"), QStringLiteral("ID")},
        {QStringLiteral("SelectHorario"), QStringLiteral("Sel. Horario"), EditItem::Button},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Entrada"), QStringLiteral("Horario Entrada"), EditItem::Time},
        {QStringLiteral("Salida"), QStringLiteral("Horario Salida"), EditItem::Time},
        {QStringLiteral("EntradaComida"), QStringLiteral("Horario Entrada Comida"), EditItem::Time},
        {QStringLiteral("SalidaComida"), QStringLiteral("Horario Salida Comida"), EditItem::Time},
        {QStringLiteral("RegistroEntrada"), QStringLiteral("Registro Entrada"), EditItem::DateTime},
        {QStringLiteral("RegistroSalida"), QStringLiteral("Registro Salida"), EditItem::DateTime},
        {QStringLiteral("RegistroEntradaComida"), QStringLiteral("Registro Entrada Comida"), EditItem::DateTime},
        {QStringLiteral("RegistroSalidaComida"), QStringLiteral("Registro Salida Comida"), EditItem::DateTime},
        {QStringLiteral("Tolerancia"), QStringLiteral("Tolerancia"), EditItem::Spin},
        {QStringLiteral("ClaveHorario"), QStringLiteral("Clave H."), EditItem::Spin},
        {QStringLiteral("Descripcion"), QStringLiteral("Descripción")},
    };
    for (int i = 0; i < 8; ++i)
        c << grid::GridColumn(QStringLiteral("V%1").arg(i), QString::fromUtf8(kVentanas[i]), EditItem::Spin);
    c << grid::GridColumn(QStringLiteral("SalidaDia"), QStringLiteral("Sale"));
    // Gives the columns a common width, wider for date-times; the fixed widths below have to come
    // after it or they would be overwritten. They go by position: 0 is ID, 2 is Tipo and 13 is
    // Descripcion.
    for (auto& col : c)
        col.width = col.item == EditItem::DateTime ? 120 : 90;
    c[0].width = 35;
    c[2].width = 120;
    c[13].width = 160;
    return c;
}

// Shared by the punch grids of both pages, which muestraChecadas fills with the same rows in this
// column order.
QList<grid::GridColumn> columnasChecadas()
{
    using grid::EditItem;
    QList<grid::GridColumn> c{{QStringLiteral("Fecha"), QStringLiteral("Fecha "), EditItem::Date},
                              {QStringLiteral("Hora"), QStringLiteral("Hora"), EditItem::Time},
                              {QStringLiteral("Tipo"), QStringLiteral("Tipo Checada")},
                              {QStringLiteral("Status"), QStringLiteral("Status")},
                              {QStringLiteral("NumChecada"), QStringLiteral("Núm. Checada"), EditItem::Spin}};
    c[0].width = 85;
    c[1].width = 55;
    c[2].width = 110;
    c[3].width = 70;
    c[4].width = 85;
    return c;
}

// A missing mark is stored as a placeholder time; it shows as an empty cell.
bool sinMarca(const QDateTime& d) { return !d.isValid() || d == AjusteDia::sinRegistro(); }

QString hhmm(const QDateTime& d) { return sinMarca(d) ? QString() : d.time().toString(QStringLiteral("HH:mm")); }

} // namespace

// Runs the dialog modally and returns true when something was changed in it, so the caller knows
// whether to read its day again. False also covers a failed connection, in which case no dialog is
// opened.
bool abrirAjusteDia(core::CoreServices& services, QWidget* parent, int claveEmpleado, const QString& nombre,
                    const QDate& fecha, const QString& origen, int claveConcepto)
{
    if (!services.connection.ConnectDB())
        return false;
    auto* w = new AjusteDiaWindow(services, parent);
    // The dialog must outlive its closing, because cambiado() is still read after exec() returns;
    // it is deleted by hand just after that.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Origin and concept are set before the day is loaded, so they are in place for whatever the
    // adjustment does from then on.
    w->ajuste().sOrigenAjuste = origen;
    w->ajuste().ClaveConcepto = claveConcepto;
    w->setWindowTitle(w->windowTitle() + QStringLiteral("  Empleado: ") + QString::number(claveEmpleado)
                      + QStringLiteral(" | ") + nombre + QStringLiteral(" | Fecha: ")
                      + fecha.toString(QStringLiteral("dd/MM/yyyy")));
    w->abre(claveEmpleado, fecha);
    w->exec();
    const bool cambiado = w->cambiado();
    delete w;
    return cambiado;
}

// Builds the pages first and connects the grids, the status boxes and the date near the end, when
// all the widgets their handlers touch exist. No day is loaded here; that is left to abre().
AjusteDiaWindow::AjusteDiaWindow(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    g_ajusteDia = this;
    setObjectName(QStringLiteral("frmAjusteDia"));
    setWindowTitle(QStringLiteral("Ajuste Horario"));
    resize(1200, 640);
    // AjusteDia takes the session in its constructor, so the connection is asked for first.
    m_services.connection.ConnectDB();
    m_ajuste = std::make_unique<AjusteDia>(m_services.connection.session(), m_services.log, m_services.audit,
                                           m_services.state);

    auto* top = new QHBoxLayout(this);
    m_tabs = new QTabWidget(this);
    top->addWidget(m_tabs, 1);
    auto* btnAceptar = new QToolButton(this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setIcon(QIcon(QStringLiteral(":/icons/system-log-out.png")));
    btnAceptar->setIconSize(QSize(32, 32));
    btnAceptar->setToolTip(QStringLiteral("Cerrar"));
    connect(btnAceptar, &QToolButton::clicked, this, &QDialog::accept);
    auto* derecha = new QVBoxLayout;
    derecha->addStretch();
    derecha->addWidget(btnAceptar);
    top->addLayout(derecha);

    // The order of the items matters: the row handlers select 0 for an active punch and 1 for an
    // inactive one, while cambiaStatus compares the text "Activo".
    auto estado = [](QWidget* parent, const QString& name) {
        auto* cb = new QComboBox(parent);
        cb->setObjectName(name);
        cb->addItems({QStringLiteral("Activo"), QStringLiteral("Inactivo")});
        return cb;
    };

    // "Cambio de Horario"
    auto* cambio = new QWidget(m_tabs);
    auto* cv = new QVBoxLayout(cambio);
    auto* botones = new QHBoxLayout;
    auto* btnPlan = new QPushButton(QIcon(QStringLiteral(":/icons/office-calendar.png")),
                                    QStringLiteral("Trae el Plan Original"), cambio);
    btnPlan->setObjectName(QStringLiteral("btnPlanOriginal"));
    connect(btnPlan, &QPushButton::clicked, this, &AjusteDiaWindow::btnPlanOriginalClick);
    auto* btnAplicar = new QPushButton(QIcon(QStringLiteral(":/icons/system-software-update.png")),
                                       QStringLiteral("Aplicar los cambios"), cambio);
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    connect(btnAplicar, &QPushButton::clicked, this, &AjusteDiaWindow::btnAplicarClick);
    botones->addWidget(btnPlan);
    botones->addWidget(btnAplicar);
    botones->addStretch();
    cv->addLayout(botones);

    auto* medio = new QHBoxLayout;
    m_gridTurnos = new grid::TarvexGrid(cambio);
    m_gridTurnos->setObjectName(QStringLiteral("gcHorarios"));
    m_gridTurnos->setColumns(columnasTurnos());
    m_gridTurnos->setHeaderHeight(36);
    medio->addWidget(m_gridTurnos, 3);
    auto* lado = new QVBoxLayout;
    m_gridChecadas = new grid::TarvexGrid(cambio);
    m_gridChecadas->setObjectName(QStringLiteral("gcChecadas"));
    m_gridChecadas->setColumns(columnasChecadas());
    m_gridChecadas->setHeaderHeight(36);
    lado->addWidget(m_gridChecadas, 1);
    auto* filaStatus = new QHBoxLayout;
    filaStatus->addWidget(new QLabel(QStringLiteral("Status"), cambio));
    m_statusChecadas = estado(cambio, QStringLiteral("cbStatusChecadas"));
    filaStatus->addWidget(m_statusChecadas, 1);
    lado->addLayout(filaStatus);
    medio->addLayout(lado, 2);
    cv->addLayout(medio, 1);

    // The focused turn: its editable values, then the mark panel.
    auto* edicion = new QGroupBox(QStringLiteral("Horario seleccionado"), cambio);
    auto* eg = new QGridLayout(edicion);
    auto* btnSel = new QPushButton(QStringLiteral("Sel. Horario"), edicion);
    btnSel->setObjectName(QStringLiteral("btnSelHorario"));
    // Without a focused turn there is nothing a chosen schedule could be put on, so the picker
    // does not open.
    connect(btnSel, &QPushButton::clicked, this, [this, btnSel] {
        if (filaTurno() >= 0)
            dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarHorarios"), QStringLiteral("AjusteDia"), this,
                                   btnSel);
    });
    eg->addWidget(btnSel, 0, 0);
    eg->addWidget(new QLabel(QStringLiteral("Tipo"), edicion), 0, 1);
    m_tipo = new QComboBox(edicion);
    m_tipo->setObjectName(QStringLiteral("cbTipo"));
    eg->addWidget(m_tipo, 0, 2, 1, 2);
    // activated fires only when the user picks an item, not when muestraPanel refills the box, so
    // this handler needs no m_llenando check.
    connect(m_tipo, &QComboBox::activated, this, [this] {
        m_ajuste->CambiaTipo(filaTurno(), m_tipo->currentText());
        muestraTurnos();
    });
    // Two values a row, so the dialog stays within a 1366-pixel screen.
    for (int m = 0; m < 4; ++m) {
        // Row 0 holds the picker button and the type. Mark 3, for example, goes to row 1 + 3/2 =
        // 2, with its label in column 2 and its editor in column 3.
        eg->addWidget(new QLabel(QStringLiteral("Horario ") + QString::fromUtf8(kMarcas[m]), edicion), 1 + m / 2,
                      (m % 2) * 2);
        m_horas[m] = ui::campoHora(edicion, QStringLiteral("dtHorario%1").arg(m));
        eg->addWidget(m_horas[m], 1 + m / 2, (m % 2) * 2 + 1);
        // m_llenando is true while muestraPanel fills the editors; a signal in that time is not
        // typing and must not be written back to the turn. The mark is captured by value because
        // the loop variable is gone when the signal comes.
        connect(m_horas[m], &QTimeEdit::editingFinished, this, [this, m] {
            if (m_llenando)
                return;
            m_ajuste->CambiaHora(filaTurno(), m, m_horas[m]->time());
            // Drawn from the model again, so grid, editor and panel show the value AjusteDia holds
            // after the change, whatever was typed.
            muestraTurnos();
        });
    }
    for (int i = 0; i < 8; ++i) {
        // The windows continue below the two rows of times: window 5 goes to row 3 + 5/2 = 5,
        // label in column 2 and editor in column 3.
        eg->addWidget(new QLabel(QString::fromUtf8(kVentanas[i]), edicion), 3 + i / 2, (i % 2) * 2);
        m_ventanas[i] = new QSpinBox(edicion);
        m_ventanas[i]->setRange(0, 1440);
        eg->addWidget(m_ventanas[i], 3 + i / 2, (i % 2) * 2 + 1);
        connect(m_ventanas[i], &QSpinBox::editingFinished, this, [this, i] {
            if (m_llenando)
                return;
            m_ajuste->CambiaVentana(filaTurno(), i, m_ventanas[i]->value());
            muestraTurnos();
        });
    }
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(edicion, 3);

    m_panel = new QGroupBox(cambio);
    m_panel->setObjectName(QStringLiteral("pnlMarcas"));
    auto* pg = new QGridLayout(m_panel);
    pg->addWidget(new QLabel(QStringLiteral("Horario"), m_panel), 1, 0);
    pg->addWidget(new QLabel(QStringLiteral("Checadas"), m_panel), 2, 0);
    // Column 0 holds the line titles, so mark m sits in column m + 1: its name, planned time,
    // punch, and then the two buttons.
    for (int m = 0; m < 4; ++m) {
        pg->addWidget(new QLabel(QString::fromUtf8(kMarcas[m]), m_panel), 0, m + 1, Qt::AlignCenter);
        m_lblHorario[m] = new QLabel(m_panel);
        m_lblChecada[m] = new QLabel(m_panel);
        pg->addWidget(m_lblHorario[m], 1, m + 1, Qt::AlignCenter);
        pg->addWidget(m_lblChecada[m], 2, m + 1, Qt::AlignCenter);
        auto* asignaBtn = new QPushButton(QStringLiteral("Asigna ") + QString::fromUtf8(kMarcas[m]), m_panel);
        auto* quitaBtn = new QPushButton(QStringLiteral("Quita ") + QString::fromUtf8(kMarcas[m]), m_panel);
        // The buttons act on the focused turn and, for assigning, on the focused punch at the time
        // of the click; nothing but the mark is fixed here.
        connect(asignaBtn, &QPushButton::clicked, this, [this, m] { asigna(m); });
        connect(quitaBtn, &QPushButton::clicked, this, [this, m] { quita(m); });
        pg->addWidget(asignaBtn, 3, m + 1);
        pg->addWidget(quitaBtn, 4, m + 1);
    }
    abajo->addWidget(m_panel, 2);
    cv->addLayout(abajo);
    m_tabs->addTab(cambio, QStringLiteral("Cambio de Horario"));

    // "Registro Manual"
    auto* registro = new QWidget(m_tabs);
    auto* rv = new QVBoxLayout(registro);
    auto* rf = new QHBoxLayout;
    rf->addWidget(new QLabel(QStringLiteral("Fecha"), registro));
    dtFecha = ui::campoFecha(registro, QStringLiteral("dtFecha"));
    rf->addWidget(dtFecha);
    rf->addWidget(new QLabel(QStringLiteral("Hora"), registro));
    dtHora = ui::campoHora(registro, QStringLiteral("dtHora"), QTime(8, 0));
    rf->addWidget(dtHora);
    chkGenerar = new QCheckBox(QStringLiteral("Generar asistencia del día"), registro);
    chkGenerar->setObjectName(QStringLiteral("chkGenerarAsistencia"));
    rf->addWidget(chkGenerar);
    auto* btnGenerar = new QPushButton(QIcon(QStringLiteral(":/icons/appointment-new.png")),
                                       QStringLiteral("Generar Registro"), registro);
    btnGenerar->setObjectName(QStringLiteral("btnGenerarRegistro"));
    connect(btnGenerar, &QPushButton::clicked, this, &AjusteDiaWindow::btnGenerarClick);
    rf->addWidget(btnGenerar);
    rf->addStretch();
    rv->addLayout(rf);
    m_gridRegistro = new grid::TarvexGrid(registro);
    m_gridRegistro->setObjectName(QStringLiteral("gcRegistros"));
    m_gridRegistro->setColumns(columnasChecadas());
    rv->addWidget(m_gridRegistro, 1);
    auto* rs = new QHBoxLayout;
    rs->addWidget(new QLabel(QStringLiteral("Status"), registro));
    m_statusRegistro = estado(registro, QStringLiteral("cbStatusRegistro"));
    rs->addWidget(m_statusRegistro);
    rs->addStretch();
    rv->addLayout(rs);
    m_tabs->addTab(registro, QStringLiteral("Registro Manual"));

    // "Mensajes"
    m_memo = new QPlainTextEdit(m_tabs);
    m_memo->setObjectName(QStringLiteral("memoMensajes"));
    m_memo->setReadOnly(true);
    m_tabs->addTab(m_memo, QStringLiteral("Mensajes"));
    // The index follows the order of the addTab calls: 1 is "Registro Manual". A page inserted
    // before it would be hidden in its place.
    m_tabs->setTabVisible(1, m_services.state.TraeTarvex(7));
    m_tabs->setCurrentIndex(0);
    // Enter finishes the typing of a time or a window; it presses no button
    // ("Trae el Plan Original" would throw away what was typed).
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Moving to another turn only refills the editors and the panel. It must not call
    // muestraTurnos, which sets the focused row itself.
    connect(m_gridTurnos, &grid::TarvexGrid::currentRowChanged, this, [this] { muestraPanel(); });
    // Both grids list the same punches, so one handler serves each pair of grid and status box.
    for (auto [g, cb] : {std::pair{m_gridChecadas, m_statusChecadas}, std::pair{m_gridRegistro, m_statusRegistro}}) {
        connect(g, &grid::TarvexGrid::currentRowChanged, this, [this, g, cb](int fila) {
            // The grid may report -1 or a row that the list no longer has, so the index is checked
            // before it is used.
            if (fila >= 0 && fila < m_ajuste->checadas().size()) {
                // The box only follows the focused row here; blocking its signals keeps this from
                // looking like a choice of the user.
                const QSignalBlocker b(cb);
                cb->setCurrentIndex(m_ajuste->checadas()[fila].activo ? 0 : 1);
            }
            (void)g;
        });
        // The grid is passed along because each page has its own focused row, and the status goes
        // to the punch focused on that page.
        connect(cb, &QComboBox::activated, this, [this, g, cb] { cambiaStatus(g, cb->currentText()); });
    }
    // Reads only the punches of the chosen date. The turns stay those of the day given to abre(),
    // so the two can belong to different dates.
    connect(dtFecha, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_ajuste->OpenDataChecadas(d);
        muestraChecadas();
        muestraMensajes();
    });
    // With no day loaded yet this hides the mark panel and disables the type box.
    muestraPanel();
}

AjusteDiaWindow::~AjusteDiaWindow()
{
    // Cleared only if it still points here, so a newer dialog that has registered itself is not
    // lost. A QPointer would empty itself only in the QObject destructor, after the members of
    // this dialog are already gone.
    if (g_ajusteDia == this)
        g_ajusteDia = nullptr;
}

void AjusteDiaWindow::abre(int claveEmpleado, const QDate& fecha)
{
    {
        // Setting the date would otherwise read the punches through the dateChanged handler before
        // the day is loaded. The handler also stays silent when the date does not change, so the
        // explicit read below is needed in either case.
        const QSignalBlocker b(dtFecha);
        dtFecha->setDate(fecha);
    }
    // The plan found for the employee is an input to loading the day, so it is resolved first.
    m_ajuste->TraeDia(claveEmpleado, m_ajuste->TraePlan(claveEmpleado), fecha);
    m_ajuste->OpenDataChecadas(fecha);
    muestraTurnos();
    muestraChecadas();
    muestraMensajes();
}

// The row in the model, which is the index into turnos(), not the position on screen. It can be
// negative when no turn is focused, so code that indexes with it has to check.
int AjusteDiaWindow::filaTurno() const { return m_gridTurnos->currentSourceRow(); }

// Rebuilds the whole grid from AjusteDia. The dialog keeps no copy of the turns, so each handler
// that changes one calls this afterwards.
void AjusteDiaWindow::muestraTurnos()
{
    // Remembered before the rows are replaced; with nothing focused yet it becomes 0, so the first
    // fill lands on the first turn.
    const int fila = std::max(0, filaTurno());
    std::vector<QVariantList> rows;
    for (const TurnoAjuste& t : m_ajuste->turnos()) {
        // The values must follow the column order of columnasTurnos.
        QVariantList r{t.ID, t.SelectHorario, t.Tipo};
        for (int m = 0; m < 4; ++m)
            r << t.Hora[m];
        // A placeholder time becomes a null value, so the cell is empty and does not show a punch
        // that was never made.
        for (int m = 0; m < 4; ++m)
            r << (sinMarca(t.Registro[m]) ? QVariant() : QVariant(t.Registro[m]));
        r << t.Tolerancia << t.ClaveHorario << t.Descripcion;
        for (int v : t.Ventanas)
            r << v;
        r << t.SalidaDia;
        rows.push_back(r);
    }
    m_gridTurnos->model().setRows(std::move(rows));
    // Limited to the rows there are now: with row 2 focused and two turns left it is min(2, 1) =
    // 1, and with no turns it is -1.
    m_gridTurnos->setCurrentSourceRow(std::min(fila, int(m_ajuste->turnos().size()) - 1));
    chkGenerar->setVisible(m_ajuste->generarDiaVisible());
    // A hidden box must not stay checked, because btnGenerarClick passes its state on without
    // looking at whether it is visible.
    if (!m_ajuste->generarDiaVisible())
        chkGenerar->setChecked(false);
    // Called directly so that changed values reach the editors even when the focused row is still
    // the same one.
    muestraPanel();
}

// Fills the grids of both pages from one list, so a status changed on one page shows on the other
// too. Each grid keeps its own focused row.
void AjusteDiaWindow::muestraChecadas()
{
    for (grid::TarvexGrid* g : {m_gridChecadas, m_gridRegistro}) {
        const int fila = std::max(0, g->currentSourceRow());
        std::vector<QVariantList> rows;
        for (const ChecadaAjuste& c : m_ajuste->checadas())
            rows.push_back({c.Fecha.date(), c.Fecha.time(), c.DescripcionTipoChecada,
                            c.activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo"), c.NumChecada});
        g->model().setRows(std::move(rows));
        g->setCurrentSourceRow(std::min(fila, int(m_ajuste->checadas().size()) - 1));
    }
}

// Brings the editors and the mark panel in line with the focused turn; it writes only to widgets,
// never to the turn.
void AjusteDiaWindow::muestraPanel()
{
    const int fila = filaTurno();
    // Guards each use of turnos()[fila] below, as the grid can have no focused row.
    const bool hay = fila >= 0 && fila < m_ajuste->turnos().size();
    // Keeps the editor handlers from treating the values set below as typing. It has to go back to
    // false before leaving, or later edits would be ignored.
    m_llenando = true;
    // Filled again each time because the allowed types are asked from AjusteDia, which may answer
    // differently after a change.
    m_tipo->clear();
    m_tipo->addItems(m_ajuste->tiposPermitidos());
    m_tipo->setEnabled(m_ajuste->tipoEditable() && hay);
    for (int m = 0; m < 4; ++m) {
        m_lblHorario[m]->clear();
        m_lblChecada[m]->clear();
    }
    if (hay) {
        const TurnoAjuste& t = m_ajuste->turnos()[fila];
        m_tipo->setCurrentText(t.Tipo);
        for (int m = 0; m < 4; ++m) {
            m_horas[m]->setTime(t.Hora[m]);
            m_lblHorario[m]->setText(t.Hora[m].toString(QStringLiteral("HH:mm")));
            m_lblChecada[m]->setText(hhmm(t.Registro[m]));
        }
        for (int i = 0; i < 8; ++i)
            m_ventanas[i]->setValue(t.Ventanas[i]);
    }
    m_llenando = false;
    // Marks are assigned by hand only on a turn of the normal type. hay is tested first, so the
    // index is not used when it is out of range.
    m_panel->setVisible(hay && m_ajuste->turnos()[fila].Tipo == AjusteDia::textoTipo(engine::TipoNormal));
}

void AjusteDiaWindow::muestraMensajes() { m_memo->setPlainText(m_ajuste->mensajes().join(QLatin1Char('\n'))); }

void AjusteDiaWindow::TraeHorario(int clave)
{
    // An empty text means the schedule was taken; otherwise it is the reason to show. The turns
    // are drawn again in both cases.
    const QString mensaje = m_ajuste->TraeHorario(filaTurno(), clave);
    if (!mensaje.isEmpty())
        m_services.boxes.show(this, kError, mensaje, ui::MsgIcon::Error);
    muestraTurnos();
}

void AjusteDiaWindow::asigna(int marca)
{
    // The punch comes from the grid of the first page, the one beside the turns; the focused row
    // of "Registro Manual" plays no part.
    const QString mensaje = m_ajuste->Asigna(filaTurno(), marca, m_gridChecadas->currentSourceRow());
    if (!mensaje.isEmpty())
        m_services.boxes.show(this, kAdvertencia, mensaje, ui::MsgIcon::Warning);
    muestraTurnos();
    // The punches are redrawn together with the turns, so both sides show the state after the
    // assignment.
    muestraChecadas();
}

void AjusteDiaWindow::quita(int marca)
{
    m_ajuste->Quita(filaTurno(), marca);
    muestraTurnos();
    muestraChecadas();
}

void AjusteDiaWindow::cambiaStatus(grid::TarvexGrid* grid, const QString& texto)
{
    const int fila = grid->currentSourceRow();
    if (fila < 0)
        return;
    // Counts as a change at once, without waiting for "Aplicar los cambios", so the caller is told
    // even if the dialog is closed right after.
    if (m_ajuste->CambiaStatus(fila, texto == QLatin1String("Activo")))
        m_cambiado = true;
    // Also after a refused change, so the grid shows the status that AjusteDia really holds.
    muestraChecadas();
    muestraMensajes();
}

void AjusteDiaWindow::btnAplicarClick()
{
    // Any answer but Yes leaves the typed changes in AjusteDia, neither applied nor dropped.
    if (m_services.boxes.confirm(this, kAdvertencia,
                                 QStringLiteral("Se aplicarán los cambios al horario del día.\n\n¿Esta seguro de continuar?"),
                                 ui::MsgIcon::Warning)
        != ui::MsgAnswer::Yes)
        return;
    // A day changed meanwhile is a warning: it was loaded again to be applied anew.
    trasCambio(m_ajuste->Aplicar(), kDiaCambiado);
}

void AjusteDiaWindow::btnPlanOriginalClick()
{
    // Runs without asking first, unlike applying the changes.
    trasCambio(m_ajuste->PlanOriginal());
}

void AjusteDiaWindow::btnGenerarClick()
{
    // The date is the one in the field, which may differ from the day of the turns. The text must
    // equal the message of GenerarRegistro exactly, since trasCambio recognizes the duplicate by
    // comparing strings.
    trasCambio(m_ajuste->GenerarRegistro(dtFecha->date(), dtHora->time(), chkGenerar->isChecked()),
               QStringLiteral("Ya existe un registro igual"));
}

// Common ending of the operations that return a Resultado. `aviso` is the one message that is
// expected and shown as a warning; any other text is shown as an error, and a failure without text
// is not announced.
void AjusteDiaWindow::trasCambio(const AjusteDia::Resultado& r, const QString& aviso)
{
    if (r.ok) {
        // Only ever set, never taken back, so one success is enough for the caller to be told,
        // even if a later operation fails.
        m_cambiado = true;
    } else if (!r.mensaje.isEmpty()) {
        const bool esAviso = !aviso.isEmpty() && r.mensaje == aviso;
        m_services.boxes.show(this, esAviso ? kAdvertencia : kError, r.mensaje,
                              esAviso ? ui::MsgIcon::Warning : ui::MsgIcon::Error);
    }
    // Runs after failures too, because the operation may have loaded the day again before giving
    // up, and the grids would then show old rows.
    muestraTurnos();
    muestraChecadas();
    muestraMensajes();
}

} // namespace tarvex::attendance
