// The employee finder dialog.
#include "dialogs/ui/employee_finder_dialog.h"

#include "core/logic/connection.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"
#include "platform/ui/sin_foto.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::dialogs {

namespace {

// Finds one employee and hands the key to the window that opened the dialog. Searches from the key
// box, the name box and the alternate-key box all meet in TraeEmpleado, which asks m_finder,
// repaints the labels and photo, and leaves the key in m_clave for btnAceptarClick to deliver.
// bEditing is shared by the searches and the alternate-key load, so that filling boxes from code
// does not start another search. setOpener has to run before the dialog is accepted, because it
// decides which pointer receives the key.
constexpr int kFotoAncho = 150;
constexpr int kFotoAlto = 180;


// The object name matters here: label() finds these widgets by it, so the names in the
// constructor's rows table must match those used in Nuevo and TraeEmpleado.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(260);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

} // namespace

EmployeeFinderDialog::EmployeeFinderDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services),
      m_finder(services.connection.session(), services.state, services.log), m_fondo(ui::sinFoto(QSize(kFotoAncho, kFotoAlto)))
{
    setObjectName(QStringLiteral("TfrmFiltrarPorEmpleado"));
    setWindowTitle(QStringLiteral("Buscar Empleado"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* v = new QVBoxLayout(this);
    // The layout keeps the window at its size hint, so the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* boxes = new QGridLayout;
    // The key box takes a typed key: Enter loads exactly that employee. Its
    // list only offers keys; no completion or keyboard search may turn "1"
    // into "10".
    m_cbClave = new QComboBox(this);
    m_cbClave->setObjectName(QStringLiteral("cbClaveEmpleado"));
    m_cbClave->setMinimumWidth(90);
    m_cbClave->setEditable(true);
    // Typed text must not become a list entry when Enter is pressed; the list holds only keys that
    // came from m_finder.
    m_cbClave->setInsertPolicy(QComboBox::NoInsert);
    m_cbClave->setCompleter(nullptr);
    // Nine digits at most stay below the int limit of 2147483647, so toInt in buscaClave cannot
    // overflow on typed input.
    m_cbClave->setValidator(new QIntValidator(0, 999999999, m_cbClave));
    m_cbClave->installEventFilter(this);
    // lineEdit() exists only because setEditable(true) ran above. Both widgets are watched so that
    // Enter is caught whichever of them gets the key press.
    m_cbClave->lineEdit()->installEventFilter(this);
    m_cbNombre = new QComboBox(this);
    m_cbNombre->setObjectName(QStringLiteral("cbNombre"));
    m_cbNombre->setMinimumWidth(280);
    m_cbClaves = new QComboBox(this);
    m_cbClaves->setObjectName(QStringLiteral("cbClaves"));
    m_cbClaves->setMinimumWidth(180);
    boxes->addWidget(new QLabel(QStringLiteral("Clave: "), this), 0, 0);
    boxes->addWidget(m_cbClave, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Nombre: "), this), 0, 2);
    boxes->addWidget(m_cbNombre, 0, 3);
    auto* tipos = new QHBoxLayout;
    const struct {
        const char* text;
        void (EmployeeFinderDialog::*slot)();
    } buttons[] = {{"RFC", &EmployeeFinderDialog::tbBusquedaPorRFCClick},
                   {"CURP", &EmployeeFinderDialog::tbBusquedaPorCURPClick},
                   {"Ref", &EmployeeFinderDialog::tbBusquedaPorReferenciaClick}};
    for (const auto& b : buttons) {
        auto* tb = new QToolButton(this);
        tb->setText(QString::fromLatin1(b.text));
        tb->setObjectName(QStringLiteral("tbBusquedaPor") + QString::fromLatin1(b.text));
        connect(tb, &QToolButton::clicked, this, b.slot);
        tipos->addWidget(tb);
    }
    tipos->addWidget(m_cbClaves, 1);
    boxes->addLayout(tipos, 1, 0, 1, 4);
    v->addLayout(boxes);

    auto* body = new QHBoxLayout;
    auto* data = new QGridLayout;
    const struct {
        const char* caption;
        const char* name;
    } rows[] = {{"Clave", "lblClaveEmpleado"}, {"Nombre", "lblNombre"},   {"RFC", "lblRFC"},
                {"CURP", "lblCURP"},           {"Referencia", "lblReferencia"},
                {"Depto: ", "lblDepartamento"}, {"Plan: ", "lblPlanDeAsistencia"}};
    int r = 0;
    for (const auto& row : rows) {
        data->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        data->addWidget(valueLabel(this, row.name), r, 1);
        ++r;
    }
    // After the seven rows r is 7, an empty row that takes the spare height and keeps the data
    // lines together at the top.
    data->setRowStretch(r, 1);
    body->addLayout(data, 1);
    m_imgFoto = new QLabel(this);
    m_imgFoto->setObjectName(QStringLiteral("imgFoto"));
    m_imgFoto->setFixedSize(kFotoAncho, kFotoAlto);
    m_imgFoto->setAlignment(Qt::AlignCenter);
    m_imgFoto->setPixmap(m_fondo);
    body->addWidget(m_imgFoto);
    v->addLayout(body);

    auto* btnAceptar = new QPushButton(QStringLiteral("Aplicar filtro"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setAutoDefault(false);
    btnAceptar->setDefault(true);   // Enter in the other boxes applies the filter
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnAceptar);
    v->addLayout(bottom);
    connect(btnAceptar, &QPushButton::clicked, this, &EmployeeFinderDialog::btnAceptarClick);

    // activated fires only on a user's choice, so setting this box from code starts no search. The
    // two connections below use currentIndexChanged, which also fires on changes made by code;
    // they depend on bEditing and on the signal blocker in refill.
    connect(m_cbClave, &QComboBox::activated, this, [this](int index) { buscaClave(m_cbClave->itemText(index)); });
    connect(m_cbClaves, &QComboBox::currentIndexChanged, this,
            [this] { TraeEmpleado(0, m_cbClaves->currentText().trimmed(), xClavesTipo); });
    connect(m_cbNombre, &QComboBox::currentIndexChanged, this,
            [this] { TraeEmpleado(0, m_cbNombre->currentText().trimmed(), PorNombre); });

    m_services.connection.ConnectDB();
    // Nuevo looks the labels up by name, so it can run only after the rows have been built.
    Nuevo();
}

// Enter in the key box is consumed here, so it does not also press the default button and apply a
// key that was not found.
bool EmployeeFinderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_cbClave || watched == m_cbClave->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter loads the typed key and, when it is found, applies the filter.
            buscaClave(m_cbClave->currentText());
            // Typing "012" searches for 12; when found, TraeEmpleado rewrites the box as "12", the
            // texts match and the filter is applied. After a failed search m_clave is 0 and the
            // dialog stays open; the test against 0 keeps a typed "0" from counting as a match.
            if (m_clave != 0 && QString::number(m_clave) == m_cbClave->currentText().trimmed())
                btnAceptarClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Text that is not a number, including an empty box, is searched as key 0.
void EmployeeFinderDialog::buscaClave(const QString& texto)
{
    bool isNumber = false;
    const int key = texto.trimmed().toInt(&isNumber);
    TraeEmpleado(isNumber ? key : 0, QString(), PorClave);
}

void EmployeeFinderDialog::setOpener(const QString& opcion, QObject* opener)
{
    Opcion = opcion;
    // Both pointers are cleared first, so a repeated call never leaves two receivers set. When
    // viaFor gives no route for the option, both stay null.
    ptr_Form.clear();
    ptr_Frame.clear();
    const std::optional<Via> via = viaFor(entregaFiltroEmpleado(), opcion);
    if (via == Via::Form)
        ptr_Form = opener;
    else if (via == Via::Frame)
        ptr_Frame = opener;
}

QLabel* EmployeeFinderDialog::label(const QString& name) const
{
    return findChild<QLabel*>(name);
}

void EmployeeFinderDialog::refill(QComboBox* box, const std::optional<QStringList>& items)
{
    // A list that failed or came back empty keeps what the box had.
    if (!items || items->isEmpty())
        return;
    // Without the blocker, clear and addItems would emit currentIndexChanged and start a search
    // for each refilled list.
    const QSignalBlocker block(box);
    const QString typed = box->isEditable() ? box->currentText() : QString();
    box->clear();
    box->addItems(*items);
    // addItems on an empty box selects its first entry, so the selection is removed again. In the
    // editable box this also wipes the text, which is why it was saved above.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(typed);   // a key being typed survives a message box
}

void EmployeeFinderDialog::TraeClaveEmpleado()
{
    refill(m_cbClave, m_finder.claves());
}

void EmployeeFinderDialog::TraeNombre()
{
    refill(m_cbNombre, m_finder.nombres());
}

// Does nothing while a search is running, so the list and xClavesTipo cannot change between the
// query and the moment TraeEmpleado picks the matching field.
void EmployeeFinderDialog::cargaOtrasClaves(TipoBusqueda tipo)
{
    if (bEditing)
        return;
    bEditing = true;
    refill(m_cbClaves, m_finder.otrasClaves(tipo));
    xClavesTipo = tipo;
    bEditing = false;
}

// The third list goes back to RFC on each load, whichever type was chosen before, unless a search
// is running.
void EmployeeFinderDialog::cargaListas()
{
    TraeClaveEmpleado();
    TraeNombre();
    cargaOtrasClaves(PorRFC);
}

void EmployeeFinderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cargaListas();
}

void EmployeeFinderDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses focus, hence the isActiveWindow test.
    // Coming back from a message box reloads the lists too.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        cargaListas();
}

// Setting m_clave to 0 along with the labels means that accepting after a failed search delivers
// 0, not the previous employee's key. The boxes and the photo are left alone.
void EmployeeFinderDialog::Nuevo()
{
    for (const char* name : {"lblClaveEmpleado", "lblNombre", "lblRFC", "lblCURP", "lblReferencia", "lblDepartamento",
                             "lblPlanDeAsistencia"})
        label(QString::fromLatin1(name))->clear();
    m_clave = 0;
}

void EmployeeFinderDialog::TraeEmpleado(int AClaveEmpleado, const QString& AOtraClave, int ATipo)
{
    if (bEditing)
        return;
    // Stays set until the last line, because the setCurrentText calls below emit
    // currentIndexChanged and would re-enter this method. A return added in between must reset it,
    // or later searches would be ignored.
    bEditing = true;
    const auto tipo = static_cast<TipoBusqueda>(ATipo);
    const std::optional<EmpleadoEncontrado> e = m_finder.busca(AClaveEmpleado, AOtraClave, tipo);
    Nuevo();
    if (e) {
        const QString sp = QStringLiteral("  ");
        label(QStringLiteral("lblClaveEmpleado"))->setText(sp + QString::number(e->clave));
        label(QStringLiteral("lblNombre"))->setText(sp + e->nombre);
        label(QStringLiteral("lblRFC"))->setText(sp + e->rfc);
        label(QStringLiteral("lblCURP"))->setText(sp + e->curp);
        label(QStringLiteral("lblReferencia"))->setText(sp + e->referencia);
        // Key and description share one label: department 3 named Ventas shows as "3 Ventas" after
        // the two leading spaces.
        label(QStringLiteral("lblDepartamento"))
            ->setText(sp + QString::number(e->claveDepartamento) + QLatin1Char(' ') + e->descripcionDepartamento);
        label(QStringLiteral("lblPlanDeAsistencia"))
            ->setText(sp + QString::number(e->clavePlan) + QLatin1Char(' ') + e->descripcionPlan);
        m_clave = e->clave;
        // Brings the boxes into line with the employee found. The name and alternate-key boxes are
        // not editable, so there setCurrentText selects an entry only if the list contains it.
        m_cbClave->setCurrentText(QString::number(e->clave));
        m_cbNombre->setCurrentText(e->nombre);
        m_cbClaves->setCurrentText(xClavesTipo == PorCURP         ? e->curp
                                   : xClavesTipo == PorReferencia ? e->referencia
                                                                  : e->rfc);
        TraeFoto(e->clave);
    } else {
        m_services.boxes.show(this, core::kCaptionTarvex, mensajeNoEncontrado(tipo, AClaveEmpleado, AOtraClave),
                              ui::MsgIcon::Information);
        TraeFoto(-1);
    }
    bEditing = false;
}

void EmployeeFinderDialog::TraeFoto(int ID)
{
    m_imgFoto->clear();
    // The placeholder goes in first, so each early return below leaves it showing with m_hasPhoto
    // false.
    m_imgFoto->setPixmap(m_fondo);
    m_hasPhoto = false;
    if (ID < 0)
        return;
    const QByteArray bytes = m_finder.foto(ID);
    if (bytes.isEmpty())
        return;
    const QImage image = fotoEmpleado(bytes, ID, m_services.log, QStringLiteral("Zedudi"));
    if (image.isNull())
        return;
    // The proportions are kept within the 150 by 180 label: a 600 by 600 photo becomes 150 by 150
    // and is centred.
    m_imgFoto->setPixmap(QPixmap::fromImage(
        image.scaled(m_imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_hasPhoto = true;
}

// The key is delivered before the dialog closes. The QPointers give null if the opener has been
// destroyed meanwhile.
void EmployeeFinderDialog::btnAceptarClick()
{
    PickedRow row;
    row.key = m_clave;
    dispatchPick(entregaFiltroEmpleado(), Opcion, ptr_Form.data(), ptr_Frame.data(), row);
    accept();
}

int abrirBuscarEmpleado(core::CoreServices& services, const QString& opcion, QObject* opener, QWidget* parent)
{
    EmployeeFinderDialog dlg(services, parent ? parent->window() : nullptr);
    dlg.setOpener(opcion, opener);
    // The size is settled before placing, so that placeDialog has the real dimensions to centre.
    dlg.adjustSize();
    placeDialog(&dlg, Placement::MainWindowCentre, parent);
    return dlg.exec();
}

QImage fotoEmpleado(const QByteArray& jpeg, int id, const TextLog& log, const QString& area)
{
    if (jpeg.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(jpeg);
    // The reader opens the buffer itself, so setData has to come first, while the buffer is still
    // closed. The buffer is declared before the reader and therefore outlives it.
    QImageReader reader(&buffer, "JPEG");
    const QImage image = reader.read();
    if (image.isNull())
        log.RegistraBitacoraArchivo(log.sello() + QLatin1Char('|') + area
                                    + QStringLiteral("|Formato de foto no soportado. Use JPG|ID: ") + QString::number(id)
                                    + QStringLiteral("|Error") + reader.errorString());
    return image;
}

} // namespace tarvex::dialogs
