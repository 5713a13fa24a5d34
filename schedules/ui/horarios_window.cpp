// The schedule window.
#include "schedules/ui/horarios_window.h"

#include "core/logic/services.h"
#include "platform/ui/date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tarvex::schedules {

namespace {

// Edits a whole schedule inside the generic catalogue window. Number fields are spin boxes
// generated from camposHorario() and kept by name in m_spins; the same table later moves their
// values to and from a HorarioEditor. leeEditor() gathers the screen into such an editor, which
// leePanel() stores in the controller and calculaHorario() uses to refresh the two read-only
// times. muestraPanel() goes the other way, holding back recalculation with m_llenando until every
// field is set. The type decides which group is visible, and the open lunch box which lunch fields
// are enabled.
QTimeEdit* hora(QWidget* parent, const QString& name, bool soloLectura = false)
{
    auto* t = ui::campoHora(parent, name);
    t->setWrapping(true);
    t->setReadOnly(soloLectura);
    t->setMaximumWidth(90);
    if (soloLectura)
        t->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return t;
}

QLabel* etiqueta(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

HorariosWindow::HorariosWindow(core::CoreServices& services, QWidget* parent)
    : CatalogueWindow(services, horariosDef(),
                      [&services](catalogue::CatalogueEnv env) {
                          return std::make_unique<HorariosController>(std::move(env), services.clock);
                      },
                      parent)
{
    // Has to come before abrir(): leePanel() and muestraPanel() use these widgets without testing
    // whether they exist.
    construyeHorario();
    abrir();
}

HorariosController& HorariosWindow::horarios()
{
    // Valid because the factory in the constructor creates a HorariosController.
    return static_cast<HorariosController&>(controller());
}

// Creates the spin boxes first and places them afterwards, since the layout helpers fetch them
// from m_spins by name. Adding one to a group's layout also makes the group its parent, so hiding
// the group hides it.
void HorariosWindow::construyeHorario()
{
    QWidget* panel = panelLayout()->parentWidget();
    for (const CampoHorario& c : camposHorario()) {
        const QString nombre = QString::fromLatin1(c.nombre);
        // These two values are edited with combo boxes. They get no entry in m_spins, which is why
        // the loops in leeEditor() and muestraPanel() test for a null pointer.
        if (nombre == QLatin1String("Tipo") || nombre == QLatin1String("Registros"))
            continue;
        auto* s = new QSpinBox(panel);
        s->setObjectName(QStringLiteral("ed") + nombre);
        s->setRange(c.minimo, c.maximo);
        s->setAlignment(Qt::AlignRight);
        s->setMinimumWidth(70);
        s->setMaximumWidth(90);
        // The key is the exact table name. The literals used below must match it, because a lookup
        // with an unknown name returns a null pointer.
        m_spins.insert(nombre, s);
    }

    auto* tipoRow = new QHBoxLayout;
    tipoRow->addWidget(new QLabel(QStringLiteral("Tipo: "), panel));
    cbTipo = new QComboBox(panel);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(tiposHorario());
    tipoRow->addWidget(cbTipo);
    cbSalidaAutomatica = new QCheckBox(QStringLiteral("Salida Automática"), panel);
    cbSalidaAutomatica->setObjectName(QStringLiteral("cbSalidaAutomatica"));
    tipoRow->addWidget(cbSalidaAutomatica);
    tipoRow->addStretch(1);
    panelLayout()->addLayout(tipoRow);

    // Group "Normal": one line per planned time with its two windows.
    gbNormal = new QGroupBox(QStringLiteral("Normal"), panel);
    gbNormal->setObjectName(QStringLiteral("gbNormal"));
    auto* g = new QGridLayout(gbNormal);
    dtEntrada = hora(gbNormal, QStringLiteral("dtEntrada"));
    // Read-only, like dtSalidaComida: calculaHorario() derives both from the other fields, and
    // leeEditor() does not read them back.
    dtSalida = hora(gbNormal, QStringLiteral("dtSalida"), true);
    dtEntradaComida = hora(gbNormal, QStringLiteral("dtEntradaComida"));
    dtSalidaComida = hora(gbNormal, QStringLiteral("dtSalidaComida"), true);
    g->addWidget(etiqueta(gbNormal, QStringLiteral("Minutos antes")), 0, 2);
    g->addWidget(etiqueta(gbNormal, QStringLiteral("Minutos después")), 0, 3);
    // Places one planned time on a grid row, with the minutes before it in column 2 and after it
    // in column 3, under the headings of row 0.
    auto linea = [&](int row, const QString& text, QWidget* time, const char* antes, const char* despues) {
        g->addWidget(etiqueta(gbNormal, text), row, 0);
        g->addWidget(time, row, 1);
        g->addWidget(m_spins.value(QString::fromLatin1(antes)), row, 2);
        g->addWidget(m_spins.value(QString::fromLatin1(despues)), row, 3);
    };
    // Places a length as hours and minutes. The inner row spans columns 1 to 3, so its width does
    // not upset the columns of the time lines.
    auto duracion = [&](int row, const QString& text, const char* horas, const char* minutos) {
        g->addWidget(etiqueta(gbNormal, text), row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(m_spins.value(QString::fromLatin1(horas)));
        h->addWidget(new QLabel(QStringLiteral("h"), gbNormal));
        h->addWidget(m_spins.value(QString::fromLatin1(minutos)));
        h->addWidget(new QLabel(QStringLiteral("min"), gbNormal));
        h->addStretch(1);
        g->addLayout(h, row, 1, 1, 3);
    };
    linea(1, QStringLiteral("Entrada: "), dtEntrada, "EntradaAntes", "EntradaDespues");
    duracion(2, QStringLiteral("Horas del turno: "), "HorasTurno", "MinutosTurno");
    linea(3, QStringLiteral("Salida: "), dtSalida, "SalidaAntes", "SalidaDespues");
    linea(4, QStringLiteral("Entrada a Comida: "), dtEntradaComida, "EntradaComidaAntes", "EntradaComidaDespues");
    duracion(5, QStringLiteral("Tiempo de Comida: "), "HorasComida", "MinutosComida");
    linea(6, QStringLiteral("Salida de Comida: "), dtSalidaComida, "SalidaComidaAntes", "SalidaComidaDespues");
    g->addWidget(etiqueta(gbNormal, QStringLiteral("Tolerancia después de la Entrada: ")), 7, 0, 1, 2);
    g->addWidget(m_spins.value(QStringLiteral("Tolerancia")), 7, 2);
    g->addWidget(etiqueta(gbNormal, QStringLiteral("Tolerancia antes de la Salida: ")), 8, 0, 1, 2);
    g->addWidget(m_spins.value(QStringLiteral("ToleranciaSalida")), 8, 2);
    auto* abierta = new QHBoxLayout;
    cbHorarioDeComidaAbierto = new QCheckBox(QStringLiteral("Horario Abierto de Comida después de "), gbNormal);
    cbHorarioDeComidaAbierto->setObjectName(QStringLiteral("cbHorarioDeComidaAbierto"));
    abierta->addWidget(cbHorarioDeComidaAbierto);
    abierta->addWidget(m_spins.value(QStringLiteral("HorarioDeComidaAbiertoHora")));
    abierta->addWidget(new QLabel(QStringLiteral("h"), gbNormal));
    abierta->addWidget(m_spins.value(QStringLiteral("HorarioDeComidaAbiertoMinutos")));
    abierta->addWidget(new QLabel(QStringLiteral("min de la entrada"), gbNormal));
    abierta->addStretch(1);
    g->addLayout(abierta, 9, 0, 1, 4);
    panelLayout()->addWidget(gbNormal);

    // Shared by the "Abierto" and "Control de Asistencia" groups, which use different fields for
    // the minimum stay. The layout is returned without a parent; the caller's addLayout() takes
    // ownership.
    auto estancia = [&](QGroupBox* box, const char* horas, const char* minutos) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Estancia Mínima: "), box));
        h->addWidget(m_spins.value(QString::fromLatin1(horas)));
        h->addWidget(new QLabel(QStringLiteral("h"), box));
        h->addWidget(m_spins.value(QString::fromLatin1(minutos)));
        h->addWidget(new QLabel(QStringLiteral("min"), box));
        h->addStretch(1);
        return h;
    };
    gbAbierto = new QGroupBox(QStringLiteral("Abierto"), panel);
    gbAbierto->setObjectName(QStringLiteral("gbAbierto"));
    auto* av = new QVBoxLayout(gbAbierto);
    av->addLayout(estancia(gbAbierto, "EstanciaMinimaHoras", "EstanciaMinimaMinutos"));
    panelLayout()->addWidget(gbAbierto);

    gbControlAsistencia = new QGroupBox(QStringLiteral("Control de Asistencia"), panel);
    gbControlAsistencia->setObjectName(QStringLiteral("gbControlAsistencia"));
    auto* cv = new QVBoxLayout(gbControlAsistencia);
    cv->addLayout(estancia(gbControlAsistencia, "EstanciaMinimaHorasCA", "EstanciaMinimaMinutosCA"));
    cbNumRegistros = new QComboBox(gbControlAsistencia);
    cbNumRegistros->setObjectName(QStringLiteral("cbNumRegistros"));
    cbNumRegistros->addItems(numRegistros());
    auto* rv = new QHBoxLayout;
    rv->addWidget(cbNumRegistros);
    rv->addStretch(1);
    cv->addLayout(rv);
    panelLayout()->addWidget(gbControlAsistencia);
    panelLayout()->addStretch(1);

    // Connected only now because filling cbTipo already moved its index from -1 to 0, and at that
    // moment the groups that ajustaTipo() shows or hides did not exist.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { ajustaTipo(); });
    connect(cbHorarioDeComidaAbierto, &QCheckBox::toggled, this, [this] { ajustaComidaAbierta(); });
    connect(dtEntrada, &QTimeEdit::timeChanged, this, [this] { calculaHorario(); });
    connect(dtEntradaComida, &QTimeEdit::timeChanged, this, [this] { calculaHorario(); });
    // Together with the two entry times, these are the fields whose changes refresh the calculated
    // times.
    for (const char* n : {"HorasTurno", "MinutosTurno", "HorasComida", "MinutosComida"})
        connect(m_spins.value(QString::fromLatin1(n)), &QSpinBox::valueChanged, this, [this] { calculaHorario(); });
    // Sets the initial state by hand, since the changes made while building happened before the
    // connections.
    ajustaTipo();
    calculaHorario();
}

// Builds a fresh editor from the widgets and leaves the controller alone, so calculaHorario() can
// call it on each change without storing unfinished edits.
HorarioEditor HorariosWindow::leeEditor() const
{
    HorarioEditor e;
    for (const CampoHorario& c : camposHorario())
        if (QSpinBox* s = m_spins.value(QString::fromLatin1(c.nombre)))
            e.*(c.valor) = s->value();
    e.tipo = cbTipo->currentIndex();
    // The list holds a choice, not the number itself: index 1 means 2 records, and any other
    // index, including -1 for no selection, means 1.
    e.registros = cbNumRegistros->currentIndex() == 1 ? 2 : 1;
    e.salidaAutomatica = cbSalidaAutomatica->isChecked();
    e.comidaAbierta = cbHorarioDeComidaAbierto->isChecked();
    e.entrada = dtEntrada->time();
    e.entradaComida = dtEntradaComida->time();
    return e;
}

void HorariosWindow::leePanel()
{
    CatalogueWindow::leePanel();
    // Replaces the controller's editor as a whole, so a field that leeEditor() does not fill ends
    // up with its default.
    horarios().editor = leeEditor();
}

void HorariosWindow::muestraPanel()
{
    CatalogueWindow::muestraPanel();
    const HorarioEditor& e = horarios().editor;
    // Each setter below may emit a change signal. Without the flag, calculaHorario() would run in
    // between and combine new values with those of the record shown before.
    m_llenando = true;
    for (const CampoHorario& c : camposHorario())
        if (QSpinBox* s = m_spins.value(QString::fromLatin1(c.nombre)))
            s->setValue(e.*(c.valor));
    cbTipo->setCurrentIndex(e.tipo);
    // Counterpart of the mapping in leeEditor(): 1 record selects index 0, and anything else
    // selects index 1.
    cbNumRegistros->setCurrentIndex(e.registros == 1 ? 0 : 1);
    cbSalidaAutomatica->setChecked(e.salidaAutomatica);
    cbHorarioDeComidaAbierto->setChecked(e.comidaAbierta);
    dtEntrada->setTime(e.entrada);
    dtEntradaComida->setTime(e.entradaComida);
    // Must be cleared before the next call, as calculaHorario() returns at once while it is set.
    m_llenando = false;
    calculaHorario();
    // Called directly because the widgets signal only real changes: when the new record has the
    // same type or lunch setting as the previous one, no signal arrives.
    ajustaTipo();
    ajustaComidaAbierta();
}

void HorariosWindow::calculaHorario()
{
    if (m_llenando)
        return;
    const HorarioEditor e = leeEditor();
    // Nothing is connected to the two calculated times, so setting them does not start another
    // calculation.
    dtSalida->setTime(e.salida());
    dtSalidaComida->setTime(e.salidaComida());
}

// Compares the combo index with the type constants, so tiposHorario() must list the names in the
// order of those values. An index equal to none of them hides all three groups.
void HorariosWindow::ajustaTipo()
{
    const int tipo = cbTipo->currentIndex();
    gbNormal->setVisible(tipo == Normal);
    cbSalidaAutomatica->setVisible(tipo == Normal);
    gbAbierto->setVisible(tipo == Abierto);
    gbControlAsistencia->setVisible(tipo == ControlDeAsistencia);
}

void HorariosWindow::ajustaComidaAbierta()
{
    const bool abierta = cbHorarioDeComidaAbierto->isChecked();
    dtEntradaComida->setEnabled(!abierta);
    // "SalidaComidaDespues" and the lunch length stay editable with an open lunch. Disabling does
    // not clear a field: leeEditor() still reads its value, and it is there again when the box is
    // unticked.
    for (const char* n : {"EntradaComidaAntes", "EntradaComidaDespues", "SalidaComidaAntes"})
        m_spins.value(QString::fromLatin1(n))->setEnabled(!abierta);
}

} // namespace tarvex::schedules
