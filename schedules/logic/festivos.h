#pragma once
// Holidays: the Festivos table as the holiday window keeps it (at most one
// row per date), the official holidays of a year, the proposed non-official
// days, special days and deletion, each write in its own transaction.
#include "dialogs/catalogue/logic/catalogue.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

namespace tarvex::schedules {

enum TipoFestivo { Oficial = 0, NoOficial = 1, Especial = 2 };
// "Oficial", "No Oficial", "Especial"; "?" for any other type.
QString textoTipoFestivo(int tipo);

struct FestivoFila {
    int year = 0;
    QDate fecha;
    QString descripcion;
    QString tipo;   // type text
    bool operator==(const FestivoFila&) const = default;
};

struct NoOficialFila {
    bool sel = true;
    QDate fecha;
    QString descripcion;
};

// The official holidays the window stores for a year: the setup tool's rules,
// with the fixed February, March and November days up to 2005.
QList<FestivoFila> festivosOficiales(int year);

inline const QString kSinFestivos = QStringLiteral("El Calendario de Vacaciones no ha sido registrado");
// A write or delete that failed: the list is read again from the database.
inline const QString kErrorGuardarFestivo =
    QStringLiteral("Error al actualizar el Calendario de Festivos, consulte la bitácora");
inline const QString kErrorSuprimirFestivo = QStringLiteral("Error al suprimir el Festivo, consulte la bitácora");

// TfraFestivos' controller.
class FestivosController : public QObject {
    Q_OBJECT
public:
    explicit FestivosController(catalogue::CatalogueEnv env, QObject* parent = nullptr);

    // Opening: ConnectDB, then the holiday list.
    bool abrir();
    // Reads the holiday list ordered by date; an empty table says so and
    // answers false. `avisaVacio` false reads without that box.
    bool BuscaFestivos(bool avisaVacio = true);

    // True when a row holds the date; *ok false when the count failed.
    bool ExisteFestivo(const QDate& fecha, bool* ok = nullptr);
    bool InsertFestivo(const QString& descripcion, int tipo, const QDate& fecha);
    bool UpdateFestivo(const QString& descripcion, int tipo, const QDate& fecha);
    bool DeleteFestivo(const QDate& fecha);

    // btnInsertaOficialesClick: the official holidays of `year`.
    bool insertaOficiales(int year);
    // seAnioNoOficialChange: the proposed non-official days of `year`, all marked.
    void proponeNoOficiales(int year);
    // cbSelTerminalesClick and a click on a "Sel" cell.
    void marcaTodos(bool sel);
    void cambiaSel(int row);
    // btnInsertaNoOficialesClick: the marked days, in list order.
    bool insertaNoOficiales();
    // btnInsertaEspecialClick.
    bool insertaEspecial(const QDate& fecha, const QString& descripcion);
    // mnuSuprimirClick on a row of the holiday list.
    bool suprime(int row);

    const QList<FestivoFila>& festivos() const { return m_festivos; }
    const QList<NoOficialFila>& noOficiales() const { return m_noOficiales; }

signals:
    void festivosCambio();
    void noOficialesCambio();

private:
    enum class Guardado { Nuevo, Existia, Fallo };
    // Stores one holiday: update of the date's rows or a new row. The list
    // follows a successful write only.
    Guardado guarda(const QString& descripcion, int tipo, const QDate& fecha);
    // After failed writes: the list as the database holds it, and the box.
    void fallo(const QString& texto);

    catalogue::CatalogueEnv m_env;
    QList<FestivoFila> m_festivos;
    QList<NoOficialFila> m_noOficiales;
};

} // namespace tarvex::schedules
