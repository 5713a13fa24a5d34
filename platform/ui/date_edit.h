#pragma once
// The date box every window uses: day/month/year, with the calendar popup,
// and the icons from the application's resources by name.
#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QString>

class QDateEdit;
class QDateTimeEdit;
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

// The icon ":/icons/<name>.png".
QIcon icono(const QString& name);

} // namespace tarvex::ui
