#pragma once
// Qt's own Spanish texts: standard buttons ("Aceptar", "Cancelar"), file
// dialogs and the context menus of the edit boxes. Both programs load them
// at start-up.
#include <QString>

class QCoreApplication;

namespace tarvex::ui {

// Installs Qt's Spanish translation (qtbase_es.qm from Qt's translations
// folder) into `app`. Answers false when it cannot be loaded; the texts then
// stay in English and *error says which file was missing.
bool cargaTextosQtEnEspanol(QCoreApplication& app, QString* error = nullptr);

} // namespace tarvex::ui
