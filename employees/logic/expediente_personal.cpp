// The personal file's shared controller: load, photos, fixed-row lists, the
// save protocol and the sheet datasets.
#include "employees/logic/expediente_personal.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>
#include <QSqlRecord>
#include <cmath>

namespace tarvex::employees {

namespace {

// Loads, edits in memory, saves and reports one employee's file, driven by field and list
// definitions instead of code per window. TraeEmpleado finds the employee, resets the fields with
// Nuevo, reads the photos and then fills valores and the fixed-row lists through leePropio.
// Guardar checks that the employee exists, decides between insert and update, and writes the
// master row and the lists in one transaction. valorLeido and valorParaGuardar convert between
// database values and the values held in memory. For the sheets, OpenDataReporte runs the queries
// of consultasReporte and datasetDe turns codes into text.
const QDateTime kFechaCero(QDate(1899, 12, 30), QTime(0, 0));

// Copies the current row, so the query must already stand on one. Keys are upper-cased because
// drivers differ in the case of the names they return; look values up in upper case. Callers take
// an empty map to mean that there was no row.
QVariantMap filaDe(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), r.value(i));
    return m;
}

// The definition's own initial value wins; without one the field gets the empty value of its type.
QVariant inicialDe(const CampoDef& c)
{
    return c.inicial.isValid() ? c.inicial : valorVacio(c);
}

// The position in these lists is the stored code, so the order must not change: 0 is "Alta" and 1
// is "Baja Temporal". Other codes get the text passed to decodifica.
const QStringList kStatus = {QStringLiteral("Alta"), QStringLiteral("Baja Temporal")};
const QStringList kTipoContrato = {QStringLiteral("Base"), QStringLiteral("Eventual"), QStringLiteral("Honorarios")};
const QStringList kTipoRelacion = {QStringLiteral("Sindicalizado"), QStringLiteral("Confianza"),
                                   QStringLiteral("Externo")};

// Null, text that is not a number and codes outside the list all give otro. For kStatus with
// "Baja", 1 gives "Baja Temporal" while 2 gives "Baja".
QString decodifica(const QVariant& v, const QStringList& textos, const QString& otro)
{
    if (v.isNull())
        return otro;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n >= 0 && n < textos.size() ? textos.at(n) : otro;
}

} // namespace

// Years and date-times start as null, which means not filled in; the other types start at a zero
// or blank value of their own type.
QVariant valorVacio(const CampoDef& c)
{
    switch (c.tipo) {
    case TipoCampo::Texto: return QString();
    case TipoCampo::Entero:
    case TipoCampo::Lista:
    case TipoCampo::Marca: return 0;
    case TipoCampo::Anio: return QVariant();
    case TipoCampo::Decimal:
    case TipoCampo::Dinero: return 0.0;
    case TipoCampo::Hora: return QTime(0, 0);
    case TipoCampo::FechaHora: return QVariant();
    }
    return {};
}

// Converts a value in memory to what is bound in the SQL. Null is not passed on for the known
// types: unset numbers and years become 0, and unset times and dates get a fixed value.
QVariant valorParaGuardar(const CampoDef& c, const QVariant& v)
{
    switch (c.tipo) {
    // Qt binds a null QString as SQL NULL, so it is replaced by a string that is not null.
    case TipoCampo::Texto: return v.toString().isNull() ? QString(QLatin1String("")) : v.toString();
    // Cuts the decimals off, 3.9 to 3 and -3.9 to -3. Calling toInt directly on a double would
    // round it to 4.
    case TipoCampo::Entero: return int(std::trunc(v.toDouble()));
    case TipoCampo::Lista:
    case TipoCampo::Marca:
    case TipoCampo::Anio: return v.toInt();
    case TipoCampo::Decimal: return v.toDouble();
    // Rounds to four decimals and binds text, so the binary form of the double does not reach the
    // database: 12.34567 becomes 123456.7, then 123457, and is sent as "12.3457".
    case TipoCampo::Dinero: return QString::number(std::round(v.toDouble() * 10000.0) / 10000.0, 'f', 4);
    case TipoCampo::Hora: return v.toTime().isValid() ? v.toTime() : QTime(0, 0);
    case TipoCampo::FechaHora: {
        const QDateTime t = v.toDateTime();
        // An invalid date is stored as midnight of 30 December 1899 instead of null.
        return db::timestampValue(t.isValid() ? t : kFechaCero);
    }
    }
    return v;
}

// The way back from the database. Null numbers become 0 and null text becomes a QString, but null
// years and dates stay null so that they still count as not filled in.
QVariant valorLeido(const CampoDef& c, const QVariant& v)
{
    switch (c.tipo) {
    case TipoCampo::Texto: return v.toString();
    case TipoCampo::Entero:
    case TipoCampo::Lista:
    case TipoCampo::Marca: return v.toInt();
    case TipoCampo::Anio: return v.isNull() ? QVariant() : QVariant(v.toInt());
    case TipoCampo::Decimal:
    case TipoCampo::Dinero: return v.toDouble();
    case TipoCampo::Hora: return v.toTime().isValid() ? v.toTime() : QTime(0, 0);
    case TipoCampo::FechaHora: return v.isNull() ? QVariant() : QVariant(v.toDateTime());
    }
    return v;
}

// --- fixed-row lists -------------------------------------------------------

void ListaFija::construye()
{
    // Rebuilds the fixed number of rows with their initial values and discards earlier edits. ID
    // is the position plus one, the same rule guarda uses when it writes.
    filas.clear();
    filas.reserve(m_def.filas);
    for (int i = 0; i < m_def.filas; ++i) {
        QVariantMap f;
        f.insert(QStringLiteral("ID"), i + 1);
        for (const CampoDef& c : m_def.campos)
            f.insert(c.columna, inicialDe(c));
        filas.append(f);
    }
}

int ListaFija::indice(const QString& campo) const
{
    // Ignores case, so the names in guardados need not be spelled exactly as in the field
    // definitions.
    for (int i = 0; i < m_def.campos.size(); ++i)
        if (m_def.campos.at(i).columna.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const CampoDef* ListaFija::campo(const QString& nombre) const
{
    const int i = indice(nombre);
    return i < 0 ? nullptr : &m_def.campos.at(i);
}

// Fills the rows from the top in the order of the query. It clears nothing, so construye must run
// first or rows beyond those read would keep the previous employee's data. Rows that exceed the
// fixed number are ignored.
bool ListaFija::carga(db::Session& s, int clave, QString* error)
{
    QSqlQuery q;
    if (!s.select(q, m_def.lectura, {clave}, error))
        return false;
    int fila = 0;
    while (q.next() && fila < filas.size()) {
        const QVariantMap leida = filaDe(q);
        QVariantMap& f = filas[fila];
        for (const CampoDef& c : m_def.campos) {
            const auto it = leida.constFind(c.columna.toUpper());
            // A field whose column is absent from the query keeps its initial value.
            if (it != leida.constEnd())
                f[c.columna] = valorLeido(c, it.value());
        }
        ++fila;
    }
    return true;
}

// Replaces the employee's rows by deleting them and inserting the ones worth keeping. It opens no
// transaction itself, so the caller must run it inside one; otherwise a failed insert would leave
// the list already deleted.
bool ListaFija::guarda(db::Session& s, int clave, QString* error) const
{
    if (!s.exec(QStringLiteral("DELETE FROM ") + m_def.tabla + QStringLiteral(" WHERE ClaveEmpleado = ?"), {clave},
                error))
        return false;
    QSqlQuery q = s.query();
    // With three saved columns the text ends in "VALUES (?, ?" plus ", ?" three times, five
    // markers in all: employee, ID and the three values.
    const QString sql = QStringLiteral("INSERT INTO ") + m_def.tabla + QStringLiteral(" (ClaveEmpleado, ID, ") +
                        m_def.guardados.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?, ?") +
                        QStringLiteral(", ?").repeated(m_def.guardados.size()) + QLatin1Char(')');
    if (!s.prepare(q, sql, error))
        return false;
    for (int i = 0; i < filas.size(); ++i) {
        const QVariantMap& f = filas.at(i);
        // The definition decides which rows count as filled in. Skipped rows leave gaps in ID, as
        // the number comes from the position: keeping the first and third rows writes 1 and 3.
        if (!m_def.conserva(f))
            continue;
        q.bindValue(0, clave);
        q.bindValue(1, i + 1);
        int p = 2;
        for (const QString& g : m_def.guardados) {
            const CampoDef* c = campo(g);
            // The value is looked up under the definition's spelling because the map's keys are
            // case-sensitive, although campo is not. A saved column without a definition is bound
            // as it stands.
            q.bindValue(p++, c ? valorParaGuardar(*c, f.value(c->columna)) : f.value(g));
        }
        if (!s.exec(q, error))
            return false;
    }
    return true;
}

// Blanks the row in memory and keeps both the row and its ID, since the number of rows is fixed.
// The database changes when the list is next saved. An index outside the list is ignored.
void ListaFija::suprime(int fila, const QDateTime& ahora)
{
    if (fila < 0 || fila >= filas.size())
        return;
    QVariantMap& f = filas[fila];
    for (const CampoDef& c : m_def.campos)
        f[c.columna] = inicialDe(c);
    // Runs after the reset, so an optional limpia can set values that differ from the initial
    // ones, for which it gets the time.
    if (m_def.limpia)
        m_def.limpia(f, ahora);
}

// --- header of the sheets, small rules ------------------------------------

QString columnasEncabezado()
{
    // Needs the table aliases of joinsEncabezado. A FotoActiva of 2 or 3 picks that photo, and
    // other values, null included, pick Foto1. Antiguedad and Edad are null placeholders that
    // reserve the columns datasetDe fills in; without them pon would find no column and drop the
    // result.
    return QStringLiteral(
        "EM.Nombre, EM.ApellidoPaterno, EM.ApellidoMaterno, "
        "CASE UT.FotoActiva WHEN 2 THEN UT.Foto2 WHEN 3 THEN UT.Foto3 ELSE UT.Foto1 END AS Foto, "
        "EM.Sexo, EM.ClaveEmpleado, EM.Referencia, EM.RFC, EM.CURP, EM.SeguroSocial, EM.Salario, "
        "EM.FechaDeContratacion, EM.FechaDeNacimiento, CAST(NULL AS INTEGER) AS Antiguedad, "
        "CAST(NULL AS INTEGER) AS Edad, EM.Status, EM.TipoContrato, EM.TipoRelacion, "
        "EM.Calle, EM.NumeroExterior, EM.NumeroInterior, EM.Colonia, EM.CP, EM.Localidad, EM.Municipio, "
        "EM.Entidad, EM.Ciudad, EM.ClaveEstado, ES.Estado, "
        "EM.TelefonoCasa, EM.TelefonoTrabajo, EM.TelefonoCelular, EM.TelefonoOtro, EM.EMail, EM.Facebook, "
        "EM.Twitter, EM.GooglePlus, EM.LinkedIn, EM.Skype, "
        "EM.ClavePuesto, PU.DescripcionPuesto, EM.ClaveDepartamento, DE.DescripcionDepartamento, "
        "EM.ClavePlan, PL.DescripcionPlan");
}

QString joinsEncabezado()
{
    // Outer joins keep the employee's row when he has no photo record, state, position, department
    // or plan; those columns are then null.
    return QStringLiteral(
        " FROM Empleados EM"
        " LEFT OUTER JOIN UsuariosTerminal UT ON UT.ID = EM.ClaveEmpleado"
        " LEFT OUTER JOIN Estados ES ON ES.ClaveEstado = EM.ClaveEstado"
        " LEFT OUTER JOIN Puestos PU ON PU.ClavePuesto = EM.ClavePuesto"
        " LEFT OUTER JOIN Departamentos DE ON DE.ClaveDepartamento = EM.ClaveDepartamento"
        " LEFT OUTER JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = EM.ClavePlan");
}

QVariant anosCumplidos(const QDate& desde, const QDate& hoy)
{
    if (!desde.isValid())
        return {};
    // The difference in years is lowered by one until the anniversary is reached: from 15 June
    // 2000 to 14 June 2024 gives 24 - 1 = 23, and a day later 24. An invalid start date gives
    // null, not 0.
    int anos = hoy.year() - desde.year();
    if (hoy.month() < desde.month() || (hoy.month() == desde.month() && hoy.day() < desde.day()))
        --anos;
    return anos;
}

QString bandaIMC(double imc)
{
    // The tests run upwards and stop at the first match, so each limit belongs to the band above
    // it: 18.5 is "Peso Normal" and 25 is "Sobrepeso".
    if (imc < 16)
        return QStringLiteral("Delgadez Severa");
    if (imc < 17)
        return QStringLiteral("Delgadez moderada");
    if (imc < 18.5)
        return QStringLiteral("Delgadez aceptable");
    if (imc < 25)
        return QStringLiteral("Peso Normal");
    if (imc < 30)
        return QStringLiteral("Sobrepeso");
    if (imc < 35)
        return QStringLiteral("Obesidad grado I. Riesgo relativo alto para desarrollar enfermedades "
                              "cardiovasculares");
    if (imc < 40)
        return QStringLiteral("Obesidad grado II. Riesgo relativo muy alto para el desarrollo de enfermedades "
                              "cardiovasculares");
    return QStringLiteral("Obesidad grado III Extrema o Mórbida. Riesgo relativo extremadamente alto para el "
                          "desarrollo de enfermedades cardiovasculares");
}

QString textoIMC(double pesoKg, double estaturaM, const QLocale& locale)
{
    // A zero weight or height means not filled in and gives no text, which also avoids the
    // division by zero.
    if (pesoKg == 0 || estaturaM == 0)
        return {};
    // Weight over height squared: 70 kg and 1.75 m give 70 / 3.0625 = 22.857, shown as " (22.86)
    // Peso Normal" with the decimal sign of the locale. The band is chosen from the value before
    // it is rounded.
    const long double imc = static_cast<long double>(pesoKg) /
                            (static_cast<long double>(estaturaM) * static_cast<long double>(estaturaM));
    return QStringLiteral(" (") + locale.toString(double(imc), 'f', 2) + QStringLiteral(") ") +
           bandaIMC(double(imc));
}

// --- the controller --------------------------------------------------------

ExpedientePersonal::ExpedientePersonal(core::CoreServices& services, VentanaDef def, QList<ListaDef> listas,
                                       QObject* parent)
    : QObject(parent), m_s(services), m_def(std::move(def))
{
    m_listasDef.reserve(size_t(listas.size()));
    for (const ListaDef& l : listas)
        m_listasDef.push_back(l);
    // The lists are built from the controller's own copies in m_listasDef, not from the argument,
    // which ends with the constructor. The parameter hides the member of the same name, hence
    // this->.
    for (const ListaDef& l : m_listasDef)
        this->listas.emplace_back(l);
    for (const CampoDef& c : m_def.campos)
        valores.insert(c.columna, inicialDe(c));
}

ExpedientePersonal::~ExpedientePersonal() = default;

ListaFija* ExpedientePersonal::lista(const QString& nombre)
{
    for (ListaFija& l : listas)
        if (l.def().nombre == nombre)
            return &l;
    // Null when there is no list of that name; the comparison is case-sensitive.
    return nullptr;
}

const CampoDef* ExpedientePersonal::campo(const QString& columna) const
{
    // Case-sensitive, unlike ListaFija::campo, so the column must be written as in the definition.
    for (const CampoDef& c : m_def.campos)
        if (c.columna == columna)
            return &c;
    return nullptr;
}

void ExpedientePersonal::mensaje(const QString& texto, bool icono)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, texto, icono ? ui::MsgIcon::Information : ui::MsgIcon::None);
}

void ExpedientePersonal::error(const QString& texto)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, texto, ui::MsgIcon::Error);
}

// Puts fields and lists back to their initial values and marks the file as new, but leaves the
// loaded employee's key and photos alone. Callers that must not leave him loaded follow it with
// descarga.
void ExpedientePersonal::Nuevo()
{
    bNuevo = true;
    for (const CampoDef& c : m_def.campos)
        valores[c.columna] = inicialDe(c);
    for (ListaFija& l : listas)
        l.construye();
    // Called once the fields and lists are reset, so a window's own defaults are not overwritten
    // by the general ones.
    nuevoPropio();
    emit cambio();
}

void ExpedientePersonal::descarga()
{
    // The fields were reset: no employee may stay loaded behind them, or a
    // save would write those defaults over his file.
    lblClaveEmpleado = 0;
    lblClaveYNombre.clear();
    fotos = {};
    fotoGrande = -1;
}

// Loads the employee, or reports why it cannot. In a window that edits, a failure ends with blank
// fields and no employee loaded; one that does not edit keeps what it showed when the employee
// himself cannot be read.
void ExpedientePersonal::TraeEmpleado(int AClaveEmpleado)
{
    db::Session& s = m_s.connection.session();
    QVariantMap fila;
    QString err;
    bool fallo = false;
    {
        core::Condiciones w;
        w.add(QStringLiteral("EM.ClaveEmpleado = ?"), {AClaveEmpleado});
        // An employee left out by this condition gives no row and is reported just like a key that
        // is not registered.
        w.add(core::restriccionEmpleados(m_s.state, QStringLiteral("EM")));
        QSqlQuery q;
        if (!s.select(q,
                      QStringLiteral("SELECT EM.ClaveEmpleado, EM.Nombre, EM.ApellidoPaterno, EM.ApellidoMaterno "
                                     "FROM Empleados EM LEFT JOIN Estados ES ON (EM.ClaveEstado = ES.ClaveEstado)") +
                          w.where(),
                      w.values(), &err))
            fallo = true;
        else if (q.next())
            fila = filaDe(q);
    }
    if (fallo) {
        m_s.log.error(m_def.area, QStringLiteral("Error al leer la tabla Empleados"), err);
        error(QStringLiteral("Error al leer la tabla Empleados"));
        if (m_def.edita) {
            Nuevo();
            descarga();
            emit cambio();
        }
        return;
    }
    if (fila.isEmpty()) {
        mensaje(QStringLiteral("La clave de Empleado ") + QString::number(AClaveEmpleado) +
                    QStringLiteral(" no ha sido registrada"),
                false);
        if (m_def.edita) {
            Nuevo();
            descarga();
            emit cambio();
        }
        return;
    }
    if (m_def.edita) {
        // Resets before reading, so columns that the query does not return cannot keep the
        // previous employee's values. Nuevo sets bNuevo, hence the line after it; leePropio sets
        // it again when there is no master row.
        Nuevo();
        bNuevo = false;
    }
    const auto t = [&](const char* c) { return fila.value(QLatin1String(c)).toString(); };
    lblClaveYNombre = QStringLiteral("  ") + QString::number(AClaveEmpleado) + QStringLiteral(" | ") + t("NOMBRE") +
                      QLatin1Char(' ') + t("APELLIDOPATERNO") + QLatin1Char(' ') + t("APELLIDOMATERNO");
    lblClaveEmpleado = AClaveEmpleado;
    TraeFoto(AClaveEmpleado);
    if (m_def.edita && !leePropio(s, AClaveEmpleado, &err)) {
        m_s.log.error(m_def.area, QStringLiteral("Error al leer la tabla ") +
                                      (m_def.tablaMaestra.isEmpty() ? m_listasDef.front().tabla : m_def.tablaMaestra),
                      err);
        error(QStringLiteral("Error al leer los datos del Empleado"));
        // The read may have stopped halfway with part of the data in place, so the whole file is
        // blanked and the employee unloaded.
        Nuevo();
        descarga();
    }
    emit cambio();
}

// Reads the master row, if the definition has such a table, and then the lists. On failure it
// returns with the work half done and *err filled; TraeEmpleado does the clean-up.
bool ExpedientePersonal::leePropio(db::Session& s, int clave, QString* err)
{
    if (!m_def.tablaMaestra.isEmpty()) {
        QVariantMap fila;
        {
            QSqlQuery q;
            // A definition may bring its own query; it must take the employee key as its single
            // parameter.
            const QString sql = m_def.lecturaMaestra.isEmpty()
                                    ? QStringLiteral("SELECT * FROM ") + m_def.tablaMaestra +
                                          QStringLiteral(" WHERE ClaveEmpleado = ?")
                                    : m_def.lecturaMaestra;
            if (!s.select(q, sql, {clave}, err))
                return false;
            if (q.next())
                fila = filaDe(q);
        }
        if (fila.isEmpty()) {
            // No row yet: the defaults, and the next save inserts.
            Nuevo();
        } else {
            for (const CampoDef& c : m_def.campos) {
                const auto it = fila.constFind(c.columna.toUpper());
                if (it != fila.constEnd())
                    valores[c.columna] = valorLeido(c, it.value());
            }
        }
        // Called with an empty map too when there is no row, so an override must allow for that.
        filaLeida(fila);
    }
    // Must come after the master row: Nuevo above rebuilds the lists and would wipe rows already
    // loaded.
    for (ListaFija& l : listas)
        if (!l.carga(s, clave, err))
            return false;
    return true;
}

void ExpedientePersonal::TraeFoto(int ID)
{
    // Cleared before the query, so a failure or a missing row shows no photo rather than the
    // previous employee's.
    fotos = {};
    fotoGrande = -1;
    db::Session& s = m_s.connection.session();
    QSqlQuery q;
    QString err;
    if (!s.select(q, QStringLiteral("SELECT FotoActiva, Foto1, Foto2, Foto3 FROM UsuariosTerminal WHERE ID = ?"), {ID},
                  &err)) {
        m_s.log.error(m_def.area, QStringLiteral("Error al leer la tabla UsuariosTerminal"), err);
        return;
    }
    if (!q.next())
        return;
    for (int i = 0; i < kFotos; ++i) {
        // Column 0 is FotoActiva, so photo i is in column i + 1.
        const QVariant v = q.value(i + 1);
        if (v.isNull())
            continue;
        const QByteArray bytes = v.toByteArray();
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader lector(&buffer, "JPEG");
        if (!lector.canRead()) {
            m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + QLatin1Char('|') + m_def.area +
                                            QStringLiteral("|Formato de foto no soportado. Use JPG|ID: ") +
                                            QString::number(ID) + QStringLiteral("|Error") + lector.errorString());
            // Stops at the first photo that is not readable: with a bad Foto2, Foto1 stays loaded
            // and Foto3 is not looked at.
            break;
        }
        fotos[size_t(i)] = bytes;
        if (i == 0)
            fotoGrande = 0;
    }
}

bool ExpedientePersonal::ExisteClaveEmpleado(int clave, bool* ok)
{
    QString err;
    const QVariant v = m_s.connection.session().scalar(
        QStringLiteral("Select Count(*) AS Existe From Empleados Where ClaveEmpleado = ?"), {clave}, &err);
    if (ok)
        *ok = v.isValid();
    if (!v.isValid())
        m_s.log.error(m_def.area, QStringLiteral("Error al leer la tabla Empleados"), err);
    return v.toInt() > 0;
}

// Tells whether the master table lacks a row for the employee. A failed query also answers true,
// so *ok must be checked before the answer is used to choose an insert. It needs a definition with
// a master table.
bool ExpedientePersonal::EsNuevo(int clave, bool* ok)
{
    QString err;
    const QVariant v = m_s.connection.session().scalar(
        QStringLiteral("SELECT COUNT(*) FROM ") + m_def.tablaMaestra + QStringLiteral(" WHERE ClaveEmpleado = ?"),
        {clave}, &err);
    if (ok)
        *ok = err.isEmpty();
    if (!err.isEmpty())
        m_s.log.error(m_def.area, QStringLiteral("Error al leer la tabla ") + m_def.tablaMaestra, err);
    return !v.isValid() || v.toInt() < 1;
}

// Writes the master row and then the lists with the session it is given. It relies on Guardar's
// transaction to undo the earlier statements when a later one fails.
bool ExpedientePersonal::escribe(db::Session& s, int clave, QString* err)
{
    if (!m_def.tablaMaestra.isEmpty()) {
        QStringList cols;
        QVariantList vals;
        for (const CampoDef& c : m_def.campos) {
            cols << c.columna;
            vals << valorParaGuardar(c, valores.value(c.columna));
        }
        // A window may add columns of its own; it must append to both lists equally, because
        // values are bound by position.
        valoresExtra(cols, vals);
        cols << QStringLiteral("Modifico") << QStringLiteral("FechaUltimaModificacion");
        vals << m_s.state.sUserName << db::timestampValue(m_s.clock.now());
        QString sql;
        if (bNuevo) {
            // The key goes last in both branches: as the final column of the INSERT, and as the
            // value for the WHERE of the UPDATE.
            cols << QStringLiteral("ClaveEmpleado");
            vals << clave;
            sql = QStringLiteral("INSERT INTO ") + m_def.tablaMaestra + QStringLiteral(" (") +
                  cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            sql = QStringLiteral("UPDATE ") + m_def.tablaMaestra + QStringLiteral(" SET ") +
                  cols.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ClaveEmpleado = ?");
            vals << clave;
        }
        if (!s.exec(sql, vals, err))
            return false;
    }
    for (const ListaFija& l : listas)
        if (!l.guarda(s, clave, err))
            return false;
    return true;
}

bool ExpedientePersonal::Guardar()
{
    const int clave = lblClaveEmpleado;
    if (clave == 0) {
        mensaje(QStringLiteral("Seleccione el Registro que desea Modificar"));
        return false;
    }
    bool ok = true;
    const bool existe = ExisteClaveEmpleado(clave, &ok);
    // A failed query also answers false, so the message about a missing employee is shown only
    // when the check itself worked.
    if (ok && !existe) {
        mensaje(QStringLiteral("Necesita dar primero de alta al Empleado en Emplados"));
        return false;
    }
    // Asked again at save time, since a row may have been added or removed after the file was
    // loaded and bNuevo would then choose the wrong statement.
    if (ok && !m_def.tablaMaestra.isEmpty())
        bNuevo = EsNuevo(clave, &ok);
    if (!ok) {
        error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    // Last chance for a window to adjust valores or the lists before escribe reads them; it runs
    // outside the transaction.
    antesDeGuardar();
    db::Session& s = m_s.connection.session();
    QString err;
    if (!s.inTransaction([&](QString* e) { return escribe(s, clave, e); }, &err)) {
        m_s.log.error(m_def.area, QStringLiteral("Error al modificar al Empleado en la DB"), err);
        error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    // The row exists from here on. The audit entry is made after the transaction has succeeded, so
    // a failed save leaves none; a concepto of 0 or less means no entry.
    bNuevo = false;
    if (m_def.concepto > 0)
        m_s.audit.RegBitacora(m_def.concepto, QStringLiteral("Empleado: ") + QString::number(clave));
    mensaje(QStringLiteral("El registro ha sido Actualizado"));
    emit cambio();
    return true;
}

QList<ConsultaReporte> ExpedientePersonal::consultasReporte() const
{
    // The base set has one query, the header of the sheets. Its final true asks datasetDe for the
    // header's conversions of sex, ages and contract codes.
    return {{QStringLiteral("frxDBDatasetDatosPersonales"), m_def.area,
             QStringLiteral("SELECT ") + columnasEncabezado() + joinsEncabezado() +
                 QStringLiteral(" WHERE EM.ClaveEmpleado = ?"),
             {}, {}, true}};
}

report::Dataset ExpedientePersonal::datasetDe(const ConsultaReporte& c, QSqlQuery& q) const
{
    const QSqlRecord r = q.record();
    QStringList columnas;
    for (int i = 0; i < r.count(); ++i)
        columnas << r.fieldName(i);
    report::Dataset d(c.dataset, columnas);
    const auto col = [&](const QString& n) { return d.columnIndex(n); };
    // Read once, so the ages in different rows refer to the same day.
    const QDate hoy = m_s.clock.today();
    while (q.next()) {
        QVector<QVariant> v(columnas.size());
        for (int i = 0; i < columnas.size(); ++i)
            v[i] = q.value(i);
        // Writes to a column only if the query has it, so conversions can name columns that a
        // given sheet leaves out.
        const auto pon = [&](const QString& n, const QVariant& x) {
            const int i = col(n);
            if (i >= 0)
                v[i] = x;
        };
        const auto de = [&](const QString& n) {
            const int i = col(n);
            return i >= 0 ? v[i] : QVariant();
        };
        if (c.encabezado) {
            pon(QStringLiteral("Sexo"), de(QStringLiteral("Sexo")).toString() == QLatin1String("F")
                                            ? QStringLiteral("Femenino")
                                            : QStringLiteral("Masculino"));
            // Replaces the null placeholder of the query; without a hiring date the value stays
            // null.
            pon(QStringLiteral("Antiguedad"), anosCumplidos(de(QStringLiteral("FechaDeContratacion")).toDate(), hoy));
            pon(QStringLiteral("Edad"), anosCumplidos(de(QStringLiteral("FechaDeNacimiento")).toDate(), hoy));
            pon(QStringLiteral("Status"), decodifica(de(QStringLiteral("Status")), kStatus, QStringLiteral("Baja")));
            pon(QStringLiteral("TipoContrato"),
                decodifica(de(QStringLiteral("TipoContrato")), kTipoContrato, QStringLiteral("Otro")));
            pon(QStringLiteral("TipoRelacion"),
                decodifica(de(QStringLiteral("TipoRelacion")), kTipoRelacion, QStringLiteral("Otro")));
        }
        // Texts replace the codes in place, so a column must not be decoded twice. A Status
        // already turned into "Alta" would no longer be a number and would give otro.
        for (const Decodificacion& x : c.decodifica)
            pon(x.columna, decodifica(de(x.columna), x.textos, x.otro));
        // Only 1 gives "Si"; null and other numbers give "No".
        for (const QString& x : c.siNo)
            pon(x, de(x).toInt() == 1 ? QStringLiteral("Si") : QStringLiteral("No"));
        d.addRow(v);
    }
    return d;
}

report::ReportData ExpedientePersonal::OpenDataReporte(int clave)
{
    report::ReportData data;
    db::Session& s = m_s.connection.session();
    for (const ConsultaReporte& c : consultasReporte()) {
        QSqlQuery q;
        QString err;
        // Binds the employee key once per question mark, so a query may use it several times but
        // can take no other parameter. A question mark inside a quoted text would be counted too.
        if (!s.select(q, c.sql, QVariantList(c.sql.count(QLatin1Char('?')), clave), &err)) {
            m_s.log.error(c.area, QStringLiteral("Error al preparar el Reporte"), err);
            // Stops at the first query that fails. The datasets already added stay, and the
            // variables below are still set, so the caller gets partial data and no error value.
            break;
        }
        data.addDataset(datasetDe(c, q));
    }
    data.setVariable(QStringLiteral("Empresa"), m_s.state.sRazonSocial);
    data.setVariable(QStringLiteral("Version"), QStringLiteral("Tarvex 3"));
    data.setVariable(QStringLiteral("UserName"), m_s.state.sUserName);
    return data;
}

} // namespace tarvex::employees
