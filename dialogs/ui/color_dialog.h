#pragma once
// The colour dialog ("Seleccionar Color"): shows a colour panel's background
// and text colours in a preview, lets the user change them from two colour
// galleries, and on "Aceptar" copies them back to the panel. The opener then
// stores the panel's colours.
//
//     dialogs::abrirSelectColor(pnlColor, this);   // pnlColor: the window's colour panel
//     guardaColores(pnlColor->palette().color(QPalette::Window),
//                   pnlColor->palette().color(QPalette::WindowText));
#include <QDialog>
#include <QPointer>

class QLabel;
class QGridLayout;

namespace tarvex::dialogs {

class ColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget* parent = nullptr);

    // The opener's colour panel; its colours are copied into the preview.
    QPointer<QWidget> pnlC;
    void setPanel(QWidget* panel);

    QLabel* pnlColor() const { return m_preview; }
    int temaFondo() const { return m_setFondo; }
    int temaTexto() const { return m_setTexto; }

    // Gallery item clicks.
    void dxColorGalleryFondoItemClick(const QColor& c);
    void dxColorGalleryTextoItemClick(const QColor& c);
    void btnTemaFondoAdelanteClick();
    void btnTemaFondoAtrasClick();
    void btnTemaTextoAdelanteClick();
    void btnTemaTextoAtrasClick();
    void btnAceptarClick();

private:
    QWidget* gallery(const QString& caption, const QString& name, QGridLayout** grid);
    void fillGallery(QGridLayout* grid, int set, bool fondo);

    QLabel* m_preview;
    QGridLayout* m_gridFondo = nullptr;
    QGridLayout* m_gridTexto = nullptr;
    int m_setFondo = 0;
    int m_setTexto = 0;
};

// Background and text colour of a colour panel.
QColor panelBackground(const QWidget* panel);
QColor panelText(const QWidget* panel);
void setPanelColors(QWidget* panel, const QColor& background, const QColor& text);

// Creates the dialog centred on the main window, shows it modally for
// `panel` and frees it. Answers the modal result.
int abrirSelectColor(QWidget* panel, QWidget* parent);

} // namespace tarvex::dialogs
