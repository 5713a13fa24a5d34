#pragma once
// The date box every window uses: day/month/year, with the calendar popup,
// and the icons from the application's resources by name.
#include <QDate>
#include <QIcon>
#include <QString>

class QDateEdit;
class QWidget;

namespace tarvex::ui {

// A QDateEdit owned by parent, named objectName, showing "dd/MM/yyyy" and
// opening a calendar. An invalid fecha leaves the box at Qt's initial date.
QDateEdit* campoFecha(QWidget* parent, const QString& objectName, const QDate& fecha = QDate());

// The icon ":/icons/<name>.png".
QIcon icono(const QString& name);

} // namespace tarvex::ui
