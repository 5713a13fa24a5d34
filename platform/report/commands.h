#pragma once
// The four commands of a printable window for one report key: "Imprimir",
// "Diseñar", "Original" and "Archivo". Widgets come in through hooks so the
// logic runs headless; platform/report/widgets wires the real dialogs.
#include "platform/report/render.h"
#include "platform/report/store.h"

#include <functional>
#include <memory>

namespace tarvex::report {

struct ReportHooks {
    // The datasets and variables of the window, read when a command runs.
    std::function<ReportData()> data;
    // Shows a rendered report (the preview, from which it is printed or exported).
    std::function<void(const RenderedReport& report, const QString& title)> preview;
    // The modal designer: edits `text` in place; the data lets it preview.
    std::function<void(QByteArray& text, const ReportData& data, const QString& title)> design;
    // Told while "Imprimir" lays the pages out; false stops it (no preview).
    ReportProgress progress;
};

class ReportCommands {
public:
    // `builtin` is the window's own template (usually read from a Qt
    // resource with builtinTemplate()); an invalid built-in is a programming
    // fault and is logged on every use.
    ReportCommands(ReportStore& store, int key, const QByteArray& builtin, const QString& title,
                   ui::MessageBoxes& boxes, ui::FileDialogs& dialogs, LogLine log, const ui::Clock& clock,
                   ReportHooks hooks);

    int key() const { return m_key; }
    const QString& title() const { return m_title; }

    // "Imprimir": the stored template when there is one, then the preview;
    // false when the store failed or the progress stopped the layout.
    bool imprimir();
    // "Diseñar": load as for printing, open the designer, then ask whether
    // to store the design.
    void disenar();
    // "Original": deletes the stored template of the key.
    void original();
    // "Archivo": stores a chosen .fr3 file for the key.
    void archivo();

    // The template the window holds now (built-in, stored or just designed).
    std::shared_ptr<const ReportTemplate> current() const { return m_current; }
    QWidget* parentWidget = nullptr;

private:
    bool loadStored();
    void logLine(const QString& rest);

    ReportStore& m_store;
    int m_key;
    QByteArray m_builtinText;
    QString m_title;
    ui::MessageBoxes& m_boxes;
    ui::FileDialogs& m_dialogs;
    LogLine m_log;
    const ui::Clock& m_clock;
    ReportHooks m_hooks;
    std::shared_ptr<const ReportTemplate> m_builtin;
    std::shared_ptr<const ReportTemplate> m_current;
};

// Reads a built-in template (a Qt resource such as ":/reports/puntualidad.fr3").
QByteArray builtinTemplate(const QString& resource);

} // namespace tarvex::report
