#pragma once
// The imports of CONTPAQi catalogues and employees into the company
// database: departments, positions, incident types and employees read from
// a CONTPAQi table, written row by row with an upsert by the CONTPAQi key.
#include "payroll/logic/contpaqi_conexion.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tarvex {
namespace ui {
class MessageBoxes;
}
class TextLog;
namespace db {
class Session;
}
namespace core {
class AuditTrail;
}
} // namespace tarvex

namespace tarvex::payroll {

enum class ImportacionContpaqi { Empleados, Departamentos, Puestos, Incidencias };

// Tab of each import: its default CONTPAQi table and its audit reference.
struct DefImportacion {
    ImportacionContpaqi tipo;
    QString tab;            // "Importar Empleados", ...
    QString tablaDefault;   // "NOM10001", ...
    QString tablaEmpresa;   // the company table it feeds
    QString referencia;     // "Importó Empleados", ...
    QString palabra;        // "Empleados", "Departamentos", ... (hints)
    QStringList columnas;   // CONTPAQi columns read
};
const DefImportacion& defImportacion(ImportacionContpaqi tipo);
// "empleados", "departamentos", "puestos", "incidencias" -> the import.
std::optional<ImportacionContpaqi> importacionDeTexto(const QString& texto);

struct ResultadoImportacion {
    bool ok = true;
    int escritos = 0;        // rows written
    int omitidos = 0;        // rows not taken (status, key, reserved incident)
    QStringList reservadas;  // reserved incident keys left as they were
    QString mensaje;         // failure to show (empty when none)
    QStringList avisos;      // terminal-user failures shown on the way
};

inline const QString kErrorActualizar = QStringLiteral("Error al actualizar los datos.\r\r");

// Shows what an import answered: each terminal-user failure, then the
// failure that stopped it, or the reserved incidents it left alone.
void muestraResultado(const ResultadoImportacion& r, ui::MessageBoxes& boxes, QWidget* parent);

// The company table an import feeds, read whole to show beside the CONTPAQi
// table (binary values left empty). A failed read is written to the text log
// and answers nullopt with the reason in *error.
std::optional<TablaOrigen> leeTablaEmpresa(db::Session& session, const TextLog& log, ImportacionContpaqi tipo,
                                           QString* error = nullptr);

class ImportaContpaqi {
public:
    // progreso(fila, total) once per row.
    ImportaContpaqi(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                    std::function<QDateTime()> ahora, std::function<void(int, int)> progreso = {});

    // Writes the rows of the table. A write failure stops the import at its
    // row (the rows before it stay written) and audits nothing; the message
    // says how many rows were written before it. `estadoEmpleado` is the
    // text "Status Empleado" (employees only).
    ResultadoImportacion importa(ImportacionContpaqi tipo, const TablaContpaqi& tabla,
                                 const QString& estadoEmpleado = QStringLiteral("A"));

private:
    bool departamento(const TablaContpaqi& t, const QVariantList& fila, QString* error);
    bool puesto(const TablaContpaqi& t, const QVariantList& fila, QString* error);
    bool incidencia(const TablaContpaqi& t, const QVariantList& fila, ResultadoImportacion& r, QString* error);
    bool empleado(const TablaContpaqi& t, const QVariantList& fila, const QString& estado,
                  ResultadoImportacion& r, QString* error);
    int existe(const QString& sql, const QVariant& clave, QString* error);

    db::Session& m_session;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    std::function<QDateTime()> m_ahora;
    std::function<void(int, int)> m_progreso;
};

} // namespace tarvex::payroll
