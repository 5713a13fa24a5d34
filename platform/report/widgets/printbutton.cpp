/*
 * Builds the print menu of a window and connects each template's commands to the preview, the
 * designer and the progress display. addTemplate creates the commands with hooks that call back
 * into the button, then rebuilds the menu over all entries. "Imprimir" raises the busy state (wait
 * cursor, m_busy and m_progress), which endBusy takes down either when the preview is about to
 * open or when the command returns.
 */
#include "platform/report/widgets/printbutton.h"

#include "platform/report/widgets/designer.h"
#include "platform/report/widgets/preview.h"
#include "platform/ui/progreso.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStyle>

namespace tarvex::report {

struct PrintButton::Entry {
    QString caption;
    bool withArchivo = true;
    std::unique_ptr<ReportCommands> commands;
};

// The seams are copied but point to objects owned elsewhere, which must outlive the button.
// addTemplate dereferences store, boxes, dialogs and clock, so these must be set; the log is
// passed on as it comes.
PrintButton::PrintButton(const PrintSeams& seams, QWidget* parent) : QToolButton(parent), m_seams(seams)
{
    setText(QStringLiteral("Imprimir"));
    setIcon(reportIcon(QStringLiteral("document-print-32")));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(this);
    setMenu(m_menu);
}

// Defined here, where Entry and ui::Progreso are complete types; the header only declares them,
// and unique_ptr needs the full type to delete them.
PrintButton::~PrintButton() = default;

ReportCommands* PrintButton::addTemplate(int key, const QString& builtinResource, const QString& caption,
                                         bool withArchivo, std::function<ReportData()> data)
{
    auto e = std::make_unique<Entry>();
    e->caption = caption;
    e->withArchivo = withArchivo;
    ReportHooks hooks;
    hooks.data = std::move(data);
    // Without a progress object the answer is true, which lets the work go on.
    hooks.progress = [this](int done, int total) { return !m_progress || m_progress->avance(done, total); };
    hooks.preview = [this](const RenderedReport& r, const QString& title) {
        // Must come first: the preview is modal, and the wait cursor and the progress would
        // otherwise stay up for as long as it is open.
        endBusy();
        if (m_previewHook) {
            m_previewHook(r, title);
            return;
        }
        // The report arrives by reference, so it is copied into the shared ownership the dialog
        // expects.
        ReportPreview dlg(std::make_shared<RenderedReport>(r), title, *m_seams.dialogs, *m_seams.boxes, window(),
                          QDir(m_seams.store->programFolder()).filePath(QStringLiteral("Exportaciones")));
        dlg.exec();
    };
    hooks.design = [this](QByteArray& text, const ReportData& d, const QString& title) {
        if (m_designHook) {
            m_designHook(text, d, title);
            return;
        }
        ReportDesigner::edit(window(), text, d, title);
    };
    e->commands = std::make_unique<ReportCommands>(*m_seams.store, key, builtinTemplate(builtinResource), caption,
                                                   *m_seams.boxes, *m_seams.dialogs, m_seams.log, *m_seams.clock,
                                                   std::move(hooks));
    e->commands->parentWidget = this;
    // Stays valid as more templates are added: the vector moves its pointers when it grows, not
    // the commands they own.
    ReportCommands* raw = e->commands.get();
    m_entries.push_back(std::move(e));
    rebuildMenu();
    return raw;
}

void PrintButton::setPreviewHook(std::function<void(const RenderedReport&, const QString&)> preview)
{
    m_previewHook = std::move(preview);
}

void PrintButton::setDesignHook(std::function<void(QByteArray&, const ReportData&, const QString&)> design)
{
    m_designHook = std::move(design);
}

// Indexes follow the order of the addTemplate calls; one out of range gives null.
ReportCommands* PrintButton::commands(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)]->commands.get() : nullptr;
}

// May run twice for one print, from the preview hook and after imprimir. Override cursors are
// stacked, so m_busy makes sure only the one set here is removed.
void PrintButton::endBusy()
{
    m_progress.reset();
    if (m_busy) {
        QApplication::restoreOverrideCursor();
        m_busy = false;
    }
}

// Starts over each time because the shape depends on the count: a lone template puts its items
// straight in the menu, and adding a second moves both sets into submenus.
void PrintButton::rebuildMenu()
{
    m_menu->clear();
    for (const auto& e : m_entries) {
        QMenu* target = m_menu;
        if (m_entries.size() > 1)
            target = m_menu->addMenu(e->caption);
        ReportCommands* c = e->commands.get();
        target->addAction(QStringLiteral("Imprimir"), this, [this, c] {
            if (m_busy || (m_ready && !m_ready()))
                return;
            // Reading the store and laying out the pages can take a moment:
            // past a second the progress shows, with "Cancelar".
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_busy = true;
            m_progress = std::make_unique<ui::Progreso>(this, QStringLiteral("Preparando el reporte..."),
                                                        m_progressDelay);
            c->imprimir();
            // Covers the runs that end without reaching the preview hook, such as a cancelled one;
            // after a preview it finds nothing left to undo.
            endBusy();
        });
        target->addAction(QStringLiteral("Diseñar"), this, [this, c] {
            if (!m_ready || m_ready())
                c->disenar();
        });
        target->addAction(QStringLiteral("Original"), this, [c] { c->original(); });
        if (e->withArchivo)
            target->addAction(QStringLiteral("Archivo"), this, [c] { c->archivo(); });
    }
}

} // namespace tarvex::report
