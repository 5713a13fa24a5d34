/*
 * Shows one employee's attendance on one date: the planned and registered marks of a turn, worked
 * and extra time, the incident and the list of punches. The state lives in m_tarjeta and the
 * widgets are only drawn from it, so a change goes to the card first and the matching drawing
 * method follows. A new employee or date redraws through TraePlan, which ends in SetData, and then
 * OpenDataChecadas; the arrows change only the turn and call SetData alone. Saving overtime and
 * adjusting the day end by drawing the card again, so the window shows what the card holds and not
 * what was typed.
 */
#include "attendance/ui/tarjeta_asistencia_window.h"

#include "attendance/ui/ajuste_dia_window.h"
#include "attendance/ui/checadas_empleado_dialog.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/report/store.h"
#include "platform/report/widgets/printbutton.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"
#include "platform/ui/number_box.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {

// The frame keeps an empty field visible. With the default width of 0 no minimum is set and the
// layout decides.
QLabel* etiqueta(QWidget* parent, int ancho = 0)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(22);
    if (ancho > 0)
        l->setMinimumWidth(ancho);
    return l;
}

} // namespace

// The card reports its messages through aviso, so the callback holds this and the card must not
// outlive the window. In the body the connection is opened first, then the report store is made,
// then the widgets, and Nuevo comes last because it writes into them.
TarjetaAsistenciaWindow::TarjetaAsistenciaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_tarjeta(services.connection.session(), services.state, services.log, services.audit,
                [this](const QString& t) { aviso(t); })
{
    setWindowTitle(QStringLiteral("Tarjeta de Asistencia"));
    m_services.connection.ConnectDB();
    // Must exist before construye, which hands m_store.get() to the print button; made later, the
    // button would keep a null pointer.
    m_store = std::make_unique<report::ReportStore>(m_services.connection.session(), m_services.log.programFolder(),
                                                    report::textLogLine(m_services.log), m_services.boxes,
                                                    m_services.clock);
    m_store->parentWidget = this;
    construye();
    Nuevo();
}

// Defaulted here, where store.h is included, because deleting the ReportStore held by m_store
// needs its complete type.
TarjetaAsistenciaWindow::~TarjetaAsistenciaWindow() = default;

// The single way this window shows a plain notice: the card's callback, the print check and
// btnAjustarClick all go through it.
void TarjetaAsistenciaWindow::aviso(const QString& texto)
{
    m_services.boxes.show(this, core::kCaptionTarvex, texto, ui::MsgIcon::Information);
}

// Builds the widgets without data; Nuevo fills them afterwards. The signals are connected at the
// end, so nothing set while building can call a handler on a half-made window.
void TarjetaAsistenciaWindow::construye()
{
    auto* lay = new QVBoxLayout(this);

    // The employee.
    auto* cajaEmpleado = new QGroupBox(QStringLiteral("Empleado"), this);
    auto* ge = new QGridLayout(cajaEmpleado);
    edClaveEmpleado = new QLineEdit(cajaEmpleado);
    edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
    edClaveEmpleado->setMaximumWidth(90);
    ui::soloNumeros(edClaveEmpleado);
    auto* btnSeleccionar = new QToolButton(cajaEmpleado);
    btnSeleccionar->setText(QStringLiteral("..."));
    btnSeleccionar->setToolTip(QStringLiteral("Seleccionar Empleado"));
    auto* btnBuscar = new QToolButton(cajaEmpleado);
    btnBuscar->setText(QStringLiteral("Buscar"));
    btnBuscar->setToolTip(QStringLiteral("Buscar Empleado"));
    lblNombre = etiqueta(cajaEmpleado, 320);
    lblReferencia = etiqueta(cajaEmpleado, 110);
    lblRFC = etiqueta(cajaEmpleado, 130);
    lblCURP = etiqueta(cajaEmpleado, 180);
    ge->addWidget(new QLabel(QStringLiteral("Clave:"), cajaEmpleado), 0, 0);
    auto* claveFila = new QHBoxLayout;
    claveFila->addWidget(edClaveEmpleado);
    claveFila->addWidget(btnSeleccionar);
    claveFila->addWidget(btnBuscar);
    claveFila->addWidget(lblNombre, 1);
    // Spans columns 1 to 5, because the row below uses six columns for its three pairs of caption
    // and value.
    ge->addLayout(claveFila, 0, 1, 1, 5);
    ge->addWidget(new QLabel(QStringLiteral("Referencia:"), cajaEmpleado), 1, 0);
    ge->addWidget(lblReferencia, 1, 1);
    ge->addWidget(new QLabel(QStringLiteral("RFC:"), cajaEmpleado), 1, 2);
    ge->addWidget(lblRFC, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("CURP:"), cajaEmpleado), 1, 4);
    ge->addWidget(lblCURP, 1, 5);
    lay->addWidget(cajaEmpleado);

    // The date and the turn.
    auto* fila = new QHBoxLayout;
    dtFecha = ui::campoFecha(this, QString());
    btnAnterior = new QToolButton(this);
    btnAnterior->setArrowType(Qt::LeftArrow);
    btnAnterior->setToolTip(QStringLiteral("Turno anterior"));
    btnSiguiente = new QToolButton(this);
    btnSiguiente->setArrowType(Qt::RightArrow);
    btnSiguiente->setToolTip(QStringLiteral("Turno siguiente"));
    lblTipo = etiqueta(this, 160);
    lblClaveHorario = etiqueta(this, 50);
    lblDescripcionHorario = etiqueta(this, 240);
    fila->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    fila->addWidget(dtFecha);
    fila->addWidget(btnAnterior);
    fila->addWidget(btnSiguiente);
    fila->addSpacing(12);
    fila->addWidget(new QLabel(QStringLiteral("Tipo:"), this));
    fila->addWidget(lblTipo);
    fila->addWidget(new QLabel(QStringLiteral("Horario:"), this));
    fila->addWidget(lblClaveHorario);
    fila->addWidget(lblDescripcionHorario, 1);
    lay->addLayout(fila);

    auto* medio = new QHBoxLayout;
    // Planned and registered marks of the turn.
    auto* cajaMarcas = new QGroupBox(QStringLiteral("Horario"), this);
    auto* gm = new QGridLayout(cajaMarcas);
    gm->addWidget(new QLabel(QStringLiteral("Horario"), cajaMarcas), 0, 1, Qt::AlignCenter);
    gm->addWidget(new QLabel(QStringLiteral("Checadas"), cajaMarcas), 0, 2, Qt::AlignCenter);
    const char* const marcas[] = {"Entrada", "Salida", "Entrada comida", "Salida comida"};
    // The index m ties the caption, the planned label and the registered label to the same
    // position in the turn's arrays read by SetData, so the order of marcas must match theirs. Row
    // 0 holds the headings, hence m + 1: the last mark, m = 3, sits in row 4 and the times follow
    // from row 5.
    for (int m = 0; m < 4; ++m) {
        gm->addWidget(new QLabel(QString::fromUtf8(marcas[m]), cajaMarcas), m + 1, 0);
        lblPlaneada[size_t(m)] = etiqueta(cajaMarcas, 70);
        lblRegistrada[size_t(m)] = etiqueta(cajaMarcas, 70);
        lblPlaneada[size_t(m)]->setAlignment(Qt::AlignCenter);
        lblRegistrada[size_t(m)]->setAlignment(Qt::AlignCenter);
        gm->addWidget(lblPlaneada[size_t(m)], m + 1, 1);
        gm->addWidget(lblRegistrada[size_t(m)], m + 1, 2);
    }
    lblTiempoLaborado = new QLabel(cajaMarcas);
    lblTiempoExtra = new QLabel(cajaMarcas);
    gm->addWidget(lblTiempoLaborado, 5, 0, 1, 3);
    gm->addWidget(lblTiempoExtra, 6, 0, 1, 3);
    auto* extra = new QHBoxLayout;
    edTiempoExtraAutorizado = ui::campoHora(cajaMarcas, QStringLiteral("edTiempoExtraAutorizado"));
    btnGuardar = new QPushButton(QStringLiteral("Guardar"), cajaMarcas);
    extra->addWidget(new QLabel(QStringLiteral("Tiempo Extra Autorizado:"), cajaMarcas));
    extra->addWidget(edTiempoExtraAutorizado);
    extra->addWidget(btnGuardar);
    gm->addLayout(extra, 7, 0, 1, 3);
    medio->addWidget(cajaMarcas);

    // Incident of slot A, the adjustment and the printed card.
    auto* derecha = new QVBoxLayout;
    auto* cajaIncidencia = new QGroupBox(QStringLiteral("Incidencia"), this);
    auto* gi = new QGridLayout(cajaIncidencia);
    lblClaveIncidencia = etiqueta(cajaIncidencia, 60);
    lblDescripcionIncidencia = etiqueta(cajaIncidencia, 220);
    lblDescripcionCortaIncidencia = etiqueta(cajaIncidencia, 60);
    btnSeleccionarIncidencia = new QPushButton(QStringLiteral("Seleccionar Incidencia"), cajaIncidencia);
    btnSuprimirIncidencia = new QPushButton(QStringLiteral("Suprimir Incidencia"), cajaIncidencia);
    gi->addWidget(new QLabel(QStringLiteral("Clave:"), cajaIncidencia), 0, 0);
    gi->addWidget(lblClaveIncidencia, 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Desc. Corta:"), cajaIncidencia), 0, 2);
    gi->addWidget(lblDescripcionCortaIncidencia, 0, 3);
    gi->addWidget(new QLabel(QStringLiteral("Descripción:"), cajaIncidencia), 1, 0);
    gi->addWidget(lblDescripcionIncidencia, 1, 1, 1, 3);
    gi->addWidget(btnSeleccionarIncidencia, 2, 0, 1, 2);
    gi->addWidget(btnSuprimirIncidencia, 2, 2, 1, 2);
    derecha->addWidget(cajaIncidencia);
    auto* botones = new QHBoxLayout;
    btnAjustar = new QPushButton(QStringLiteral("Ajustar"), this);
    // The button receives raw pointers to the store and to the services, so these must live as
    // long as it does.
    report::PrintSeams seams{m_store.get(), &m_services.boxes, &m_services.dialogs,
                             report::textLogLine(m_services.log), &m_services.clock};
    btnReportes = new report::PrintButton(seams, this);
    btnReportes->setToolTip(QStringLiteral("Reportes de Asistencia"));
    const std::pair<int, const char*> tarjetas[] = {
        {kReporteTarjetaConFoto, "Tarjeta de asistencia con foto"},
        {kReporteTarjetaSinFoto, "Tarjeta de asistencia sin foto"}};
    // Both templates print the same data and differ only in key, file and title. The lambda asks
    // the card for its data when it is called, so a report carries the employee and date loaded at
    // that moment and not those present when the button was built.
    for (const auto& [clave, titulo] : tarjetas)
        btnReportes->addTemplate(clave,
                                 clave == kReporteTarjetaConFoto ? QStringLiteral(":/reports/tarjeta_con_foto.fr3")
                                                                 : QStringLiteral(":/reports/tarjeta_sin_foto.fr3"),
                                 QString::fromUtf8(titulo), false,
                                 [this] { return m_tarjeta.datosReporte(m_services.state.sRazonSocial); });
    // Without a loaded employee there is nothing to print: the check shows the notice and returns
    // false.
    btnReportes->setReadyCheck([this] {
        if (m_tarjeta.empleado())
            return true;
        aviso(QStringLiteral("Seleccione un Empleado"));
        return false;
    });
    botones->addWidget(btnAjustar);
    botones->addStretch(1);
    botones->addWidget(btnReportes);
    derecha->addLayout(botones);
    derecha->addStretch(1);
    medio->addLayout(derecha, 1);
    lay->addLayout(medio);

    // The punches of the date.
    cxChecadas = new grid::TarvexGrid(this);
    preparaGridChecadas(cxChecadas);
    lay->addWidget(cxChecadas, 1);

    // Text that is no valid int becomes key 0: " 12 " gives 12, while an empty field or
    // 99999999999, too large for an int, gives 0. A key the card cannot load ends in Nuevo, which
    // clears the field.
    ui::tomaClave(edClaveEmpleado, [this] {
        bool ok = false;
        const int clave = edClaveEmpleado->text().trimmed().toInt(&ok);
        TraeEmpleado(ok ? clave : 0);
    });
    connect(btnSeleccionar, &QToolButton::clicked, this, [this, btnSeleccionar] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"),
                               QStringLiteral("TarjetaDeAsistencia"), this, btnSeleccionar);
    });
    connect(btnBuscar, &QToolButton::clicked, this, [this] {
        dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("TarjetaDeAsistencia"), this, this);
    });
    // dateChanged also fires when code changes the date, which is why Nuevo blocks the signal
    // around its own setDate.
    connect(dtFecha, &QDateEdit::dateChanged, this, &TarjetaAsistenciaWindow::setFecha);
    // The arrows move between turns of the day already on the card, so only the turn's fields are
    // redrawn; the schedule labels, the incident and the punches stay as they are.
    connect(btnAnterior, &QToolButton::clicked, this, [this] {
        m_tarjeta.anterior();
        SetData();
    });
    connect(btnSiguiente, &QToolButton::clicked, this, [this] {
        m_tarjeta.siguiente();
        SetData();
    });
    connect(btnGuardar, &QPushButton::clicked, this, &TarjetaAsistenciaWindow::btnGuardarClick);
    connect(btnSeleccionarIncidencia, &QPushButton::clicked, this,
            &TarjetaAsistenciaWindow::btnSeleccionarIncidenciaClick);
    connect(btnSuprimirIncidencia, &QPushButton::clicked, this, &TarjetaAsistenciaWindow::btnSuprimirIncidenciaClick);
    connect(btnAjustar, &QPushButton::clicked, this, &TarjetaAsistenciaWindow::btnAjustarClick);
}

// Returns the card and the window to today's date. It runs at the start and again after a failed
// lookup, so a wrong key also discards the date the user had chosen.
void TarjetaAsistenciaWindow::Nuevo()
{
    const QDate hoy = m_services.clock.now().date();
    m_tarjeta.Nuevo(hoy);
    {
        // Without the blocker, moving the date back to today would call setFecha and draw the plan
        // and the punches once before the employee fields are updated and again below. The braces
        // end the block right after setDate.
        const QSignalBlocker b(dtFecha);
        dtFecha->setDate(hoy);
    }
    muestraEmpleado();
    TraePlan();
    OpenDataChecadas();
}

// With no employee on the card every field is blanked, the key editor included, so a rejected key
// does not stay beside empty data.
void TarjetaAsistenciaWindow::muestraEmpleado()
{
    const auto& e = m_tarjeta.empleado();
    edClaveEmpleado->setText(e ? QString::number(e->ClaveEmpleado) : QString());
    lblNombre->setText(e ? e->Nombre : QString());
    lblReferencia->setText(e ? e->Referencia : QString());
    lblRFC->setText(e ? e->RFC : QString());
    lblCURP->setText(e ? e->CURP : QString());
}

// On success the date editor is left alone, so one can go through several employees on the same
// day. On failure Nuevo has already redrawn everything, hence the return.
void TarjetaAsistenciaWindow::TraeEmpleado(int clave)
{
    m_services.connection.ConnectDB();
    if (!m_tarjeta.TraeEmpleado(clave)) {
        Nuevo();
        return;
    }
    muestraEmpleado();
    TraePlan();
    OpenDataChecadas();
}

// The card must take the date first, because both drawing calls read from it.
void TarjetaAsistenciaWindow::setFecha(const QDate& fecha)
{
    m_tarjeta.setFecha(fecha);
    TraePlan();
    OpenDataChecadas();
}

// Draws the schedule, the arrows, the incident and the turn from the card. SetData has to come
// after lblTipo is set here: sinPlan gives the text for a day without rows, and SetData replaces
// it with the turn's type when there are some.
void TarjetaAsistenciaWindow::TraePlan()
{
    lblTipo->setText(m_tarjeta.sinPlan());
    lblClaveHorario->setText(m_tarjeta.claveHorario());
    lblDescripcionHorario->setText(m_tarjeta.descripcionHorario());
    btnAnterior->setVisible(m_tarjeta.flechasVisibles());
    btnSiguiente->setVisible(m_tarjeta.flechasVisibles());
    muestraIncidencia();
    SetData();
}

// Draws the current turn only, so it is enough after an arrow click. It also overwrites the
// authorised overtime editor, and a value typed there but not saved is lost.
void TarjetaAsistenciaWindow::SetData()
{
    const TurnoTarjeta t = m_tarjeta.turno();
    // A day without rows has no turn type, so the text that TraePlan put in the label is kept.
    if (!m_tarjeta.dia().filas.empty())
        lblTipo->setText(t.tipo);
    for (size_t m = 0; m < 4; ++m) {
        lblPlaneada[m]->setText(t.planeada[m]);
        lblRegistrada[m]->setText(t.registrada[m]);
    }
    lblTiempoLaborado->setText(t.tiempoLaborado);
    lblTiempoExtra->setText(t.tiempoExtra);
    // The card holds minutes and the editor a time of day: 90 minutes become 5400 seconds and show
    // as 01:30. QTime wraps at midnight, so the value is capped at 1439 minutes; 1500 shows as
    // 23:59, where uncapped it would read 01:00.
    edTiempoExtraAutorizado->setTime(QTime(0, 0).addSecs(60 * std::min(t.tiempoExtraAutorizado, 23 * 60 + 59)));
}

// Painting is switched off while the rows are replaced, so the grid is drawn once with the new
// list. Both calls must stay paired or the grid would remain frozen.
void TarjetaAsistenciaWindow::OpenDataChecadas()
{
    cxChecadas->setUpdatesEnabled(false);
    cxChecadas->model().setRows(m_tarjeta.checadas());
    cxChecadas->setUpdatesEnabled(true);
}

void TarjetaAsistenciaWindow::muestraIncidencia()
{
    const IncidenciaTarjeta i = m_tarjeta.incidencia();
    lblClaveIncidencia->setText(i.clave);
    lblDescripcionIncidencia->setText(i.descripcion);
    lblDescripcionCortaIncidencia->setText(i.corta);
}

// Hands the key to the card and then redraws the labels from it, so they show what the card
// accepted and not the key passed in.
void TarjetaAsistenciaWindow::TraeIncidencia(int ClaveIncidencia)
{
    m_tarjeta.TraeIncidencia(ClaveIncidencia);
    muestraIncidencia();
}

// Only forwards to the card and returns its answer. The incident labels do not change until
// muestraIncidencia runs, for example through TraeIncidencia.
bool TarjetaAsistenciaWindow::GuardarIncidencia(int ClaveIncidencia, const QString& slot)
{
    return m_tarjeta.GuardarIncidencia(ClaveIncidencia, slot);
}

// The window passes itself as the target of the choice, and the text names it to the picker.
void TarjetaAsistenciaWindow::btnSeleccionarIncidenciaClick()
{
    dialogs::abrirSelector(m_services, dialogs::seleccionarIncidenciasDef(), QStringLiteral("TarjetaDeAsistencia"),
                           this, btnSeleccionarIncidencia);
}

// The labels are redrawn only when the card reports that the incident was removed; otherwise they
// already show the current one.
void TarjetaAsistenciaWindow::btnSuprimirIncidenciaClick()
{
    if (m_tarjeta.SuprimirIncidencia())
        muestraIncidencia();
}

// The reverse of the conversion in SetData: 01:30 becomes 1 * 60 + 30 = 90 minutes, and seconds
// are ignored.
void TarjetaAsistenciaWindow::btnGuardarClick()
{
    const QTime t = edTiempoExtraAutorizado->time();
    const TiempoExtraAjustado r = m_tarjeta.GuardarTiempoExtra(t.hour() * 60 + t.minute());
    // The day as read again; a turn without overtime leaves the editor at 00:00.
    TraePlan();
    // TraePlan has just refilled the editor from the card, so the reset must come after it. The
    // test compares the whole label text, so a change to the wording or format of tiempoExtra on
    // the card has to be repeated here.
    if (!r.escrito && m_tarjeta.turno().tiempoExtra == QStringLiteral("Tiempo Extra: 00:00"))
        edTiempoExtraAutorizado->setTime(QTime(0, 0));
}

// An empty reason means the day can be adjusted. The call below dereferences empleado() without a
// test, so motivoSinAjuste has to give a reason whenever no employee is loaded.
void TarjetaAsistenciaWindow::btnAjustarClick()
{
    const QString motivo = m_tarjeta.motivoSinAjuste();
    if (!motivo.isEmpty()) {
        aviso(motivo);
        return;
    }
    // The date is copied before the adjustment opens, so the same day is used for the dialog and
    // for the reload after it.
    const QDate fecha = m_tarjeta.fecha();
    abrirAjusteDia(m_services, this, m_tarjeta.empleado()->ClaveEmpleado, lblNombre->text(), fecha,
                   QStringLiteral("Tarjeta de Asistencia: "), kConceptoTarjeta);
    // Repeats the steps of the window's setFecha with the date unchanged, so plan, turn and
    // punches are drawn again after the adjustment. dtFecha already shows this day and is not
    // touched.
    m_tarjeta.setFecha(fecha);
    TraePlan();
    OpenDataChecadas();
}

} // namespace tarvex::attendance
