#pragma once
// Boxes that hold a number (employee, plan, schedule keys...): letters and
// signs are refused as they are typed, so Enter always has a number to use.
#include <functional>
#include <limits>

class QLineEdit;

namespace tarvex::ui {

// Lets `box` take only whole numbers from minimo to maximo.
void soloNumeros(QLineEdit* box, int minimo = 0, int maximo = std::numeric_limits<int>::max());

// A key box with a lookup: `toma` runs when Enter is pressed in it, and when
// the user leaves it (Tab, a click elsewhere) with a key typed since the last
// lookup; a key set by the program is not looked up on leaving.
void tomaClave(QLineEdit* box, const std::function<void()>& toma);

} // namespace tarvex::ui
