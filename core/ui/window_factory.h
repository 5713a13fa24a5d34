#pragma once
// Window factories: the windows of every subsystem register here, by class
// name, the function that creates them. The main window's commands create a
// registered window as a child of the main window, or a placeholder window
// with the command's caption while a class has no factory.
//
//     TARVEX_REGISTER_WINDOW("TfraHorarios", [](tarvex::core::CoreServices& s, QWidget* parent) {
//         return new HorariosWindow(s, parent);
//     });
//
// A library that registers windows must be linked whole into TarvexDahua
// (core/CMakeLists.txt links the known window libraries that way).
#include "core/logic/services.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tarvex::core {

using WindowFactory = std::function<QWidget*(CoreServices& services, QWidget* parent)>;

bool registerWindowFactory(const QString& windowClass, WindowFactory factory);
// Empty function when the class has no factory.
WindowFactory windowFactory(const QString& windowClass);
QStringList registeredWindowClasses();

} // namespace tarvex::core

#define TARVEX_WINDOW_CONCAT2(a, b) a##b
#define TARVEX_WINDOW_CONCAT(a, b) TARVEX_WINDOW_CONCAT2(a, b)
#define TARVEX_REGISTER_WINDOW(cls, fn) \
    static const bool TARVEX_WINDOW_CONCAT(tarvexWindow_, __LINE__) = ::tarvex::core::registerWindowFactory(QStringLiteral(cls), fn)
