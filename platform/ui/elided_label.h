#pragma once
// A label whose text, when wider than the label, is cut in the middle with
// "…", so both the start and the end of a long path stay in sight. text()
// keeps the whole text.
#include <QLabel>

namespace tarvex::ui {

class EtiquetaRecortada : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as drawn at the present width.
    QString textoVisible() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarvex::ui
