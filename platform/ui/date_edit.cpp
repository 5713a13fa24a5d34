#include "platform/ui/date_edit.h"

#include <QDateEdit>
#include <QDateTimeEdit>

namespace tarvex::ui {

QDateEdit* campoFecha(QWidget* parent, const QString& objectName, const QDate& fecha)
{
    auto* e = fecha.isValid() ? new QDateEdit(fecha, parent) : new QDateEdit(parent);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

QDateTimeEdit* campoFechaHora(QWidget* parent, const QString& objectName, const QDateTime& fecha)
{
    auto* e = new QDateTimeEdit(fecha, parent);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return e;
}

QIcon icono(const QString& name)
{
    return QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".png"));
}

} // namespace tarvex::ui
