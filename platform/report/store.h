#pragma once
// The report-template store: table Reportes (ClaveReporte, Reporte) holds the
// templates users designed or loaded for a report key; "Temp" + key + ".fr3"
// in the program folder is the scratch copy written when one is fetched.
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QString>
#include <functional>

namespace tarvex::report {

// Receives one finished text-log line (timestamp included).
using LogLine = std::function<void(const QString& line)>;

// The program's text log as a LogLine (the log must outlive its users).
inline LogLine textLogLine(const TextLog& log)
{
    return [&log](const QString& line) { log.RegistraBitacoraArchivo(line); };
}

class ReportStore {
public:
    ReportStore(db::Session& session, const QString& programFolder, LogLine log, ui::MessageBoxes& boxes,
                const ui::Clock& clock);

    // Program folder + "Temp" + key (with its sign) + ".fr3".
    static QString templateFileName(const QString& programFolder, int key);
    QString templateFileName(int key) const { return templateFileName(m_folder, key); }
    const QString& programFolder() const { return m_folder; }

    // Writes the stored template of `key` to its template file and answers
    // the file name; an empty name for key 0, for a key without a stored
    // template, and for a row whose template is null (then no old scratch
    // copy is left behind either). A read or write failure answers an empty
    // name and the message in *error (not logged here; the caller reports it).
    QString TraeReporte(int key, QString* error = nullptr);

    // Stores the file as the template of `key` (insert or replace); an empty
    // name (after trimming) deletes the stored template. Key 0: nothing.
    // Failures are logged, shown and rolled back; answers false then.
    bool ActualizaReporte(int key, const QString& file);

    QWidget* parentWidget = nullptr;   // for the message boxes

private:
    void logLine(const QString& rest);

    db::Session& m_session;
    QString m_folder;
    LogLine m_log;
    ui::MessageBoxes& m_boxes;
    const ui::Clock& m_clock;
};

} // namespace tarvex::report
