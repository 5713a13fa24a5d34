/*
 * Looks up an incident by key, description or short text, shows its details, and writes or deletes
 * it for one employee, date and slot. The three combo boxes feed TraeIncidencia, which passes a
 * found record to muestra; from then on lblClave holds the current key, and both buttons act on
 * that label. The opener sets Opcion, the employee, date, slot and ptr_Frame before a button is
 * used; with an Opcion other than "ControlAsistencia" the buttons just close the dialog. bEditing,
 * shared by the lookups and the list filling, keeps one from starting inside the other.
 */
#include "attendance/ui/aplicar_incidencia_dialog.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/ui/seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {
// The position is the index into Aplica in muestra, so Lunes must stay at 0. The texts are plain
// ASCII because they are read with fromLatin1.
const char* const kDias[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
// Kept in the same order as `maximos` in muestra. Read with fromUtf8 because of the "ñ", which
// fromLatin1 would garble.
const char* const kMax[] = {" al año", " al mes", " a la quincena", " a la semana", " consecutivas"};
}

// The message callback given to m_logic uses m_services, so m_services must stay declared before
// m_logic in the class. Capturing `this` makes the dialog the parent of those message boxes.
AplicarIncidenciaDialog::AplicarIncidenciaDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent),
      m_services(services),
      m_logic(services.connection.session(), services.log, services.audit,
              [this](const QString& texto) { m_services.boxes.show(this, core::kCaptionTarvex, texto, ui::MsgIcon::Information); })
{
    setWindowTitle(QStringLiteral("Aplicar Incidencia"));
    m_services.connection.ConnectDB();
    auto* lay = new QVBoxLayout(this);
    auto* cajas = new QFormLayout;
    cbClave = new QComboBox(this);
    cbDescripcion = new QComboBox(this);
    cbCorta = new QComboBox(this);
    // Being editable is what gives each box a lineEdit(); the Enter connection in `busca` would
    // get a null pointer without it.
    for (QComboBox* c : {cbClave, cbDescripcion, cbCorta})
        c->setEditable(true);
    // Wide enough for an incident's description and for the four tabs.
    cbDescripcion->setMinimumWidth(300);
    // Stops the size hint from following the longest description once showEvent fills the list.
    cbDescripcion->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbClave->setMinimumWidth(90);
    cbCorta->setMinimumWidth(120);
    cajas->addRow(QStringLiteral("Clave: "), cbClave);
    cajas->addRow(QStringLiteral("Descripción: "), cbDescripcion);
    cajas->addRow(QStringLiteral("Desc. Corta: "), cbCorta);
    auto* botones = new QHBoxLayout;
    btnAplicar = new QToolButton(this);
    btnAplicar->setText(QStringLiteral("Aplicar"));
    btnAplicar->setToolTip(QStringLiteral("Aplicar Incidencia"));
    btnSuprimir = new QToolButton(this);
    btnSuprimir->setText(QStringLiteral("Suprimir"));
    btnSuprimir->setToolTip(QStringLiteral("Suprimir Incidencia"));
    botones->addLayout(cajas, 1);
    botones->addWidget(btnAplicar);
    botones->addWidget(btnSuprimir);
    lay->addLayout(botones);

    pages = new QTabWidget(this);
    auto* pDesc = new QWidget;
    auto* fDesc = new QFormLayout(pDesc);
    lblClave = new QLabel;
    lblDescripcion = new QLabel;
    lblCorta = new QLabel;
    // A label does not paint its own background by default, so the incident's colour set in
    // muestra would not show without this.
    lblCorta->setAutoFillBackground(true);
    lblTipo = new QLabel;
    lblConSueldo = new QLabel;
    fDesc->addRow(QStringLiteral("Clave"), lblClave);
    fDesc->addRow(QStringLiteral("Descripción"), lblDescripcion);
    fDesc->addRow(QStringLiteral("Desc. Corta"), lblCorta);
    fDesc->addRow(QStringLiteral("Tipo"), lblTipo);
    fDesc->addRow(QStringLiteral("Con Sueldo"), lblConSueldo);
    pages->addTab(pDesc, QStringLiteral("Descripción"));
    auto* pReglas = new QWidget;
    auto* fReglas = new QVBoxLayout(pReglas);
    for (int i = 0; i < 5; ++i) {
        lblMax[i] = new QLabel;
        fReglas->addWidget(lblMax[i]);
    }
    fReglas->addWidget(new QLabel(QStringLiteral(" Días Permitidos")));
    lstDias = new QListWidget;
    for (const char* d : kDias) {
        auto* it = new QListWidgetItem(QString::fromLatin1(d), lstDias);
        // ItemIsUserCheckable is left out on purpose of display: the check marks are visible, but
        // a click cannot change them.
        it->setFlags(Qt::ItemIsEnabled);
        it->setCheckState(Qt::Unchecked);
    }
    fReglas->addWidget(lstDias);
    pages->addTab(pReglas, QStringLiteral("Reglas"));
    mmObservaciones = new QPlainTextEdit;
    pages->addTab(mmObservaciones, QStringLiteral("Observaciones"));
    auto* pNoi = new QWidget;
    auto* fNoi = new QFormLayout(pNoi);
    auto porCien = [] {
        auto* s = new QDoubleSpinBox;
        s->setRange(0, 100);
        s->setDecimals(2);
        return s;
    };
    edPorCienFalta = porCien();
    chkPagaEmpresa = new QCheckBox(QStringLiteral("Paga Empresa"));
    edPorCienEmpresa = porCien();
    edPorCienIMSS = porCien();
    edCertificado = new QLineEdit;
    edCertificado->setMaxLength(20);
    fNoi->addRow(QStringLiteral("% Falta "), edPorCienFalta);
    fNoi->addRow(QString(), chkPagaEmpresa);
    fNoi->addRow(QStringLiteral("% "), edPorCienEmpresa);
    fNoi->addRow(QStringLiteral("% a pagar por el IMSS "), edPorCienIMSS);
    fNoi->addRow(QStringLiteral("Certificado IMSS "), edCertificado);
    pages->addTab(pNoi, QStringLiteral("DatosNOI"));
    lay->addWidget(pages, 1);
    // The tab bar's hint plus 40, but never under 560: a hint of 600 gives 640, a hint of 480
    // gives 560.
    setMinimumWidth(std::max(560, pages->tabBar()->sizeHint().width() + 40));
    pages->setCurrentIndex(0);
    Nuevo();

    // Connects one box so that picking an item and pressing Enter run the same lookup, with `por`
    // telling which field the text belongs to.
    auto busca = [this](QComboBox* c, BuscaPor por) {
        auto run = [this, c, por] {
            if (bEditing)
                return;
            // Only the key travels as a number. Text that is not a whole number, such as "12a", is
            // looked up as key 0.
            if (por == BuscaPor::Clave) {
                bool ok = false;
                const int k = c->currentText().trimmed().toInt(&ok);
                TraeIncidencia(ok ? k : 0, QString(), por);
            } else {
                TraeIncidencia(0, c->currentText().trimmed(), por);
            }
        };
        connect(c, &QComboBox::activated, this, run);
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, run);
    };
    busca(cbClave, BuscaPor::Clave);
    busca(cbDescripcion, BuscaPor::Descripcion);
    busca(cbCorta, BuscaPor::Corta);
    connect(btnAplicar, &QToolButton::clicked, this, &AplicarIncidenciaDialog::btnAplicarClick);
    connect(btnSuprimir, &QToolButton::clicked, this, &AplicarIncidenciaDialog::btnSuprimirClick);
}

void AplicarIncidenciaDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again each time the dialog is reopened, and a second pass would append
    // every item twice.
    if (m_listas)
        return;
    m_listas = true;
    // Filling the boxes starts no lookup and keeps what the opener showed.
    const bool antes = bEditing;
    bEditing = true;
    const ListasIncidencias l = m_logic.listas();
    // Taken from the labels, which filling does not touch. The first item added to an empty box
    // becomes its current text, so the texts are put back afterwards; with no incident shown, the
    // boxes end up blank.
    const QString k = lblClave->text(), d = lblDescripcion->text(), c = lblCorta->text();
    cbClave->addItems(l.claves);
    cbDescripcion->addItems(l.descripciones);
    cbCorta->addItems(l.cortas);
    cbClave->setCurrentText(k);
    cbDescripcion->setCurrentText(d);
    cbCorta->setCurrentText(c);
    // Restores the earlier value rather than false, so a lookup already under way keeps its guard.
    bEditing = antes;
}

// An empty lblClave reads as 0 in both button handlers, which is how they know there is no
// incident to write or delete.
void AplicarIncidenciaDialog::Nuevo()
{
    for (QLabel* l : {lblClave, lblDescripcion, lblCorta, lblTipo, lblConSueldo})
        l->clear();
}

// Does nothing while another lookup or the list filling is running. When nothing is found, the
// labels are emptied but the boxes keep what was typed, so it can be corrected.
void AplicarIncidenciaDialog::TraeIncidencia(int clave, const QString& otraClave, BuscaPor tipo)
{
    if (bEditing)
        return;
    bEditing = true;
    const BusquedaIncidencia b = m_logic.TraeIncidencia(clave, otraClave, tipo);
    if (b.incidencia) {
        muestra(*b.incidencia);
    } else {
        // bEditing is still set while this box is open, so events handled meanwhile cannot start a
        // second lookup.
        m_services.boxes.show(this, core::kCaptionTarvex, b.mensaje, ui::MsgIcon::Information);
        Nuevo();
    }
    bEditing = false;
}

// Puts the same key text in lblClave and cbClave; btnAplicarClick compares the two to detect a key
// typed since the last lookup.
void AplicarIncidenciaDialog::muestra(const IncidenciaCatalogo& i)
{
    lblClave->setText(QString::number(i.Clave));
    lblDescripcion->setText(i.Descripcion);
    lblCorta->setText(i.Corta);
    cbClave->setCurrentText(QString::number(i.Clave));
    cbDescripcion->setCurrentText(i.Descripcion);
    cbCorta->setCurrentText(i.Corta);
    lblTipo->setText(TipoIncidenciaTexto(i.Tipo));
    lblConSueldo->setText(i.ConGoce ? QStringLiteral("Si") : QStringLiteral("No"));
    // Paired by index with kMax: a MaxAnual of 12 reads "Máximo 12 al año".
    const int maximos[] = {i.MaxAnual, i.MaxMensual, i.MaxQuincenal, i.MaxSemanal, i.MaxConsecutivos};
    for (int k = 0; k < 5; ++k)
        lblMax[k]->setText(QStringLiteral("Máximo ") + QString::number(maximos[k]) + QString::fromUtf8(kMax[k]));
    for (int d = 0; d < 7; ++d)
        lstDias->item(d)->setCheckState(i.Aplica[size_t(d)] ? Qt::Checked : Qt::Unchecked);
    QPalette p = lblCorta->palette();
    // The mask keeps each component within the 0 to 255 that QColor accepts; 300 would become 44.
    p.setColor(QPalette::Window, QColor(i.Red & 0xff, i.Green & 0xff, i.Blue & 0xff));
    p.setColor(QPalette::WindowText, QColor(i.FontRed & 0xff, i.FontGreen & 0xff, i.FontBlue & 0xff));
    lblCorta->setPalette(p);
}

// FilaIncidenciaTarget is not a QObject, so the cast crosses to the opener's other base. The
// result is null when the opener was destroyed, was never set or does not implement the interface,
// so callers must test it.
FilaIncidenciaTarget* AplicarIncidenciaDialog::opener() const
{
    return dynamic_cast<FilaIncidenciaTarget*>(ptr_Frame.data());
}

void AplicarIncidenciaDialog::btnAplicarClick()
{
    if (Opcion == QLatin1String("ControlAsistencia")) {
        // A key typed and never looked up is looked up now, as Enter does:
        // one not registered gives the lookup's message and the dialog
        // stays open, so what is applied is always the key the box shows.
        const QString tecleada = cbClave->currentText().trimmed();
        // A text comparison, so "05" against a shown "5" also goes through the lookup, which
        // rewrites the box as "5" if found.
        if (!tecleada.isEmpty() && tecleada != lblClave->text()) {
            bool ok = false;
            const int k = tecleada.toInt(&ok);
            TraeIncidencia(ok ? k : 0, QString(), BuscaPor::Clave);
            // An empty label means the lookup failed and Nuevo ran; the user has already seen the
            // message.
            if (lblClave->text().isEmpty())
                return;
        }
        const int clave = lblClave->text().toInt();
        // An empty label converts to 0, so nothing is written and the dialog simply closes.
        if (clave > 0) {
            engine::IncidenciaSlot i;
            i.slot = Incidencia;
            i.claveIncidencia = clave;
            i.tipo = 0;
            i.claveEmpleado = ClaveEmpleado;
            i.fecha = Fecha;
            i.fechaAplico = m_services.clock.now();
            i.loginAplico = m_services.state.sUserName;
            i.observaciones = mmObservaciones->toPlainText();
            i.porCienFalta = edPorCienFalta->value();
            i.pagaEmpresa = chkPagaEmpresa->isChecked() ? 1 : 0;
            i.porCienEmpresa = edPorCienEmpresa->value();
            i.porCienIMSS = edPorCienIMSS->value();
            i.certificadoIMSS = edCertificado->text();
            // The opener's row changes only after the insert reports success. accept() below runs
            // either way, so an accepted dialog does not tell the opener that something was
            // written; this call does.
            if (m_logic.InsertIncidencia(i))
                if (FilaIncidenciaTarget* t = opener())
                    t->PonIncidenciaEnFila(Incidencia, lblCorta->text(), lblDescripcion->text(), clave);
        }
    }
    accept();
}

// Deletes by the key in lblClave, that is, the last incident shown, together with the employee,
// date and slot.
void AplicarIncidenciaDialog::btnSuprimirClick()
{
    if (Opcion == QLatin1String("ControlAsistencia")) {
        const int clave = lblClave->text().toInt();
        if (clave > 0 && m_logic.DeleteIncidencia(ClaveEmpleado, Fecha, Incidencia, clave))
            if (FilaIncidenciaTarget* t = opener())
                t->PonIncidenciaEnFila(Incidencia, QString(), QString(), QVariant());
    }
    accept();
}

} // namespace tarvex::attendance
