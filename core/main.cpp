#include "shared/version.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tarvex Korvalin - Dahua ") + tarvex::VersionPrograma()
                     + QStringLiteral(" | Control de Asistencia"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
