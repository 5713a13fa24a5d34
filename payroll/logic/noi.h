#pragma once
// The NOI link ("NOI") without widgets: the employee list under the shared
// filters, the absence and overtime exports of a date range, the second
// connection to NOI's own Firebird database with its settings in Tarvex.ini,
// the discovery of NOI's tables by name, and the imports of NOI's absence
// types, departments, positions and employees. The window (payroll/ui)
// shows what this class answers; tarvex-dev drives the same code.
#include "dialogs/logic/employee_filter.h"
#include "payroll/logic/conexion_firebird.h"
#include "payroll/logic/noi_archivos.h"
#include "payroll/logic/tabla_origen.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

class QWidget;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class GridModel;
struct GridColumn;
} // namespace tarvex::grid

namespace tarvex::payroll {

// Audit concept of every NOI export and import.
inline constexpr int kConceptoNoi = 64;

// The connection boxes on the tab "Base de Datos NOI".
using ConexionNoi = ConexionFirebird;

// The NOI tables the connection test offers for each import.
struct TablasNoi {
    QStringList faltas;          // "FT..."
    QStringList empleados;       // "TB...", without "LIBRES", no capital "C"
    QStringList departamentos;   // "DEPTOS..."
    QStringList puestos;         // "PUESTOS..."
};
// Sorts the table names of a NOI database into the four lists (each in
// alphabetical order).
TablasNoi clasificaTablasNoi(const QStringList& nombres);

// A table name as an SQL identifier: in double quotes, inner quotes doubled,
// so lower-case names are found and no name can change the statement.
QString identificadorSql(const QString& nombre);

// The controls of the tab "Exportar Incidencias".
struct OpcionesNoi {
    QDate fechaINI, fechaFIN;
    int tipoExportacion = 0;                 // 0 "Faltas", 1 "Horas Extra"
    VersionNoi version = VersionNoi::Noi10;
    QString ausentismo = QStringLiteral("2");
    bool usarReferencia = false;
    RedondeoNoi redondeo = RedondeoNoi::HorasCompletas;
    QString diasPorSemana = QStringLiteral("3");
    QString horasPorDia = QStringLiteral("3");
    QDate hoy;                               // invalid: the database server's date
    QDateTime ahora;                         // invalid: the server's now when `hoy` is not given either,
                                             // else today's turns are not over
};

// The number boxes a computation reads (tipoExportacion 0: "Clave Ausentismo
// por default"; 1: "Días por semana" and "Horas por día"): the message that
// refuses the first one that is empty or not a whole number of digits alone,
// empty when they all hold one.
QString numerosNoValidos(const OpcionesNoi& o, int tipoExportacion);

enum class ImportacionNoi { Faltas = 0, Empleados = 1, Departamentos = 2, Puestos = 3 };

// A NOI table as opened on its tab: the column names and every row.
struct TablaNoi : TablaOrigen {
    bool abierta = false;
};

struct DiaNoi;

enum class ResultadoExportacion { Escrito, SinRegistros, Cancelado, SinNombre, Fallido, NumeroNoValido };

class Noi {
public:
    explicit Noi(core::CoreServices& services);
    ~Noi();
    Noi(const Noi&) = delete;
    Noi& operator=(const Noi&) = delete;

    // Owner of the boxes and dialogs (the window); may stay null.
    QWidget* parent = nullptr;
    // The status line across the bottom of the window (pnlStatus).
    std::function<void(const QString&)> status;

    // ---- Employee list and filters ----
    dialogs::FiltroEmpleados filtro;   // fStatus 0 "Alta" on opening
    int fClaveEmpleado = 0;
    // Loads the list under the filter fields; false after a logged failure
    // (the model keeps its rows).
    bool OpenDataEmpleados(grid::GridModel& model);
    // Columns of the window's employee list; with the birth date, those of
    // the import tab's employee grid.
    static QList<grid::GridColumn> columnasEmpleados(bool conNacimiento = false);

    // ---- Exports ----
    OpcionesNoi opciones;
    // btnCalcularClick: the absences or the overtime, by tipoExportacion. A
    // reversed range, or a number box the computation needs that holds no
    // whole number, is refused with a message before anything is read
    // (false, and the last list stays as it was); a computation that finds
    // nothing says "No hay registros".
    bool btnCalcularClick();
    // False when refused or after a logged failure to read.
    bool CalculaFaltas();
    bool CalculaHorasExtra();
    // The check of the boxes alone, with its message (the window runs it
    // before it shows the wait cursor).
    bool numerosValidos(int tipoExportacion);
    // Which list the last computation left (none before the first).
    enum class Lista { Ninguna, Faltas, Extras };
    Lista lista() const { return m_lista; }
    const QList<FilaFalta>& faltas() const { return m_faltas; }
    const QList<FilaExtra>& extras() const { return m_extras; }
    // The computed list with its captions (an empty model before any).
    void llenaGrid(grid::GridModel& model) const;
    // btnExportaXLSClick and btnExportaTXTClick. The overtime files write
    // the boxes' days and hours as they stand, so those are checked again.
    ResultadoExportacion btnExportaXLSClick();
    ResultadoExportacion btnExportaTXTClick();

    // ---- Connection to the NOI database ----
    // The settings of Tarvex.ini [FirebirdNOI], or the designed defaults.
    ConexionNoi conexionGuardada() const;
    // The connection test: connects, saves the settings and fills the table
    // lists; false after a reported failure.
    bool btnProbarConexionClick(const ConexionNoi& conexion);
    // "Conectado a " + path after a successful test; empty before.
    const QString& lblDBConexion() const { return m_lblDBConexion; }
    const TablasNoi& tablas() const { return m_tablas; }
    QStringList tablas(ImportacionNoi importacion) const;

    // ---- Imports ----
    // Refresh button of a tab: opens the chosen NOI table (nothing when the
    // name is empty). False after a reported failure.
    bool abreTabla(ImportacionNoi importacion, const QString& nombre);
    const TablaNoi& tabla(ImportacionNoi importacion) const { return m_abiertas[size_t(importacion)]; }
    // The program's own grid of a tab (TarvexFaltas, TarvexEmpleados, ...).
    bool recargaPrograma(ImportacionNoi importacion, grid::GridModel& model);
    static QList<grid::GridColumn> columnasPrograma(ImportacionNoi importacion);
    // The import of a tab; statusEmpleado is the text of "Empleados con
    // Status:". False when it did not run (no connection test, no table).
    bool importa(ImportacionNoi importacion, const QString& statusEmpleado = QStringLiteral("A"));

private:
    bool leeDiasDe(Lista lista, std::vector<DiaNoi>* dias);
    ResultadoExportacion guarda(bool libro);
    void muestra(const QString& texto);
    void estado(const QString& texto);
    bool escribe(const QString& sql, const QVariantList& valores, const QString& area);
    bool existe(const QString& sql, int clave, const QString& area);
    void importaCatalogo(ImportacionNoi importacion);
    void importaEmpleados(const QString& statusEmpleado);
    // One box naming every row an import refused, with its reason.
    void informaRechazadas(const QString& tabla, const QStringList& rechazadas);

    core::CoreServices& m_s;
    db::Session m_noi;
    QString m_lblDBConexion;
    TablasNoi m_tablas;
    std::array<TablaNoi, 4> m_abiertas;
    Lista m_lista = Lista::Ninguna;
    QList<FilaFalta> m_faltas;
    QList<FilaExtra> m_extras;
};

// One employee-day of the range as the exports read it (one per attendance
// row, or per planned turn of a date without attendance).
struct DiaNoi {
    int ClaveEmpleado = 0;
    QString Referencia;
    QString Nombre;
    QDate Fecha;
    QString Status;                 // the day status (the report's rule list)
    int ClaveIncidenciaA = 0;       // slot "A"; 0 none
    int TipoA = -1;                 // its catalogue type; -1 none
    int PagaEmpresa = 0;
    double PorCienEmpresa = 0;
    QString CertificadoIMSS;
    double PorCienIMSS = 0;
    int TiempoExtraAutorizado = 0;  // minutes
    bool Concluido = true;          // the day is over: a missing punch can be an absence (engine::DiaConcluido)
};

// Every employee-day of the range for the employees that the conditions on
// `Empleados E` select, by employee key and date, ascending. False and
// *error when a read fails.
bool leeDiasNoi(db::Session& session, const QDate& ini, const QDate& fin, const QDate& hoy,
                const core::Condiciones& condiciones, std::vector<DiaNoi>* dias, QString* error,
                const QDateTime& ahora = {});

// The absence list of the days (statuses "Falta", "Sanción", "Sin Entrada",
// "Sin Salida") that are over, in the days' order.
QList<FilaFalta> faltasDe(const std::vector<DiaNoi>& dias, bool usarReferencia, int ausentismo);
// The overtime list of the days (ascending by employee and date).
QList<FilaExtra> extrasDe(const std::vector<DiaNoi>& dias, bool usarReferencia, RedondeoNoi redondeo,
                          const QDate& semana, int diasPorSemana, int horasPorDia);

} // namespace tarvex::payroll
