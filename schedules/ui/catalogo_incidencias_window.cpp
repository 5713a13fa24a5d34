// The incident catalogue window.
#include "schedules/ui/catalogo_incidencias_window.h"

#include "core/logic/services.h"
#include "dialogs/catalogue/logic/departamentos.h"
#include "dialogs/logic/incident_filter.h"
#include "dialogs/ui/color_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvex::schedules {

namespace {

// Extends the generic catalogue window with the fields of an incident: type, pay flag, colours,
// five limits and seven weekday ticks. The constructor builds the widgets and then opens the
// catalogue. After that leePanel() copies the widgets into the controller and muestraPanel()
// copies the controller into the widgets, so both must use the same indexes. Colours take another
// path: leePanel() does not read them, and the dialog opened by pnlColorClick() hands them to the
// controller as packed integers.
QColor qcolor(int c)
{
    return QColor(catalogue::rojo(c), catalogue::verde(c), catalogue::azul(c));
}

// Inverse of qcolor(): only red, green and blue are packed, so an alpha value is dropped.
int entero(const QColor& c)
{
    return catalogue::colorDeBytes(c.red(), c.green(), c.blue());
}

} // namespace

CatalogoIncidenciasWindow::CatalogoIncidenciasWindow(core::CoreServices& services, QWidget* parent)
    : CatalogueWindow(services, catalogoIncidenciasDef(),
                      [](catalogue::CatalogueEnv env) {
                          return std::make_unique<CatalogoIncidenciasController>(std::move(env));
                      },
                      parent)
{
    // Must run before abrir(), since leePanel() and muestraPanel() work on the widgets created
    // here.
    construyeIncidencias();
    abrir();
}

CatalogoIncidenciasController& CatalogoIncidenciasWindow::incidencias()
{
    // The downcast holds because the factory given to the base constructor creates exactly this
    // controller type.
    return static_cast<CatalogoIncidenciasController&>(controller());
}

void CatalogoIncidenciasWindow::construyeIncidencias()
{
    QWidget* panel = panelLayout()->parentWidget();
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbTipo = new QComboBox(panel);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(tiposIncidencia());
    form->addRow(QStringLiteral("Tipo: "), cbTipo);
    chkConGoceDeSueldo = new QCheckBox(QStringLiteral("Con goce de sueldo"), panel);
    chkConGoceDeSueldo->setObjectName(QStringLiteral("chkConGoceDeSueldo"));
    form->addRow(QString(), chkConGoceDeSueldo);
    panelLayout()->addLayout(form);

    pnlColor = new QLabel(QStringLiteral("Color"), panel);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setAlignment(Qt::AlignCenter);
    pnlColor->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlColor->setMinimumHeight(36);
    // Makes the label paint its palette's Window colour, which is how muestraPanel() shows the
    // background colour.
    pnlColor->setAutoFillBackground(true);
    pnlColor->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the mouse release is caught in eventFilter().
    pnlColor->installEventFilter(this);
    panelLayout()->addWidget(pnlColor);

    auto* reglas = new QGroupBox(QStringLiteral("Reglas"), panel);
    reglas->setObjectName(QStringLiteral("gbReglas"));
    auto* rh = new QHBoxLayout(reglas);
    auto* rf = new QFormLayout;
    rf->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Position i in limitesIncidencia() is also the index in spMax and the one given to
    // setLimite() and limite(), so the table order ties all of them together.
    for (int i = 0; i < 5; ++i) {
        const LimiteIncidencia& l = limitesIncidencia()[size_t(i)];
        auto* sp = new QSpinBox(reglas);
        sp->setObjectName(QStringLiteral("sp") + QString::fromLatin1(l.columna));
        sp->setRange(0, l.maximo);
        sp->setSuffix(QString::fromUtf8(l.etiqueta));
        spMax[size_t(i)] = sp;
        rf->addRow(QStringLiteral("Máximo "), sp);
    }
    rh->addLayout(rf);
    auto* dv = new QVBoxLayout;
    dv->addWidget(new QLabel(QStringLiteral(" Días Permitidos"), reglas));
    cbDiasPermitidos = new QListWidget(reglas);
    cbDiasPermitidos->setObjectName(QStringLiteral("cbDiasPermitidos"));
    for (const QString& d : dialogs::diasPermitidos()) {
        auto* item = new QListWidgetItem(d, cbDiasPermitidos);
        // Leaves out Qt::ItemIsSelectable: a day can be ticked but not highlighted, and only the
        // check state carries meaning.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    cbDiasPermitidos->setMaximumWidth(140);
    dv->addWidget(cbDiasPermitidos);
    rh->addLayout(dv);
    panelLayout()->addWidget(reglas);
    panelLayout()->addStretch(1);
}

bool CatalogoIncidenciasWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlColor && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pnlColorClick();
        // Consumes the release; other events go on to the base class, which may filter them too.
        return true;
    }
    return CatalogueWindow::eventFilter(watched, event);
}

void CatalogoIncidenciasWindow::pnlColorClick()
{
    // Brings the controller up to date with the edits on screen before colorClick() works on it.
    leePanel();
    incidencias().colorClick([this](int& fondo, int& texto) {
        // On cancel neither reference is written, so both colours keep the values they came in
        // with.
        if (dialogs::abrirSelectColor(pnlColor, this) == QDialog::Accepted) {
            fondo = entero(dialogs::panelBackground(pnlColor));
            texto = entero(dialogs::panelText(pnlColor));
        }
    });
}

void CatalogoIncidenciasWindow::leePanel()
{
    CatalogueWindow::leePanel();
    CatalogoIncidenciasController& c = incidencias();
    // With nothing selected currentIndex() is -1, and qMax turns that into type 0.
    c.setTipo(qMax(0, cbTipo->currentIndex()));
    c.setConGoce(chkConGoceDeSueldo->isChecked());
    for (int i = 0; i < 5; ++i)
        c.setLimite(i, spMax[size_t(i)]->value());
    for (int i = 0; i < 7; ++i)
        c.setDia(i, cbDiasPermitidos->item(i)->checkState() == Qt::Checked);
}

void CatalogoIncidenciasWindow::muestraPanel()
{
    CatalogueWindow::muestraPanel();
    // cbTipo stays null until construyeIncidencias() runs; a call before that has only the base
    // part to show.
    if (!cbTipo)
        return;
    const CatalogoIncidenciasController& c = incidencias();
    // The vacation day's type (5) is not offered; the list shows nothing for it.
    cbTipo->setCurrentIndex(c.tipo() >= 0 && c.tipo() < cbTipo->count() ? c.tipo() : -1);
    chkConGoceDeSueldo->setChecked(c.conGoce());
    for (int i = 0; i < 5; ++i)
        spMax[size_t(i)]->setValue(c.limite(i));
    for (int i = 0; i < 7; ++i)
        cbDiasPermitidos->item(i)->setCheckState(c.dia(i) ? Qt::Checked : Qt::Unchecked);
    // Starts from the label's current palette so that only the two colour roles change.
    QPalette pal = pnlColor->palette();
    pal.setColor(QPalette::Window, qcolor(c.colorFondo()));
    pal.setColor(QPalette::WindowText, qcolor(c.colorTexto()));
    pnlColor->setPalette(pal);
}

} // namespace tarvex::schedules
