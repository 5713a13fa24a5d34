#include "platform/ui/number_box.h"

#include <QIntValidator>
#include <QLineEdit>

namespace tarvex::ui {

void soloNumeros(QLineEdit* box, int minimo, int maximo)
{
    box->setValidator(new QIntValidator(minimo, maximo, box));
}

} // namespace tarvex::ui
