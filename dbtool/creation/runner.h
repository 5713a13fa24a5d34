#pragma once
// The creation of a new company database: the empty file, then every table,
// generator, index, grant, seed row and the generated calendar data, in the
// fixed order of the setup tool, with its status texts, its failure boxes and
// its stop / go-on rules. No widgets here: the window and the headless tool
// see the run through CreationObserver.
//
// The file carries the mark of shared/db/creation_state.h: 'incompleta' from
// its first statement on, 'completa' only after a run in which every step
// succeeded, as the very last statement (after forced writes are back).
#include "dbtool/schema/catalog.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvex::dbtool {

// Which incident catalogue the new database receives (page "Incidencias").
enum class Flavour {
    Noi,        // "NOI"
    Contpaqi,   // "CONTPAQi® Nóminas"
    Tarvex,     // "Tarvex ®" (the default)
};

// Caption of every box of the setup tool and area of its log lines.
inline const QString kCaption = QStringLiteral("TarvexDB");

struct CreationOptions {
    // Where the file is made and who owns it. An empty server creates the
    // file with the embedded engine; otherwise "host/port:path" is used.
    db::ConnectionSettings settings;

    // The incident catalogue. When flavourAtStep is set it is asked at the
    // moment the catalogue rows are written (the window reads its radio
    // group then); otherwise `flavour` is used.
    Flavour flavour = Flavour::Tarvex;
    std::function<Flavour()> flavourAtStep;

    // "Today" of the generated data (dates, holidays, periods, plans).
    // When invalid, the date of now() at the start of the run is used.
    QDate today;

    // The clock for the time stamps of log lines (and today when unset).
    // Defaults to the local clock.
    std::function<QDateTime()> now;

    // One line of the text log (already complete: time stamp, area, text).
    // Unset: nothing is logged. Never receives a password.
    std::function<void(const QString& line)> textLog;

    // Developer and test aid: every statement carrying this label fails as
    // if the engine had refused it (nothing is executed for it). The mark
    // statements carry "EstadoCreacion" (first) and "Creación completa"
    // (last).
    QString failLabel;

    // The schema to create; nullptr uses fullCatalog(). Tests may pass a
    // catalogue of their own.
    const SchemaCatalog* catalog = nullptr;

    // Switches the file to asynchronous writes while it is filled and back
    // to forced writes at the end (speed only; the result is the same file).
    // When switching back fails the run fails at the step "Escritura forzada"
    // (failLabel may force that too).
    bool fastWrites = true;
};

// What the window shows. Every call happens on the caller's thread; after
// each status text the window may let pending events run.
class CreationObserver {
public:
    virtual ~CreationObserver() = default;
    // The status label: "Creando DB...", "Creando " + label + "...",
    // "Agregando fechas...", "Fin", or "" to clear it.
    virtual void status(const QString& text) = 0;
    // A modal error box (caption + text). The run waits until it returns.
    virtual void errorBox(const QString& caption, const QString& text) = 0;
    // A modal information box (caption + text).
    virtual void informationBox(const QString& caption, const QString& text) = 0;
    // Progress over the whole run: `done` of `total` statements.
    virtual void progress(int done, int total) { (void)done; (void)total; }
};

// An observer for runs without a window: it shows nothing and keeps the
// texts of the error boxes for the caller to report.
class QuietCreationObserver final : public CreationObserver {
public:
    QStringList errors;
    void status(const QString&) override {}
    void errorBox(const QString&, const QString& text) override { errors << text; }
    void informationBox(const QString&, const QString&) override {}
};

// The outcome of one run.
struct CreationResult {
    // The run was refused because another run of this runner was under way.
    bool refusedReentry = false;
    // The database file was made (CREATE DATABASE succeeded).
    bool fileCreated = false;
    // The creation order ran to its end ("Fin") without a stop.
    bool reachedEnd = false;
    // Labels of the statements that failed, in order (a label may repeat).
    QStringList failedSteps;
    // The label whose failure stopped the run (empty when it did not stop).
    QString stoppedAt;

    // Every step succeeded: the only case reported as success.
    bool success() const { return fileCreated && reachedEnd && failedSteps.isEmpty(); }
    // The configuration may be stored only for a complete database.
    bool shouldSaveConfiguration() const { return success(); }
};

class CreationRunner {
public:
    explicit CreationRunner(CreationObserver& observer);
    CreationRunner(const CreationRunner&) = delete;
    CreationRunner& operator=(const CreationRunner&) = delete;

    // The whole procedure of the button "Crear Base de Datos": clears the
    // status, makes the file, runs the creation order, shows the closing box
    // (success only when every step succeeded; otherwise the error box with
    // the failed steps), closes the connection and clears the status.
    // A call made while a run is under way does nothing and answers
    // refusedReentry.
    CreationResult run(const CreationOptions& options);

    bool isRunning() const { return m_running; }

private:
    CreationObserver& m_observer;
    bool m_running = false;
};

// Texts of the closing boxes.
QString successText();   // "¡La base de datos se ha creado con exito!\n\nIngrese a Tarvex 3"
QString failureText(const QStringList& failedSteps);

} // namespace tarvex::dbtool
