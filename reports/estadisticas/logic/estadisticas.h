#pragma once
// The yearly attendance statistics: one metric of one year by month,
// fortnight or ISO week, for the company, one employee, department, position
// or branch. Each metric is one aggregate query grouped by period on the
// server (plus the incident count for the two count metrics); a day before
// the employee's hiring counts in none. This file holds those queries, the
// period table they fill and the window's lookups, without widgets.
#include "platform/grid/gridmodel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class QWidget;

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class MessageBoxes;
}
} // namespace tarvex

namespace tarvex::reports {

// Item indexes of cbTipoIncidencia, cbPeriodo and the scope tabs.
enum class Metrica { Faltas = 0, NumeroDeRetardos, HorasDelabor, TiempoAcumuladoEnRetados, TiempoExtra };
enum class Granularidad { Mensual = 0, Quincenal, Semanal };
enum class Alcance { General = 0, PorDepartamento, PorPuesto, PorSucursal };

QStringList textosMetricas();        // "Faltas o Ausentismo", ...
QStringList textosGranularidades();  // "Mensual", "Quincenal", "Semanal"
bool esConteo(Metrica m);            // absences and late arrivals: counts, with incidents

// The period rows of a granularity, "Total" last (13, 25 or 55 rows).
QStringList etiquetasPeriodos(Granularidad g);
// Rows that take a bar: 12, 24 or 54.
int periodosConBarra(Granularidad g);
// Caption of the first grid column: "Mes", "Quincena" or "Semana".
QString captionPeriodo(Granularidad g);
// The chart title: the metric's line and the granularity's line.
QStringList tituloGrafica(Metrica m, Granularidad g);

struct ConsultaEstadistica {
    int anio = 0;
    Metrica metrica = Metrica::Faltas;
    Granularidad granularidad = Granularidad::Mensual;
    Alcance alcance = Alcance::General;
    // General: the employee (0 = the whole company); otherwise the key of
    // the department, position or branch.
    int clave = 0;
    QDate hoy;   // days from this date on do not count
};

// The statements of a metric (fixed fragments only) and their values in
// order: first day of the year, first day of the next, today, the scope key.
QString sqlValor(const ConsultaEstadistica& c);
QString sqlIncidencias(const ConsultaEstadistica& c);
QVariantList valoresConsulta(const ConsultaEstadistica& c, bool conHoy);

struct FilaEstadistica {
    QString Periodo;
    double Valor = 0;
    double PorCien = 0;
    int Incidencias = 0;
};

struct Estadistica {
    QString captionPeriodo;
    QList<FilaEstadistica> filas;   // the period rows, "Total" last
    QList<double> barras;           // one per period row with a bar; empty until computed
    QStringList titulo;
};

// The grid's columns (Periodo, Valor, PorCien, Incidencias) with the
// period caption, and the table's rows as grid rows in that order.
QList<grid::GridColumn> columnasEstadistica(const QString& captionPeriodo);
std::vector<QVariantList> filasGrid(const Estadistica& e);

// InitPeriodos: the rows of the granularity, each (label, 0, 0, 0).
Estadistica periodosVacios(Granularidad g);

// Computes the metric into `e` (rebuilt first). On a database error answers
// false with the engine's message in `error`; `e` keeps the rows filled so
// far and has no bars.
bool calculaEstadistica(db::Session& session, const ConsultaEstadistica& c, Estadistica& e, QString* error);

// A key label's number; 0 when it is empty or no number.
int claveDeEtiqueta(const QString& text);

// What a lookup found: the key and the description label's text.
struct Busqueda {
    enum Estado { Encontrada, NoRegistrada, Cero, Fallo } estado = Fallo;
    int clave = 0;
    QString descripcion;   // " " + description, or the employee's full name
};

// The window's lookups and refresh, with their messages and log lines.
class EstadisticasController {
public:
    EstadisticasController(db::Session& session, const TextLog& log, ui::MessageBoxes& boxes, QWidget* owner);

    // TraeDepartamento, TraePuesto, TraeSucursal (alcance not General) and
    // TraeEmpleado (General). Messages: zero key (not for employees), not
    // registered, and a failed read (logged too).
    Busqueda Trae(Alcance alcance, int clave);

    // btnRefreshClick once the keys are read: a missing scope key shows its
    // message and answers false with `e` untouched; otherwise computes, and a
    // database error shows "Error al generar estadísticas datos" and logs.
    bool refresca(const ConsultaEstadistica& c, Estadistica& e);

    // The date the database server calls today (the client's date when the
    // server does not answer).
    QDate hoyDelServidor(const QDate& respaldo);

private:
    db::Session& m_session;
    const TextLog& m_log;
    ui::MessageBoxes& m_boxes;
    QWidget* m_owner;
};

} // namespace tarvex::reports
