#pragma once
// The four summaries of a date range (worked time, overtime, punctuality,
// incidents), without widgets: each summary is a description (caption,
// option text, right, template key, export title, log area, its check box)
// and one statement built from fixed fragments with bound values.
#include "core/logic/restriction.h"
#include "dialogs/logic/employee_filter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarvex::reports {

enum class Resumen { TiempoLaborado, TiempoExtra, Puntualidad, Incidencias };

// How a grid column of a summary shows its value.
enum class FormatoResumen {
    Texto,          // default text
    Etiqueta,       // centred label
    Numero2,        // ",0.00;-,0.00"
    Numero,         // plain number
};

struct ColumnaResumen {
    QString campo;
    QString titulo;
    FormatoResumen formato = FormatoResumen::Texto;
};

struct ResumenDef {
    Resumen tipo = Resumen::TiempoLaborado;
    QString clase;               // "TfrmResumenTiempoLaborado"
    QString caption;             // "Resumen de Tiempo Laborado"
    QString opcion;              // the filter dialogs' option text
    int derecho = 0;             // rights position
    int claveReporte = 0;        // template key
    QString plantilla;           // built-in template (Qt resource)
    QString tituloExportacion;   // title of the four grid exports
    QString area;                // load error line: "|<area>|Error al leer la tabla|Error: |"
    QString grid;                // "gcAsistencia" or "gcIncidencias"
    QString casilla;             // check box name, empty when the summary has none
    QString etiquetaCasilla;     // its label
    QString opcionCasilla;       // the same box as a tarvex-dev option ("--descontar-retardos")
    QList<ColumnaResumen> columnas;
};

// The four summaries, in the order of the "Resumenes" menu.
const QList<ResumenDef>& resumenes();
const ResumenDef* resumenPorClase(const QString& clase);
const ResumenDef& resumen(Resumen tipo);

// What a summary is asked for: the window's dates, filter fields, the
// employee chosen through the finder and the check box.
struct ConsultaResumen {
    QDate fechaINI, fechaFIN;
    dialogs::FiltroEmpleados filtro;
    int fClaveEmpleado = 0;
    bool casilla = false;        // cbDescontarRetardos / cbSinTolerancia
};

struct SentenciaResumen {
    QString sql;
    QVariantList valores;
};

// The statement of a summary. The login's restriction keys always apply
// (the single employee too); the name condition counts a missing name part
// as empty text.
SentenciaResumen sentenciaResumen(Resumen tipo, const ConsultaResumen& consulta, const core::LoginState& login);

} // namespace tarvex::reports
