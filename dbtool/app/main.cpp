/*
 * Starts the setup tool: it loads the secrets beside the program, puts on the starting skin and
 * the Spanish Qt texts, then builds, centres and shows one window. The secrets must be set before
 * the services are filled, because they are read back there. A failure to load the Qt texts is
 * only logged and the start goes on.
 */
#include "dbtool/app/toolwindow.h"
#include "platform/ui/desktop_seams.h"
#include "platform/ui/qt_spanish.h"
#include "platform/ui/skins.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvexDBFB"));

    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    tarvex::setSecrets(tarvex::Secrets::load(programFolder));
    tarvex::ui::applySkin(tarvex::ui::designSkin());

    const tarvex::TextLog log(programFolder);
    if (QString error; !tarvex::ui::cargaTextosQtEnEspanol(app, &error))
        log.errorArea(QStringLiteral("TarvexDB"), error);
    // The services keep a reference to the log, so it is declared before the window and outlives
    // it.
    tarvex::dbtool::ToolServices services{
        programFolder,
        tarvex::ui::desktopMessageBoxes(),
        tarvex::ui::desktopFileDialogs(),
        tarvex::ui::systemClock(),
        log,
        tarvex::secrets(),
        [] { QCoreApplication::processEvents(); },
        {},
    };
    tarvex::dbtool::TfrmMainTarvexDBFB window(services);
    if (QScreen* screen = app.primaryScreen())
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    window.show();
    return app.exec();
}
