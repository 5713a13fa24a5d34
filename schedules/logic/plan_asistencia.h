#pragma once
// The attendance plan editor without widgets: the in-memory list of dated
// turns built from one schedule (per ISO weekday) or from a cyclic calendar
// (from a start day, wrapping), range removal, numbering, the 20 slots of the
// calendar group of the automatic detection, and the save of master, dated
// rows and group in one transaction.
#include "attendance/engine/records.h"
#include "dialogs/catalogue/logic/catalogue.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

namespace tarvex::ui {
class Clock;
}

namespace tarvex::schedules {

// Slots of the detection group; slot 1 is the base calendar.
constexpr int kSlotsGrupo = 20;

struct SlotCalendario {
    int ID = 0;
    QString SelectCalendario;
    int ClaveCalendario = 0;   // 0: empty slot
    QString DescripcionCalendario;
};

// Items of "Aplicar a": 0 every day, 1..7 the ISO weekday (1 Monday).
QStringList diasAplicaA();

class PlanAsistenciaController : public QObject {
    Q_OBJECT
public:
    PlanAsistenciaController(catalogue::CatalogueEnv env, const ui::Clock& clock, QObject* parent = nullptr);

    // Opening: key 0, ConnectDB, no source, empty list and slots, today's dates.
    void abrir();
    // "Nuevo" (also after a delete): empty list and slots, the next key.
    void Nuevo();
    void btnNuevo();
    bool TraePlan(int clave);
    // The schedule as a turn (ID 1) and the new generation source; ID -1
    // when it does not exist or cannot be read.
    engine::THorario TraeHorario(int claveHorario);
    // The calendar becomes the generation source; false (after its box)
    // when it does not exist.
    bool TraeCalendario(int claveCalendario);
    bool SeRepite(int claveCalendario) const;
    // Writes a picked calendar into the focused slot; answers the slot's ID.
    int EscribeCalendario(int claveCalendario, const QString& descripcion);
    // The popup's "Suprimir" of the group: the focused slot is emptied.
    void LimpiaSlot(int slot);
    void LimpiaCalendarios();
    int NumCalendarios() const;
    void setDeteccion(bool on);

    // The range of an add or remove; false (after its box) without a date.
    bool calculaRango();
    // "Añade los días seleccionados" and "Suprime los días seleccionados".
    void Aplicar();
    void Remover();
    bool Guardar();
    bool Suprimir();

    void AplicaHorario(const engine::THorario& horario, int dia);
    void AplicaCalendario(int claveCalendario);
    void SuprimeRango();
    void Remueve(int dia);
    void Numera();

    bool ExistePlan(int clave);
    int MaxPlan();
    bool InsertPlan(int clave);
    bool UpdatePlan(int clave);
    bool DeletePlan(int clave);
    int claveActual() const;

    // The record panel.
    int claveEdit = 0;
    QString claveLabel;
    QString descripcion;
    bool deteccion = false;
    QString lblDescripcion;
    // Generation controls of the "Plan" tab.
    int aplicaA = 0;
    int edDia = 1;
    bool generar = false;
    int edDias = 120;
    QDate apartirDe, fechaIni, fechaFin;
    // Generation source.
    int lClaveHorario = 0, lClaveCalendario = 0;
    bool bHorario = false, bCalendario = false;
    QDate SelectStartDate, SelectEndDate;

    QList<engine::THorario> filas;       // in date-and-time order of entry
    QList<SlotCalendario> calendarios;   // always kSlotsGrupo slots
    int slotActual = 0;

signals:
    void listaCambio();
    void grupoCambio();
    void panelCambio();

private:
    bool escribePlan(int clave, bool nuevo);
    void ordena();
    void info(const QString& text) const;
    void mensaje(const QString& text) const;
    void status(const QString& text) const;
    void logLeePlanes(const QString& err) const;

    catalogue::CatalogueEnv m_env;
    const ui::Clock& m_clock;
};

} // namespace tarvex::schedules
