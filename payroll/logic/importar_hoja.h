#pragma once
// The sheet importer ("Importar Datos"), without widgets: employees,
// departments and positions typed or pasted into a sheet, one row per record
// from cell A2 on. A sheet tells a missing cell (never typed) from an empty
// one; each row becomes an insert or an update of its company table, and
// keys given to rows without one are written back into column A.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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

inline constexpr int kConceptoImportar = 66;
inline constexpr int kFilasHoja = 10000;      // data rows 2 to 10,001
inline constexpr int kClavesGeneradas = 100;  // "Generar Claves": A2 to A101

enum class TipoHoja { Empleados, Departamentos, Puestos };
enum class NoRepetir { ClaveAlfanumerica, Descripcion };

// What a sheet holds: its column headers (row 1), which column a row
// needs, the audit reference and the word of the developer tool.
struct DefHoja {
    TipoHoja tipo;
    QString tab;            // "Empleados", ...
    QStringList cabeceras;  // row 1, from column A
    int requerida;          // 1 (B) or 3 (D)
    QString referencia;     // "Importó Empleados", ...
};
const DefHoja& defHoja(TipoHoja tipo);
std::optional<TipoHoja> hojaDeTexto(const QString& texto);   // "empleados", ...

// The cells of the data rows: nullopt is a cell that does not exist.
using Celda = std::optional<QString>;
class Hoja {
public:
    explicit Hoja(int columnas = 0) : m_columnas(columnas) {}
    int columnas() const { return m_columnas; }
    int filas() const { return int(m_filas.size()); }
    // Row 0 is sheet row 2. Rows past the sheet's last one (pasted or read
    // from a file) are kept too, so that the import can name them.
    const Celda& celda(int fila, int columna) const;
    void pon(int fila, int columna, const Celda& valor);
    // Whether every cell after column A is missing or blank: a blank line
    // (a key alone, as "Generar Claves" leaves it, holds no data).
    bool vacia(int fila) const;
    // Fields of text lines from cell (`fila`, `columna`) on: each field fills
    // a cell, an empty field an empty cell; a short line leaves the rest of
    // its row as it was.
    void pega(int fila, const std::vector<QStringList>& lineas, int columna = 0);

private:
    int m_columnas;
    std::vector<std::vector<Celda>> m_filas;
};

// The date of a "dd/MM/aaaa" cell, read by position: day = characters 1-2,
// month = 4-5, year = 7-10; a part that is no whole number takes 1, 1 or
// 1910. A missing cell gives 1 January 1960, 12:00; a blank one 01/01/1910.
// Parts that make no date give an invalid value.
QDateTime fechaDeCelda(const Celda& c);

struct ResultadoHoja {
    int leidas = 0;          // rows looked at (up to the last one that holds anything)
    int escritas = 0;        // rows inserted or updated, committed
    int omitidas = 0;        // blank rows, skipped
    QStringList rechazos;    // every row not imported, with its sheet row number and why, in row order
    QStringList fallos;      // the database's message of each failed statement (shown on the way)
    QString status;          // the status text the pass ends with
    bool cancelado = false;  // stopped by the progress callback between two batches
};

// After a pass: the rows refused, with their numbers, in one message.
void muestraRechazos(const ResultadoHoja& r, ui::MessageBoxes& boxes, QWidget* parent);

// Rows written per transaction: a cancel or a failed commit loses at most
// the batch under way.
inline constexpr int kLoteHoja = 500;

class ImportarHoja {
public:
    // status: the status label's text, once per row; aviso: a failed
    // statement's message as the window shows it.
    ImportarHoja(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                 std::function<QDateTime()> ahora, std::function<void(const QString&)> status = {},
                 std::function<void(const QString&)> aviso = {});

    // Called before the first batch and after each committed one with the
    // rows looked at and the rows to look at; answering false stops the pass
    // there, keeping what was committed.
    using Avance = std::function<bool(int hechas, int total)>;
    void setAvance(Avance avance, int lote = kLoteHoja);

    // "Generar Claves": 1 to 100 into A2 to A101.
    static void GenerarClaves(Hoja& hoja);
    // One pass over the sheet, every row imported or refused with its
    // reason: blank rows are skipped; a row past the sheet's last row, one
    // without its required text, without a key to match by, with a date that
    // makes no date, or naming a record an earlier row of the pass already
    // wrote is refused, and the pass goes on. The company table is read once;
    // rows are written in batches of `lote`, each in one transaction, and
    // keys given to new rows are written back into column A once their batch
    // is committed. The audit row closes every pass.
    ResultadoHoja importa(TipoHoja tipo, Hoja& hoja, NoRepetir noRepetir);

private:
    struct Pasada;
    bool leeTabla(TipoHoja tipo, NoRepetir noRepetir, Pasada& p, QString* error);
    void catalogo(TipoHoja tipo, const Hoja& hoja, int fila, NoRepetir noRepetir, Pasada& p);
    void empleado(const Hoja& hoja, int fila, NoRepetir noRepetir, Pasada& p);
    bool ejecuta(const QString& sql, const QVariantList& valores, int fila, Pasada& p);

    db::Session& m_session;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    std::function<QDateTime()> m_ahora;
    std::function<void(const QString&)> m_status;
    std::function<void(const QString&)> m_aviso;
    Avance m_avance;
    int m_lote = kLoteHoja;
};

} // namespace tarvex::payroll
