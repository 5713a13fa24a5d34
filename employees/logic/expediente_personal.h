#pragma once
// The personal file of an employee without widgets: what the four editing
// windows (personal data, medical record, schooling, work history) and the
// printable file share. One controller (ExpedientePersonal) holds the loaded
// key, the header, the photos, the window's own row as column values and its
// fixed-row lists; each window is a description (VentanaDef, ListaDef) plus,
// where needed, a few hooks in a small subclass.
#include "core/logic/services.h"
#include "platform/report/data.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <functional>
#include <vector>

class QSqlQuery;

namespace tarvex::db {
class Session;
}

namespace tarvex::employees {

enum class TipoCampo {
    Texto,      // ancho: characters the column holds
    Entero,     // whole number box
    Lista,      // fixed list: the position is stored
    Marca,      // check box: 1 or 0
    Decimal,    // number with decimals (minimo..maximo)
    Dinero,     // money, four decimals in the database
    Hora,       // hours and minutes stored as a time of day
    FechaHora,  // date (and time) stored as a timestamp
    Anio,       // a year, stored as a whole number
};

// One column a window edits: its control, caption, limits and value after a reset.
struct CampoDef {
    QString columna;
    TipoCampo tipo = TipoCampo::Texto;
    QString caption;
    int ancho = 0;           // Texto: characters
    QStringList items = {};  // Lista: the entries by position
    QVariant inicial = {};   // value after a reset (null: empty text / 0)
    double minimo = 0;
    double maximo = 0;       // Decimal, Entero, Anio: upper limit (0: none)
    QString sufijo = {};     // Decimal: unit shown after the number
    QString otro = {};       // Lista: sheet text of a value beyond the entries (empty: the last entry)
    bool soloLista = false;  // Texto with entries: only the entries are accepted (else suggestions)
};

// Empty value of a column of this kind (what a reset or a cleared row holds).
QVariant valorVacio(const CampoDef& c);
// The value bound for a column (texts as typed, numbers 0 when empty, money
// with four decimals, an empty date as the zero date-time 30/12/1899).
QVariant valorParaGuardar(const CampoDef& c, const QVariant& v);
// A stored value as the control holds it.
QVariant valorLeido(const CampoDef& c, const QVariant& v);

// A fixed-size in-memory list of one employee: N prepared rows with ID 1..N.
struct ListaDef {
    QString nombre;        // "cdsDeportes", ...
    QString tabla;         // stored table
    QString area;          // log area of its building
    int filas = 0;
    QList<CampoDef> campos;    // in-memory fields other than ID, in grid order
    QStringList guardados;     // the fields the insert writes, besides ClaveEmpleado and ID
    QString lectura;           // SELECT of the employee's rows (one "?"), ordered by stored ID
    std::function<bool(const QVariantMap& fila)> conserva;   // keep test of a save
    // "Suprimir": the values a cleared row takes (besides the empty values).
    std::function<void(QVariantMap& fila, const QDateTime& ahora)> limpia = {};
};

class ListaFija {
public:
    explicit ListaFija(const ListaDef& def) : m_def(def) { construye(); }
    const ListaDef& def() const { return m_def; }

    QVector<QVariantMap> filas;   // each with "ID" and every field of the description

    // Empties the list and prepares rows 1..N with their ID and empty values.
    void construye();
    // Rows 1, 2, 3 ... take the stored rows in ascending stored ID (gaps closed).
    bool carga(db::Session& s, int clave, QString* error);
    // Inside the caller's transaction: deletes every stored row of the employee
    // and inserts each row that passes the keep test, stored ID = its position.
    bool guarda(db::Session& s, int clave, QString* error) const;
    // Clears one row to the list's empty values.
    void suprime(int fila, const QDateTime& ahora);
    int indice(const QString& campo) const;   // position in campos, -1 if none
    const CampoDef* campo(const QString& nombre) const;

private:
    const ListaDef& m_def;
};

// A sheet query: one report dataset, its log area, its statement (the
// employee key bound to every "?") and the coded columns it shows as texts.
struct Decodificacion {
    QString columna;
    QStringList textos;   // by value 0, 1, 2 ...
    QString otro;         // any other value, null included
};
struct ConsultaReporte {
    QString dataset;
    QString area;
    QString sql;
    QList<Decodificacion> decodifica = {};
    QStringList siNo = {};    // columns shown "Si" for 1 and "No" otherwise
    bool encabezado = false;  // carries the employee header columns (Sexo, Status, Edad, ...)
    QString areaOtroError = {};  // log area of a failure that is no database error (empty: same area)
};

// The header columns every sheet dataset starts with, and the joins they
// need on "Empleados EM" (the window's own columns and joins follow).
QString columnasEncabezado();
QString joinsEncabezado();

// Whole years between two dates: one less before the anniversary. Null when
// `desde` is null.
QVariant anosCumplidos(const QDate& desde, const QDate& hoy);

// Body-mass index (weight kg / height m squared) and its band; the window
// text " (22.86) Peso Normal". Empty when weight or height is 0.
QString bandaIMC(double imc);
QString textoIMC(double pesoKg, double estaturaM, const QLocale& locale);

// What tells one personal-file window from another.
struct VentanaDef {
    QString clase;        // "TfrmDatosPersonales"
    QString caption;      // "Datos Personales"
    QString opcion;       // "DatosPersonales": the pickers' option
    QString area;         // log area
    int plantilla = 0;    // report template key
    int concepto = 0;     // audit concept of a save (0: prints only)
    QString tablaMaestra; // one row per employee (empty: lists only)
    QList<CampoDef> campos;   // the master row's edited columns
    QString lecturaMaestra;   // SELECT of the master row (one "?"); empty: all columns of the table
    bool edita = true;    // false: the printable file (no reset, no save)
};

inline constexpr int kFotos = 3;

class ExpedientePersonal : public QObject {
    Q_OBJECT
public:
    ExpedientePersonal(core::CoreServices& services, VentanaDef def, QList<ListaDef> listas,
                       QObject* parent = nullptr);
    ~ExpedientePersonal() override;

    const VentanaDef& def() const { return m_def; }
    core::CoreServices& services() { return m_s; }

    // Window state. Only a successful load sets the key (0: none loaded).
    int lblClaveEmpleado = 0;
    QString lblClaveYNombre;
    bool bNuevo = true;
    // The JPEG bytes of Foto1..Foto3 (empty: placeholder) and the photo the
    // large picture shows (-1: placeholder).
    std::array<QByteArray, kFotos> fotos;
    int fotoGrande = -1;
    QVariantMap valores;                 // master row: column -> value
    std::vector<ListaFija> listas;

    ListaFija* lista(const QString& nombre);
    const CampoDef* campo(const QString& columna) const;

    // Loads the employee (public: the picker and the finder call it).
    void TraeEmpleado(int AClaveEmpleado);
    void TraeFoto(int ID);
    // Resets the window's own fields and lists.
    void Nuevo();
    bool ExisteClaveEmpleado(int clave, bool* ok = nullptr);
    bool EsNuevo(int clave, bool* ok = nullptr);
    // "Guardar": the checks, one transaction, audit, message.
    bool Guardar();
    // The sheet datasets of the key; stops at the first failing query (logged).
    report::ReportData OpenDataReporte(int clave);
    // The sheet queries in the order they are prepared.
    virtual QList<ConsultaReporte> consultasReporte() const;

signals:
    void cambio();

protected:
    // Resets what the subclass keeps beyond the described fields.
    virtual void nuevoPropio() {}
    // Reads the window's own data of a loaded employee (after the reset).
    virtual bool leePropio(db::Session& s, int clave, QString* error);
    // Called with the master row read (column names in capitals), or an empty
    // map when the employee has none.
    virtual void filaLeida(const QVariantMap& fila) { Q_UNUSED(fila); }
    // Just before the statements of a save are built.
    virtual void antesDeGuardar() {}
    // Columns and values of the master row besides the described fields.
    virtual void valoresExtra(QStringList& columnas, QVariantList& valores) const
    {
        Q_UNUSED(columnas);
        Q_UNUSED(valores);
    }

    void mensaje(const QString& texto, bool icono = true);
    void error(const QString& texto);
    core::CoreServices& m_s;

private:
    void descarga();
    bool escribe(db::Session& s, int clave, QString* error);
    report::Dataset datasetDe(const ConsultaReporte& c, QSqlQuery& q) const;

    VentanaDef m_def;
    std::vector<ListaDef> m_listasDef;   // the lists hold references into it
};

} // namespace tarvex::employees
