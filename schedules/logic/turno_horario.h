#pragma once
// A schedule as the calendar and plan editors show it on a turn: the columns
// both read from Horarios, the engine's turn record filled from them, and the
// times of day put on the date of a turn by the engine's own rule.
#include "attendance/engine/records.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>

namespace tarvex::schedules {

// Select list of a Horarios row under alias H, read by leeTurno in this order
// (kColumnasTurno columns).
extern const char* const kSelectTurno;
constexpr int kColumnasTurno = 12;

// Fills the schedule part of `t` from the columns of kSelectTurno starting
// at `offset`, with the times on `fecha` (invalid date: times of day on
// 2000-01-01, for lists without dates). A row without schedule leaves
// ClaveHorario 0 and the type "?".
void leeTurno(const QSqlQuery& q, int offset, const QDate& fecha, engine::THorario& t);

// Moves the four times of `t` to `fecha`: an exit or lunch mark whose hour is
// below the entry's goes to the next day (the engine plans a turn the same way).
void ponEnFecha(engine::THorario& t, const QDate& fecha);

// "Al Día Siguiente" when the entry is not earlier than the exit, else
// "El Mismo Día" (times of day only).
QString salidaDia(const QTime& entrada, const QTime& salida);

} // namespace tarvex::schedules
