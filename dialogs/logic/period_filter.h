#pragma once
// The period filter ("Seleccionar Periodo"), without widgets: the payroll
// periods of one type and year, the period that holds a date, and what a
// choice writes into the window that opened the filter.
#include "dialogs/logic/picker.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::dialogs {

// The type box: the item index is the stored TipoPeriodo code.
const QStringList& tiposPeriodo();

struct Periodo {
    int ID = 0;
    QDate FechaINI;
    QDate FechaFIN;
    int TipoPeriodo = 0;
    int NumPeriodo = 0;
    int Status = 0;
    QString statusTexto() const;   // "Abierto" for 0, "Cerrado" otherwise
};

// What a choice writes into its opener.
struct PeriodoElegido {
    QDateTime dtFechaINI;
    QDateTime dtFechaFIN;
    int NumPeriodo = 0;
    QString lblPeriodo;            // "Período: " + number + " " + type text
};

// A window that opens the period filter.
//
// Contract: before opening, the window passes the date of its first date box
// (fechaPeriodo()); after the dialog closes, chosen or not, it reloads its
// data for the dates now in its boxes (the payroll links keep or recalculate
// as their own rules say).
class PeriodoOpener {
public:
    virtual ~PeriodoOpener() = default;
    // The opener's dtFechaINI: the dialog focuses the period that holds it.
    virtual QDateTime fechaPeriodo() const = 0;
    // dtFechaINI and dtFechaFIN := the chosen period's first and last day.
    virtual void TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final) = 0;
    // lblPeriodo and NumPeriodo; for the CONTPAQi link the number of its
    // file; never called for the NOI link.
    virtual void TraePeriodo(int NumPeriodo, const QString& lblPeriodo) = 0;
};

// The windows that open the filter: option key, the opener reference it
// reads, and whether it also takes the caption and number (all but the NOI
// link).
struct OpcionPeriodo {
    QString opcion;
    Via via;
    bool conPeriodo;
};
const std::vector<OpcionPeriodo>& opcionesFiltrarPorPeriodo();
// nullptr for an option the dialog does not know.
const OpcionPeriodo* opcionPeriodo(const QString& opcion);

// Log area of the list's failure.
inline const QString kAreaPeriodos = QStringLiteral("Periodos");

// The periods of `tipo` that start in `anio`, ordered by first date. A failed
// read writes one text-log line and answers no periods (*ok false).
std::vector<Periodo> OpenDataPeriodos(db::Session& session, const TextLog& log, int tipo, int anio,
                                      bool* ok = nullptr);

// The row focused when the list opens: the first period whose days (taken
// at 00:00) hold the date of gFecha; the last row when none does; -1 for an
// empty list.
int periodoConFecha(const std::vector<Periodo>& periodos, const QDateTime& gFecha);

// What a choice writes: the focused period (row -1: none) or, without one,
// six days (144 hours) up to now and number 0. tipo is the type box's item.
PeriodoElegido eligePeriodo(const std::vector<Periodo>& periodos, int fila, const QDateTime& now, int tipo);

// Writes a choice into the opener as its option asks. Answers false, writing
// nothing, for an option the dialog does not know.
bool escribePeriodo(PeriodoOpener& opener, const QString& opcion, const PeriodoElegido& eleccion);

} // namespace tarvex::dialogs
