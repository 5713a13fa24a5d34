#include "platform/ui/date_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QToolTip>

#include <optional>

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

// The time typed into a time box of `secciones` two-digit parts (hour,
// minutes, seconds). Two digits or fewer write the part the typing started
// on (`desde`); more digits, or a colon, are the whole time from its hour in
// pairs ("0803", "8:03", "08:03"). Parts not typed keep `base`; nothing
// beyond the shown parts is kept. nullopt when the text is no time.
std::optional<QTime> horaTecleada(const QString& texto, int desde, int secciones, const QTime& base)
{
    for (const QChar c : texto)
        if (c != QLatin1Char(':') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return std::nullopt;
    QStringList partes;
    int primera = 0;
    if (!texto.contains(QLatin1Char(':')) && texto.size() <= 2) {
        partes << texto;
        primera = desde;
    } else if (texto.contains(QLatin1Char(':'))) {
        partes = texto.split(QLatin1Char(':'));
    } else {
        for (int i = 0; i < texto.size(); i += 2)
            partes << texto.mid(i, 2);
    }
    if (texto.isEmpty() || primera + partes.size() > secciones)
        return std::nullopt;
    const int maximo[3] = {23, 59, 59};
    int valor[3] = {base.hour(), base.minute(), secciones > 2 ? base.second() : 0};
    for (int k = 0; k < partes.size(); ++k) {
        const QString& p = partes[k];
        // Only the part after the last colon may still be empty ("08:").
        if (p.size() > 2 || (p.isEmpty() && (k == 0 || k + 1 < partes.size())))
            return std::nullopt;
        if (p.isEmpty())
            continue;
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > maximo[primera + k])
            return std::nullopt;
        valor[primera + k] = v;
    }
    return QTime(valor[0], valor[1], valor[2]);
}

// The time box: whatever the cursor or the selection, four digits ("0803")
// or "08:03" give that time; a click on the minutes and two digits write
// the minutes. The box always shows a whole time: what cannot be part of
// one is refused with a beep and a tip under the box, and the box keeps its
// value. Backspace and Delete take back the last character typed.
class CajaHora : public CajaFecha<QTimeEdit> {
    using Base = CajaFecha<QTimeEdit>;

public:
    explicit CajaHora(QWidget* parent) : Base(parent)
    {
        // A time set by the program, the arrows or the wheel ends the typing.
        connect(this, &QTimeEdit::timeChanged, this, [this] {
            if (!m_propio)
                termina();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
            termina();
        return Base::eventFilter(watched, event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        termina();
        Base::focusInEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (isReadOnly() || !formatoPropio()) {
            Base::keyPressEvent(event);
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            pega(QApplication::clipboard()->text().trimmed());
            return;
        }
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            event->accept();
            borra();
            return;
        }
        const QString texto = event->text();
        const bool conControl = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (conControl || texto.isEmpty() || !texto.at(0).isPrint()) {
            // Moves, selections, Enter, Tab, the arrows are Qt's; typing
            // starts again where they leave the cursor.
            termina();
            Base::keyPressEvent(event);
            return;
        }
        event->accept();
        for (const QChar c : texto)
            if (!teclea(c))
                return;
    }

private:
    // Two-digit hour, minutes and, maybe, seconds, as every window shows
    // them; another format is typed as Qt types it.
    bool formatoPropio() const
    {
        const int n = sectionCount();
        if (n < 2 || n > 3 || displayFormat().size() != n * 3 - 1)
            return false;
        const QDateTimeEdit::Section orden[3] = {HourSection, MinuteSection, SecondSection};
        for (int i = 0; i < n; ++i)
            if (sectionAt(i) != orden[i])
                return false;
        return true;
    }

    // The part under the cursor, or where the selection starts.
    int seccionDelCursor() const
    {
        const QLineEdit* e = lineEdit();
        const int pos = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int separadores = 0;
        for (const QChar c : e->text().left(pos))
            if (!c.isDigit())
                ++separadores;
        return qMin(separadores, sectionCount() - 1);
    }

    void empieza()
    {
        if (m_activo)
            return;
        m_activo = true;
        m_tecleo.clear();
        m_desde = seccionDelCursor();
        m_base = time();
    }

    void termina()
    {
        m_activo = false;
        m_tecleo.clear();
    }

    bool admite(const std::optional<QTime>& t) const { return t && *t >= minimumTime() && *t <= maximumTime(); }

    void muestra(const QTime& t)
    {
        m_propio = true;
        setTime(t);
        m_propio = false;
        // The cursor after the part being typed, where the arrows go on from.
        int parte = m_desde;
        if (m_tecleo.contains(QLatin1Char(':')))
            parte = int(m_tecleo.count(QLatin1Char(':')));
        else if (m_tecleo.size() > 2)
            parte = int(m_tecleo.size() - 1) / 2;
        lineEdit()->setCursorPosition(qMin(parte * 3 + 2, int(lineEdit()->text().size())));
    }

    bool teclea(QChar c)
    {
        empieza();
        const QString texto = m_tecleo + c;
        const std::optional<QTime> t = horaTecleada(texto, m_desde, sectionCount(), m_base);
        if (!admite(t)) {
            rechaza();
            return false;
        }
        m_tecleo = texto;
        muestra(*t);
        return true;
    }

    void borra()
    {
        if (!m_activo || m_tecleo.isEmpty()) {
            // Nothing typed yet: the typing starts here.
            empieza();
            return;
        }
        m_tecleo.chop(1);
        const std::optional<QTime> t = horaTecleada(m_tecleo, m_desde, sectionCount(), m_base);
        muestra(m_tecleo.isEmpty() || !t ? m_base : *t);
    }

    // Pasted text is a whole time from the hour, taken whole or not at all.
    void pega(const QString& texto)
    {
        termina();
        const std::optional<QTime> t = horaTecleada(texto, 0, sectionCount(), time());
        if (!admite(t)) {
            rechaza();
            return;
        }
        muestra(*t);
    }

    void rechaza()
    {
        QApplication::beep();
        const QString ejemplo = sectionCount() > 2 ? QStringLiteral("080300 o 08:03:00") : QStringLiteral("0803 o 08:03");
        QToolTip::showText(mapToGlobal(QPoint(0, height())), QStringLiteral("Hora no válida: escriba ") + ejemplo, this);
    }

    bool m_activo = false;   // typing has started (first key, or a Backspace)
    QString m_tecleo;        // what was typed since
    int m_desde = 0;         // the part the cursor was on when it started
    QTime m_base;            // the time the box held then
    bool m_propio = false;   // the box itself is showing what was typed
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
    auto* e = new CajaHora(parent);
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
