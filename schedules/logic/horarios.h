#pragma once
// Schedules: the editor of one schedule as the window holds it, the derived
// times, the save checks with their messages, the row a save stores and the
// keyed catalogue controller of table Horarios.
#include "dialogs/catalogue/logic/catalogue.h"

#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <optional>

namespace tarvex::ui {
class Clock;
enum class MsgIcon;
} // namespace tarvex::ui

namespace tarvex::schedules {

enum TipoHorario { Normal = 0, Abierto = 1, ControlDeAsistencia = 2, Descanso = 3 };

// Items of the type list; the index is the stored Tipo.
QStringList tiposHorario();
// Items of the punch-count list: index 0 stores Registros 1, index 1 stores 2.
QStringList numRegistros();

// The schedule editors. Lengths are hours and minutes as typed; the exit and
// the lunch end are always derived from them.
struct HorarioEditor {
    int tipo = Normal;
    bool salidaAutomatica = false;
    QTime entrada{8, 0};
    int horasTurno = 11, minutosTurno = 0;
    int entradaAntes = 90, entradaDespues = 120, salidaAntes = 5, salidaDespues = 240;
    QTime entradaComida{14, 0};
    int horasComida = 1, minutosComida = 0;
    int entradaComidaAntes = 5, entradaComidaDespues = 10, salidaComidaAntes = 5, salidaComidaDespues = 10;
    int tolerancia = 10, toleranciaSalida = 0;
    bool comidaAbierta = false;
    int comidaAbiertaHora = 1, comidaAbiertaMinutos = 0;
    int estanciaHoras = 0, estanciaMinutos = 0;       // group "Abierto"
    int estanciaHorasCA = 0, estanciaMinutosCA = 0;   // group "Control de Asistencia"
    int registros = 1;                                // 1 or 2

    int turno() const { return horasTurno * 60 + minutosTurno; }
    int comida() const { return horasComida * 60 + minutosComida; }
    // CalculaHorario: entry + turn and lunch start + lunch, as times of day.
    QTime salida() const { return entrada.addSecs(turno() * 60); }
    QTime salidaComida() const { return entradaComida.addSecs(comida() * 60); }

    // Values "Nuevo" puts into the editors (the rest keep what they held).
    void nuevo();
};

// One editor value by name, with the limits of its editor, for the window's
// spin boxes and the developer tool. Times ("Entrada", "EntradaComida") are
// not in this table.
struct CampoHorario {
    const char* nombre;
    int HorarioEditor::*valor;
    int minimo;
    int maximo;
};
const QList<CampoHorario>& camposHorario();

// The twenty-four-hour check: minutes before the entry, the turn and the
// minutes after the exit fit in one day.
bool ChecaHorasMaximas(const HorarioEditor& e);

struct Rechazo {
    QString texto;
    QString caption;
    ui::MsgIcon icono;
};
// The checks of a save made before the key is looked at, in their order;
// the first that fails.
std::optional<Rechazo> checaHorario(const HorarioEditor& e);

// Columns of Horarios a save writes, in this order (the key excluded).
const QStringList& columnasHorario();
// The values a save writes, by column: times of day on `ahora`'s date, an
// exit not after the entry and a lunch end before its start moved to the
// next day for the minutes, other types without planned times.
QVariantMap filaHorario(const HorarioEditor& e, const QString& descripcion, const QDateTime& ahora);
// The editors as a stored row fills them.
HorarioEditor editorDeFila(const QVariantMap& fila);

// The messages of the schedule window.
inline const QString kErrorHorasPorDia = QStringLiteral(
    "Error en el número de horas por día,\r\nverifique que la suma de minutos antes,\r\nhorario y minutos después no exceda las 24 horas");

catalogue::CatalogueDef horariosDef();

// TfraHorarios' controller: the keyed catalogue of Horarios with the editor
// of the whole row.
class HorariosController : public catalogue::CatalogueController {
    Q_OBJECT
public:
    HorariosController(catalogue::CatalogueEnv env, const ui::Clock& clock, QObject* parent = nullptr);

    HorarioEditor editor;

    // Fills the editors from the stored row; false when it is missing or
    // cannot be read.
    bool TraeHorario(int clave);

protected:
    void despuesDeRefrescar() override;
    void despuesDeNuevo() override;
    bool revisaRegistro() override;
    QVariantList valoresGuardados() const override;

private:
    const ui::Clock& m_clock;
};

} // namespace tarvex::schedules
