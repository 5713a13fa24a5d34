#include "platform/ui/date_edit.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>

namespace tarvex::ui {

namespace {

// A click into the text selects the part under the pointer (day, month,
// year, hour...), so digits typed next replace that part at once, as clerks
// expect; the arrows, the wheel and the calendar keep Qt's behaviour.
template <class Base>
class CajaFecha : public Base {
public:
    explicit CajaFecha(QWidget* parent) : Base(parent) { this->lineEdit()->installEventFilter(this); }

protected:
    // The press has placed the cursor by the time the button is released;
    // a drag that selected text is left as it is.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == this->lineEdit() && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !this->lineEdit()->hasSelectedText()) {
            const auto parte = this->currentSection();
            if (parte != QDateTimeEdit::NoSection)
                this->setSelectedSection(parte);
        }
        return Base::eventFilter(watched, event);
    }
};

} // namespace

QDateEdit* campoFecha(QWidget* parent, const QString& objectName, const QDate& fecha)
{
    auto* e = new CajaFecha<QDateEdit>(parent);
    if (fecha.isValid())
        e->setDate(fecha);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

QDateTimeEdit* campoFechaHora(QWidget* parent, const QString& objectName, const QDateTime& fecha,
                              const QString& formato)
{
    auto* e = new CajaFecha<QDateTimeEdit>(parent);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(formato);
    if (fecha.isValid())
        e->setDateTime(fecha);
    return e;
}

QTimeEdit* campoHora(QWidget* parent, const QString& objectName, const QTime& hora, const QString& formato)
{
    auto* e = new CajaFecha<QTimeEdit>(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(formato);
    if (hora.isValid())
        e->setTime(hora);
    return e;
}

QIcon icono(const QString& name)
{
    return QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".png"));
}

} // namespace tarvex::ui
