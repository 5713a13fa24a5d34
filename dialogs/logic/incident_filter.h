#pragma once
// The incident filter ("Filtrar por Incidencia") and the incident picker's
// list, without widgets: the incidents offered (never the vacation day), the
// lookup by key, description or short description with its messages, and the
// interfaces of the windows that receive an incident.
#include "dialogs/logic/picker.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class MessageBoxes;
}
} // namespace tarvex

namespace tarvex::dialogs {

// The vacation day: never offered by the picker or the filter.
inline constexpr int kIncidenciaVacaciones = 200;

// A window that takes an incident key: the incident window (from the picker
// and the filter) and the attendance card (from the picker).
class TraeIncidenciaTarget {
public:
    virtual ~TraeIncidenciaTarget() = default;
    virtual void TraeIncidencia(int ClaveIncidencia) = 0;
};

// The attendance card: writes the picked incident into a slot of its day;
// answers true when that worked (the picker then calls TraeIncidencia).
class GuardarIncidenciaTarget {
public:
    virtual ~GuardarIncidenciaTarget() = default;
    virtual bool GuardarIncidencia(int ClaveIncidencia, const QString& slot) = 0;
};

// The incident picker ("Seleccionar Incidencias"): every incident but the
// vacation day, by key, with the type and pay flag as text and the six colour
// columns (hidden) that paint the short description.
PickerDef seleccionarIncidenciasDef();

// Colours of an incident: background and text, each component 0 to 255.
struct ColoresIncidencia {
    int red = 255, green = 255, blue = 255;
    int fontRed = 0, fontGreen = 0, fontBlue = 0;
};

// What the filter shows of a found incident.
struct IncidenciaEncontrada {
    int ClaveIncidencia = 0;
    QString DescripcionIncidencia;
    QString DescripcionIncidenciaCorta;
    QString lblClaveIncidencia;          // "  " + key
    QString lblDescripcionIncidencia;    // "  " + description
    QString lblDescripcionIncidenciaCorta;
    QString lblTipo;                     // "  Justifica Día" ... "  Sanción"; empty for other types
    QString lblConGoceDeSueldo;          // "  Si" / "  No"
    std::array<QString, 5> limites;      // MaxAnual, MaxMensual, MaxQuincenal, MaxSemanal, MaxConsecutivos
    std::array<bool, 7> dias{};          // Lunes .. Domingo
    ColoresIncidencia colores;
};

// How the filter looks an incident up.
enum class BusquedaIncidencia { Clave = 0, Descripcion = 1, DescripcionCorta = 2 };

// The weekday texts of the filter's check list.
const QStringList& diasPermitidos();

// Log area of the filter's failures.
inline const QString kAreaFiltrarPorIncidencia = QStringLiteral("Filtrar por Incidencia");

class IncidentFilter {
public:
    IncidentFilter(db::Session& session, const TextLog& log, ui::MessageBoxes& boxes);

    // The three lists of the boxes, each of every incident but the vacation
    // day: keys by key, descriptions by description, short descriptions by
    // short description. A failed read is logged and answers nullopt.
    std::optional<QStringList> claves() const;
    std::optional<QStringList> descripciones() const;
    std::optional<QStringList> descripcionesCortas() const;

    // The lookup. Not found: its message and nullopt. A failed read is
    // logged and answers nullopt without a message.
    std::optional<IncidenciaEncontrada> TraeIncidencia(int AClaveIncidencia, const QString& AOtraClave,
                                                       BusquedaIncidencia ATipo);

private:
    std::optional<QStringList> lista(const char* columna) const;

    db::Session& m_session;
    const TextLog& m_log;
    ui::MessageBoxes& m_boxes;
};

} // namespace tarvex::dialogs
