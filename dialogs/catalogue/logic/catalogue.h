#pragma once
// The keyed catalogue family: a description of one catalogue (table, key,
// fields, captions, right, audit concepts, messages, log lines) and the
// controller that lists its rows and inserts, updates and deletes one record
// at a time. The windows of positions, branches, cost centres and departments
// are thin views over this controller; other keyed catalogues reuse it with
// descriptions of their own.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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
namespace core {
class AuditTrail;
}
} // namespace tarvex

namespace tarvex::catalogue {

enum class FieldKind { Text, Money, Integer, Time, DateTime };

// One kept column of the table.
struct CatalogueField {
    QString column;         // table column, also the grid's field name
    QString caption;        // list caption ("Descripción")
    QString label;          // record panel caption ("Descripción: "); empty: no edit of the base panel
    QString editName;       // object name of its edit ("edDescripcionPuesto")
    FieldKind kind = FieldKind::Text;
    int maxLength = 0;      // Text: characters the column holds
    bool listed = true;     // read by the list query
    bool visible = true;    // shown in the grid and the exports
    QString displayFormat;  // Money: the edit's and the grid's number format
    // Red, green and blue fields of the row that paint this field's grid
    // cells: background and text (empty: the grid's colours).
    QStringList backgroundRgb;
    QStringList textRgb;
};

// A text-log line: time stamp + "|" + area + "|" + what + "|Error: |" + message.
struct LogLine {
    QString area;
    QString what;
};

struct CatalogueTexts {
    QString sinClave;            // save without key
    QString errorAlta;           // insert failed
    QString errorCambio;         // update failed
    QString suprimirSinClave;    // delete without key
    QString suprimirNoExiste;    // delete of a missing key
    QString errorBaja;           // delete failed
    QString suprimido;           // status text after a delete
    QString captionErrorBaja = QStringLiteral("Tarvex");
};

struct CatalogueDef {
    QString windowClass;     // "TfraPuestos"
    QString caption;         // window caption
    int right = 0;           // position of the rights string
    QString table;
    QString keyColumn;
    QString keyCaption;      // list caption of the key ("Clave Puesto")
    QString keyEditName;     // "edClavePuesto"
    QString keyLabelName;    // "lblClavePuesto"
    QList<CatalogueField> fields;
    int conceptoAlta = 0;
    int conceptoCambio = 0;
    int conceptoBaja = 0;
    // Audit reference: this text + the key; an insert may record none.
    QString referenciaClave = QStringLiteral("Clave: ");
    bool altaSinReferencia = false;
    QString exportTitle;
    CatalogueTexts texts;
    QString logAbrir;        // whole line after the time stamp, no message part
    LogLine logLista;        // reading the list
    LogLine logConsulta;     // count and highest key
    LogLine logAlta, logCambio, logBaja;
    // Grid columns designed once (not rebuilt per read) and not sortable.
    bool columnasFijas = false;
    // A time-stamp column an update sets to the server's now (empty: none).
    QString columnaFechaCambio;

    int fieldIndex(const QString& column) const;   // -1 when missing
    QList<int> listedFields() const;
};

// What the record panel holds: the key edit, the key label and one value per
// field of the description (QString for texts, double for money, int for
// integers, QTime and QDateTime for times).
struct CataloguePanel {
    int claveEdit = 0;
    QString claveLabel;      // key of the record on display; empty while a new one is prepared
    QVariantList valores;
};

// Seams a catalogue controller is given.
struct CatalogueEnv {
    db::Session& session;
    core::AuditTrail& audit;
    const TextLog& log;
    ui::MessageBoxes& boxes;
    std::function<bool()> connectDB;                 // the main window's ConnectDB
    std::function<void(const QString&)> status;      // status bar panel 0
    QWidget* owner = nullptr;                        // parent of the message boxes
};

// Caption of the family's message boxes.
inline const QString kCaptionCatalogo = QStringLiteral("Tarvex");
inline const QString kNuevoRegistro = QStringLiteral("Editando nuevo registro");
inline const QString kDatosActualizados = QStringLiteral("Se actualizarón los datos");
inline const QString kConfirmaSuprimir = QStringLiteral("¿Desea suprimir este registro de la DB?");
inline const QString kFaltaDescripcion = QStringLiteral("Falta la descripción");
// Shown when the highest key cannot be read: no key is proposed.
inline const QString kSinNuevaClave = QStringLiteral("No se pudo obtener la nueva clave, consulte la bitácora");

// The highest key a new record may take: the next-key rule must still be
// able to add 1 to it.
inline constexpr int kClaveMayor = 2147483646;
inline const QString kClaveMuyGrande = QStringLiteral("La clave no puede ser mayor que 2147483646");
// What is said when the highest key `mayor` leaves no next key.
inline QString textoSinClaveSiguiente(qint64 mayor)
{
    return QStringLiteral("La clave más alta (%1) no admite una clave siguiente").arg(mayor);
}

// The two key reads of a keyed table, shared by the family and by the
// editors that keep their own rows (calendars, plans, vacation rules).
// `tabla` and `columna` are fixed identifiers of the caller; the key is a
// bound value. A failed read is handed to `fallo` (which writes the caller's
// log line) and answers false, or -1.
bool existeClave(db::Session& session, const QString& tabla, const QString& columna, int clave,
                 const std::function<void(const QString& error)>& fallo);
// The highest key plus one; 1 on an empty table. A highest key that leaves
// no next key (kClaveMayor or above) is a failure like a failed read.
int siguienteClave(db::Session& session, const QString& tabla, const QString& columna,
                   const std::function<void(const QString& error)>& fallo);

class CatalogueController : public QObject {
    Q_OBJECT
public:
    CatalogueController(CatalogueDef def, CatalogueEnv env, QObject* parent = nullptr);
    ~CatalogueController() override;

    const CatalogueDef& def() const { return m_def; }
    CatalogueEnv& env() { return m_env; }

    // Opening: clears the panel, asks ConnectDB and reads the list; a failed
    // read writes the open-failure line. False when nothing could be listed.
    bool abrir();
    // Reads the whole table ordered by key, focuses row 0 and shows it.
    bool OpenData();
    // Copies the focused row (row 0 when none) into the panel.
    void RefreshData();
    // The user focused another row.
    void seleccionaFila(int row);
    // Focuses the row of a key; false (and nothing changes) when missing.
    bool BuscaReg(int clave);
    void Nuevo();
    // "Guardar": insert or update of the record on display or being prepared.
    bool Guardar();
    // "Suprimir": delete after a Yes/No confirmation.
    bool Suprimir();

    bool Existe(int clave);
    // Highest key plus one; 1 on an empty table, -1 when the query fails.
    int Max();
    bool Insert(int clave);
    bool Update(int clave);
    bool Delete(int clave);

    // The key save and delete act on: the key label, else the key edit.
    int claveActual() const;

    const std::vector<QVariantList>& rows() const { return m_rows; }
    int current() const { return m_current; }
    CataloguePanel& panel() { return m_panel; }
    const CataloguePanel& panel() const { return m_panel; }
    QVariant valor(const QString& column) const;
    void setValor(const QString& column, const QVariant& value);

signals:
    void listaCambio();               // the rows were replaced
    void filaCambio(int row);         // one row was overwritten
    void focoCambio(int row);         // the controller focused a row
    void panelCambio();               // the panel's values changed

protected:
    // Hooks of the members that keep more than the family.
    virtual void despuesDeRefrescar() {}
    virtual void despuesDeNuevo() {}
    // Refuses a save before anything is written (shows its own message).
    virtual bool aceptaGuardar(int clave) { Q_UNUSED(clave); return true; }
    // The record's own checks, made before the key and the description are
    // looked at (shows its own message).
    virtual bool revisaRegistro() { return true; }
    // Refuses a delete before anything else is checked (shows its own message).
    virtual bool aceptaSuprimir(int clave) { Q_UNUSED(clave); return true; }

    void logError(const LogLine& line, const QString& message) const;
    void info(const QString& text) const;
    void error(const QString& text, const QString& caption = kCaptionCatalogo) const;
    void status(const QString& text) const;
    // The values an insert or update writes, one per field.
    virtual QVariantList valoresGuardados() const;

private:
    bool escribe(const QString& sql, const QVariantList& values, const LogLine& logLine);
    QVariant valorVacio(const CatalogueField& f) const;

    CatalogueDef m_def;
    CatalogueEnv m_env;
    std::vector<QVariantList> m_rows;   // key, then the listed fields
    int m_current = -1;
    CataloguePanel m_panel;
};

} // namespace tarvex::catalogue
