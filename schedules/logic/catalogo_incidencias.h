#pragma once
// The incident catalogue: a keyed catalogue whose rows also carry the type,
// the pay flag, the five limits of the incident rules, the seven allowed
// weekdays and two colours. Keys 100 (absence for accumulated lateness) and
// 200 (vacation day) belong to the engine and the vacation window: they are
// listed but never saved or deleted here.
#include "dialogs/catalogue/logic/catalogue.h"

#include <QStringList>
#include <array>

namespace tarvex::schedules {

inline constexpr int kIncidenciaRetardos = 100;
inline constexpr int kIncidenciaVacaciones = 200;

// Items of the type list; the index is the stored Tipo (5, "Vacaciones", only the seeded key 200 carries).
QStringList tiposIncidencia();
// Name of a stored type, 0 "Justifica Día" .. 5 "Vacaciones"; "?" otherwise.
QString nombreTipoIncidencia(int tipo);

// The limits: column, spin caption, highest value the editor takes.
struct LimiteIncidencia {
    const char* columna;
    const char* etiqueta;
    int maximo;
};
const std::array<LimiteIncidencia, 5>& limitesIncidencia();
// Weekday flag columns, Monday first (the check lists' items are
// dialogs::diasPermitidos()).
const std::array<const char*, 7>& columnasDias();

inline const QString kGuardePrimero = QStringLiteral("Guarde primero la incidencia");
inline const QString kUsoInternoModificar =
    QStringLiteral("Esta incidencia es de uso interno y no puede ser modificada");
inline const QString kUsoInternoSuprimir = QStringLiteral("Esta incidencia es de uso interno y no puede ser suprimida");

catalogue::CatalogueDef catalogoIncidenciasDef();

class CatalogoIncidenciasController : public catalogue::CatalogueController {
    Q_OBJECT
public:
    explicit CatalogoIncidenciasController(catalogue::CatalogueEnv env, QObject* parent = nullptr);

    int tipo() const;
    void setTipo(int tipo);
    bool conGoce() const;
    void setConGoce(bool paid);
    int limite(int index) const;
    void setLimite(int index, int value);
    bool dia(int index) const;            // 0 Monday .. 6 Sunday
    void setDia(int index, bool allowed);
    int colorFondo() const;               // red + green * 256 + blue * 65536
    int colorTexto() const;
    void setColores(int fondo, int texto);

    // Stores the panel's colours for a key; no audit event.
    bool UpdateColor(int clave);
    // A click on the colour panel: refused with kGuardePrimero for an
    // incident not saved yet; otherwise `dialogo` may change the two colours,
    // they are stored when the row exists, and the list is read again with
    // the same row focused.
    void colorClick(const std::function<void(int& fondo, int& texto)>& dialogo);

protected:
    void despuesDeNuevo() override;
    bool revisaRegistro() override;
    bool aceptaSuprimir(int clave) override;
};

} // namespace tarvex::schedules
