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
QDateEdit* campoFecha(QWidget* parent, const QString& objectName, const QDate& fecha = QDate());

// The same box with the time of day ("dd/MM/yyyy HH:mm:ss"), for ranges
// whose instants the user may change.
QDateTimeEdit* campoFechaHora(QWidget* parent, const QString& objectName, const QDateTime& fecha);

// The icon ":/icons/<name>.png".
QIcon icono(const QString& name);

} // namespace tarvex::ui
