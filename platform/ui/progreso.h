#pragma once
// The progress of long work in a window (a list's load, a report's pages):
// a dialog with a bar and "Cancelar" that shows itself once the work has
// run about a second, the window painting meanwhile. avance() is what the
// logic calls between its steps; it answers false once "Cancelar" was
// pressed. Until the dialog shows, the window takes no clicks or keys (the
// wait cursor stands); once shown, it holds the window (window-modal).
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tarvex::ui {

class Progreso {
public:
    Progreso(QWidget* parent, const QString& texto, int msAntesDeMostrar = 1000);
    ~Progreso();
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

    // `hechas` of `total` steps (total 0: not known yet); false once cancelled.
    bool avance(int hechas, int total);
    // avance() as a callback for the logic.
    std::function<bool(int, int)> callback();
    bool cancelado() const { return m_cancelado; }
    bool mostrado() const;
    QProgressDialog* dialogo() const { return m_dialogo.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialogo;
    QElapsedTimer m_reloj;
    qint64 m_ultimo = -1;
    bool m_cancelado = false;
    bool m_cursor = false;
};

} // namespace tarvex::ui
