#include "shared/version.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tarvex DB") + tarvex::VersionPrograma());
    w.resize(520, 360);
    w.show();
    return app.exec();
}
