#pragma once
// The four summaries of a date range (worked time, overtime, punctuality,
// incidents), without widgets: each summary is a description (caption,
// option text, template key, export title, log area, its check box)
// and one statement built from fixed fragments with bound values.
#include "core/logic/restriction.h"
#include "platform/grid/editrepository.h"
#include "reports/logic/marco_reporte.h"

#include <functional>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarvex::reports {

enum class Resumen { TiempoLaborado, TiempoExtra, Puntualidad, Incidencias };

struct ColumnaResumen {
    QString campo;
    QString titulo;
    grid::EditItem item = grid::EditItem::None;
    bool horas = false;   // the statement gives minutes; the rows hold them as hours text ("44:04")
};

struct ResumenDef {
    Resumen tipo = Resumen::TiempoLaborado;
    QString clase;               // "TfrmResumenTiempoLaborado"
    QString caption;             // "Resumen de Tiempo Laborado"
    QString opcion;              // the filter dialogs' option text
    int claveReporte = 0;        // template key
    QString plantilla;           // built-in template (Qt resource)
    QString tituloExportacion;   // title of the four grid exports
    QString area;                // load error line: "|<area>|Error al leer la tabla|Error: |"
    QString grid;                // "gcAsistencia" or "gcIncidencias"
    QString casilla;             // check box name, empty when the summary has none
    QString etiquetaCasilla;     // its label
    QString opcionCasilla;       // the same box as a tarvex-dev flag ("descontar-retardos")
    QList<ColumnaResumen> columnas;
};

// The four summaries, in the order of the "Resumenes" menu.
const QList<ResumenDef>& resumenes();
const ResumenDef& resumen(Resumen tipo);

struct SentenciaResumen {
    QString sql;
    QVariantList valores;
};

// The statement of a summary for the frame's filter and the check box
// (cbDescontarRetardos, cbSinTolerancia). The login's restriction keys
// always apply, the single employee too.
SentenciaResumen sentenciaResumen(Resumen tipo, const FiltroReporte& filtro, bool casilla,
                                  const core::LoginState& login);

// The summary as a member of the report frame; `casilla` answers the state
// of its check box at each load (null: clear). Minutes of the hours columns
// are written as hours text (MinutosAHoras) as they are read.
MiembroReporte miembroResumen(Resumen tipo, std::function<bool()> casilla = {});

} // namespace tarvex::reports
