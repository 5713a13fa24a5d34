#pragma once
// "Herramientas Empleados" without widgets: the filtered employee list with
// its ticks, the lookups of the settings panel, the seventeen apply buttons
// and the bulk delete. Every list, lookup and change keeps to the user's
// restriction keys.
#include "core/logic/services.h"
#include "dialogs/logic/employee_filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <functional>

namespace tarvex::employees {

// One column of the employee list: the field, the caption ("" hidden) and
// the texts of a coded column.
struct ColumnaHerramientas {
    QString campo;
    QString caption;
    QVariantMap decodifica = {};   // value -> text
    QString otro = {};             // text of any other value
};
const QList<ColumnaHerramientas>& columnasHerramientas();

// The seventeen apply buttons.
enum class Ajuste {
    TipoContrato, TipoRelacion, TipoNomina, Status, Sexo, Salario, PagoPorHora, Nombre,
    Departamento, Puesto, Sucursal, CentroDeCosto, Plan, Regla, TiempoExtra, Retardos, Comida,
};
QString textoProgreso(Ajuste a);
QString textoAuditoria(Ajuste a);

// The lookups of the panel.
enum EleccionHerramientas { EDepartamento, EPuesto, ESucursal, ECentroDeCosto, EPlan, ERegla, kNumElecciones };

struct Eleccion {
    int caja = 0;          // the key box
    int clave = 0;         // the chosen key (the last one a lookup accepted)
    QString descripcion;   // shown after two blanks
};

// What the settings panel holds when a button is pressed.
struct PanelHerramientas {
    int tipoContrato = 0, tipoRelacion = 0, tipoNomina = 0, status = 0;
    int sexo = 0;            // 0 "Femenino", 1 "Masculino"
    double salario = 0;
    bool pagoPorHora = false;
    bool nombre = true, apellidoPaterno = true, apellidoMaterno = true;
    int redondeo = 0;
    bool antes = false, despues = true, cualquierDia = true, automatico = true;
    bool controlRetardos = false;
    int numeroRetardos = 3;
    int periodoRetardos = 0;
    bool descontarComida = false;
};

inline constexpr int kConceptoHerramientas = 4;

class HerramientasEmpleadosController : public QObject {
    Q_OBJECT
public:
    explicit HerramientasEmpleadosController(core::CoreServices& services, QObject* parent = nullptr);

    // Filter fields written by the finder (fClaveEmpleado) and the location filter.
    int fClaveEmpleado = 0;
    dialogs::FiltroEmpleados filtro;

    // The in-memory list in its stored order (by ClaveEmpleado); "Sel" 1 = ticked.
    QVector<QVariantMap> filas;
    // Whether a row passes the grid's filter (the walks skip hidden rows).
    std::function<bool(int fila)> visible;
    // Lets pending window messages run between rows.
    std::function<void()> procesaEventos;

    std::array<Eleccion, kNumElecciones> elecciones;

    // Reads the list (after ConnectDB; nothing when it answers false).
    bool OpenDataEmpleados();
    void marca(int fila, bool sel);
    // The "Sel" box above the list: every shown row.
    void marcaTodos(bool sel);
    int marcados() const;

    void Trae(EleccionHerramientas e, int clave);

    // One apply button. Answers the employees really changed (-1: refused
    // before the walk).
    int aplica(Ajuste a, const PanelHerramientas& panel);
    // "Suprimir Empleados". Answers the employees deleted (-1: refused).
    int suprime();

    int CountReg(int clave, bool* ok = nullptr);

signals:
    void cambio();

private:
    bool marcada(int fila) const;
    // Runs one update on the employee's row; answers the rows changed, -1 on failure.
    int actualiza(int clave, const QString& sql, const QVariantList& valores, bool restriccionPorExists);
    void mensaje(const QString& texto);

    core::CoreServices& m_s;
};

} // namespace tarvex::employees
