// The colour dialog: the round trip of a panel's colours and the stepping of
// the colour sets.
#include "dialogs/logic/color_sets.h"
#include "dialogs/ui/color_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace tarvex::dialogs;

namespace {

TEST(ColorSets, ForwardAndBackStepThroughSixSets)
{
    struct Case {
        int from, next, previous;
    };
    // Sets 0 to 5 form a ring, so 5 steps on to 0 and 0 steps back to 5. Numbers outside it, 6 and
    // -1, come back unchanged.
    const Case cases[] = {{0, 1, 5}, {1, 2, 0}, {4, 5, 3}, {5, 0, 4}, {6, 6, 6}, {-1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(nextColorSet(c.from), c.next);
        EXPECT_EQ(previousColorSet(c.from), c.previous);
    }
    // Steps 3, 4, 5, 0, 1, 2 and back to 3, which fails if a set is skipped or kColorSets no
    // longer matches the ring.
    int set = 3;
    for (int i = 0; i < kColorSets; ++i)
        set = nextColorSet(set);
    EXPECT_EQ(set, 3);
    for (int s = 0; s < kColorSets; ++s)
        EXPECT_FALSE(colorSet(s).isEmpty());
}

// The blocks share one panel, so their order matters: the second relies on the first having left
// it yellow and blue.
TEST(ColorDialog, PanelColoursRoundTrip)
{
    QLabel panel(QStringLiteral("Ventas"));
    setPanelColors(&panel, Qt::yellow, Qt::blue);

    // Opening shows the panel's colours; "Cancelar" changes nothing.
    {
        ColorDialog dlg;
        dlg.setPanel(&panel);
        EXPECT_EQ(panelBackground(dlg.pnlColor()), QColor(Qt::yellow));
        EXPECT_EQ(panelText(dlg.pnlColor()), QColor(Qt::blue));
        // Without a pick before the cancel, the unchanged panel would prove nothing.
        dlg.dxColorGalleryFondoItemClick(Qt::red);
        dlg.findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(panelBackground(&panel), QColor(Qt::yellow));
        EXPECT_EQ(panelText(&panel), QColor(Qt::blue));
    }
    // Only a text colour chosen from the gallery: the background stays.
    {
        ColorDialog dlg;
        dlg.setPanel(&panel);
        dlg.findChild<QToolButton*>(QStringLiteral("dxColorGalleryTextoAtras"))->click();   // set 5
        EXPECT_EQ(dlg.temaTexto(), 5);
        const QColor chosen = QColor::fromRgb(colorSet(5).at(0));
        // The search for color0 starts at the text gallery so that the click can't reach a button
        // elsewhere in the dialog.
        auto* texto = dlg.findChild<QWidget*>(QStringLiteral("dxColorGalleryTexto"));
        texto->findChild<QToolButton*>(QStringLiteral("color0"))->click();
        dlg.findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(panelBackground(&panel), QColor(Qt::yellow));
        EXPECT_EQ(panelText(&panel), chosen);
    }
    // Runs only when the variable names a folder, and checks nothing.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        ColorDialog dlg;
        dlg.setPanel(&panel);
        dlg.show();
        dlg.grab().save(dir + QStringLiteral("/seleccionar-color.png"));
    }
    // A panel gone before "Aceptar" is left alone.
    {
        auto gone = std::make_unique<QLabel>();
        ColorDialog dlg;
        dlg.setPanel(gone.get());
        // The dialog still refers to the label here, so accepting must notice that it has been
        // destroyed.
        gone.reset();
        dlg.btnAceptarClick();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

} // namespace
