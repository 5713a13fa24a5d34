#pragma once
#include <functional>

namespace tarvex {
class TextLog;
namespace ui {
class MessageBoxes;
}
} // namespace tarvex

namespace tarvex::core {

// Runs the start procedure inside one guard: an exception that escapes is
// written to the text log ("|Tarvex|Inicio de Sistema|Error: |" + message),
// shown in a plain box, and the program ends with code 1.
int ejecutaProtegido(const TextLog& log, ui::MessageBoxes& boxes, const std::function<int()>& inicio);

// Delivers one event of the running program. An exception that escapes an
// event handler is shown in an error box (caption "Tarvex") and the program
// goes on; the event then counts as not handled.
bool entregaProtegido(ui::MessageBoxes& boxes, const std::function<bool()>& entrega);

} // namespace tarvex::core
