#pragma once
// The employee master record without widgets: the columns of Empleados it
// keeps, the key lookups, load, save and delete, "Nuevo" and the seniority
// and age texts. The window binds its widgets to the state held here.
#include "core/logic/restriction.h"
#include "core/logic/services.h"
#include "employees/logic/documentos.h"
#include "employees/logic/usuario_terminal.h"
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace tarvex::db {
class Session;
}

namespace tarvex::employees {

// The description row of a key typed in a key box of the employee windows:
// `columnas` of `tabla` where `columnaClave` = `clave`, or, with `tabla`
// null, the vacation rule's description. A failed read is logged (under
// `area`, the vacation rules' own area for a rule) and answers nullopt; a key
// that is not there answers an empty row.
std::optional<QVariantList> leeDescripcionClave(core::CoreServices& s, const QString& area, const char* tabla,
                                                const char* columnas, const char* columnaClave, int clave);

enum class TipoColumna { Texto, Fecha, Entero, Dinero };

// One column of Empleados that the window shows and saves (the key, the
// organisation/plan/rule/state keys and the stamps are handled apart).
struct ColumnaEmpleado {
    QString columna;
    TipoColumna tipo;
    int ancho = 0;   // Texto: characters the column holds
};
const QList<ColumnaEmpleado>& columnasEmpleado();
// Characters a text column holds (0 when not a text column).
int anchoColumna(const QString& columna);

// The seven lookups, in the order their keys are re-read by a load.
enum Busqueda { Departamento, Puesto, Sucursal, CentroDeCosto, Estado, Plan, Regla, kNumBusquedas };
QString columnaBusqueda(Busqueda b);   // "ClaveDepartamento", ...

struct EstadoBusqueda {
    int cajaClave = 0;     // the key box: what the user typed, a proposal only
    QString confirmada;    // confirmed key; blank: none (saved as 0)
    QString descripcion;
};

// Seniority and age (hour-cut reference, years of 365.25 days, months of
// 30.4375 days). `fecha` after the reference: `futura` is set and `fecha`
// becomes the reference.
struct Antiguedad {
    QString texto;
    bool futura = false;
    QDateTime fecha;
};
Antiguedad calculaAntiguedad(const QDateTime& fecha, const QDateTime& ahora);

inline const QString kSinAntiguedad = QStringLiteral("Sin antigüedad");
inline const QString kEdadFutura = QStringLiteral("?");
inline const QString kConfirmaSuprimirEmpleado = QStringLiteral(
    "Esta opción borrará el historial del Empleado,\r\nRegistro de Asistencia, Checadas, Incidencias, Registro "
    "Biométrico, etc.\r\nSi desea conservar el historial, solo cambie\r\nel estatus a baja o baja temporal.\r\n\r\n"
    "¿Esta seguro de suprimir este registro?");
inline const QString kCaptionAdvertencia = QStringLiteral("Tarvex ¡Advertencia!");
// Added to the save's message when the terminal-user row could not be created.
inline const QString kSinUsuarioTerminal = QStringLiteral(
    ", pero no se pudo crear su usuario de la terminal; consulte la bitácora");
inline const QString kClaveNoPositiva = QStringLiteral("La clave del empleado debe ser mayor que cero");

// Deletes an employee with his attendance, punches, incidents, terminal user,
// documents and personal file in one transaction. `restriccion` (conditions on
// Empleados without alias) must let the employee's row through: otherwise
// nothing is deleted. Answers 1 when deleted, 0 when the employee is not
// there (or outside the restriction), -1 on failure (*error set, rolled back).
int suprimeEmpleadoEnDB(db::Session& s, int clave, const core::Condiciones& restriccion, QString* error);

// Audit concepts of the window.
inline constexpr int kConceptoAltaEmpleado = 1;
inline constexpr int kConceptoCambioEmpleado = 2;
inline constexpr int kConceptoBajaEmpleado = 3;

class ExpedientesController : public QObject {
    Q_OBJECT
public:
    explicit ExpedientesController(core::CoreServices& services, QObject* parent = nullptr);

    // Window state, read and written by the window.
    bool bNuevo = false;
    QString claveActual;            // key of the stored record on screen; empty: none
    int claveCampo = 0;             // the key field
    QVariantMap valores;            // column -> value, for every column of columnasEmpleado()
    std::array<EstadoBusqueda, kNumBusquedas> busquedas;
    QString encabezado;
    QString textoAntiguedad;
    QString textoEdad;
    bool paginasHabilitadas = false;
    bool documentosHabilitados = false;
    QImage foto;                    // the picture on screen; null: the placeholder
    DocumentosController documentos;

    int claveActualEntera() const { return claveActual.trimmed().toInt(); }

    // "Nuevo" button: enables the pages, proposes MaxEmpleado and runs Nuevo.
    void btnNuevo();
    void Nuevo();
    int MaxEmpleado();
    bool ExisteClaveEmpleado(int clave, bool* ok = nullptr);

    void TraeEmpleado(int AClaveEmpleado);
    void Trae(Busqueda b, int clave);

    bool Guardar();
    bool Suprimir();

    // The terminal-user row of the employee (photos, device settings).
    UsuarioTerminal& usuarioTerminal() { return m_usuario; }
    // "..." / "Seleccionar Biophoto": asks for a JPEG file, shows it and,
    // for a stored employee, stores it as his first photo at once.
    void btnLeeFoto1();
    // The same with the file already chosen.
    void LeeFoto(const QString& archivo);

    // Rebuild a text from its date; a future date is replaced in `valores`.
    void CalculaAntiguedad();
    void CalculaEdad();
    // The end-of-work date is editable only while the status is "Baja".
    bool finLaboresHabilitado() const { return valores.value(QStringLiteral("Status")).toInt() == 2; }

signals:
    // Anything in the state changed: the window shows it again.
    void cambio();

private:
    void mensaje(const QString& text, int icon = 1);
    void error(const QString& text);
    QString referenciaAuditoria() const;
    bool restriccionDeGuardado();
    void valoresIniciales();

    QString nombreCompleto() const;
    bool aseguraUsuarioTerminal(int clave);

    core::CoreServices& m_s;
    UsuarioTerminal m_usuario;
    // The highest key when the last MaxEmpleado found no next key; 0 otherwise.
    qint64 m_sinClaveSiguiente = 0;
};

} // namespace tarvex::employees
