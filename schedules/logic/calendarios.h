#pragma once
// The cyclic calendar editor without widgets: the in-memory list of turns
// (one row per turn, several rows of one day number are several turns of that
// day), the checks of a save with their messages, and the master and detail
// rows of CalendarioMaestro and CalendarioDetalle.
#include "attendance/engine/records.h"
#include "dialogs/catalogue/logic/catalogue.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tarvex::db {
class Session;
}

namespace tarvex::schedules {

// One turn of the list. The schedule's times are times of day (on any date).
struct FilaCalendario {
    int ID = 0;
    QString SelectHorario;     // "Ok" once a schedule is set
    int Dia = 0;
    engine::THorario horario;  // ClaveHorario 0: no schedule yet; Tipo "?" on a new row
    QString SalidaDia;         // "El Mismo Día", "Al Día Siguiente" or empty
};

// Day numbers a calendar may use (the check of consecutive days covers them).
constexpr int kDiaMinimo = 1;
constexpr int kDiaMaximo = 1000;
// Rows of the "Registros" box.
constexpr int kRegistrosMaximo = 140;

// The rotation week of each day number in list order: 1 for the first row,
// one more after every row with day 7 that is followed by a row with day 1.
QList<int> semanas(const QList<int>& dias);

// The first refusal of a save's checks of the turns, in their order: a row
// without schedule, a day number outside 1..1000, a day missing between the
// first row's day and the last row's. Empty when the turns may be saved.
QString revisaDias(const QList<FilaCalendario>& filas);

// The turns of a calendar in the order (week, day), turns of one day by
// entry time, with its description. False and the database's message in
// *error when the read fails; no rows when the calendar has none.
bool leeCalendario(db::Session& session, int clave, QString* descripcion, QList<FilaCalendario>* filas,
                   QString* error);

class CalendariosController : public QObject {
    Q_OBJECT
public:
    explicit CalendariosController(catalogue::CatalogueEnv env, QObject* parent = nullptr);

    // Opening: key 0, ConnectDB, 7 empty rows.
    void abrir();
    // The list with `n` empty rows numbered 1..n.
    void CreaColumnas(int n = 7);
    // Grows the list with empty rows or cuts rows from its end until it has n.
    void AjustaDias(int n);
    // "Aplicar" of the "Registros" box.
    void AplicarSemanas(int n);
    // "Nuevo": the next key, empty description, 7 empty rows.
    void Nuevo();
    void btnNuevo();
    // Loads a calendar; false (after its box) when it has no rows.
    bool TraeCalendario(int clave);
    // Puts a schedule on the focused row; an unknown key changes nothing.
    void TraeHorarioSelect(int claveHorario);
    // A day number typed into a row: kept when it lies between kDiaMinimo
    // and kDiaMaximo, else the row keeps its day.
    void CambiaDia(int fila, int dia);
    // The popup's "Suprimir": the row leaves the list at once.
    void SuprimeFila(int fila);
    bool Guardar();
    bool Suprimir();

    bool ExisteCalendario(int clave);
    int MaxCalendario();
    bool InsertCalendario(int clave);
    bool UpdateCalendario(int clave);
    bool DeleteCalendario(int clave);
    // The key save and delete act on: the key label, else the key edit.
    int claveActual() const;

    int claveEdit = 0;
    QString claveLabel;      // key of the loaded calendar; empty for a new one
    QString descripcion;
    int registros = 7;       // the "Registros" box
    QList<FilaCalendario> filas;
    int actual = 0;          // focused row

signals:
    void listaCambio();
    void filaCambio(int fila);
    void panelCambio();

private:
    FilaCalendario filaVacia(int n) const;
    bool escribeCalendario(int clave, bool nuevo);
    void info(const QString& text) const;
    void status(const QString& text) const;

    catalogue::CatalogueEnv m_env;
};

} // namespace tarvex::schedules
