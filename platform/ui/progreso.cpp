/*
 * Drives a progress dialog from inside the work itself: each call to avance() updates the bar,
 * lets Qt handle events and reports whether to go on. Once seen, a cancel is kept, and later calls
 * answer false at once.
 */
#include "platform/ui/progreso.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace tarvex::ui {

namespace {
constexpr qint64 kMsEntrePasos = 40;   // the window answers at least this often
}

Progreso::Progreso(QWidget* parent, const QString& texto, int msAntesDeMostrar)
    : m_dialogo(std::make_unique<QProgressDialog>(texto, QStringLiteral("Cancelar"), 0, 0, parent))
{
    m_dialogo->setObjectName(QStringLiteral("dlgProgreso"));
    if (parent)
        m_dialogo->setWindowTitle(parent->window()->windowTitle());
    m_dialogo->setWindowModality(Qt::WindowModal);
    // Reaching the maximum neither resets nor hides the dialog; the destructor closes it.
    m_dialogo->setAutoReset(false);
    m_dialogo->setAutoClose(false);
    m_dialogo->setMinimumDuration(std::max(1, msAntesDeMostrar));
    m_reloj.start();
}

Progreso::~Progreso()
{
    m_dialogo->close();
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

bool Progreso::mostrado() const { return m_dialogo->isVisible(); }

std::function<bool(int, int)> Progreso::callback()
{
    // The callback holds this object's address, so it must not be called after the object is gone.
    return [this](int hechas, int total) { return avance(hechas, total); };
}

bool Progreso::avance(int hechas, int total)
{
    if (m_cancelado)
        return false;
    const qint64 ahora = m_reloj.elapsed();
    // The first call and the last step always pass; with steps at 0, 15 and 50 ms, the one at 15
    // only checks for a cancel.
    if (m_ultimo >= 0 && ahora - m_ultimo < kMsEntrePasos && hechas < total) {
        m_cancelado = m_dialogo->wasCanceled();
        return !m_cancelado;
    }
    m_ultimo = ahora;
    total = std::max(0, total);
    if (m_dialogo->maximum() != total)
        m_dialogo->setMaximum(total);
    // The dialog decides from here whether the work is long enough to show.
    m_dialogo->setValue(total > 0 ? std::clamp(hechas, 0, total) : 0);
    if (m_dialogo->isVisible() && !m_cursor) {
        // "Cancelar" takes a plain arrow over the wait cursor of the window.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_cursor = true;
    }
    QApplication::processEvents(m_dialogo->isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
    m_cancelado = m_dialogo->wasCanceled();
    return !m_cancelado;
}

} // namespace tarvex::ui
