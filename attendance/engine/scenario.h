#pragma once
// Scenario files for the developer tool: a plain-text description of
// schedules, plans, employees and punches that is laid into a database and
// fed to the engine, so a case can be run and its rows printed without any
// window. The syntax is described in docs/SCENARIOS.md.
#include "attendance/engine/calculaasistencia.h"
#include "platform/ui/seams.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>

namespace tarvex::db { class Session; }

namespace tarvex::engine {

// The messages the windows would have shown while a scenario ran, in order;
// the runner prints them as the "# Mensajes" block. Items that drive window
// logic hand this sink to it as its message boxes. A confirmation is
// answered "Sí" (the scenario line already said what to do).
class MensajesEscenario final : public ui::MessageBoxes {
public:
    void show(QWidget*, const QString&, const QString& text, ui::MsgIcon) override { agrega(text); }
    ui::MsgAnswer confirm(QWidget*, const QString&, const QString& text, ui::MsgIcon) override
    {
        agrega(text);
        return ui::MsgAnswer::Yes;
    }
    // One message, its exact text; a line break inside it prints as "\n".
    void agrega(const QString& texto) { m_lineas << texto; }
    const QStringList& lineas() const { return m_lineas; }
    // "# Mensajes" and one line per message; empty when nothing was shown.
    QString bloque() const;

private:
    QStringList m_lineas;
};

// One item line as written: its kind, positional arguments and Name=value
// pairs, plus what the item's reader converted them to. The readers answer
// false with the reason in *error.
struct RenglonEscenario {
    int linea = 0;
    QDate hoy;   // what "hoy", "hoy-N" and "hoy+N" count from
    QString tipo;
    QStringList pos;
    QList<QPair<QString, QString>> nombrados;
    QVariantList args;
    QVariantMap campos;

    bool necesita(int k, const QString& forma, QString* error) const;
    bool numero(const QString& s, const QString& que, int* v, QString* error) const;
    bool fecha(const QString& s, QDate* d, QString* error) const;
    // FECHA or FECHA..FECHA (a one-day range when there is no second date).
    bool rango(const QString& s, QDate* desde, QDate* hasta, QString* error) const;
    bool sinNombrados(QString* error) const;
    // Takes the Name=value pairs into `campos` under the spelling of
    // `permitidos` (names are not case-sensitive). Kinds: 'i' integer,
    // 'd' date, 'h' time, 't' text (an underscore stands for a blank),
    // 'w' weekdays ("12345": Monday to Friday, a list of 1..7).
    bool leeNombrados(const QMap<QString, char>& permitidos, QString* error);
};

// What an item added from outside the engine gets while the scenario runs.
struct ContextoEscenario {
    db::Session& session;
    QDateTime ahora;                                 // the scenario's "now"
    const CalculaAsistencia::Bitacora& bitacora;     // text-log lines
    MensajesEscenario& mensajes;
    QStringList& resultados;                         // lines of the windows' results memos
    QString& bloques;                                // blocks printed after the tables
    int& noGuardadas;                                // punches an item could not store
    // The restriction keys of the login the window items act as, as the
    // system users' table holds them (department, position, branch, cost
    // centre; 0: none). Set by the "login" item for the lines after it.
    std::array<int, 4>& restriccion;
};

// An item kind that drives code the engine does not link (window logic):
// `lee` checks and converts the line when the file is read, `ejecuta` runs
// it in file order. Register it before the file is read.
struct TipoRenglonEscenario {
    QString nombre;     // the item's first word, lower case
    std::function<bool(RenglonEscenario&, QString* error)> lee;
    std::function<bool(const RenglonEscenario&, ContextoEscenario&, QString* error)> ejecuta;
};

class Escenario {
public:
    // Reads the whole text. On the first unknown or malformed line answers
    // false with "línea N: reason" in *error.
    bool carga(const QString& texto, QString* error);

    // Writes the rows and registers the punches in file order. A database
    // failure stops with "línea N: reason". Engine log lines go to `bitacora`.
    bool ejecuta(db::Session& session, const CalculaAsistencia::Bitacora& bitacora, QString* error);

    // Checadas, Asistencia and (when there are any) Incidencias as
    // tab-separated lines, each table under a "# Tabla" line and a header.
    static QString resultado(db::Session& session);

    // The scenario's "now": today's date at 12:00, or the clock's when unset.
    QDateTime ahora() const;

    // The blocks the added items printed, "# Resultados" (the lines the
    // windows wrote to their results memos) and "# Mensajes", each only when
    // it has lines: what the runner prints after resultado().
    QString bloques() const;
    MensajesEscenario& mensajes() { return m_mensajes; }
    // Punches the run handed over that were not stored (the engine refused
    // them or failed); the tool's exit code tells them apart from a clean run.
    int noGuardadas() const { return m_noGuardadas; }

    // Adds an item kind to every scenario of the program (a static object of
    // the program that runs scenarios calls it). Answers true.
    static bool registraTipo(TipoRenglonEscenario tipo);

private:
    using Item = RenglonEscenario;
    bool parseLinea(int n, const QString& linea, QString* error);
    QList<Item> m_items;
    QDate m_hoy;
    MensajesEscenario m_mensajes;
    QStringList m_resultados;
    QString m_bloques;
    int m_noGuardadas = 0;
    std::array<int, 4> m_restriccion{};
};

} // namespace tarvex::engine
