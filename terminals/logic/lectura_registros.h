#pragma once
// "Lectura de Registros": asks the device server to read the punches of a
// date range from chosen terminals (one type-2 order each), lists the
// punches it wrote into Records that are not processed yet, and feeds them
// to the attendance engine one by one: the rows the grid shows, each
// employee's oldest first.
// Every punch goes through the engine's ExisteChecada / RegistraChecada.
#include "platform/grid/gridmodel.h"
#include "shared/db/index_statistics.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/sondeo.h"
#include "terminals/logic/terminales.h"

#include <QDateTime>
#include <QList>

#include <functional>

namespace tarvex::terminals {

// Verdicts the walk writes into the status column.
inline const QString kEmpleadoSinAlta = QStringLiteral("Empleado sin Alta");
inline const QString kSinPlan = QStringLiteral("Sin Plan de Asistencia");
inline const QString kProcesadoAnteriormente = QStringLiteral("Procesado anteriormente");
inline const QString kProcesado = QStringLiteral("Procesado");
inline const QString kNoRegistrado = QStringLiteral("No registrado, consulte la bitácora");
// A punch without a usable date-time stays unprocessed: NULL, or outside the
// dates the system takes (a device's zero date, a broken clock).
inline const QString kSinFecha = QStringLiteral("Checada sin fecha");
inline const QString kFechaFueraDeRango = QStringLiteral("Fecha fuera de rango");

// Columns of the list of punches to process (tab "Procesar").
QList<grid::GridColumn> columnasRegistros();
// Every text the status column can show: the loaded states and the verdicts.
QStringList textosStatus();

// What one processing run did.
struct ResultadoProceso {
    int procesados = 0;   // punches the engine stored
    bool recargado = false;
    // Each walked row's NumRecord and verdict, in the grid's order when the
    // run started (the grid loses them when it is reloaded).
    QList<std::pair<int, QString>> veredictos;
};

class LecturaDeRegistros {
public:
    explicit LecturaDeRegistros(const Entorno& env);

    std::function<void(const QString&)> status;
    // Lets the window repaint between rows (the walk runs on its thread).
    std::function<void()> pendientes;

    // The terminals, ordered by station, into the grid (passwords stay here).
    bool OpenDataRegistros(grid::GridModel& model);
    // Queues one order of the type per selected terminal (source rows of the
    // terminal grid, in selection order). Answers how many were queued;
    // nothing while the orders of the last request wait or run.
    int AsignarTareas(int IdType, const QList<int>& seleccion, const QDateTime& DateIni, const QDateTime& DateEnd);
    // The unprocessed punches (Process = 0) into the grid; false after a failure.
    bool OpenDataRegistrosPorProcesar(grid::GridModel& model);
    // Process + 1 for one row, in its own transaction.
    bool UpdateRegistrosPorProcesar(int NumRecord);
    // The walk over the rows the grid shows, each employee's in time order.
    ResultadoProceso Procesar(grid::GridModel& model);
    // The orders of "Iniciar Lectura" the server has not ended.
    OrdenesEnCurso& lectura() { return m_lectura; }

private:
    void setStatus(const QString& s);

    Entorno m_env;
    ListaTerminales m_terminales;
    // After a walk that stored many punches, on a connection of its own; the
    // destructor waits for it.
    db::EstadisticasEnSegundoPlano m_estadisticas;
    ColaTareas m_cola;
    OrdenesEnCurso m_lectura;
};

} // namespace tarvex::terminals
