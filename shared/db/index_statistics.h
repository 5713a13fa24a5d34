#pragma once
// The selectivity the optimizer keeps for each index, recomputed where data
// grows in bulk. A new database's indexes are made on empty tables, so the
// figure they keep is 0 until it is recomputed, and plans chosen with it get
// worse as the tables fill. Only the tables' owner or an administrator may
// recompute it: for any other login there is nothing to do.
#include "shared/db/session.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvex {
class TextLog;
}

namespace tarvex::db {

// Where a recompute is worth it: an import that stored at least this many
// punches.
inline constexpr int kChecadasMasivas = 1000;

struct ResultadoEstadisticas {
    int indices = 0;            // user indexes the login may recompute
    int recalculados = 0;
    QStringList fallidos;       // "<index>: <message>" of each that failed
    bool ok() const { return fallidos.isEmpty(); }
};

// The user indexes whose statistics the session's login may recompute (all
// of them for SYSDBA, the database owner or the RDB$ADMIN role; those of its
// own tables for any other login), in table order.
QStringList indicesRecalculables(Session& s, QString* error = nullptr);

// SET STATISTICS INDEX for each of them, one by one; `avance` (optional) is
// called after each with the count done and the total.
ResultadoEstadisticas recalculaEstadisticas(Session& s, const std::function<void(int hecho, int total)>& avance = {});

// The same, with each failure written to the text log under `area`.
ResultadoEstadisticas actualizaEstadisticas(Session& s, const TextLog& log, const QString& area,
                                            const std::function<void(int hecho, int total)>& avance = {});

// The same on a thread of its own over a connection of its own, so whoever
// asked goes on working. A request while one runs is dropped (the one under
// way covers it). The destructor waits for the thread.
class EstadisticasEnSegundoPlano {
public:
    EstadisticasEnSegundoPlano(const TextLog& log, QString area);
    ~EstadisticasEnSegundoPlano();
    EstadisticasEnSegundoPlano(const EstadisticasEnSegundoPlano&) = delete;
    EstadisticasEnSegundoPlano& operator=(const EstadisticasEnSegundoPlano&) = delete;

    // False when one is under way.
    bool inicia(const ConnectionSettings& conexion);
    bool enCurso() const;
    // Waits for the run under way, if any, and answers the last result.
    ResultadoEstadisticas espera();

private:
    struct Hilo;
    std::unique_ptr<Hilo> m_hilo;
};

} // namespace tarvex::db
