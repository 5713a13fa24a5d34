#pragma once
// The date, time and date-time boxes every window uses (the date with the
// calendar popup), and the icons from the application's resources by name.
#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QString>

class QDateEdit;
class QDateTimeEdit;
class QTimeEdit;
class QWidget;

namespace tarvex::ui {

// A QDateEdit owned by parent, named objectName, showing "dd/MM/yyyy" and
// opening a calendar. An invalid fecha leaves the box at Qt's initial date.
// A click into the text selects the part under the pointer, so digits typed
// next write the day, month or year at once.
QDateEdit* campoFecha(QWidget* parent, const QString& objectName, const QDate& fecha = QDate());

// The same box with the time of day ("dd/MM/yyyy HH:mm:ss"), for ranges
// whose instants the user may change; `formato` for a date-time value shown
// as a date only. An invalid fecha leaves the box at Qt's initial value.
QDateTimeEdit* campoFechaHora(QWidget* parent, const QString& objectName, const QDateTime& fecha,
                              const QString& formato = QStringLiteral("dd/MM/yyyy HH:mm:ss"));

// The time box. Whatever the cursor or the selection, four digits ("0730")
// or "07:30" write 07:30; a click selects the hour or the minutes under the
// pointer, and two digits write that part. Backspace and Delete take back
// the last character typed. The box always shows a whole time: a key that
// cannot be part of one is refused with a beep and a tip under the box, and
// the box keeps its value. An invalid hora leaves the box at 00:00.
QTimeEdit* campoHora(QWidget* parent, const QString& objectName, const QTime& hora = QTime(),
                     const QString& formato = QStringLiteral("HH:mm"));

// The icon ":/icons/<name>.png".
QIcon icono(const QString& name);

} // namespace tarvex::ui
