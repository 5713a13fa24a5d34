// The descriptions of the five personal-file windows, their lists and sheet
// queries, and the few rules of their own (lookups, profile, IMC).
#include "employees/logic/expediente_personal_ventanas.h"

#include "core/logic/connection.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QLocale>
#include <QSqlQuery>

namespace tarvex::employees {

namespace {

using T = TipoCampo;

// Text field with no initial value, so a reset leaves it empty. The column name is plain ASCII,
// while the caption goes through fromUtf8 because many captions carry accents.
CampoDef texto(const char* col, const char* caption, int ancho)
{
    return {QLatin1String(col), T::Texto, QString::fromUtf8(caption), ancho};
}
// Check box field. `inicial` is set explicitly as a number, so a reset gives 0 unless the caller
// asks otherwise: PoseeAutomovil passes 1 and starts checked.
CampoDef marca(const char* col, const char* caption, int inicial = 0)
{
    CampoDef c{QLatin1String(col), T::Marca, QString::fromUtf8(caption)};
    c.inicial = inicial;
    return c;
}
// Fixed-list field. The database holds the position in `items`, so the order of the entries is
// part of the stored data: inserting one in the middle would change the meaning of rows already
// saved. `inicial` is also a position, and `otro` is the sheet text for a value outside the list.
CampoDef lista(const char* col, const char* caption, const QStringList& items, int inicial = 0,
               const QString& otro = {})
{
    CampoDef c{QLatin1String(col), T::Lista, QString::fromUtf8(caption)};
    c.items = items;
    c.inicial = inicial;
    c.otro = otro;
    return c;
}
// Converts literals through fromUtf8, so that entries with accents such as "Unión Libre" keep
// their letters.
QStringList u(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// The position of each answer is also its score: Nunca adds 0, A veces 1, Generalmente 2 and
// Siempre 3 to the group total in ActDisc. Reordering the entries would change both stored answers
// and totals.
const QStringList kCalificaciones = u({"Nunca", "A veces", "Generalmente", "Siempre"});

// The sheet texts of the coded and yes-or-no columns of a row description,
// with `prefijo` the table alias.
void decodificaciones(const QList<CampoDef>& campos, ConsultaReporte& c, const QString& otroRasgos)
{
    // The trait columns are gathered by name because their text for an out-of-range value depends
    // on the sheet, not on the field description. Descriptions without traits ignore `otroRasgos`,
    // which is why the medical record can pass an empty text.
    QStringList rasgos;
    for (const GrupoPerfil& g : gruposPerfil())
        rasgos << g.rasgos;
    for (const CampoDef& x : campos) {
        if (x.tipo == T::Marca)
            c.siNo << x.columna;
        else if (x.tipo == T::Lista) {
            const bool rasgo = rasgos.contains(x.columna);
            // The marital status goes out twice, as its number and under the alias that `columnas`
            // adds. Only the alias is turned into text, so the sheet can still read the number.
            const QString columna = x.columna == QLatin1String("EstadoCivil") ? QStringLiteral("EstadoCivilTexto")
                                                                               : x.columna;
            // The fallback for a value beyond the entries, or null, is the field's own `otro`,
            // else its last entry. A TipoVivienda of 7 prints "Otra", and an unknown
            // GrupoSanguineo prints "?". `last()` needs a list with at least one entry.
            c.decodifica.append({columna, x.items,
                                 rasgo ? otroRasgos : (x.otro.isEmpty() ? x.items.last() : x.otro)});
        }
    }
}

// Builds the select list of a description under one table alias, for example "DP.Metro,
// DP.Metrobus". EstadoCivil yields two columns, "DP.EstadoCivil, DP.EstadoCivil AS
// EstadoCivilTexto", and `decodificaciones` relies on that second name.
QString columnas(const QList<CampoDef>& campos, const QString& alias)
{
    QStringList l;
    for (const CampoDef& c : campos) {
        l << alias + QLatin1Char('.') + c.columna;
        if (c.columna == QLatin1String("EstadoCivil"))
            l << alias + QStringLiteral(".EstadoCivil AS EstadoCivilTexto");
    }
    return l.join(QStringLiteral(", "));
}

// The aliases used here (DP, PA, N1, N2, I1, I2, RE) are defined by `joinsDatosPersonales`, so the
// two must change together. The name of the birth state needs no join because it is a text column
// of DatosPersonales itself. The profile totals are read as stored, not added up again.
QString columnasDatosPersonales()
{
    QStringList totales;
    for (const GrupoPerfil& g : gruposPerfil())
        totales << QStringLiteral("DP.") + g.total;
    return QStringLiteral("DP.ClavePaisNacimiento, PA.Pais, DP.ClaveEstadoNacimiento, "
                          "DP.ClaveNacionalidad1, N1.Nacionalidad AS Nacionalidad1, "
                          "DP.ClaveNacionalidad2, N2.Nacionalidad AS Nacionalidad2, DP.ClaveIdioma, I1.Idioma, "
                          "DP.ClaveIdiomaLenguaMaterna, I2.Idioma AS IdiomaLenguaMaterna, DP.ClaveReligion, "
                          "RE.Religion, ") +
           columnas(camposDatosPersonales(), QStringLiteral("DP")) + QStringLiteral(", ") +
           totales.join(QStringLiteral(", "));
}

// Nacionalidades and Idiomas are joined twice under different aliases, once for each key that
// points to them. The joins are outer ones, so an employee without a personal-data row, or with a
// key missing from a catalogue, still gives a row with nulls. The text starts with a space because
// it is appended to other SQL.
QString joinsDatosPersonales()
{
    return QStringLiteral(
        " LEFT OUTER JOIN DatosPersonales DP ON DP.ClaveEmpleado = EM.ClaveEmpleado"
        " LEFT OUTER JOIN Paises PA ON PA.ClavePais = DP.ClavePaisNacimiento"
        " LEFT OUTER JOIN Nacionalidades N1 ON N1.ClaveNacionalidad = DP.ClaveNacionalidad1"
        " LEFT OUTER JOIN Nacionalidades N2 ON N2.ClaveNacionalidad = DP.ClaveNacionalidad2"
        " LEFT OUTER JOIN Idiomas I1 ON I1.ClaveIdioma = DP.ClaveIdioma"
        " LEFT OUTER JOIN Idiomas I2 ON I2.ClaveIdioma = DP.ClaveIdiomaLenguaMaterna"
        " LEFT OUTER JOIN Religiones RE ON RE.ClaveReligion = DP.ClaveReligion");
}

// Builds the single-row header query that opens each window's sheets. Without columns of its own
// (`propias` empty) the separating comma is left out, as it would break the SELECT. `joins` must
// start with a space and may refer to EM, which comes before it.
ConsultaReporte consultaEncabezado(const QString& area, const QString& propias, const QString& joins)
{
    ConsultaReporte c{QStringLiteral("frxDBDatasetDatosPersonales"), area,
                      QStringLiteral("SELECT ") + columnasEncabezado() + (propias.isEmpty() ? QString() : QStringLiteral(", ") + propias) +
                          joinsEncabezado() + joins + QStringLiteral(" WHERE EM.ClaveEmpleado = ?")};
    c.encabezado = true;
    return c;
}

// One catalogue lookup of the personal data. `tabla`, `claveTabla` and `nombre` are pasted into
// the SQL text as identifiers, so they must be constants; the key itself is bound as a parameter.
struct DefBusquedaDP {
    const char* columna;
    const char* tabla;
    const char* claveTabla;
    const char* nombre;
    // Key put in the box when the employee has none stored.
    int propuesta;
    // Message that `Trae` shows for key 0.
    const char* cero;
    // Start of the message for an unknown key; it ends with a space because the number and "no ha
    // sido registrada" follow.
    const char* prefijo;
};

// Indexed by BusquedaDP, so the order of the rows must follow that enumeration, and
// `kNombresCargados` below must keep the same order. Two lookups may share a catalogue, as both
// nationalities do, yet each keeps its own column and state.
const DefBusquedaDP kBusquedasDP[kNumBusquedasDP] = {
    {"ClavePaisNacimiento", "Paises", "ClavePais", "Pais", 303, "La clave del pais no puede ser cero",
     "La clave del pais "},
    {"ClaveEstadoNacimiento", "Estados", "ClaveEstado", "Estado", 9, "La clave del estado no puede ser cero",
     "La clave del estado "},
    {"ClaveNacionalidad1", "Nacionalidades", "ClaveNacionalidad", "Nacionalidad", 223,
     "La clave de la nacionalidad no puede ser cero", "La clave de la nacionalidad "},
    {"ClaveNacionalidad2", "Nacionalidades", "ClaveNacionalidad", "Nacionalidad", 223,
     "La clave de la nacionalidad no puede ser cero", "La clave de la nacionalidad "},
    {"ClaveIdioma", "Idiomas", "ClaveIdioma", "Idioma", 2, "La clave del idioma no puede ser cero",
     "La clave del Idioma "},
    {"ClaveIdiomaLenguaMaterna", "Idiomas", "ClaveIdioma", "Idioma", 2, "La clave del idioma no puede ser cero",
     "La clave del Idioma "},
    {"ClaveReligion", "Religiones", "ClaveReligion", "Religion", 6, "La clave de la Religión no puede ser cero",
     "La clave de la Religión "},
};

// The joined names of the confirmed keys, by lookup (result columns of the load).
const char* const kNombresCargados[kNumBusquedasDP] = {"PAIS", nullptr, "NACIONALIDAD1", "NACIONALIDAD2",
                                                       "IDIOMA", "IDIOMALENGUAMATERNA", "RELIGION"};

} // namespace

// --- descriptions ----------------------------------------------------------

const QList<GrupoPerfil>& gruposPerfil()
{
    // Each trait name is at once a column of DatosPersonales and a key of `valores`, and the first
    // text of a group is the column of its total. The position of a group is its index in
    // `totales`, so both loops over the groups depend on this order.
    static const QList<GrupoPerfil> g = {
        {QStringLiteral("Dominancia"), QStringLiteral("Dominancia (el dominante)"),
         u({"Decidido", "Directo", "Energetico", "Independiente", "Rapido", "Exigente"})},
        {QStringLiteral("Influencia"), QStringLiteral("Influencia (el influyente)"),
         u({"Efusivo", "Demostrativo", "Entusiasta", "Sociable", "Comunicativo", "Inspirador"})},
        {QStringLiteral("Cumplimiento"), QStringLiteral("Cumplimiento (el correcto)"),
         u({"Preciso", "Analitico", "Reservado", "Reflexivo", "Formal", "Prudente"})},
        {QStringLiteral("Estabilidad"), QStringLiteral("Estabilidad (el sensato)"),
         u({"Atento", "Paciente", "Ecuanime", "Discreto", "Cooperativo", "Fiable"})},
    };
    return g;
}

// Built once, at the first call, and then shared by the window, its SELECT and the sheets. The
// last part is generated from `gruposPerfil`, so a trait added there gets its edited column and
// its sheet text without a change here.
const QList<CampoDef>& camposDatosPersonales()
{
    static const QList<CampoDef> c = [] {
        QList<CampoDef> l = {
            texto("EstadoNacimiento", "", 40),
            texto("MunicipioNacimiento", "Del. o Municipio: ", 80),
            texto("GrupoEtnico", "Grupo Étnico: ", 40),
            marca("ParaViajar", "Para Viajar: "),
            marca("CambiarDomicilio", "Para cambiar de domicilio: "),
            marca("TrabajarDiasNoHabiles", "Para trabajar días no hábiles: "),
            lista("EstadoCivil", "Estado Civil: ",
                  u({"Soltero", "Casado", "Unión Libre", "Divorciado", "Viudo", "Concubinato", "Amasiato", "Otro"})),
            {QStringLiteral("NumDependientes"), T::Entero, QStringLiteral("Núm. Dependientes: "), 0, {}, 0, 0, 999},
            marca("Metro", "Metro: "), marca("Metrobus", "Metrobús: "), marca("Taxi", "Taxi: "),
            marca("Automovil", "Automovil: "), marca("Motocicleta", "Motocicleta: "), marca("Autobus", "Autobús: "),
            marca("Pesero", "Pesero: "), marca("Caminando", "Caminando: "), marca("Bicicleta", "Bicicleta: "),
            marca("TrenLigero", "Tren ligero: "), marca("Tranvia", "Tranvía: "), marca("Tren", "Tren: "),
            marca("Lancha", "Lancha: "), marca("Barco", "Barco:"), marca("Moto", "Moto: "),
            marca("Teleferico", "Teleférico"), marca("TransporteOtro", "Otro: "),
            texto("PantalonFalda", "Pantalón o Falda: ", 20), texto("CamisaBlusa", "Camisa o Blusa: ", 20),
            texto("Zapatos", "Zapatos: ", 20), texto("CascoSombrero", "Casco o Sombrero: ", 20),
            texto("TallaOtro", "Otro: ", 20),
            {QStringLiteral("CasaTrabajo"), T::Hora, QStringLiteral("De la casa al trabajo: ")},
            {QStringLiteral("TrabajoCasa"), T::Hora, QStringLiteral("Del trabajo a la casa: ")},
            lista("TipoVivienda", "Tipo de Vivienda: ", u({"Propia", "Rentada", "De mis padres", "Prestrada", "Otra"})),
            marca("PoseeAutomovil", "¿Posee Automovil? ", 1),
            texto("MarcaModelo", "Marca y modelo:", 60),
            lista("TipoLicencia", "Licencia de Conducir:",
                  u({"Sin Licencia", "A Automovilista y motociclista", "B Taxi", "C Pasajeros", "D Carga",
                     "E Emergencia", "A (Federal) Pasaje y exclusivo de Turismo",
                     "B (Federal) Carga en sus diferentes modalidades, excepto los materiales y residuos peligrosos",
                     "C (Federal) Carga de dos o tres ejes (Torton o Rabón)", "D (Federal) Chofer-Guía de turista",
                     "E (Federal) Carga de materiales y residuos peligrosos",
                     "F (Federal) De y hacia los puertos marítimos y aeropuertos federales", "Otra"})),
            lista("AseoPersonal", "Aseo Personal: ", u({"Excelente", "Bueno", "Regular", "Malo", "Pésimo"})),
            lista("AparienciaPersonal", "Apariencia Personal: ", u({"Excelente", "Bueno", "Regular", "Malo", "Pésimo"})),
        };
        // Column names carry no accents, so the traits whose caption needs one are listed here.
        // The others use the column name followed by ": ", as in "Decidido: ".
        static const QHash<QString, const char*> captions = {
            {QStringLiteral("Energetico"), "Energético: "}, {QStringLiteral("Rapido"), "Rápido: "},
            {QStringLiteral("Analitico"), "Analítico: "},   {QStringLiteral("Ecuanime"), "Ecuánime: "},
        };
        for (const GrupoPerfil& g : gruposPerfil())
            for (const QString& r : g.rasgos) {
                // Keeps the bytes alive in a named variable, since `constData()` is only a pointer
                // into them and is used two statements later.
                const QByteArray col = r.toLatin1();
                const QString cap = captions.contains(r) ? QString::fromUtf8(captions.value(r)) : r + QStringLiteral(": ");
                l.append(lista(col.constData(), "", kCalificaciones));
                // The caption is set afterwards because `lista` takes a C string and this one is
                // already a QString.
                l.last().caption = cap;
            }
        return l;
    }();
    return c;
}

// Built once and shared by the window and both sheets that show the medical record. Initial values
// of the lists are positions: 3 for ColorDeOjos is "Café", 1 for ColorDePelo is "Castaño", and
// GrupoSanguineo starts at 0, "O+".
const QList<CampoDef>& camposFichaMedica()
{
    static const QList<CampoDef> c = [] {
        QList<CampoDef> l = {
            lista("GrupoSanguineo", "Grupo Sanguíneo: ", u({"O+", "O-", "A+", "A-", "B+", "B-", "AB+", "AB-"}), 0,
                  QStringLiteral("?")),
            {QStringLiteral("Estatura"), T::Decimal, QStringLiteral("Estatura: "), 0, {}, {}, 0, 2.5, QStringLiteral(" m")},
            {QStringLiteral("Peso"), T::Decimal, QStringLiteral("Peso: "), 0, {}, {}, 0, 600, QStringLiteral(" Kg")},
            lista("ColorDeOjos", "Color de Ojos: ",
                  u({"Castaño", "Negro", "Ambar", "Café", "Avellana", "Verde", "Azul", "Gris", "Otro"}), 3),
            lista("ColorDePelo", "Color de pelo: ",
                  u({"Negro", "Castaño", "Rubio o castaño claro", "Pelirojo o rojo anaranjado", "Gris", "Blanco",
                     "Sin Pelo", "Otro"}),
                  1),
            marca("NecesitaLentes", "¿Necesita lentes?"),
            lista("Discapacidad", "Discapacidad: ",
                  u({"Ninguna", "Física", "Sensorial", "Psíquica", "Intelectual o mental", "Otra"})),
            texto("DiscapacidadObserva", "", 80),
        };
        // Adds a check box and its remark as a pair: "Diabetes" gives the mark Diabetes and the
        // 80-character text DiabetesObserva. DiscapacidadObserva is written out above because its
        // partner is a list, not a check box.
        const auto conObservacion = [&](const char* col, const char* caption) {
            l.append(marca(col, caption));
            l.append(texto((QByteArray(col) + "Observa").constData(), "", 80));
        };
        conObservacion("AlergiaAlimentos", "A alimentos: ");
        conObservacion("AlergiaMedicamentos", "A medicamentos: ");
        conObservacion("AlergiaOtra", "Otro tipo: ");
        l.append(texto("TelefonoEmergencia", "Teléfono de Emergencia: ", 60));
        conObservacion("Diabetes", "Diabetes: ");
        conObservacion("Hipertension", "Hipertensión o presión arterial alta: ");
        conObservacion("Sobrepeso", "Sobrepeso u obesidad: ");
        conObservacion("Cancer", "Cancer: ");
        conObservacion("Cardio", "Enfermedad cardiovascular: ");
        conObservacion("CronicaOtra", "Otra: ");
        conObservacion("EnfermedadRelevante", "¿Ha padecido enfermedades relevantes?");
        conObservacion("Intervenciones", "¿Ha tenido intervenciones quirúrgicas?");
        conObservacion("Tratamiento", "¿Esta bajo tratamiento médico?");
        conObservacion("CosumeMed", "¿Esta consumiendo medicamentos?");
        return l;
    }();
    return c;
}

namespace {

// Blanks alone do not count as text, and a missing or null field reads as empty.
bool textoLleno(const QVariantMap& f, const char* campo)
{
    return !f.value(QLatin1String(campo)).toString().trimmed().isEmpty();
}

// A percentage described as money from 0 to 100, so it is saved with four decimals like the other
// amounts.
CampoDef porCien(const char* col, const char* caption)
{
    return {QLatin1String(col), T::Dinero, QString::fromUtf8(caption), 0, {}, {}, 0, 100};
}

// A 20-row list whose rows are picked from a catalogue. Only the key is stored; the description is
// fetched again by the join at each load, so a renamed catalogue entry shows its new name here.
ListaDef listaConSelector(const char* nombre, const char* tabla, const char* select, const char* clave,
                          const char* descripcion, const char* catalogo)
{
    ListaDef d;
    d.nombre = QLatin1String(nombre);
    d.tabla = QLatin1String(tabla);
    d.area = QStringLiteral("Datos Personales");
    d.filas = 20;
    // In-memory column with no counterpart in the table, hence absent from `guardados`. Each
    // prepared row starts with "?" in it.
    CampoDef sel{QLatin1String(select), T::Texto, QStringLiteral("Sel. "), 20};
    sel.inicial = QStringLiteral("?");
    d.campos = {sel, {QLatin1String(clave), T::Entero, QStringLiteral("Clave")},
                {QLatin1String(descripcion), T::Texto, QStringLiteral("Descripción"), 100}};
    d.guardados = {QLatin1String(clave)};
    // For sports this becomes "Select DE.ClaveDeporte, D.Deporte From DeportesEmpleado DE Left
    // Outer Join Deportes D ...". The outer join keeps a row whose key is no longer in the
    // catalogue, with a null description; an inner join would drop it at the load and so from the
    // next save.
    d.lectura = QStringLiteral("Select DE.%1, D.%2 From %3 DE Left Outer Join %4 D ON (DE.%1 = D.%1) "
                               "Where DE.ClaveEmpleado = ? Order By DE.ID")
                    .arg(QLatin1String(clave), QLatin1String(descripcion), QLatin1String(tabla),
                         QLatin1String(catalogo));
    // Captured by value, because the test is stored in the description and runs long after this
    // function has returned.
    const QString k = QLatin1String(clave);
    // Unused rows hold key 0 and are skipped, so a save writes only the chosen entries.
    d.conserva = [k](const QVariantMap& f) { return f.value(k).toInt() > 0; };
    return d;
}

// A list kept whole in a table of its own, read back as stored.
ListaDef listaPropia(const char* nombre, const char* tabla, const char* area, int filas)
{
    ListaDef d;
    d.nombre = QLatin1String(nombre);
    d.tabla = QLatin1String(tabla);
    d.area = QLatin1String(area);
    d.filas = filas;
    d.lectura = QStringLiteral("Select * From ") + d.tabla + QStringLiteral(" Where ClaveEmpleado = ? Order By ID");
    return d;
}

} // namespace

ListaDef listaDeportes()
{
    return listaConSelector("cdsDeportes", "DeportesEmpleado", "SelectDeporte", "ClaveDeporte", "Deporte", "Deportes");
}

ListaDef listaPasatiempos()
{
    return listaConSelector("cdsPasatiempos", "PasatiemposEmpleado", "SelectPasatiempo", "ClavePasatiempo",
                            "Pasatiempo", "Pasatiempos");
}

// Schooling rows, up to 200. The kind and the proof document have entries but no `soloLista`, so
// these are suggestions and other text of the allowed width is accepted and stored as typed.
ListaDef listaEscolaridad()
{
    ListaDef d = listaPropia("cdsEscolaridad", "Escolaridad", "Escolaridad", 200);
    CampoDef tipo = texto("TipoEscolaridad", "Tipo", 40);
    tipo.items = u({"Preescolar", "Primaria", "Secundaria", "Bachillerato", "Licenciatura", "Posgrado",
                    "Carrera Corta", "Técnico", "Técnico Superior", "Otro"});
    CampoDef comprobante = texto("Comprobante", "Comprobante", 100);
    comprobante.items = u({"Certificado", "Título", "Boleta", "Carta de Pasante", "Diploma", "Otro"});
    d.campos = {tipo,
                texto("Institucion", "Escuela o Institución", 140),
                porCien("PorCienConcluido", "% Concluido"),
                comprobante,
                {QStringLiteral("FechaINI"), T::Anio, QStringLiteral("Inicio"), 0, {}, {}, 1930, 2100},
                {QStringLiteral("FechaFIN"), T::Anio, QStringLiteral("Final"), 0, {}, {}, 1930, 2100},
                texto("Direccion", "Dirección", 140)};
    // The order differs from the grid's, which does no harm since the fields are matched by name,
    // not by position.
    d.guardados = u({"TipoEscolaridad", "Institucion", "Comprobante", "PorCienConcluido", "FechaINI", "FechaFIN",
                     "Direccion"});
    // Both the kind and the school are required: a row with "Primaria" but no school is left out
    // of the save, and a save deletes the stored rows first.
    d.conserva = [](const QVariantMap& f) { return textoLleno(f, "TipoEscolaridad") && textoLleno(f, "Institucion"); };
    // A cleared row takes the current year in both boxes, since the empty value 0 lies outside
    // their range of 1930 to 2100.
    d.limpia = [](QVariantMap& f, const QDateTime& ahora) {
        f[QStringLiteral("FechaINI")] = ahora.date().year();
        f[QStringLiteral("FechaFIN")] = ahora.date().year();
    };
    return d;
}

ListaDef listaHabilidades()
{
    ListaDef d = listaPropia("cdsHabilidades", "Habilidades", "Habilidades", 200);
    // Borrows `lista` for the caption and entries; the lines below turn the field from a stored
    // position into stored text.
    CampoDef dominio = lista("Dominio", "Dominio ", u({"Poco", "Regular", "Muy Bueno", "Excelente"}));
    // Stored as its text: a text column with a fixed list of entries.
    dominio.tipo = T::Texto;
    dominio.ancho = 40;
    // Drops the 0 that `lista` set as the first position; in a text column it would appear as a
    // value that is not among the entries.
    dominio.inicial = QVariant();
    dominio.soloLista = true;
    d.campos = {texto("Descripcion", "Descripción", 140), dominio};
    d.guardados = u({"Descripcion", "Dominio"});
    // The level is optional: a described skill is kept even when Dominio is blank.
    d.conserva = [](const QVariantMap& f) { return textoLleno(f, "Descripcion"); };
    return d;
}

ListaDef listaIdiomas()
{
    // The table is the employee's own IdiomaEmpleado; the catalogue Idiomas is not joined here,
    // because the name is stored next to the key.
    ListaDef d = listaPropia("cdsIdiomas", "IdiomaEmpleado", "Escolaridad", 50);
    CampoDef sel{QStringLiteral("SelectIdioma"), T::Texto, QStringLiteral("Sel."), 20};
    sel.inicial = QStringLiteral("?");
    d.campos = {sel,
                {QStringLiteral("ClaveIdioma"), T::Entero, QStringLiteral("Clave")},
                texto("Idioma", "Idioma ", 80),
                porCien("PorCienHablado", "% Hablado"),
                porCien("PorCienEscrito", "% Escrito")};
    d.guardados = u({"ClaveIdioma", "Idioma", "PorCienHablado", "PorCienEscrito"});
    // A language can be kept by its key or by its name alone. A row with key 0 and a typed name is
    // saved, while one with neither is dropped.
    d.conserva = [](const QVariantMap& f) {
        return f.value(QStringLiteral("ClaveIdioma")).toInt() > 0 || textoLleno(f, "Idioma");
    };
    return d;
}

ListaDef listaSoftware()
{
    ListaDef d = listaPropia("cdsSoftware", "SoftwareEmpleado", "Escolaridad", 200);
    // The program names are suggestions only, as `soloLista` stays false; any text up to 80
    // characters can be stored.
    CampoDef sw = texto("Software", "Software ", 80);
    sw.items = u({"Word", "Excel", "PowerPoint", "Outlook", "Microsoft Office", "SAE", "COI", "NOI", "PROD",
                  "NomiPAQ", "ContPAQ", "PhotoShop", "Illustrator", "Tarvex 3", "SAP"});
    d.campos = {sw, porCien("PorCienDominio", "% Dominio ")};
    d.guardados = u({"Software", "PorCienDominio"});
    d.conserva = [](const QVariantMap& f) { return textoLleno(f, "Software"); };
    return d;
}

// Up to 40 past jobs. The list goes by the plain name "cds", which is what a call to `lista` must
// use to find it.
ListaDef listaHistoriaLaboral()
{
    ListaDef d = listaPropia("cds", "HistoriaLaboral", "Historia Laboral", 40);
    d.campos = {texto("Empresa", "Empresa o Institución", 140),
                texto("Puesto", "Puesto ", 140),
                {QStringLiteral("Ingreso"), T::FechaHora, QStringLiteral("Ingreso ")},
                {QStringLiteral("Salida"), T::FechaHora, QStringLiteral("Salida ")},
                {QStringLiteral("SueldoINI"), T::Dinero, QStringLiteral("Sueldo Inical")},
                {QStringLiteral("SueldoFIN"), T::Dinero, QStringLiteral("Sueldo Final")},
                texto("Separacion", "Motivo de Separación", 140),
                texto("JefeInmediato", "Jefe Inmediato", 140),
                texto("Contacto", "Contacto (teléfono o email)", 140)};
    d.guardados = u({"Empresa", "Puesto", "Ingreso", "Salida", "SueldoINI", "SueldoFIN", "Separacion",
                     "JefeInmediato", "Contacto"});
    // The company alone decides: a row with a post, dates or salaries but no company is not
    // written.
    d.conserva = [](const QVariantMap& f) { return textoLleno(f, "Empresa"); };
    // Both dates of a cleared row take the same moment; left to the empty value they would be
    // saved as the zero date-time of 1899.
    d.limpia = [](QVariantMap& f, const QDateTime& ahora) {
        f[QStringLiteral("Ingreso")] = ahora;
        f[QStringLiteral("Salida")] = ahora;
    };
    return d;
}

// Sheet query of a whole table, with no coded columns and no header columns. It sorts by ID like
// the list reads, so the sheet shows the rows in the order of the grid.
ConsultaReporte consultaLista(const QString& dataset, const QString& area, const QString& tabla)
{
    return {dataset, area,
            QStringLiteral("Select * From ") + tabla + QStringLiteral(" Where ClaveEmpleado = ? Order By ID ")};
}

// Same join and order as the list read, but run against the saved rows: what is edited and not yet
// saved does not reach the sheet.
ConsultaReporte consultaDeportes()
{
    ConsultaReporte c{QStringLiteral("frxDBDatasetDeportesEmpleado"), QStringLiteral("Datos Personales"),
                      QStringLiteral("Select DE.ClaveDeporte, D.Deporte From DeportesEmpleado DE Left Outer Join "
                                     "Deportes D ON (DE.ClaveDeporte = D.ClaveDeporte) Where DE.ClaveEmpleado = ? "
                                     "Order By DE.ID")};
    return c;
}

ConsultaReporte consultaPasatiempos()
{
    return {QStringLiteral("frxDBDatasetPasatiemposEmpleado"), QStringLiteral("Datos Personales"),
            QStringLiteral("Select PE.ClavePasatiempo, P.Pasatiempo From PasatiemposEmpleado PE Left Outer Join "
                           "Pasatiempos P ON (PE.ClavePasatiempo = P.ClavePasatiempo) Where PE.ClaveEmpleado = ? "
                           "Order By PE.ID")};
}

// The values are given by position, so they must follow the member order of VentanaDef. Concept 75
// is the audit concept of a save and -30 the report template key.
VentanaDef ventanaDatosPersonales()
{
    VentanaDef d{QStringLiteral("TfrmDatosPersonales"), QStringLiteral("Datos Personales"),
                 QStringLiteral("DatosPersonales"), QStringLiteral("Datos Personales"), -30, 75,
                 QStringLiteral("DatosPersonales"), camposDatosPersonales(), {}};
    // Starts from Empleados to reuse the sheet joins, whose aliases hang on EM. Those joins are
    // outer, so the last condition is what makes an employee without personal data return no row
    // rather than a row of nulls. DP.* brings the edited columns and the lookup keys.
    d.lecturaMaestra = QStringLiteral("SELECT DP.*, PA.Pais, N1.Nacionalidad AS Nacionalidad1, "
                                      "N2.Nacionalidad AS Nacionalidad2, I1.Idioma, I2.Idioma AS IdiomaLenguaMaterna, "
                                      "RE.Religion FROM Empleados EM") +
                       joinsDatosPersonales() + QStringLiteral(" WHERE EM.ClaveEmpleado = ? AND DP.ClaveEmpleado IS NOT NULL");
    return d;
}

// Leaves `lecturaMaestra` empty, so all columns of FichaMedica are read; the record has no
// catalogue names to join.
VentanaDef ventanaFichaMedica()
{
    return {QStringLiteral("TfrmFichaMedica"), QStringLiteral("Ficha Medica"), QStringLiteral("FichaMedica"),
            QStringLiteral("Ficha Medica"), -31, 76, QStringLiteral("FichaMedica"), camposFichaMedica(), {}};
}

// No master table and no edited columns: all the data of this window lives in its four lists.
VentanaDef ventanaEscolaridad()
{
    return {QStringLiteral("TfrmEscolaridad"), QStringLiteral("Escolaridad"), QStringLiteral("Escolaridad"),
            QStringLiteral("Escolaridad"), -32, 77, QString(), {}, {}};
}

VentanaDef ventanaHistoriaLaboral()
{
    return {QStringLiteral("TfrmHistoriaLaboral"), QStringLiteral("Historia Laboral"),
            QStringLiteral("HistoriaLaboral"), QStringLiteral("Historia Laboral"), -33, 78, QString(), {}, {}};
}

// Audit concept 0 and `edita` false go together: this window loads and prints but neither resets
// nor saves.
VentanaDef ventanaReporteExpediente()
{
    VentanaDef d{QStringLiteral("TfrmReporteExpedientePorEmpleado"), QStringLiteral("Imprimir Expediente por Empleado"),
                 QStringLiteral("ReporteExpedientePorEmpleado"), QStringLiteral("Reporte Expediente Por Empleado"),
                 -34, 0, QString(), {}, {}};
    d.edita = false;
    return d;
}

// --- personal data ---------------------------------------------------------

DatosPersonalesController::DatosPersonalesController(core::CoreServices& services, QObject* parent)
    : ExpedientePersonal(services, ventanaDatosPersonales(), {listaDeportes(), listaPasatiempos()}, parent)
{
    // Called here because a virtual call made while the base class is being constructed would not
    // reach this override. It fills the boxes and totals before the first employee is loaded.
    nuevoPropio();
}

QString DatosPersonalesController::columnaBusqueda(BusquedaDP b)
{
    return QLatin1String(kBusquedasDP[b].columna);
}

int DatosPersonalesController::propuesta(BusquedaDP b)
{
    return kBusquedasDP[b].propuesta;
}

// The order matters: the lookups are emptied first, since `tomaPropuestas` only fills those
// without a confirmed key. The described fields should already be reset, because ActDisc adds up
// the traits found in `valores` and the birth state's name is written there.
void DatosPersonalesController::nuevoPropio()
{
    for (int b = 0; b < kNumBusquedasDP; ++b)
        busquedas[b] = EstadoBusquedaDP{kBusquedasDP[b].propuesta, QString(), QString()};
    tomaPropuestas();
    ActDisc();
}

void DatosPersonalesController::tomaPropuestas()
{
    // The boxes show their proposed keys with their names, taken as Enter
    // takes them, so what is shown is what is saved. One read for all.
    QStringList partes;
    QVariantList claves;
    for (int b = 0; b < kNumBusquedasDP; ++b) {
        const DefBusquedaDP& d = kBusquedasDP[b];
        // Each lookup is a scalar subquery, so a proposed key missing from its catalogue gives a
        // null column and does not cost the other names.
        partes << QStringLiteral("(SELECT ") + QLatin1String(d.nombre) + QStringLiteral(" FROM ") + QLatin1String(d.tabla)
                      + QStringLiteral(" WHERE ") + QLatin1String(d.claveTabla) + QStringLiteral(" = ?)");
        claves << d.propuesta;
    }
    db::Session& s = m_s.connection.session();
    // Without a connection the boxes keep their proposed numbers but nothing is confirmed, so
    // `valoresExtra` would give 0 for them.
    if (!s.isOpen())
        return;
    QSqlQuery q;
    QString err;
    // RDB$DATABASE is the Firebird system table with exactly one row, which makes this SELECT
    // return one row with a column per lookup, in the order of `kBusquedasDP`.
    if (!s.select(q, QStringLiteral("SELECT ") + partes.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE"),
                  claves, &err)
        || !q.next()) {
        // A failure is only logged, with no message, and the lookups stay unconfirmed.
        if (!err.isEmpty())
            m_s.log.error(def().area, QStringLiteral("Error al leer las claves propuestas"), err);
        return;
    }
    for (int b = 0; b < kNumBusquedasDP; ++b) {
        EstadoBusquedaDP& e = busquedas[b];
        const int confirmada = e.confirmada.trimmed().toInt();
        // Leaves alone a lookup that already has a key, a box showing another number, and a
        // proposal not in the catalogue. A religion stored as 0 arrives as box 6 with confirmed
        // "0", which counts as none, and becomes "6" with its name.
        if (confirmada != 0 || e.caja != kBusquedasDP[b].propuesta || q.value(b).isNull())
            continue;
        const QString nombre = q.value(b).toString();
        e.confirmada = QString::number(e.caja);
        // The birth state is the one lookup whose name is also saved, in the text column
        // EstadoNacimiento, so it is cut to that column's 40 characters. The other names are for
        // display and carry a leading space.
        if (b == EstadoNac) {
            e.nombre = nombre;
            valores[QStringLiteral("EstadoNacimiento")] = nombre.left(40);
        } else {
            e.nombre = QStringLiteral(" ") + nombre;
        }
    }
}

// Without a stored row the values of the preceding reset stay, proposals included. `valores` must
// already hold the loaded row, because the birth state's name and the traits are taken from it.
void DatosPersonalesController::filaLeida(const QVariantMap& fila)
{
    if (fila.isEmpty())
        return;
    for (int b = 0; b < kNumBusquedasDP; ++b) {
        // The result columns are in capitals, so the name is converted before the search. A null
        // or absent key reads as 0.
        const int guardada = fila.value(QString::fromLatin1(kBusquedasDP[b].columna).toUpper()).toInt();
        // The box and the confirmed key can differ at this point: with 0 stored, the box shows the
        // proposal and the confirmed key is "0" until `tomaPropuestas` takes it.
        busquedas[b].caja = guardada != 0 ? guardada : kBusquedasDP[b].propuesta;
        busquedas[b].confirmada = QString::number(guardada);
        // The birth state has no joined name (null in `kNombresCargados`), so its text comes from
        // the row's own column.
        busquedas[b].nombre = kNombresCargados[b] ? fila.value(QLatin1String(kNombresCargados[b])).toString()
                                                  : valores.value(QStringLiteral("EstadoNacimiento")).toString();
    }
    tomaPropuestas();
    ActDisc();
}

// Confirms a key typed or picked for one lookup. Key 0 and a failed read leave the lookup as it
// was and send no `cambio`; both a found and an unknown key change what is shown and do send it.
void DatosPersonalesController::Trae(BusquedaDP b, int clave)
{
    const DefBusquedaDP& d = kBusquedasDP[b];
    EstadoBusquedaDP& e = busquedas[b];
    if (clave == 0) {
        mensaje(QString::fromUtf8(d.cero));
        return;
    }
    QString err;
    bool hay = false;
    QString nombre;
    db::Session& s = m_s.connection.session();
    {
        // The query lives in this inner block so that it is closed before a message is shown.
        QSqlQuery q;
        const QString sql = QStringLiteral("SELECT ") + QLatin1String(d.nombre) + QStringLiteral(" FROM ") +
                            QLatin1String(d.tabla) + QStringLiteral(" WHERE ") + QLatin1String(d.claveTabla) +
                            QStringLiteral(" = ?");
        if (s.select(q, sql, {clave}, &err) && q.next()) {
            hay = true;
            nombre = q.value(0).toString();
        }
    }
    // Checked before `hay`, so that a failed read is not reported as a key that is not registered.
    if (!err.isEmpty()) {
        m_s.log.error(def().area, QStringLiteral("Error al leer la tabla ") + QLatin1String(d.tabla), err);
        error(QStringLiteral("Error al leer la tabla ") + QLatin1String(d.tabla));
        return;
    }
    if (hay) {
        e.caja = clave;
        e.confirmada = QString::number(clave);
        if (b == EstadoNac) {
            e.nombre = nombre;
            valores[QStringLiteral("EstadoNacimiento")] = nombre.left(40);
        } else {
            e.nombre = QStringLiteral(" ") + nombre;
        }
    } else {
        // An unknown key clears the name but leaves the box value and the confirmed key untouched;
        // since a save takes the confirmed key, the unknown number is not what gets written.
        e.nombre.clear();
        if (b == EstadoNac)
            valores[QStringLiteral("EstadoNacimiento")] = QString();
        mensaje(QString::fromUtf8(d.prefijo) + QString::number(clave) + QStringLiteral(" no ha sido registrada"),
                false);
    }
    emit cambio();
}

// Adds the scores of each group's six traits. Decidido 3, Directo 2 and the rest 0 give a
// Dominancia of 5; the maximum is 18. The totals are kept, not computed on demand, so this must
// run again after a trait changes: `valoresExtra` saves them as they stand.
void DatosPersonalesController::ActDisc()
{
    const QList<GrupoPerfil>& g = gruposPerfil();
    for (int i = 0; i < g.size(); ++i) {
        int suma = 0;
        for (const QString& r : g.at(i).rasgos)
            suma += valores.value(r).toInt();
        totales[size_t(i)] = suma;
    }
}

namespace {
// Unused rows hold key 0, so a search for 0 finds one as soon as the list has a free row; the
// answer is only meaningful for keys above 0. A missing list counts as no repetition.
bool repite(const ListaFija* l, const char* campo, int clave)
{
    if (!l)
        return false;
    for (const QVariantMap& f : l->filas)
        if (f.value(QLatin1String(campo)).toInt() == clave)
            return true;
    return false;
}
// `fila` counts from 0, so it is one less than the row's ID. Key and description are written
// together to keep them in step, and a row outside the list is ignored.
void escribeFila(ListaFija* l, int fila, const char* campo, const char* descripcion, int clave, const QString& texto)
{
    if (!l || fila < 0 || fila >= l->filas.size())
        return;
    l->filas[fila][QLatin1String(campo)] = clave;
    l->filas[fila][QLatin1String(descripcion)] = texto;
}
} // namespace

bool DatosPersonalesController::SeRepiteDeporte(int clave) const
{
    // The cast is needed because `lista` is not const; the list is only read here.
    return repite(const_cast<DatosPersonalesController*>(this)->lista(QStringLiteral("cdsDeportes")), "ClaveDeporte",
                  clave);
}

bool DatosPersonalesController::SeRepitePasatiempo(int clave) const
{
    return repite(const_cast<DatosPersonalesController*>(this)->lista(QStringLiteral("cdsPasatiempos")),
                  "ClavePasatiempo", clave);
}

// Does not test for a repeated key: a caller that wants none asks SeRepiteDeporte first. The name
// is for display, as only the key of a sport is saved.
void DatosPersonalesController::EscribeDeporte(int fila, int clave, const QString& deporte)
{
    escribeFila(lista(QStringLiteral("cdsDeportes")), fila, "ClaveDeporte", "Deporte", clave, deporte);
    emit cambio();
}

void DatosPersonalesController::EscribePasatiempo(int fila, int clave, const QString& pasatiempo)
{
    escribeFila(lista(QStringLiteral("cdsPasatiempos")), fila, "ClavePasatiempo", "Pasatiempo", clave, pasatiempo);
    emit cambio();
}

// Supplies the columns that are not described fields. Each column must be followed by its value,
// since the two lists are matched by position.
void DatosPersonalesController::valoresExtra(QStringList& columnas, QVariantList& vals) const
{
    for (int b = 0; b < kNumBusquedasDP; ++b) {
        columnas << QLatin1String(kBusquedasDP[b].columna);
        // The confirmed key is saved, not the number in the box, so a number typed but never
        // confirmed is not written. An empty confirmed key is saved as 0.
        vals << busquedas[b].confirmada.trimmed().toInt();
    }
    const QList<GrupoPerfil>& g = gruposPerfil();
    for (int i = 0; i < g.size(); ++i) {
        columnas << g.at(i).total;
        vals << totales[size_t(i)];
    }
}

// The header query comes first because the queries are prepared in this order. On this sheet a
// trait without a valid value prints "Siempre", while the whole file prints "?" for it.
QList<ConsultaReporte> DatosPersonalesController::consultasReporte() const
{
    ConsultaReporte c = consultaEncabezado(def().area, columnasDatosPersonales(), joinsDatosPersonales());
    decodificaciones(camposDatosPersonales(), c, QStringLiteral("Siempre"));
    ConsultaReporte d = consultaDeportes();
    // Only a failure that is no database error is logged under this other area; database errors
    // stay under "Datos Personales".
    d.areaOtroError = QStringLiteral("Empleados");
    ConsultaReporte p = consultaPasatiempos();
    p.areaOtroError = QStringLiteral("Empleados");
    return {c, d, p};
}

// --- medical record --------------------------------------------------------

FichaMedicaController::FichaMedicaController(core::CoreServices& services, QObject* parent)
    : ExpedientePersonal(services, ventanaFichaMedica(), {}, parent)
{
}

// Works on the values in the window, saved or not: 70 kg and 1.75 m give 70 / 3.0625 = 22.857,
// shown as " (22.86) Peso Normal". When weight or height is 0 the text is empty and the previous
// label stays.
void FichaMedicaController::btnCalcularIMCClick(const QLocale& locale)
{
    const QString t = textoIMC(valores.value(QStringLiteral("Peso")).toDouble(),
                               valores.value(QStringLiteral("Estatura")).toDouble(), locale);
    if (!t.isEmpty())
        lblClasificacionIMC = t;
    emit cambio();
}

QList<ConsultaReporte> FichaMedicaController::consultasReporte() const
{
    // Unlike the personal data, the join is written here because the record needs only one table;
    // its alias FM must match the one given to `columnas`.
    ConsultaReporte c = consultaEncabezado(def().area, columnas(camposFichaMedica(), QStringLiteral("FM")),
                                           QStringLiteral(" LEFT OUTER JOIN FichaMedica FM ON FM.ClaveEmpleado = "
                                                          "EM.ClaveEmpleado"));
    decodificaciones(camposFichaMedica(), c, QString());
    return {c};
}

// --- schooling -------------------------------------------------------------

namespace {

// The sheets of the schooling window's lists and of the work history, also
// printed in the whole file.
QList<ConsultaReporte> consultasEscolaridad()
{
    // Each query has its own log area, which tells in the log which list failed, while the editing
    // lists for languages and software both log under "Escolaridad".
    return {
        consultaLista(QStringLiteral("frxDBDatasetEscolaridad"), QStringLiteral("Escolaridad"),
                      QStringLiteral("Escolaridad")),
        consultaLista(QStringLiteral("frxDBDatasetHabilidades"), QStringLiteral("Habilidades"),
                      QStringLiteral("Habilidades")),
        consultaLista(QStringLiteral("frxDBDatasetIdiomaEmpleado"), QStringLiteral("Idioma Empleado"),
                      QStringLiteral("IdiomaEmpleado")),
        consultaLista(QStringLiteral("frxDBDatasetSoftwareEmpleado"), QStringLiteral("Software Empleado"),
                      QStringLiteral("SoftwareEmpleado")),
    };
}

ConsultaReporte consultaHistoriaLaboral()
{
    return consultaLista(QStringLiteral("frxDBDatasetHistoriaLaboral"), QStringLiteral("Historia Laboral"),
                         QStringLiteral("HistoriaLaboral"));
}

} // namespace

EscolaridadController::EscolaridadController(core::CoreServices& services, QObject* parent)
    : ExpedientePersonal(services, ventanaEscolaridad(),
                         {listaEscolaridad(), listaHabilidades(), listaIdiomas(), listaSoftware()}, parent)
{
}

// The name is cut to 80 characters, the width of the column, because here it is stored along with
// the key.
void EscolaridadController::EscribeIdioma(int fila, int clave, const QString& idioma)
{
    escribeFila(lista(QStringLiteral("cdsIdiomas")), fila, "ClaveIdioma", "Idioma", clave, idioma.left(80));
    emit cambio();
}

QList<ConsultaReporte> EscolaridadController::consultasReporte() const
{
    // The header query gets no columns or joins of its own, so it brings only the employee's
    // header; the four lists follow as separate datasets.
    return QList<ConsultaReporte>{consultaEncabezado(def().area, QString(), QString())} + consultasEscolaridad();
}

// --- work history ----------------------------------------------------------

HistoriaLaboralController::HistoriaLaboralController(core::CoreServices& services, QObject* parent)
    : ExpedientePersonal(services, ventanaHistoriaLaboral(), {listaHistoriaLaboral()}, parent)
{
}

QList<ConsultaReporte> HistoriaLaboralController::consultasReporte() const
{
    return {consultaEncabezado(def().area, QString(), QString()), consultaHistoriaLaboral()};
}

// --- printable file --------------------------------------------------------

ReporteExpedienteController::ReporteExpedienteController(core::CoreServices& services, QObject* parent)
    : ExpedientePersonal(services, ventanaReporteExpediente(), {}, parent)
{
}

// Personal data and medical record share one dataset and one row, so their columns are told apart
// by the aliases DP and FM. Both joins are outer, so an employee lacking either record still
// prints.
QList<ConsultaReporte> ReporteExpedienteController::consultasReporte() const
{
    ConsultaReporte c = consultaEncabezado(
        QStringLiteral("Datos Personales"),
        columnasDatosPersonales() + QStringLiteral(", ") + columnas(camposFichaMedica(), QStringLiteral("FM")),
        QStringLiteral(" LEFT OUTER JOIN FichaMedica FM ON FM.ClaveEmpleado = EM.ClaveEmpleado") +
            joinsDatosPersonales());
    // The two calls add to the same query, one for each description, so every coded column of both
    // records gets its text. Here a trait that was never answered prints "?".
    decodificaciones(camposDatosPersonales(), c, QStringLiteral("?"));
    decodificaciones(camposFichaMedica(), c, QString());
    // Same dataset names as in the separate windows. As reading stops at the first query that
    // fails, this order also decides which datasets are already filled by then.
    return QList<ConsultaReporte>{c, consultaDeportes(), consultaPasatiempos()} + consultasEscolaridad()
        + QList<ConsultaReporte>{consultaHistoriaLaboral()};
}

} // namespace tarvex::employees
