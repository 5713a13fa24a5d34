/*
 * Builds the form for the company record, fills it from the controller and writes it back when the
 * user saves. The constructor creates and wires the widgets first and loads last, because loading
 * writes straight into them. A state code passes through TraeEstado, which looks it up and, on a
 * match, stores it in a hidden label. Saving reads that label and not the editable box. The
 * terminal kind travels apart from the record: it is read with leeAdms and written with RegIni
 * after the record update succeeds.
 */
#include "admin/ui/empresa_window.h"

#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/logic/picker.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/ui/seams.h"
#include "platform/ui/number_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvex::admin {

namespace {
const QString kCaption = QStringLiteral("Tarvex");

// The limit applies to setText as well as to typing, so a stored value longer than maximo would be
// shown cut and saved back cut. The box has no parent yet; it gets one when its layout is
// installed on a widget.
QLineEdit* caja(int maximo)
{
    auto* e = new QLineEdit;
    e->setMaxLength(maximo);
    return e;
}
} // namespace

EmpresaWindow::EmpresaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    setWindowTitle(QStringLiteral("Empresa"));
    // The window deletes itself on closing, so it has to be created with new and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    // Boxes take at most what their columns hold.
    edEmpresa = caja(100);
    edRFC = caja(20);
    edSolicitante = caja(120);
    edTelefono = caja(30);
    edEMail = caja(250);
    edCalle = caja(100);
    edNumeroExterior = caja(20);
    edNumeroInterior = caja(20);
    edColonia = caja(100);
    edCP = caja(10);
    edLocalidad = caja(100);
    edMunicipio = caja(100);
    edEntidad = caja(100);
    edCiudad = caja(100);
    // Nine digits give at most 999999999, which fits in a 32-bit int when the text is converted
    // for TraeEstado.
    edClaveEstado = caja(9);
    // Hidden holder of the accepted state code. It changes on load and after a successful lookup,
    // so digits still being typed in edClaveEstado never reach the saved record.
    lblClaveEstado = new QLabel;
    lblClaveEstado->hide();
    lblEstado = new QLabel;
    cbBitacora = new QCheckBox;
    btnEstado = new QPushButton(QStringLiteral("Seleccionar Estado"));
    btnGuardar = new QPushButton(QStringLiteral("Guardar"));
    pnlMensaje = new QLabel;
    pnlMensaje->setFrameShape(QFrame::StyledPanel);

    auto* identidad = new QFormLayout;
    identidad->addRow(QStringLiteral(" Razón Social: "), edEmpresa);
    identidad->addRow(QStringLiteral("RFC: "), edRFC);
    identidad->addRow(QStringLiteral("Contacto: "), edSolicitante);
    identidad->addRow(QStringLiteral("Teléfono:"), edTelefono);
    identidad->addRow(QStringLiteral("eMail: "), edEMail);
    identidad->addRow(QStringLiteral("Activar Bitácora: "), cbBitacora);

    auto* gbDireccion = new QGroupBox(QStringLiteral("Dirección"));
    auto* direccion = new QFormLayout(gbDireccion);
    direccion->addRow(QStringLiteral("Calle: "), edCalle);
    direccion->addRow(QStringLiteral("Número Exterior: "), edNumeroExterior);
    direccion->addRow(QStringLiteral("Número Interior: "), edNumeroInterior);
    direccion->addRow(QStringLiteral("Colonia: "), edColonia);
    direccion->addRow(QStringLiteral("CP: "), edCP);
    direccion->addRow(QStringLiteral("Localidad: "), edLocalidad);
    direccion->addRow(QStringLiteral("Municipio: "), edMunicipio);
    direccion->addRow(QStringLiteral("Entidad: "), edEntidad);
    direccion->addRow(QStringLiteral("Ciudad: "), edCiudad);
    auto* estado = new QHBoxLayout;
    edClaveEstado->setMaximumWidth(70);
    ui::soloNumeros(edClaveEstado);
    estado->addWidget(edClaveEstado);
    estado->addWidget(btnEstado);
    estado->addWidget(lblEstado, 1);
    estado->addWidget(lblClaveEstado);
    direccion->addRow(QStringLiteral("Estado: "), estado);

    auto* gbAdms = new QGroupBox(QStringLiteral("Tipo de Terminales"));
    auto* admsLayout = new QHBoxLayout(gbAdms);
    rgADMS = new QButtonGroup(this);
    const QString kinds[] = {QStringLiteral("Con ADMS"), QStringLiteral("Sin ADMS"), QStringLiteral("Ambas")};
    // The button id is the index in kinds, and that id is the value adms() returns and setAdms()
    // takes: 0 for "Con ADMS", 1 for "Sin ADMS", 2 for "Ambas". Reordering the texts would change
    // the meaning of values already stored.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(kinds[i]);
        rgADMS->addButton(r, i);
        admsLayout->addWidget(r);
    }

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnGuardar);

    // The form scrolls when the window is short; "Guardar" and the message
    // panel stay in sight below it.
    auto* forma = new QWidget;
    auto* campos = new QVBoxLayout(forma);
    campos->setContentsMargins(0, 0, 0, 0);
    campos->addLayout(identidad);
    campos->addWidget(gbDireccion);
    campos->addWidget(gbAdms);
    campos->addStretch();
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("sbForma"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(forma);

    auto* main = new QVBoxLayout(this);
    main->addWidget(desplazable, 1);
    main->addLayout(botones);
    main->addWidget(pnlMensaje);

    connect(btnGuardar, &QPushButton::clicked, this, &EmpresaWindow::btnGuardarClick);
    // Empty or unreadable text converts to 0, which TraeEstado answers with its "no puede ser
    // cero" message; " 12 " is trimmed and becomes 12.
    ui::tomaClave(edClaveEstado, [this] { TraeEstado(static_cast<int>(edClaveEstado->text().trimmed().toDouble())); });
    connect(edClaveEstado, &QLineEdit::returnPressed, this, [this] { edClaveEstado->setFocus(); });
    connect(btnEstado, &QPushButton::clicked, this, &EmpresaWindow::btnEstadoClick);

    // These calls need every widget and radio button above to exist already.
    TraeEmpresa();
    pnlMensaje->clear();
    setAdms(m_ctl.leeAdms());
}

// checkedId() is -1 while no button is checked; qMax turns that into 0, so callers always get a
// value from 0 to 2.
int EmpresaWindow::adms() const { return qMax(0, rgADMS->checkedId()); }

// A value outside 0 to 2 selects kAdmsCon instead, so an unexpected setting such as 7 still leaves
// one option marked.
void EmpresaWindow::setAdms(int adms)
{
    if (QAbstractButton* b = rgADMS->button(adms >= 0 && adms <= 2 ? adms : kAdmsCon))
        b->setChecked(true);
}

// When the controller returns no record the boxes keep what they had, which during construction
// means empty. The hidden code label is then empty too, and a later save sends state 0.
void EmpresaWindow::TraeEmpresa()
{
    const auto d = m_ctl.TraeEmpresa();
    if (!d)
        return;
    edEmpresa->setText(d->razonSocial);
    edRFC->setText(d->rfc);
    edSolicitante->setText(d->solicitante);
    edTelefono->setText(d->telefono1);
    edEMail->setText(d->eMail);
    edCalle->setText(d->calle);
    edNumeroExterior->setText(d->numeroExterior);
    edNumeroInterior->setText(d->numeroInterior);
    edColonia->setText(d->colonia);
    edCP->setText(d->cp);
    edLocalidad->setText(d->localidad);
    edMunicipio->setText(d->municipio);
    edEntidad->setText(d->entidad);
    edCiudad->setText(d->ciudad);
    lblEstado->setText(d->estado);
    // The accepted code and the visible box start out equal; from here on they can differ while
    // the user types.
    lblClaveEstado->setText(QString::number(d->claveEstado));
    edClaveEstado->setText(QString::number(d->claveEstado));
    cbBitacora->setChecked(d->bitacora);
}

std::unique_ptr<dialogs::PickerDialog> EmpresaWindow::selectorEstado()
{
    // This window shows the state picker centred on the main window, not
    // below the button as the other openers do.
    dialogs::PickerDef def = *dialogs::pickerDef(QStringLiteral("TfrmSeleccionarEstados"));
    // def is a copy, so the changed placement affects this picker and not the definition other
    // windows use.
    def.placement = dialogs::Placement::MainWindowCentre;
    return dialogs::creaSelector(m_services, def, QStringLiteral("Empresa"), this, btnEstado);
}

void EmpresaWindow::btnEstadoClick()
{
    // The temporary pointer lives until the end of the statement, so the dialog exists for the
    // whole modal loop and is destroyed right after it.
    selectorEstado()->exec();
}

// Accepts a state code only if the controller knows it. Zero is refused before any lookup and
// changes nothing. An unknown code clears the visible state name and shows a message, without
// touching either code field.
void EmpresaWindow::TraeEstado(int claveEstado)
{
    if (claveEstado == 0) {
        m_services.boxes.show(this, kCaption, QStringLiteral("La clave no puede ser cero"), ui::MsgIcon::Information);
        return;
    }
    const auto estado = m_ctl.TraeEstado(claveEstado);
    if (!estado) {
        lblEstado->clear();
        m_services.boxes.show(this, kCaption,
                              QStringLiteral("La clave del Estado ") + QString::number(claveEstado)
                                  + QStringLiteral(" no ha sido registrada"),
                              ui::MsgIcon::Information);
        return;
    }
    lblEstado->setText(*estado);
    lblClaveEstado->setText(QString::number(claveEstado));
    // Writing the number back normalises the typed text: "007" becomes "7".
    edClaveEstado->setText(QString::number(claveEstado));
}

// Collects the boxes into one record and updates it in a single call. The message panel is emptied
// first, so the notice of an earlier save does not stay beside a new error.
void EmpresaWindow::btnGuardarClick()
{
    pnlMensaje->clear();
    DatosEmpresa d;
    d.razonSocial = edEmpresa->text();
    d.rfc = edRFC->text();
    d.solicitante = edSolicitante->text();
    d.telefono1 = edTelefono->text();
    d.eMail = edEMail->text();
    d.calle = edCalle->text();
    d.numeroExterior = edNumeroExterior->text();
    d.numeroInterior = edNumeroInterior->text();
    d.colonia = edColonia->text();
    d.cp = edCP->text();
    d.localidad = edLocalidad->text();
    d.municipio = edMunicipio->text();
    d.entidad = edEntidad->text();
    d.ciudad = edCiudad->text();
    // Takes the last accepted code, not the text in edClaveEstado. If 9 was accepted and the box
    // now holds an unconfirmed 14, 9 is saved; an empty label gives 0.
    const QString clave = lblClaveEstado->text().trimmed();
    d.claveEstado = clave.isEmpty() ? 0 : clave.toInt();
    d.bitacora = cbBitacora->isChecked();
    // The terminal kind is written only after the record was updated, so a failed update leaves
    // that setting as it was.
    if (m_ctl.UpdateEmpresa(d)) {
        m_ctl.RegIni(adms());
        pnlMensaje->setText(QStringLiteral("Para activar los cambios deberá reiniciar la aplicación"));
    } else {
        m_services.boxes.show(this, kCaption, QStringLiteral("Error al actualizar la empresa, consulte la bitácora"),
                              ui::MsgIcon::Error);
    }
}

// The factory allocates with new, as the delete-on-close attribute set in the constructor
// requires.
TARVEX_REGISTER_WINDOW("TfrmEmpresa", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new EmpresaWindow(s, parent);
});

} // namespace tarvex::admin
