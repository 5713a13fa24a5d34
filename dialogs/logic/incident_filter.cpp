// The incident filter's lists and lookup, and the incident picker's query.
#include "dialogs/logic/incident_filter.h"

#include "core/logic/connection.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::dialogs {

// Describes the picker as data: what to select, how to show it and what each opener does with the
// chosen row. No query runs here.
PickerDef seleccionarIncidenciasDef()
{
    // The texts hold accented letters, so they are read as UTF-8. Columns marked not visible are
    // still selected, because the colours of the short description are taken from them.
    auto col = [](const char* expr, const char* field, const char* caption, bool visible = true) {
        PickerColumn c{QString::fromUtf8(expr), QString::fromUtf8(field), QString::fromUtf8(caption)};
        c.visible = visible;
        return c;
    };
    PickerDef d;
    d.windowClass = QStringLiteral("TfrmSeleccionarIncidencias");
    d.caption = QStringLiteral("Seleccionar Incidencias");
    d.from = QStringLiteral("CatalogoIncidencias");
    // The texts are cast to VARCHAR so that they come back unpadded.
    d.columns = {
        col("ClaveIncidencia", "ClaveIncidencia", "Clave Incidencia"),
        col("DescripcionIncidenciaCorta", "DescripcionIncidenciaCorta", "Descripción Corta"),
        col("DescripcionIncidencia", "DescripcionIncidencia", "Descripción Incidencia"),
        col("CAST(CASE Tipo WHEN 0 THEN 'Justifica Día' WHEN 1 THEN 'Justifica Entrada' "
            "WHEN 2 THEN 'Justifica Salida' WHEN 3 THEN 'Falta' WHEN 4 THEN 'Sanción' WHEN 5 THEN 'Vacaciones' "
            "ELSE CAST(Tipo AS VARCHAR(2)) END AS VARCHAR(20))",
            "Tipo", "Tipo"),
        col("CAST(CASE WHEN ConGoceDeSueldo = 0 THEN 'No' ELSE 'Si' END AS VARCHAR(2))", "ConGoceDeSueldo",
            "¿Con Goce de Sueldo?"),
        col("Fecha", "FechaModificacion", "Fecha Modificación"),
        col("Red", "Red", "Red", false),
        col("Green", "Green", "Green", false),
        col("Blue", "Blue", "Blue", false),
        col("FontRed", "FontRed", "FontRed", false),
        col("FontGreen", "FontGreen", "FontGreen", false),
        col("FontBlue", "FontBlue", "FontBlue", false),
    };
    // The short description is painted in the incident's own colours.
    d.columns[1].backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    // Both colour lists name fields of the hidden columns, and index 1 is the short description's
    // place in the list above; moving that column would paint another one.
    d.columns[1].textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
    d.orderBy = QStringLiteral("ClaveIncidencia");
    d.keyField = QStringLiteral("ClaveIncidencia");
    // Not a search box: the one fixed condition of every list.
    d.search = [](core::Condiciones& w, const PickerSearch&) {
        // lista() leaves out the same incident, so the picker and the filter's boxes offer the
        // same ones.
        w.add(QStringLiteral("ClaveIncidencia <> ?"), {kIncidenciaVacaciones});
    };
    d.designedColumns = true;
    // Copies the caption, so it has to come after the caption is set.
    d.logArea = d.caption;
    d.openLine = QStringLiteral("Error al abrir la tabla de Incidencias");
    d.dispatch = {
        {QStringLiteral("AplicarIncidencias"), Via::Frame, callKey(&TraeIncidenciaTarget::TraeIncidencia)},
        {QStringLiteral("TarjetaDeAsistencia"), Via::Frame, [](QObject* opener, const PickedRow& row) {
             // The incident is saved first and shown only when GuardarIncidencia answers true; a
             // refused save leaves the card as it was. An opener without that interface gets no
             // call at all.
             auto* card = dynamic_cast<GuardarIncidenciaTarget*>(opener);
             if (card && card->GuardarIncidencia(row.clave(), QStringLiteral("A")))
                 if (auto* t = dynamic_cast<TraeIncidenciaTarget*>(opener))
                     t->TraeIncidencia(row.clave());
             return PickOutcome{};
         }}};
    return d;
}

// Monday comes first, as in the AplicaLunes to AplicaDomingo columns that fill dias in
// TraeIncidencia, so index 2 is Wednesday in both.
const QStringList& diasPermitidos()
{
    static const QStringList kDias = {QStringLiteral("Lunes"),   QStringLiteral("Martes"),
                                      QStringLiteral("Miercoles"), QStringLiteral("Jueves"),
                                      QStringLiteral("Viernes"), QStringLiteral("Sabado"),
                                      QStringLiteral("Domingo")};
    return kDias;
}

namespace {

const char* const kTablaIncidencias = "Error al leer la tabla CatalogoIncidencias";

// Starts with two spaces like the other labels that TraeIncidencia fills. A type outside 0 to 4
// leaves the label empty.
QString tipoFiltro(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("  Justifica Día");
    case 1: return QStringLiteral("  Justifica Entrada");
    case 2: return QStringLiteral("  Justifica Salida");
    case 3: return QStringLiteral("  Falta");
    case 4: return QStringLiteral("  Sanción");
    default: return QString();
    }
}

// The low eight bits of a colour column.
int componente(const QVariant& v) { return v.toInt() & 0xFF; }

} // namespace

IncidentFilter::IncidentFilter(db::Session& session, const TextLog& log, ui::MessageBoxes& boxes)
    : m_session(session), m_log(log), m_boxes(boxes)
{
}

// The column name goes into the text because it cannot be bound, and arg() replaces both %1 at
// once. Each list is sorted by its own column, so equal positions in two lists need not be the
// same incident. An empty catalogue gives an empty list; nullopt means the read failed.
std::optional<QStringList> IncidentFilter::lista(const char* columna) const
{
    // The column is one of three fixed names.
    const QString sql = QStringLiteral("SELECT %1 FROM CatalogoIncidencias WHERE ClaveIncidencia <> ? ORDER BY %1")
                            .arg(QLatin1String(columna));
    QSqlQuery q;
    QString error;
    if (!m_session.select(q, sql, {kIncidenciaVacaciones}, &error)) {
        m_log.error(kAreaFiltrarPorIncidencia, QLatin1String(kTablaIncidencias), error);
        return std::nullopt;
    }
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    return items;
}

std::optional<QStringList> IncidentFilter::claves() const { return lista("ClaveIncidencia"); }
std::optional<QStringList> IncidentFilter::descripciones() const { return lista("DescripcionIncidencia"); }
std::optional<QStringList> IncidentFilter::descripcionesCortas() const
{
    return lista("DescripcionIncidenciaCorta");
}

// nullopt covers two cases: a failed read, which is only logged, and no match, which the user is
// told in a message box. The caller need not show a message of its own for the second.
std::optional<IncidenciaEncontrada> IncidentFilter::TraeIncidencia(int AClaveIncidencia, const QString& AOtraClave,
                                                                   BusquedaIncidencia ATipo)
{
    // Indexed by the value of ATipo, so the order must follow BusquedaIncidencia, and a new kind
    // needs its entry here or the index runs past the end.
    static const char* const kCondicion[] = {"ClaveIncidencia = ?", "DescripcionIncidencia = ?",
                                             "DescripcionIncidenciaCorta = ?"};
    // Everything below reads these columns by position: limits 5 to 9, days 10 to 16, colours 17
    // to 22. A new column belongs at the end, or those numbers must move with it.
    const QString sql =
        QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionIncidenciaCorta, Tipo, "
                       "ConGoceDeSueldo, MaxAnual, MaxMensual, MaxQuincenal, MaxSemanal, MaxConsecutivos, "
                       "AplicaLunes, AplicaMartes, AplicaMiercoles, AplicaJueves, AplicaViernes, AplicaSabado, "
                       "AplicaDomingo, Red, Green, Blue, FontRed, FontGreen, FontBlue "
                       "FROM CatalogoIncidencias WHERE ")
        + QLatin1String(kCondicion[int(ATipo)]);
    QSqlQuery q;
    QString error;
    // Both branches are wrapped in QVariant so that the choice has one type, and the key is bound
    // as a number while the descriptions are bound as text.
    if (!m_session.select(q, sql, {ATipo == BusquedaIncidencia::Clave ? QVariant(AClaveIncidencia) : QVariant(AOtraClave)},
                          &error)) {
        m_log.error(kAreaFiltrarPorIncidencia, QLatin1String(kTablaIncidencias), error);
        return std::nullopt;
    }
    if (!q.next()) {
        QString text;
        switch (ATipo) {
        case BusquedaIncidencia::Clave:
            text = QStringLiteral("La clave de la Incidencia ") + QString::number(AClaveIncidencia);
            break;
        case BusquedaIncidencia::Descripcion:
            text = QStringLiteral("El Incidencia ") + AOtraClave;
            break;
        case BusquedaIncidencia::DescripcionCorta:
            text = QStringLiteral("La Clave Corta de la Incidencia ") + AOtraClave;
            break;
        }
        m_boxes.show(nullptr, core::kCaptionTarvex, text + QStringLiteral(" no ha sido registrada"),
                     ui::MsgIcon::Information);
        return std::nullopt;
    }
    IncidenciaEncontrada r;
    r.ClaveIncidencia = q.value(0).toInt();
    r.DescripcionIncidencia = q.value(1).toString();
    r.DescripcionIncidenciaCorta = q.value(2).toString();
    // The labels carry two leading spaces for display; the fields above keep the plain values for
    // use as keys.
    r.lblClaveIncidencia = QStringLiteral("  ") + QString::number(r.ClaveIncidencia);
    r.lblDescripcionIncidencia = QStringLiteral("  ") + r.DescripcionIncidencia;
    r.lblDescripcionIncidenciaCorta = QStringLiteral("  ") + r.DescripcionIncidenciaCorta;
    r.lblTipo = tipoFiltro(q.value(3).toInt());
    r.lblConGoceDeSueldo = q.value(4).toInt() != 0 ? QStringLiteral("  Si") : QStringLiteral("  No");
    // The limits stay text, so a NULL limit shows as empty and not as 0. Index 0 is MaxAnual and
    // index 4 is MaxConsecutivos.
    for (int i = 0; i < 5; ++i)
        r.limites[i] = q.value(5 + i).toString();
    // Only exactly 1 allows the day; NULL or any other number does not.
    for (int i = 0; i < 7; ++i)
        r.dias[i] = q.value(10 + i).toInt() == 1;
    // Background red, green and blue come first, then the same three for the text. Each is cut to
    // 0 to 255: 300 becomes 44, and NULL becomes 0.
    r.colores = {componente(q.value(17)), componente(q.value(18)), componente(q.value(19)),
                 componente(q.value(20)), componente(q.value(21)), componente(q.value(22))};
    return r;
}

} // namespace tarvex::dialogs
