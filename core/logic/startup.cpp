/*
 * Two guards that run a callback and turn an exception escaping it into a message box and a plain
 * return value: 1 for a failed start, false for a failed event. The start guard also writes to the
 * text log.
 */
#include "core/logic/startup.h"

#include "core/logic/connection.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <exception>

namespace tarvex::core {

int ejecutaProtegido(const TextLog& log, ui::MessageBoxes& boxes, const std::function<int()>& inicio)
{
    QString message;
    try {
        return inicio();
    } catch (const std::exception& e) {
        // what() gives bytes, read here in the system's 8-bit encoding.
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Error desconocido");
    }
    // Logged before the box, which can wait on the user.
    log.RegistraBitacoraArchivo(log.sello() + QStringLiteral("|Tarvex|Inicio de Sistema|Error: |") + message);
    boxes.show(nullptr, kCaptionTarvex, message, ui::MsgIcon::None);
    return 1;
}

bool entregaProtegido(ui::MessageBoxes& boxes, const std::function<bool()>& entrega)
{
    QString message;
    try {
        return entrega();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Error desconocido");
    }
    boxes.show(nullptr, kCaptionTarvex, message, ui::MsgIcon::Error);
    return false;
}

} // namespace tarvex::core
