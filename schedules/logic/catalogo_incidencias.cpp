// The incident catalogue's description and its type, limits, weekdays and colours.
#include "schedules/logic/catalogo_incidencias.h"

#include "dialogs/catalogue/logic/departamentos.h"
#include "shared/db/session.h"

namespace tarvex::schedules {

using catalogue::CatalogueDef;
using catalogue::CatalogueField;
using catalogue::FieldKind;

// Moving an item would change the meaning of types already stored: 3 must stay "Falta". A sixth
// item would get index 5, which nombreTipoIncidencia answers with "Vacaciones" before it looks
// here.
QStringList tiposIncidencia()
{
    return {QStringLiteral("Justifica Día"), QStringLiteral("Justifica Entrada"), QStringLiteral("Justifica Salida"),
            QStringLiteral("Falta"), QStringLiteral("Sanción")};
}

QString nombreTipoIncidencia(int tipo)
{
    // Type 5 lies past the end of the five list items, so it is answered before the lookup; 0 to 4
    // index the list, while -1 or 6 give "?".
    if (tipo == 5)
        return QStringLiteral("Vacaciones");
    const QStringList t = tiposIncidencia();
    return tipo >= 0 && tipo < t.size() ? t[tipo] : QStringLiteral("?");
}

// An entry's position is the index that limite and setLimite take. The array is static, so the
// returned reference stays valid for callers that keep it.
const std::array<LimiteIncidencia, 5>& limitesIncidencia()
{
    static const std::array<LimiteIncidencia, 5> l{{{"MaxAnual", " al año", 365},
                                                    {"MaxMensual", " al mes", 31},
                                                    {"MaxQuincenal", " a la quincena", 15},
                                                    {"MaxSemanal", " a la semana", 7},
                                                    {"MaxConsecutivos", " consecutivas", 100}}};
    return l;
}

const std::array<const char*, 7>& columnasDias()
{
    static const std::array<const char*, 7> c{"AplicaLunes",  "AplicaMartes", "AplicaMiercoles", "AplicaJueves",
                                              "AplicaViernes", "AplicaSabado", "AplicaDomingo"};
    return c;
}

namespace {

// Column names are plain ASCII and go through Latin-1; captions and labels carry accents and need
// UTF-8, or "Descripción" would show garbled. The edit's name is derived: DescripcionIncidencia
// gives edDescripcionIncidencia.
CatalogueField texto(const char* column, const char* caption, const char* label)
{
    CatalogueField f;
    f.column = QString::fromLatin1(column);
    f.caption = QString::fromUtf8(caption);
    f.label = QString::fromUtf8(label);
    f.editName = QStringLiteral("ed") + f.column;
    f.maxLength = 80;
    return f;
}

// Kept by the window's own widgets; read with the list, not shown in it.
CatalogueField oculto(const char* column)
{
    CatalogueField f;
    f.column = f.caption = QString::fromLatin1(column);
    // Integer also serves the yes/no columns: the pay flag and the weekdays are written as 0 or 1
    // and compared with 1 when read.
    f.kind = FieldKind::Integer;
    f.visible = false;
    return f;
}

// The order red, green, blue is fixed: setColores takes byte i of a colour for entry i, and the
// colour getters pass entries 0, 1 and 2 on in that order.
const QStringList kFondo{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
const QStringList kTexto{QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};

} // namespace

// Builds 22 fields: two texts, type and pay flag, five limits, seven weekdays and six colour
// bytes. The accessors below find their values by these column names, so a renamed column must
// change in both places. It reads kFondo and kTexto, so it must not run from another file's static
// initialisation, when they may still be empty.
CatalogueDef catalogoIncidenciasDef()
{
    CatalogueDef d;
    d.windowClass = QStringLiteral("TfraCatalogoIncidencias");
    d.caption = QStringLiteral("Catálogo de Incidencias");
    d.right = 32;
    d.table = QStringLiteral("CatalogoIncidencias");
    d.keyColumn = QStringLiteral("ClaveIncidencia");
    d.keyCaption = QStringLiteral("Clave");
    d.keyEditName = QStringLiteral("edClaveIncidencia");
    d.keyLabelName = QStringLiteral("lblClaveIncidencia");
    d.exportTitle = QStringLiteral("Tarvex Catálogo de Incidencias");
    d.fields << texto("DescripcionIncidencia", "Descripción", "Descripción: ")
             << texto("DescripcionIncidenciaCorta", "Descripción Corta", "Desc. Corta: ");
    // last() is the short description here, so these two lines must stay ahead of the hidden
    // fields; after them the colours would attach to a hidden column.
    d.fields.last().backgroundRgb = kFondo;
    d.fields.last().textRgb = kTexto;
    d.fields << oculto("Tipo") << oculto("ConGoceDeSueldo");
    for (const LimiteIncidencia& l : limitesIncidencia())
        d.fields << oculto(l.columna);
    for (const char* c : columnasDias())
        d.fields << oculto(c);
    // The temporary byte array lives until the end of the statement, and oculto copies the name
    // into a QString before that.
    for (const QString& c : kFondo + kTexto)
        d.fields << oculto(c.toLatin1().constData());
    d.columnaFechaCambio = QStringLiteral("Fecha");
    d.conceptoAlta = 26;
    d.conceptoCambio = 27;
    d.conceptoBaja = 28;
    d.columnasFijas = true;
    d.texts.sinClave = QStringLiteral("Para registrar una nueva Incidencia oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir en el Catálogo de Incidencias, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el Catálogo de Incidencias, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione la Incidencia que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("La Incidencia ya ha sido suprimida o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir del Catálogo de Incidencias, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió la Incidencia de la DB!");
    const QString area = QStringLiteral("Catálogo de Incidencias");
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla del Catálogo de Incidencias");
    d.logLista = {area, QStringLiteral("Error al leer la tabla del Catálogo de Incidencias")};
    d.logConsulta = {area, QStringLiteral("Error al leer la tabla del Catálogo de Incidencias")};
    d.logAlta = {area, QStringLiteral("Error al actualizar el Horario en la DB")};
    d.logCambio = {area, QStringLiteral("Error al modificar el Horario en la DB")};
    d.logBaja = {area, QStringLiteral("Error al suprimir el Horario")};
    return d;
}

// Starts the panel with black text on white before any row is loaded, the same pair a new incident
// gets in despuesDeNuevo.
CatalogoIncidenciasController::CatalogoIncidenciasController(catalogue::CatalogueEnv env, QObject* parent)
    : CatalogueController(catalogoIncidenciasDef(), std::move(env), parent)
{
    setColores(catalogue::kBlanco, catalogue::kNegro);
}

// Text that is not a number converts to 0, which is also the first type, "Justifica Día".
int CatalogoIncidenciasController::tipo() const { return valor(QStringLiteral("Tipo")).toInt(); }
void CatalogoIncidenciasController::setTipo(int t) { setValor(QStringLiteral("Tipo"), t); }
bool CatalogoIncidenciasController::conGoce() const { return valor(QStringLiteral("ConGoceDeSueldo")).toInt() == 1; }
void CatalogoIncidenciasController::setConGoce(bool paid) { setValor(QStringLiteral("ConGoceDeSueldo"), paid ? 1 : 0); }

// The index is not checked and must be 0 to 4; the cast would turn a negative one into a huge
// position.
int CatalogoIncidenciasController::limite(int index) const
{
    return valor(QString::fromLatin1(limitesIncidencia()[size_t(index)].columna)).toInt();
}

void CatalogoIncidenciasController::setLimite(int index, int value)
{
    const LimiteIncidencia& l = limitesIncidencia()[size_t(index)];
    // Out-of-range values are clamped, not refused: for MaxMensual 40 becomes 31 and -3 becomes 0.
    setValor(QString::fromLatin1(l.columna), qBound(0, value, l.maximo));
}

bool CatalogoIncidenciasController::dia(int index) const
{
    return valor(QString::fromLatin1(columnasDias()[size_t(index)])).toInt() == 1;
}

void CatalogoIncidenciasController::setDia(int index, bool allowed)
{
    setValor(QString::fromLatin1(columnasDias()[size_t(index)]), allowed ? 1 : 0);
}

int CatalogoIncidenciasController::colorFondo() const
{
    return catalogue::colorDeBytes(valor(kFondo[0]).toInt(), valor(kFondo[1]).toInt(), valor(kFondo[2]).toInt());
}

int CatalogoIncidenciasController::colorTexto() const
{
    return catalogue::colorDeBytes(valor(kTexto[0]).toInt(), valor(kTexto[1]).toInt(), valor(kTexto[2]).toInt());
}

// Splits each colour into its three bytes, the reverse of colorFondo and colorTexto. 33023 gives
// red 255, green 128 and blue 0, since 255 + 128 * 256 = 33023.
void CatalogoIncidenciasController::setColores(int fondo, int texto)
{
    for (int i = 0; i < 3; ++i) {
        setValor(kFondo[i], (fondo >> (8 * i)) & 0xFF);
        setValor(kTexto[i], (texto >> (8 * i)) & 0xFF);
    }
}

// Takes the colours from the panel, so setColores must run first. Only the six colour columns are
// written; other edits pending in the panel stay unsaved. The bound values must keep the order of
// the placeholders, with the key last.
bool CatalogoIncidenciasController::UpdateColor(int clave)
{
    const int f = colorFondo();
    const int t = colorTexto();
    QString err;
    if (!env().session.execInTransaction(
            QStringLiteral("UPDATE CatalogoIncidencias SET Red = ?, Green = ?, Blue = ?, FontRed = ?, FontGreen = ?, "
                           "FontBlue = ? WHERE ClaveIncidencia = ?"),
            {catalogue::rojo(f), catalogue::verde(f), catalogue::azul(f), catalogue::rojo(t), catalogue::verde(t),
             catalogue::azul(t), clave},
            &err)) {
        logError({QStringLiteral("Catálogo de Incidencias"), QStringLiteral("Error al modificar el Color en la DB")}, err);
        return false;
    }
    return true;
}

void CatalogoIncidenciasController::colorClick(const std::function<void(int& fondo, int& texto)>& dialogo)
{
    if (panel().claveLabel.trimmed().isEmpty()) {
        info(kGuardePrimero);
        return;
    }
    // The dialogue works on copies. If it leaves them alone, or none was given, the same colours
    // are set and stored again.
    int fondo = colorFondo();
    int texto = colorTexto();
    if (dialogo)
        dialogo(fondo, texto);
    setColores(fondo, texto);
    emit panelCambio();
    const int clave = claveActual();
    // The label alone does not prove that the row is still in the table, so its existence is
    // checked before the update.
    if (clave > 0 && Existe(clave))
        UpdateColor(clave);
    // The row number is taken before OpenData reads the list again; the bounds check covers a list
    // that came back shorter.
    const int fila = current();
    OpenData();
    if (fila >= 0 && fila < int(rows().size())) {
        emit focoCambio(fila);
        seleccionaFila(fila);
    }
}

// Clears limits and weekdays so that a new incident does not inherit those of the row shown
// before; no weekday is allowed until the user ticks one.
void CatalogoIncidenciasController::despuesDeNuevo()
{
    // Type and pay flag keep what they showed.
    for (int i = 0; i < int(limitesIncidencia().size()); ++i)
        setLimite(i, 0);
    for (int i = 0; i < 7; ++i)
        setDia(i, false);
    setColores(catalogue::kBlanco, catalogue::kNegro);
}

namespace {

bool interna(int clave)
{
    return clave == kIncidenciaRetardos || clave == kIncidenciaVacaciones;
}

} // namespace

// Judges the key the panel is on and shows the reason itself, so a caller only has to stop on
// false.
bool CatalogoIncidenciasController::revisaRegistro()
{
    if (!interna(claveActual()))
        return true;
    info(kUsoInternoModificar);
    return false;
}

// Tests the key it is given, not the panel's, with the same two reserved keys as revisaRegistro.
bool CatalogoIncidenciasController::aceptaSuprimir(int clave)
{
    if (!interna(clave))
        return true;
    info(kUsoInternoSuprimir);
    return false;
}

} // namespace tarvex::schedules
