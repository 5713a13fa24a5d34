#include "platform/ui/number_box.h"

#include <QIntValidator>
#include <QLineEdit>

namespace tarvex::ui {

void soloNumeros(QLineEdit* box, int minimo, int maximo)
{
    box->setValidator(new QIntValidator(minimo, maximo, box));
}

void tomaClave(QLineEdit* box, const std::function<void()>& toma)
{
    QObject::connect(box, &QLineEdit::returnPressed, box, [box, toma] {
        box->setModified(false);
        toma();
    });
    // Enter also finishes the editing, with the focus still in the box.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, toma] {
        if (box->hasFocus() || !box->isModified())
            return;
        box->setModified(false);
        toma();
    });
}

} // namespace tarvex::ui
