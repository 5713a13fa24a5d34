/*
 * Loads Qt's Spanish catalogue and installs it for the whole application.
 */
#include "platform/ui/qt_spanish.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvex::ui {

bool cargaTextosQtEnEspanol(QCoreApplication& app, QString* error)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt does not take ownership of an installed translator, so the application owns it and keeps
    // it alive; one that fails is deleted here.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_es"), folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    if (error)
        *error = QStringLiteral("No se pudieron cargar los textos de Qt en español: ")
            + QDir(folder).filePath(QStringLiteral("qtbase_es.qm"));
    return false;
}

} // namespace tarvex::ui
