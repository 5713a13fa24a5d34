#pragma once
// The daily-control items of a punch scenario: the day adjustment, the
// authorized overtime, the slot incidents and the status word of a day, each
// carried out through the same classes as the attendance control window, the
// day adjustment and the attendance card. The syntax is in docs/SCENARIOS.md.

namespace tarvex::attendance {

// Adds the items to every scenario of the program ("status", "tiempoextra",
// "aplicaincidencia", "suprimeincidencia", "ajuste" and the "ajuste..."
// items). Safe to call more than once.
void registraTiposEscenarioControl();

} // namespace tarvex::attendance
