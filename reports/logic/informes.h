#pragma once
// The report members tarvex-dev's "informe" command runs, by window class:
// each entry makes the member's description from the member's own options
// (sort, photo, ...), so the tool reads the rows through the window's code.
// A new member adds one entry to the table in informes.cpp.
#include "reports/logic/marco_reporte.h"

#include <QMap>
#include <QStringList>

#include <vector>

namespace tarvex::reports {

struct InformeDev {
    QString clase;           // "TfraReporteAsistencia"
    QStringList opciones;    // the member's own options that take a value ("orden")
    QStringList banderas;    // the member's own flags ("por-departamento")
    QString uso;             // one line for "tarvex-dev help"
    std::function<MiembroReporte(const QMap<QString, QString>& opciones)> crea;
};

const std::vector<InformeDev>& informesDev();
// By window class or by the member's option name ("ReporteAsistencia"); nullptr when unknown.
const InformeDev* informeDev(const QString& nombre);

} // namespace tarvex::reports
