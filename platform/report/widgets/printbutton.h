#pragma once
// The print button of a printable window: a drop-down button whose menu
// holds "Imprimir", "Diseñar", "Original" and "Archivo" for each of the
// window's report keys. The window configures it once:
//
//     auto* btn = new PrintButton(seams, this);
//     btn->addTemplate(-7, QStringLiteral(":/reports/puntualidad.fr3"),
//                      QStringLiteral("Reporte de Puntualidad"), true,
//                      [this] { return reportData(); });
//
// With more than one template each gets a submenu titled with its caption.
#include "platform/report/commands.h"

#include <QToolButton>
#include <memory>
#include <vector>

class QMenu;

namespace tarvex::ui {
class Progreso;
}

namespace tarvex::report {

struct PrintSeams {
    ReportStore* store = nullptr;
    ui::MessageBoxes* boxes = nullptr;
    ui::FileDialogs* dialogs = nullptr;
    LogLine log;
    const ui::Clock* clock = nullptr;
};

class PrintButton : public QToolButton {
    Q_OBJECT
public:
    explicit PrintButton(const PrintSeams& seams, QWidget* parent = nullptr);
    ~PrintButton() override;

    // Adds the commands of one report key. `builtinResource` names the
    // window's own template (a Qt resource); `withArchivo` false leaves the
    // "Archivo" item out. Answers the commands (owned by the button).
    ReportCommands* addTemplate(int key, const QString& builtinResource, const QString& caption, bool withArchivo,
                                std::function<ReportData()> data);

    // Asked before "Imprimir" and "Diseñar" of every template: a window whose
    // reports need something chosen first answers false (after telling the
    // user why) and the command does nothing. "Original" and "Archivo" need
    // nothing.
    void setReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }

    // Replaces the preview and the designer (tests record instead of showing).
    void setPreviewHook(std::function<void(const RenderedReport&, const QString&)> preview);
    void setDesignHook(std::function<void(QByteArray&, const ReportData&, const QString&)> design);

    QMenu* commandMenu() const { return m_menu; }
    ReportCommands* commands(int index) const;

    // "Imprimir" shows its progress past a second with "Cancelar"; the
    // milliseconds before it shows (tests use 0).
    void setProgressDelay(int ms) { m_progressDelay = ms; }

private:
    struct Entry;
    void rebuildMenu();
    void endBusy();

    PrintSeams m_seams;
    QMenu* m_menu = nullptr;
    bool m_busy = false;
    int m_progressDelay = 1000;
    std::unique_ptr<ui::Progreso> m_progress;   // while "Imprimir" lays the pages out
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::function<bool()> m_ready;
    std::function<void(const RenderedReport&, const QString&)> m_previewHook;
    std::function<void(QByteArray&, const ReportData&, const QString&)> m_designHook;
};

} // namespace tarvex::report
