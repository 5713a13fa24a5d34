#pragma once
// Boxes that hold a number (employee, plan, schedule keys...): letters and
// signs are refused as they are typed, so Enter always has a number to use.
#include <limits>

class QLineEdit;

namespace tarvex::ui {

// Lets `box` take only whole numbers from minimo to maximo.
void soloNumeros(QLineEdit* box, int minimo = 0, int maximo = std::numeric_limits<int>::max());

} // namespace tarvex::ui
