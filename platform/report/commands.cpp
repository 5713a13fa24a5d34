/*
 * Runs the commands on one report: printing, designing, going back to the original and choosing a
 * template file. Printing and designing first call loadStored(), which settles m_current from the
 * store, and then work on that template; the other two only change what the store holds. m_builtin
 * is the fallback, parsed once in the constructor. Data, preview and design come through hooks,
 * which may be unset.
 */
#include "platform/report/commands.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QDir>
#include <QFile>

namespace tarvex::report {

QByteArray builtinTemplate(const QString& resource)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // The extra byte keeps a file over the limit from looking like one of exactly
    // kMaxTemplateBytes.
    return f.read(kMaxTemplateBytes + 1);
}

ReportCommands::ReportCommands(ReportStore& store, int key, const QByteArray& builtin, const QString& title,
                               ui::MessageBoxes& boxes, ui::FileDialogs& dialogs, LogLine log,
                               const ui::Clock& clock, ReportHooks hooks)
    : m_store(store), m_key(key), m_builtinText(builtin), m_title(title), m_boxes(boxes), m_dialogs(dialogs),
      m_log(std::move(log)), m_clock(clock), m_hooks(std::move(hooks))
{
    auto t = std::make_shared<ReportTemplate>();
    QString err;
    // A built-in template that does not parse is logged but kept, so m_builtin and m_current are
    // both set after construction.
    if (!t->parse(builtin, &err))
        logLine(QStringLiteral("|Reportes|Plantilla interna %1 no válida|Error: |%2").arg(key).arg(err));
    m_builtin = t;
    m_current = t;
}

void ReportCommands::logLine(const QString& rest)
{
    if (m_log)
        m_log(SelloBitacora(m_clock.now()) + rest);
}

// Answers false only when the store reports an error. An empty name keeps m_current, and a
// template that does not load is logged and replaced by m_builtin, so the caller can go on in both
// cases.
bool ReportCommands::loadStored()
{
    QString err;
    const QString name = m_store.TraeReporte(m_key, &err);
    if (!err.isEmpty()) {
        logLine(QStringLiteral("|Reportes|Error al leer el reporte %1|Error: |%2").arg(m_key).arg(err));
        m_boxes.show(parentWidget, QStringLiteral("Tarvex ¡Error!"),
                     QStringLiteral("Error al leer el reporte, consulte la bitácora"), ui::MsgIcon::Error);
        return false;
    }
    if (name.isEmpty())
        return true;   // the window keeps the template it holds
    auto t = std::make_shared<ReportTemplate>();
    if (!t->load(name, &err)) {
        // Not one of ours (or damaged): the built-in template prints instead.
        logLine(QStringLiteral("|Reportes|Plantilla guardada %1 no válida, se usa la original|Error: |%2").arg(m_key).arg(err));
        m_current = m_builtin;
        return true;
    }
    m_current = t;
    return true;
}

bool ReportCommands::imprimir()
{
    if (!loadStored())
        return false;
    const ReportData data = m_hooks.data ? m_hooks.data() : ReportData();
    RenderOptions opt;
    opt.now = m_clock.now();
    opt.progress = m_hooks.progress;
    const RenderedReport r = renderReport(m_current, data, opt);
    // A cancelled rendering shows no preview and counts as not printed; a missing preview hook
    // still answers true.
    if (r.cancelled)
        return false;
    if (m_hooks.preview)
        m_hooks.preview(r, m_title);
    return true;
}

void ReportCommands::disenar()
{
    if (!loadStored())
        return;
    QByteArray text = m_current->source();
    if (text.isEmpty())
        text = m_builtinText;
    const ReportData data = m_hooks.data ? m_hooks.data() : ReportData();
    if (m_hooks.design)
        m_hooks.design(text, data, m_title);
    // The window keeps the design until it closes, stored or not.
    auto t = std::make_shared<ReportTemplate>();
    QString err;
    // Parsed before the question is asked, because a valid design becomes the current one even
    // when the answer is not Yes.
    const bool valid = t->parse(text, &err);
    if (valid)
        m_current = t;
    if (m_boxes.confirm(parentWidget, QStringLiteral("Tarvex"), QStringLiteral("¿Desea guardar los cambios?"),
                        ui::MsgIcon::Information)
        != ui::MsgAnswer::Yes)
        return;
    if (!valid) {
        // Storing it would only make every workstation fall back later.
        m_boxes.show(parentWidget, QStringLiteral("Tarvex ¡Error!"), err, ui::MsgIcon::Error);
        return;
    }
    const QString name = m_store.templateFileName(m_key);
    QString writeError;
    // The file is written before the store is updated, so a failed write leaves the store as it
    // was.
    if (!writeFileAtomically(name, text, &writeError)) {
        logLine(QStringLiteral("|Actualizar Reporte|Error: |No se pudo escribir %1: %2").arg(name, writeError));
        m_boxes.show(parentWidget, QStringLiteral("Tarvex ¡Error!"),
                     QStringLiteral("Error al actualizar los datos \r\r") + writeError, ui::MsgIcon::Error);
        return;
    }
    m_store.ActualizaReporte(m_key, name);
}

void ReportCommands::original()
{
    // An empty name is what loadStored() takes as nothing stored; m_current is not touched here.
    m_store.ActualizaReporte(m_key, QString());
}

void ReportCommands::archivo()
{
    // The program's "Reportes" folder is where templates are usually kept.
    const QString file = m_dialogs.openFile(parentWidget, QStringLiteral("Abrir"),
                                            QDir(m_store.programFolder()).filePath(QStringLiteral("Reportes")),
                                            QStringLiteral("*.fr3|*.fr3"));
    if (file.trimmed().isEmpty()) {
        m_boxes.show(parentWidget, QStringLiteral("Tarvex"), QStringLiteral("Seleccione un archivo válido"),
                     ui::MsgIcon::None);
        return;
    }
    // The chosen file is not parsed here. loadStored() judges the stored template at the next
    // print or design and falls back to m_builtin if it does not load.
    m_store.ActualizaReporte(m_key, file);
}

} // namespace tarvex::report
