// The colour dialog.
#include "dialogs/ui/color_dialog.h"

#include "dialogs/logic/color_sets.h"
#include "dialogs/ui/picker_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::dialogs {

namespace {

// Swatches per gallery row: number 10 lands in row 10 / 8 = 1, column 10 % 8 = 2.
constexpr int kColumns = 8;

} // namespace

// The palette is the only store of a panel's colours; the preview, the opener's panel and the code
// that saves them must agree on the Window and WindowText roles.
QColor panelBackground(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

QColor panelText(const QWidget* panel)
{
    return panel->palette().color(QPalette::WindowText);
}

// Works on a copy of the palette so that the other roles keep their values. The fill flag is
// needed because a plain child widget does not paint its Window colour by itself, and the chosen
// background would stay invisible.
void setPanelColors(QWidget* panel, const QColor& background, const QColor& text)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

ColorDialog::ColorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSelectColor"));
    setWindowTitle(QStringLiteral("Seleccionar Color"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so it grows or shrinks when a gallery is refilled
    // with a set of another length.
    v->setSizeConstraint(QLayout::SetFixedSize);

    m_preview = new QLabel(QStringLiteral("Color"), this);
    m_preview->setObjectName(QStringLiteral("pnlColor"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumHeight(70);
    m_preview->setFrameShape(QFrame::StyledPanel);
    QFont big = m_preview->font();
    big.setPointSize(24);
    big.setBold(true);
    m_preview->setFont(big);
    // Starting colours, which stay when setPanel gets no panel.
    setPanelColors(m_preview, Qt::white, Qt::black);
    v->addWidget(m_preview);

    auto* galleries = new QHBoxLayout;
    galleries->addWidget(gallery(QStringLiteral("    Color de Fondo"), QStringLiteral("dxColorGalleryFondo"), &m_gridFondo));
    galleries->addWidget(gallery(QStringLiteral("    Color del Texto"), QStringLiteral("dxColorGalleryTexto"), &m_gridTexto));
    v->addLayout(galleries);
    // gallery() has created the two grids by now; filling them earlier would go through null
    // pointers.
    fillGallery(m_gridFondo, m_setFondo, true);
    fillGallery(m_gridTexto, m_setTexto, false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("btnAceptar"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ColorDialog::btnAceptarClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds one gallery's frame and hands its empty grid back through `grid`; the swatches come later
// from fillGallery. The arrows take their object names from `name`, for example
// "dxColorGalleryFondoAtras".
QWidget* ColorDialog::gallery(const QString& caption, const QString& name, QGridLayout** grid)
{
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    auto* v = new QVBoxLayout(box);
    auto* nav = new QHBoxLayout;
    auto* back = new QToolButton(box);
    back->setArrowType(Qt::LeftArrow);
    back->setObjectName(name + QStringLiteral("Atras"));
    auto* forward = new QToolButton(box);
    forward->setArrowType(Qt::RightArrow);
    forward->setObjectName(name + QStringLiteral("Adelante"));
    nav->addStretch(1);
    nav->addWidget(back);
    nav->addWidget(forward);
    v->addLayout(nav);
    *grid = new QGridLayout;
    (*grid)->setSpacing(3);
    v->addLayout(*grid);
    // The ending of the object name decides which pair of handlers the arrows get. A name that
    // does not end in "Fondo" is wired to the text gallery, so renaming a gallery can change what
    // its arrows do.
    const bool fondo = name.endsWith(QLatin1String("Fondo"));
    connect(back, &QToolButton::clicked, this,
            fondo ? &ColorDialog::btnTemaFondoAtrasClick : &ColorDialog::btnTemaTextoAtrasClick);
    connect(forward, &QToolButton::clicked, this,
            fondo ? &ColorDialog::btnTemaFondoAdelanteClick : &ColorDialog::btnTemaTextoAdelanteClick);
    return box;
}

// Replaces all swatches of a gallery with those of colour set `set`; `fondo` tells whether their
// clicks change the preview's background or its text.
void ColorDialog::fillGallery(QGridLayout* grid, int set, bool fondo)
{
    // Taking an item out of a layout frees neither the item nor its widget, so both are deleted
    // here. The immediate delete relies on refills coming from the constructor or the arrow
    // buttons: a swatch must not trigger one from its own click.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<quint32> colours = colorSet(set);
    for (int i = 0; i < colours.size(); ++i) {
        // This overload ignores the top byte, so 0x00FF8000 becomes the opaque colour #ff8000.
        const QColor c = QColor::fromRgb(colours[i]);
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("color%1").arg(i));
        b->setFixedSize(22, 22);
        b->setToolTip(c.name());
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.name()));
        // The colour is captured by value, so each swatch keeps its own after the loop and the
        // local list are gone.
        connect(b, &QToolButton::clicked, this, [this, c, fondo] {
            if (fondo)
                dxColorGalleryFondoItemClick(c);
            else
                dxColorGalleryTextoItemClick(c);
        });
        grid->addWidget(b, i / kColumns, i % kColumns);
    }
}

// Takes the panel's present colours as the starting point. The guarded pointer becomes null if the
// panel is destroyed while the dialog is open; a null panel leaves the preview as it was.
void ColorDialog::setPanel(QWidget* panel)
{
    pnlC = panel;
    if (panel)
        setPanelColors(m_preview, panelBackground(panel), panelText(panel));
}

// Changes one colour and carries the other over from the preview, so background and text can be
// picked in any order. The opener's panel stays untouched until btnAceptarClick.
void ColorDialog::dxColorGalleryFondoItemClick(const QColor& c)
{
    setPanelColors(m_preview, c, panelText(m_preview));
}

void ColorDialog::dxColorGalleryTextoItemClick(const QColor& c)
{
    setPanelColors(m_preview, panelBackground(m_preview), c);
}

// Each gallery steps through the sets with its own number, so the two can show different sets. The
// number is stored before the refill reads it, and the preview keeps its colours.
void ColorDialog::btnTemaFondoAdelanteClick()
{
    m_setFondo = nextColorSet(m_setFondo);
    fillGallery(m_gridFondo, m_setFondo, true);
}

void ColorDialog::btnTemaFondoAtrasClick()
{
    m_setFondo = previousColorSet(m_setFondo);
    fillGallery(m_gridFondo, m_setFondo, true);
}

void ColorDialog::btnTemaTextoAdelanteClick()
{
    m_setTexto = nextColorSet(m_setTexto);
    fillGallery(m_gridTexto, m_setTexto, false);
}

void ColorDialog::btnTemaTextoAtrasClick()
{
    m_setTexto = previousColorSet(m_setTexto);
    fillGallery(m_gridTexto, m_setTexto, false);
}

// The only place that writes to the opener's panel. With no panel, or one destroyed meanwhile, the
// dialog still closes as accepted.
void ColorDialog::btnAceptarClick()
{
    if (pnlC)
        setPanelColors(pnlC, panelBackground(m_preview), panelText(m_preview));
    accept();
}

int abrirSelectColor(QWidget* panel, QWidget* parent)
{
    ColorDialog dlg(parent ? parent->window() : nullptr);
    dlg.setPanel(panel);
    // The size must be settled before placeDialog, since centring depends on it.
    dlg.adjustSize();
    placeDialog(&dlg, Placement::MainWindowCentre, parent);
    // The panel already has its new colours when this returns QDialog::Accepted; after
    // QDialog::Rejected it is unchanged.
    return dlg.exec();
}

} // namespace tarvex::dialogs
