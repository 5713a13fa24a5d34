#pragma once
// Scenario files for the developer tool: a plain-text description of
// schedules, plans, employees and punches that is laid into a database and
// fed to the engine, so a case can be run and its rows printed without any
// window. The syntax is described in docs/SCENARIOS.md.
#include "attendance/engine/calculaasistencia.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvex::db { class Session; }

namespace tarvex::engine {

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

private:
    struct Item {
        int linea = 0;
        QString tipo;
        QVariantList args;
        QVariantMap campos;
    };
    bool parseLinea(int n, const QString& linea, QString* error);
    QList<Item> m_items;
    QDate m_hoy;
};

} // namespace tarvex::engine
