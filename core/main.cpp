// TarvexDahua: the main program.
#include "core/logic/login_flow.h"
#include "core/logic/startup.h"
#include "core/ui/main_window.h"
#include "platform/ui/desktop_seams.h"
#include "platform/ui/qt_spanish.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QApplication>
#include <QScreen>

namespace {

// An exception thrown by an event handler is shown and the program goes on.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    // Qt sends the events of the program's objects through this override; one whose handler threw
    // is reported back as false.
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Qt does not support exceptions passing through its event loop, so they are stopped here,
        // before they can unwind into it.
        return tarvex::core::entregaProtegido(tarvex::ui::desktopMessageBoxes(),
                                              [&] { return QApplication::notify(receiver, event); });
    }
};

// IniciaAplicacion: the main window, the login over it, then the message loop.
int iniciaAplicacion(QApplication& app, const QString& folder)
{
    using namespace tarvex;
    // Has to come first: secrets() below reads what is stored here.
    setSecrets(Secrets::load(folder));
    core::MainWindowDeps deps;
    deps.programFolder = folder;
    deps.boxes = &ui::desktopMessageBoxes();
    deps.dialogs = &ui::desktopFileDialogs();
    deps.shell = &ui::desktopShellOpener();
    deps.clock = &ui::systemClock();
    deps.exit = &ui::qtAppExit();
    deps.secrets = secrets();

    // A local, so it is destroyed on return while the application object of main() still exists,
    // as Qt requires of widgets.
    core::MainWindow w(deps);
    if (QScreen* screen = app.primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
    w.show();
    // The login runs its own modal loop; when it fails, exec() is never reached.
    if (!w.muestraLogin())
        return core::kExitLogin;
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    Aplicacion app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvex"));
    app.setQuitOnLastWindowClosed(true);
    // Needs the application object made above.
    const QString folder = QCoreApplication::applicationDirPath();
    const tarvex::TextLog log(folder);
    // A failure here is only logged and the start goes on.
    if (QString error; !tarvex::ui::cargaTextosQtEnEspanol(app, &error))
        log.errorArea(QStringLiteral("Tarvex"), error);
    return tarvex::core::ejecutaProtegido(log, tarvex::ui::desktopMessageBoxes(),
                                          [&] { return iniciaAplicacion(app, folder); });
}
