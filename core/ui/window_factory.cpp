/*
 * Keeps one map from class name to creating function, shared by registration and lookup.
 */
#include "core/ui/window_factory.h"

#include <map>

namespace tarvex::core {

static std::map<QString, WindowFactory>& factories()
{
    // Built on first call, so static registrations in other files can run in any order.
    static std::map<QString, WindowFactory> f;
    return f;
}

bool registerWindowFactory(const QString& windowClass, WindowFactory factory)
{
    // Registering a name again replaces its earlier factory.
    factories()[windowClass] = std::move(factory);
    return true;
}

WindowFactory windowFactory(const QString& windowClass)
{
    auto it = factories().find(windowClass);
    return it == factories().end() ? WindowFactory() : it->second;
}

QStringList registeredWindowClasses()
{
    QStringList out;
    for (const auto& [name, fn] : factories())
        out << name;
    return out;
}

} // namespace tarvex::core
