/*
 * Turns a line-based script into rows and punches in a database, then prints the resulting tables
 * as text that can be compared. carga checks every line and stores it as an item with typed
 * arguments, before any session is involved. ejecuta replays the items in order on a session:
 * master data goes in by SQL, punches go through the attendance engine. Kinds of line not built in
 * come from a process-wide registry and have the same two halves, one to read and one to run.
 * bloques and resultado give the output and make sense once ejecuta has run.
 */
#include "attendance/engine/scenario.h"

#include "shared/db/session.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::engine {

namespace {

// The punch origin named in a scenario item: terminal, archivo or manual.
bool origenDe(const QString& valor, int* origen, QString* error)
{
    // Case is ignored. An unknown word leaves *origen as it was; the comma expression at the end
    // sets *error and then returns false, a form parseLinea uses too.
    const QString v = valor.toLower();
    if (v == QLatin1String("terminal"))
        *origen = OrigenTerminal;
    else if (v == QLatin1String("archivo"))
        *origen = OrigenArchivo;
    else if (v == QLatin1String("manual"))
        *origen = OrigenManual;
    else
        return *error = QStringLiteral("origen desconocido: ") + valor, false;
    return true;
}

// Columns a scenario may set, by table; the names go into SQL only from here.
const QStringList kHorarioTiempos = {QStringLiteral("Entrada"), QStringLiteral("Salida"), QStringLiteral("EntradaComida"),
                                     QStringLiteral("SalidaComida")};
// parseLinea marks these 'i', so a value such as "8.5" is refused while loading and never reaches
// the database.
const QStringList kHorarioEnteros = {
    QStringLiteral("Tipo"), QStringLiteral("EntradaAntes"), QStringLiteral("EntradaDespues"), QStringLiteral("SalidaAntes"),
    QStringLiteral("SalidaDespues"), QStringLiteral("EntradaComidaAntes"), QStringLiteral("EntradaComidaDespues"),
    QStringLiteral("SalidaComidaAntes"), QStringLiteral("SalidaComidaDespues"), QStringLiteral("HorarioDeComidaAbierto"),
    QStringLiteral("HorarioDeComidaAbiertoHora"), QStringLiteral("HorarioDeComidaAbiertoMinutos"),
    QStringLiteral("Tolerancia"), QStringLiteral("ToleranciaSalida"), QStringLiteral("MinutosPorTrabajar"),
    QStringLiteral("MinutosParaComida"), QStringLiteral("SalidaAutomatica"), QStringLiteral("EstanciaMinima"),
    QStringLiteral("Registros")};
// ClavePlan can also be written as plan= on an empleado line; parseLinea renames it.
const QStringList kEmpleadoEnteros = {
    QStringLiteral("ClavePlan"), QStringLiteral("ClaveRegla"), QStringLiteral("Status"), QStringLiteral("TiempoExtraAntes"),
    QStringLiteral("TiempoExtraDespues"), QStringLiteral("TiempoExtraEnCualquierDia"), QStringLiteral("TiempoExtraAutomatico"),
    QStringLiteral("RedondeoTiempoExtra"), QStringLiteral("ControlDeRetardos"), QStringLiteral("NumeroDeRetardos"),
    QStringLiteral("PeriodoRetardos"), QStringLiteral("DescontarComida"), QStringLiteral("ClaveDepartamento"),
    QStringLiteral("ClavePuesto"), QStringLiteral("ClaveSucursal"), QStringLiteral("ClaveCentroDeCosto"),
    QStringLiteral("TipoNomina"), QStringLiteral("TipoContrato"), QStringLiteral("TipoRelacion"),
    QStringLiteral("PagoPorHora"), QStringLiteral("HorarioNocturno")};
// Salario goes in as text: the driver reads it as the column's number.
const QStringList kEmpleadoTextos = {QStringLiteral("Nombre"), QStringLiteral("ApellidoPaterno"),
                                     QStringLiteral("ApellidoMaterno"), QStringLiteral("Referencia"),
                                     QStringLiteral("RFC"), QStringLiteral("CURP"), QStringLiteral("SeguroSocial"),
                                     QStringLiteral("Sexo"), QStringLiteral("Salario")};
// These accept the same forms as any other date of a scenario, "hoy-30" included.
const QStringList kEmpleadoFechas = {QStringLiteral("FechaDeContratacion"), QStringLiteral("FechaDeNacimiento"),
                                     QStringLiteral("FechaDeInicioDeLabores"), QStringLiteral("FechaDeFinDeLabores")};

// The whole text has to be a number. On failure *v is set to 0, so callers must look at the answer
// and not at the value.
bool entero(const QString& s, int* v)
{
    bool ok = false;
    *v = s.toInt(&ok);
    return ok;
}

// AAAA-MM-DD, or "hoy", "hoy-N", "hoy+N" counted from `hoy`.
QDate leeFecha(const QString& s, const QDate& hoy)
{
    // Anchored at both ends so that only the whole word matches, and capped at five digits so that
    // the offset always fits an int. Being static, it is compiled once.
    static const QRegularExpression relativa(QStringLiteral("^hoy(?:([+-])(\\d{1,5}))?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = relativa.match(s);
    // Anything else must be an ISO date. A text that is not one gives an invalid QDate, which the
    // caller has to test.
    if (!m.hasMatch())
        return QDate::fromString(s, Qt::ISODate);
    // For a bare "hoy" both captures are empty and n is 0, which gives the day itself. "hoy-3"
    // captures "-" and 3 and goes back three days.
    const int n = m.captured(2).toInt();
    return hoy.addDays(m.captured(1) == QLatin1String("-") ? -n : n);
}

// The ISO weekdays of a "dias=" value ("12345": Monday to Friday); empty
// when the text holds anything else.
QVariantList diasDeLaSemana(const QString& s)
{
    QVariantList dias;
    for (const QChar c : s) {
        // One wrong character drops the whole value instead of keeping the good digits: "128"
        // gives an empty list, not Monday and Tuesday.
        if (c < QLatin1Char('1') || c > QLatin1Char('7'))
            return {};
        // Stored as int, the type ejecuta wraps dayOfWeek() in when it looks a day up in this
        // list.
        dias << c.digitValue();
    }
    return dias;
}

QTime hora(const QString& s)
{
    // The form with seconds is tried first, then the one without. If neither fits, the result is
    // an invalid QTime for the caller to test.
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

bool insertFila(db::Session& s, const QString& tabla, const QVariantMap& fila, QString* error)
{
    // A QVariantMap walks its keys in sorted order and keys() returns them in that same order, so
    // each mark lines up with its column. Table and column names become part of the SQL text and
    // must come from fixed lists; values are always bound.
    QStringList marcas;
    QVariantList valores;
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    return s.exec(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + fila.keys().join(QLatin1Char(','))
                      + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                  valores, error);
}

QString texto(const QVariant& v)
{
    // NULL prints as an empty field, the same as an empty text.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    // Trimming drops the blanks that pad a fixed-length CHAR column, which would otherwise show up
    // in the output.
    default: return v.toString().trimmed();
    }
}

// Appends one block to `out`. A failed select becomes an error line in the text instead of
// stopping the caller, so resultado still prints its other tables.
void tabla(db::Session& s, const QString& titulo, const QString& sql, QString& out)
{
    QSqlQuery q;
    QString error;
    if (!s.select(q, sql, {}, &error)) {
        out += QStringLiteral("# ") + titulo + QStringLiteral("\terror: ") + error + QLatin1Char('\n');
        return;
    }
    // Rows are gathered before the heading is written, because whether the block appears at all
    // depends on there being some.
    QString filas;
    const QSqlRecord r = q.record();
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < r.count(); ++i)
            campos << texto(q.value(i));
        filas += campos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    // Only Incidencias vanishes when it has no rows; the other tables still print their title and
    // column names.
    if (titulo == QLatin1String("Incidencias") && filas.isEmpty())
        return;
    QStringList cabecera;
    for (int i = 0; i < r.count(); ++i)
        cabecera << q.record().fieldName(i);
    out += QStringLiteral("# ") + titulo + QLatin1Char('\n') + cabecera.join(QLatin1Char('\t')) + QLatin1Char('\n') + filas;
}

// A static inside a function is built on first use, so registraTipo works even when it is called
// while another source file's globals are being initialised.
QList<TipoRenglonEscenario>& tiposRegistrados()
{
    static QList<TipoRenglonEscenario> tipos;
    return tipos;
}

// The first entry with the name wins. The match is exact and parseLinea passes the word in lower
// case, so a type registered with a capital letter is never found. The pointer leads into the list
// and must not be kept across another registration.
const TipoRenglonEscenario* tipoRegistrado(const QString& nombre)
{
    for (const TipoRenglonEscenario& t : tiposRegistrados())
        if (t.nombre == nombre)
            return &t;
    return nullptr;
}

} // namespace

QDateTime Escenario::ahora() const
{
    // Noon of the scenario's day, so that a run with a "hoy" line gives the same times whenever it
    // is made. Without that line the real clock is read afresh on each call.
    return m_hoy.isValid() ? QDateTime(m_hoy, QTime(12, 0)) : QDateTime::currentDateTime();
}

bool Escenario::carga(const QString& contenido, QString* error)
{
    // Loading replaces the previous scenario entirely, its day included: lines above the first
    // "hoy" count relative dates from the real date.
    m_items.clear();
    m_hoy = {};
    const QStringList lineas = contenido.split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i) {
        // A "#" cuts the line wherever it stands, even inside a value, so no value can contain
        // one.
        QString l = lineas[i];
        const int comentario = l.indexOf(QLatin1Char('#'));
        if (comentario >= 0)
            l.truncate(comentario);
        // Also removes the carriage return that splitting on "\n" leaves behind in a text with
        // Windows line ends.
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        QString razon;
        // Lines are numbered from 1, blanks and comments included, as an editor shows them. The
        // item keeps the number so that ejecuta can name the line if it fails later.
        if (!parseLinea(i + 1, l, &razon)) {
            if (error)
                *error = QStringLiteral("línea %1: %2").arg(i + 1).arg(razon);
            return false;
        }
    }
    return true;
}

namespace {

// "# Titulo" and one line per text; a line break inside a text prints as "\n".
QString bloqueDeLineas(const QString& titulo, const QStringList& lineas)
{
    // An empty list gives no heading either, so bloques shows just the parts that hold something.
    if (lineas.isEmpty())
        return {};
    QString out = QStringLiteral("# ") + titulo + QLatin1Char('\n');
    // The pair "\r\n" is replaced first so that it prints as one mark. Replacing "\n" first would
    // leave a stray carriage return in front of it.
    for (const QString& l : lineas)
        out += QString(l).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"))
               + QLatin1Char('\n');
    return out;
}

} // namespace

QString MensajesEscenario::bloque() const
{
    return bloqueDeLineas(QStringLiteral("Mensajes"), m_lineas);
}

// The free-form blocks come first, just as they were written, then the results and last the
// messages, whatever order the run produced them in.
QString Escenario::bloques() const
{
    return m_bloques + bloqueDeLineas(QStringLiteral("Resultados"), m_resultados) + m_mensajes.bloque();
}

// The number of positional arguments must match exactly. `forma` is the usage text shown to
// whoever wrote the line.
bool RenglonEscenario::necesita(int k, const QString& forma, QString* error) const
{
    if (pos.size() != k) {
        *error = QStringLiteral("se esperaba: ") + forma;
        return false;
    }
    return true;
}

// `que` names the argument in the message. As with entero, *v becomes 0 when the text is refused.
bool RenglonEscenario::numero(const QString& s, const QString& que, int* v, QString* error) const
{
    if (!entero(s, v)) {
        *error = que + QStringLiteral(" no es un número: ") + s;
        return false;
    }
    return true;
}

// Relative dates count from the item's own `hoy`, the day in force when its line was read, not
// from a later "hoy" line.
bool RenglonEscenario::fecha(const QString& s, QDate* d, QString* error) const
{
    *d = leeFecha(s, hoy.isValid() ? hoy : QDate::currentDate());
    if (!d->isValid()) {
        *error = QStringLiteral("fecha no válida (AAAA-MM-DD): ") + s;
        return false;
    }
    return true;
}

bool RenglonEscenario::rango(const QString& s, QDate* desde, QDate* hasta, QString* error) const
{
    // A single date is a range of one day, because value(1, r[0]) falls back on the first part.
    // "A.." has an empty second part and is refused as a date, and a third part is refused by the
    // size test.
    const QStringList r = s.split(QStringLiteral(".."));
    if (r.size() > 2 || !fecha(r[0], desde, error) || !fecha(r.value(1, r[0]), hasta, error))
        return false;
    if (*hasta < *desde) {
        *error = QStringLiteral("el rango termina antes de empezar: ") + s;
        return false;
    }
    return true;
}

// For lines that take no named values: without this check a mistyped "nombre=valor" would be
// dropped in silence.
bool RenglonEscenario::sinNombrados(QString* error) const
{
    if (!nombrados.isEmpty()) {
        *error = QStringLiteral("valor desconocido: ") + nombrados[0].first;
        return false;
    }
    return true;
}

// Converts the named values into `campos` by the letter each allowed name carries: i whole number,
// n decimal, d date, h time, w weekdays, anything else text. A name given twice keeps its last
// value.
bool RenglonEscenario::leeNombrados(const QMap<QString, char>& permitidos, QString* error)
{
    for (const auto& [nombre, valor] : nombrados) {
        // Names match in any case but are stored with the spelling of `permitidos`, because
        // ejecuta looks them up exactly and uses many of them as column names.
        QString clave;
        for (auto p = permitidos.cbegin(); p != permitidos.cend(); ++p)
            if (p.key().compare(nombre, Qt::CaseInsensitive) == 0)
                clave = p.key();
        if (clave.isEmpty()) {
            *error = QStringLiteral("valor desconocido: ") + nombre;
            return false;
        }
        int v = 0;
        switch (permitidos[clave]) {
        case 'i':
            if (!numero(valor, clave, &v, error))
                return false;
            campos[clave] = v;
            break;
        case 'n': {
            bool ok = false;
            const double x = valor.toDouble(&ok);
            if (!ok) {
                *error = QStringLiteral("número no válido en %1: %2").arg(clave, valor);
                return false;
            }
            campos[clave] = x;
            break;
        }
        case 'd': {
            QDate d;
            if (!fecha(valor, &d, error))
                return false;
            campos[clave] = d;
            break;
        }
        case 'h': {
            const QTime t = hora(valor);
            if (!t.isValid()) {
                *error = QStringLiteral("hora no válida (HH:MM[:SS]): ") + valor;
                return false;
            }
            campos[clave] = t;
            break;
        }
        case 'w': {
            const QVariantList dias = diasDeLaSemana(valor);
            if (dias.isEmpty()) {
                *error = QStringLiteral("días de la semana no válidos (1 lunes .. 7 domingo, p. ej. 12345): ") + valor;
                return false;
            }
            campos[clave] = dias;
            break;
        }
        // Lines are split on blanks, so a text with spaces is written with underscores:
        // DescripcionHorario=Turno_A is stored as "Turno A".
        default: campos[clave] = QString(valor).replace(QLatin1Char('_'), QLatin1Char(' '));
        }
    }
    return true;
}

bool Escenario::registraTipo(TipoRenglonEscenario tipo)
{
    // Names are not checked for duplicates; the earlier registration keeps being the one found.
    // The fixed answer lets the call initialise a static variable.
    tiposRegistrados().append(std::move(tipo));
    return true;
}

// Splits the line into its kind, positional arguments and named values, then checks them by kind.
// Each branch packs `args` in a fixed order that ejecuta reads by index, so a change to one has to
// be made in the other.
bool Escenario::parseLinea(int n, const QString& linea, QString* error)
{
    const QStringList partes = linea.split(QRegularExpression(QStringLiteral("\\s+")));
    Item it;
    it.linea = n;
    // Taken before the line is read, so a "hoy" line affects only the lines below it. The clock of
    // the run differs: ahora() uses the last "hoy" of the whole scenario.
    it.hoy = m_hoy;
    it.tipo = partes[0].toLower();
    QStringList& pos = it.pos;
    QList<QPair<QString, QString>>& nombrados = it.nombrados;
    for (int i = 1; i < partes.size(); ++i) {
        // Splits at the first "=", so a value may hold more of them: "a=b=c" is the name a with
        // the value "b=c". Positional arguments must all come before the first named one.
        const int igual = partes[i].indexOf(QLatin1Char('='));
        if (igual > 0)
            nombrados.append({partes[i].left(igual), partes[i].mid(igual + 1)});
        else if (igual == 0)
            return *error = QStringLiteral("valor sin nombre: ") + partes[i], false;
        else if (!nombrados.isEmpty())
            return *error = QStringLiteral("argumento después de los valores con nombre: ") + partes[i], false;
        else
            pos << partes[i];
    }
    auto necesita = [&](int k, const QString& forma) { return it.necesita(k, forma, error); };
    auto numero = [&](const QString& s, const QString& que, int* v) { return it.numero(s, que, v, error); };
    auto unaFecha = [&](const QString& s, QDate* d) { return it.fecha(s, d, error); };
    auto sinNombrados = [&]() { return it.sinNombrados(error); };
    auto nombradosDe = [&](const QMap<QString, char>& permitidos) { return it.leeNombrados(permitidos, error); };

    int a = 0, b = 0, c = 0;
    QDate d1, d2;
    // Takes effect while loading and leaves no item behind. Its date may itself be relative: "hoy
    // hoy+1" moves one day on from the previous "hoy".
    if (it.tipo == QLatin1String("hoy")) {
        if (!necesita(1, QStringLiteral("hoy AAAA-MM-DD")) || !unaFecha(pos[0], &m_hoy) || !sinNombrados())
            return false;
        return true;
    }
    if (it.tipo == QLatin1String("horario")) {
        if (!necesita(1, QStringLiteral("horario CLAVE Columna=valor ...")) || !numero(pos[0], QStringLiteral("clave"), &a))
            return false;
        // The map is both the list of allowed names and the type of each, so a column missing from
        // it is refused as an unknown value.
        QMap<QString, char> permitidos{{QStringLiteral("DescripcionHorario"), 't'}};
        for (const QString& t : kHorarioTiempos)
            permitidos[t] = 'h';
        for (const QString& t : kHorarioEnteros)
            permitidos[t] = 'i';
        if (!nombradosDe(permitidos))
            return false;
        it.args = {a};
    } else if (it.tipo == QLatin1String("calendario")) {
        if (!necesita(4, QStringLiteral("calendario CLAVE SEMANA DIA HORARIO")) || !sinNombrados())
            return false;
        int h = 0;
        if (!numero(pos[0], QStringLiteral("clave"), &a) || !numero(pos[1], QStringLiteral("semana"), &b)
            || !numero(pos[2], QStringLiteral("día"), &c) || !numero(pos[3], QStringLiteral("horario"), &h))
            return false;
        // Checked here because numero accepts any whole number.
        if (c < 1 || c > 7)
            return *error = QStringLiteral("el día va de 1 (lunes) a 7 (domingo): ") + pos[2], false;
        it.args = {a, b, c, h};
    } else if (it.tipo == QLatin1String("plan")) {
        if (!necesita(1, QStringLiteral("plan CLAVE [deteccion=0|1] [calendarios=C1,C2...]"))
            || !numero(pos[0], QStringLiteral("clave"), &a))
            return false;
        // calendarios is a list, which leeNombrados has no letter for, so it is read here and the
        // remaining values are passed on. Empty parts are skipped: "3,,5" gives 3 and 5.
        QList<QPair<QString, QString>> resto;
        for (const auto& p : nombrados) {
            if (p.first.compare(QLatin1String("calendarios"), Qt::CaseInsensitive) == 0) {
                QVariantList cals;
                for (const QString& x : p.second.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    if (!numero(x, QStringLiteral("calendario"), &b))
                        return false;
                    cals << b;
                }
                it.campos[QStringLiteral("calendarios")] = cals;
            } else {
                resto << p;
            }
        }
        // `nombrados` is a reference into the item, so this also takes calendarios out of what
        // leeNombrados is about to check.
        nombrados = resto;
        if (!nombradosDe({{QStringLiteral("deteccion"), 'i'}}))
            return false;
        it.args = {a};
    } else if (it.tipo == QLatin1String("plandia")) {
        if (!necesita(3, QStringLiteral("plandia PLAN FECHA[..FECHA] HORARIO [calendario=N] [dias=1234567]"))
            || !numero(pos[0], QStringLiteral("plan"), &a) || !numero(pos[2], QStringLiteral("horario"), &b))
            return false;
        if (!it.rango(pos[1], &d1, &d2, error))
            return false;
        if (!nombradosDe({{QStringLiteral("calendario"), 'i'}, {QStringLiteral("dias"), 'w'}}))
            return false;
        // Plan, first date, last date, schedule: a single date arrives as two equal ones, so
        // ejecuta has just one loop to run.
        it.args = {a, d1, d2, b};
    } else if (it.tipo == QLatin1String("periodo")) {
        if (!necesita(3, QStringLiteral("periodo TIPO FECHAINI FECHAFIN [numero=N]"))
            || !numero(pos[0], QStringLiteral("tipo"), &a) || !unaFecha(pos[1], &d1) || !unaFecha(pos[2], &d2)
            || !nombradosDe({{QStringLiteral("numero"), 'i'}}))
            return false;
        it.args = {a, d1, d2};
    } else if (it.tipo == QLatin1String("festivo")) {
        if (!necesita(1, QStringLiteral("festivo FECHA [tipo=N]")) || !unaFecha(pos[0], &d1)
            || !nombradosDe({{QStringLiteral("tipo"), 'i'}}))
            return false;
        it.args = {d1};
    } else if (it.tipo == QLatin1String("empleado")) {
        if (!necesita(1, QStringLiteral("empleado CLAVE Columna=valor ...")) || !numero(pos[0], QStringLiteral("clave"), &a))
            return false;
        QMap<QString, char> permitidos;
        for (const QString& t : kEmpleadoFechas)
            permitidos[t] = 'd';
        for (const QString& t : kEmpleadoEnteros)
            permitidos[t] = 'i';
        for (const QString& t : kEmpleadoTextos)
            permitidos[t] = 't';
        permitidos[QStringLiteral("plan")] = 'i';
        if (!nombradosDe(permitidos))
            return false;
        // "plan" is not a column, and ejecuta turns every key of `campos` into one, so it is
        // removed under that name and stored as ClavePlan. If a line gives both, plan= wins.
        if (it.campos.contains(QStringLiteral("plan")))
            it.campos[QStringLiteral("ClavePlan")] = it.campos.take(QStringLiteral("plan"));
        it.args = {a};
    } else if (it.tipo == QLatin1String("incidencia")) {
        if (!necesita(4, QStringLiteral("incidencia EMPLEADO FECHA A|B|C CLAVE [PagaEmpresa=0|1] [PorCienEmpresa=N] "
                                        "[CertificadoIMSS=texto] [PorCienIMSS=N]"))
            || !nombradosDe({{QStringLiteral("PagaEmpresa"), 'i'}, {QStringLiteral("PorCienEmpresa"), 'n'},
                             {QStringLiteral("CertificadoIMSS"), 't'}, {QStringLiteral("PorCienIMSS"), 'n'}})
            || !numero(pos[0], QStringLiteral("empleado"), &a) || !unaFecha(pos[1], &d1)
            || !numero(pos[3], QStringLiteral("clave"), &b))
            return false;
        // The letter is accepted in either case and stored in upper case.
        const QString slot = pos[2].toUpper();
        if (slot != QLatin1String("A") && slot != QLatin1String("B") && slot != QLatin1String("C"))
            return *error = QStringLiteral("la casilla es A, B o C: ") + pos[2], false;
        it.args = {a, d1, slot, b};
    } else if (it.tipo == QLatin1String("checada")) {
        if (!necesita(3, QStringLiteral("checada EMPLEADO FECHA HH:MM[:SS] [origen=terminal|archivo|manual]"))
            || !numero(pos[0], QStringLiteral("empleado"), &a) || !unaFecha(pos[1], &d1))
            return false;
        const QTime t = hora(pos[2]);
        if (!t.isValid())
            return *error = QStringLiteral("hora no válida (HH:MM[:SS]): ") + pos[2], false;
        // A punch counts as coming from a terminal unless the line says otherwise. The value is a
        // word mapped to a constant, so it is read here and not by leeNombrados.
        int origen = OrigenTerminal;
        for (const auto& [nombre, valor] : nombrados) {
            if (nombre.compare(QLatin1String("origen"), Qt::CaseInsensitive) != 0)
                return *error = QStringLiteral("valor desconocido: ") + nombre, false;
            if (!origenDe(valor, &origen, error))
                return false;
        }
        it.args = {a, QDateTime(d1, t), origen};
    } else if (it.tipo == QLatin1String("checadas")) {
        // The number of times is open, so this sets a minimum where the other kinds ask for an
        // exact count.
        if (pos.size() < 3)
            return *error = QStringLiteral("se esperaba: checadas EMPLEADO[..EMPLEADO] FECHA[..FECHA] HH:MM ... "
                                           "[dias=1234567] [festivos=0|1] [origen=terminal|archivo|manual]"),
                   false;
        // One employee is a range of one, by the same fallback as in rango. Both ends are
        // included.
        const QStringList empleados = pos[0].split(QStringLiteral(".."));
        if (empleados.size() > 2 || !numero(empleados[0], QStringLiteral("empleado"), &a)
            || !numero(empleados.value(1, empleados[0]), QStringLiteral("empleado"), &b))
            return false;
        if (b < a)
            return *error = QStringLiteral("el rango termina antes de empezar: ") + pos[0], false;
        if (!it.rango(pos[1], &d1, &d2, error))
            return false;
        QVariantList horas;
        for (int i = 2; i < pos.size(); ++i) {
            const QTime t = hora(pos[i]);
            if (!t.isValid())
                return *error = QStringLiteral("hora no válida (HH:MM[:SS]): ") + pos[i], false;
            horas << t;
        }
        // origen is set aside first, as leeNombrados would refuse it as an unknown name.
        QList<QPair<QString, QString>> resto;
        int origen = OrigenTerminal;
        for (const auto& [nombre, valor] : nombrados) {
            if (nombre.compare(QLatin1String("origen"), Qt::CaseInsensitive) != 0) {
                resto.append({nombre, valor});
                continue;
            }
            if (!origenDe(valor, &origen, error))
                return false;
        }
        nombrados = resto;
        if (!nombradosDe({{QStringLiteral("dias"), 'w'}, {QStringLiteral("festivos"), 'i'}}))
            return false;
        // The times travel as one nested list at index 4, which leaves the origin at index 5
        // however many there are.
        it.args = {a, b, d1, d2, horas, origen};
    } else if (const TipoRenglonEscenario* tipo = tipoRegistrado(it.tipo)) {
        // Reached after all the built-in names, so a registered type cannot replace one of them.
        // It fills the item's arguments itself.
        if (!tipo->lee(it, error))
            return false;
    } else {
        *error = QStringLiteral("renglón desconocido: ") + partes[0];
        return false;
    }
    m_items.append(it);
    return true;
}

// Runs the items in file order and stops at the first that fails. No transaction is begun or
// rolled back here, so what happens to the rows of the earlier lines is up to the caller. Order
// matters: a line sees only what the lines above it wrote.
bool Escenario::ejecuta(db::Session& s, const CalculaAsistencia::Bitacora& bitacora, QString* error)
{
    // Clears what an earlier run gathered, so the same scenario can be run again without its
    // output piling up.
    m_mensajes = {};
    m_resultados.clear();
    m_bloques.clear();
    m_noGuardadas = 0;
    // The engine asks this function for the time, so it works by the scenario's day and not the
    // machine's.
    CalculaAsistencia motor(s, bitacora, [this] { return ahora(); });
    // Sends one punch through the engine. A punch that the engine answers with NoRegistrada is
    // only counted in m_noGuardadas; it does not fail the line.
    auto registra = [this, &motor](int empleado, const QDateTime& cuando, int origen) {
        TRecordTerminal t = origen == OrigenManual ? TRecordTerminal::manual()
            : origen == OrigenArchivo              ? TRecordTerminal::manual(QStringLiteral("Lectura de Archivo"))
                                                   : TRecordTerminal{};
        if (origen == OrigenTerminal) {
            t.Serial = QStringLiteral("ESCENARIO");
            t.Modelo = QStringLiteral("Dahua");
            t.Estacion = 1;
        }
        // Callers skip a punch already stored in the same minute.
        if (motor.RegistraChecadaNueva(empleado, t, origen, cuando) == CalculaAsistencia::Registro::NoRegistrada)
            ++m_noGuardadas;
    };
    // The last day ID used in each plan during this run; a plan missing from it has not been
    // touched yet.
    QHash<int, int> idPlan;
    for (const Item& it : m_items) {
        QString e;
        bool ok = true;
        const QVariantList& a = it.args;
        if (it.tipo == QLatin1String("horario")) {
            QVariantMap fila{{QStringLiteral("ClaveHorario"), a[0]},
                             {QStringLiteral("DescripcionHorario"), QStringLiteral("Horario %1").arg(a[0].toInt())}};
            // The four times start at midnight so that the row has a value for each; those named
            // on the line then overwrite them.
            for (const QString& t : kHorarioTiempos)
                fila[t] = QTime(0, 0);
            for (auto c = it.campos.cbegin(); c != it.campos.cend(); ++c)
                fila[c.key()] = c.value();
            // Delete and insert replace the schedule whole: columns set by an earlier line with
            // the same key are not kept.
            ok = s.exec(QStringLiteral("DELETE FROM Horarios WHERE ClaveHorario = ?"), {a[0]}, &e)
                && insertFila(s, QStringLiteral("Horarios"), fila, &e);
        } else if (it.tipo == QLatin1String("calendario")) {
            // Several lines build one calendar, a day each, so the master row is inserted or
            // updated while the detail row is only added.
            ok = s.exec(QStringLiteral("UPDATE OR INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) "
                                       "VALUES (?, ?) MATCHING (ClaveCalendario)"),
                        {a[0], QStringLiteral("Calendario %1").arg(a[0].toInt())}, &e)
                && insertFila(s, QStringLiteral("CalendarioDetalle"),
                              {{QStringLiteral("ClaveCalendario"), a[0]}, {QStringLiteral("Semana"), a[1]},
                               {QStringLiteral("Dia"), a[2]}, {QStringLiteral("ClaveHorario"), a[3]}},
                              &e);
        } else if (it.tipo == QLatin1String("plan")) {
            // Replaces the plan and everything under it, the days of earlier plandia lines
            // included, so a plan line belongs above its plandia lines. Detail rows are deleted
            // before the master row they refer to.
            ok = s.exec(QStringLiteral("DELETE FROM PlanAsistenciaDetalle WHERE ClavePlan = ?"), {a[0]}, &e)
                && s.exec(QStringLiteral("DELETE FROM GrupoCalendario WHERE ClavePlan = ?"), {a[0]}, &e)
                && s.exec(QStringLiteral("DELETE FROM PlanAsistenciaMaestro WHERE ClavePlan = ?"), {a[0]}, &e)
                && insertFila(s, QStringLiteral("PlanAsistenciaMaestro"),
                              {{QStringLiteral("ClavePlan"), a[0]},
                               {QStringLiteral("DescripcionPlan"), QStringLiteral("Plan %1").arg(a[0].toInt())},
                               {QStringLiteral("DeteccionAutomatica"), it.campos.value(QStringLiteral("deteccion"), 0)}},
                              &e);
            int id = 0;
            // IDs run 1, 2, 3 in the order the calendars were written. Once one insert fails, `ok`
            // short-circuits the rest and the first message is kept.
            for (const QVariant& cal : it.campos.value(QStringLiteral("calendarios")).toList())
                ok = ok
                    && insertFila(s, QStringLiteral("GrupoCalendario"),
                                  {{QStringLiteral("ClavePlan"), a[0]}, {QStringLiteral("ID"), ++id},
                                   {QStringLiteral("ClaveCalendario"), cal}},
                                  &e);
            // The plan has just been emptied, so its first plandia row gets ID 1.
            idPlan[a[0].toInt()] = 0;
        } else if (it.tipo == QLatin1String("plandia")) {
            // A plan this file did not write keeps its days: the new ones follow them.
            if (!idPlan.contains(a[0].toInt()))
                idPlan[a[0].toInt()] = s.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PlanAsistenciaDetalle "
                                                                "WHERE ClavePlan = ?"),
                                                {a[0]})
                                           .toInt();
            const QVariantList dias = it.campos.value(QStringLiteral("dias")).toList();
            // An unwanted weekday makes the left side true, so neither the insert nor the ++ is
            // evaluated and the IDs stay consecutive. With dias=12345, a range from Monday to
            // Sunday writes five rows, numbered 1 to 5 in a new plan.
            for (QDate d = a[1].toDate(); ok && d <= a[2].toDate(); d = d.addDays(1))
                ok = (!dias.isEmpty() && !dias.contains(QVariant(d.dayOfWeek()))) || insertFila(s, QStringLiteral("PlanAsistenciaDetalle"),
                                {{QStringLiteral("ClavePlan"), a[0]}, {QStringLiteral("ID"), ++idPlan[a[0].toInt()]},
                                 {QStringLiteral("Fecha"), d}, {QStringLiteral("ClaveHorario"), a[3]},
                                 {QStringLiteral("ClaveCalendario"), it.campos.value(QStringLiteral("calendario"), 0)}},
                                &e);
        } else if (it.tipo == QLatin1String("periodo")) {
            // The ID comes from the table's generator. The arguments were read with the type
            // first, hence the different order here.
            ok = s.exec(QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) "
                                       "VALUES (GEN_ID(ID_Periodo, 1), ?, ?, ?, ?)"),
                        {a[1], a[2], a[0], it.campos.value(QStringLiteral("numero"), 0)}, &e);
        } else if (it.tipo == QLatin1String("festivo")) {
            ok = insertFila(s, QStringLiteral("Festivos"),
                            {{QStringLiteral("Fecha"), a[0]}, {QStringLiteral("Tipo"), it.campos.value(QStringLiteral("tipo"), 0)},
                             {QStringLiteral("DescripcionFestivo"), QStringLiteral("Festivo")}},
                            &e);
        } else if (it.tipo == QLatin1String("empleado")) {
            // Default names, so that "empleado 7" is enough by itself; any of them named on the
            // line is overwritten below.
            QVariantMap fila{{QStringLiteral("ClaveEmpleado"), a[0]},
                             {QStringLiteral("Nombre"), QStringLiteral("EMPLEADO %1").arg(a[0].toInt())},
                             {QStringLiteral("ApellidoPaterno"), QStringLiteral("PRUEBA")},
                             {QStringLiteral("ApellidoMaterno"), QStringLiteral("ESCENARIO")}};
            for (auto c = it.campos.cbegin(); c != it.campos.cend(); ++c)
                fila[c.key()] = c.value();
            ok = insertFila(s, QStringLiteral("Empleados"), fila, &e);
        } else if (it.tipo == QLatin1String("incidencia")) {
            // The slot's payroll data (what the NOI absence export reads) go in only when named.
            QStringList columnas{QStringLiteral("Incidencia"), QStringLiteral("ClaveIncidencia"),
                                 QStringLiteral("ClaveEmpleado"), QStringLiteral("FechaIncidencia")};
            // Reordered to follow `columnas`: the arguments are employee, date, slot and key.
            QVariantList valores{a[2], a[3], a[0], a[1]};
            for (auto c = it.campos.cbegin(); c != it.campos.cend(); ++c) {
                columnas << c.key();
                valores << c.value();
            }
            // One mark per column: the four fixed ones give ", ?, ?, ?, ?", and each named value
            // adds a column and a mark together.
            ok = s.exec(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, %1) VALUES (GEN_ID(NumIncidencia, 1)%2)")
                            .arg(columnas.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columnas.size())),
                        valores, &e);
        } else if (it.tipo == QLatin1String("checada")) {
            registra(a[0].toInt(), a[1].toDateTime(), a[2].toInt());
        } else if (it.tipo == QLatin1String("checadas")) {
            // Each listed time on each chosen date; a time earlier than the
            // one before it falls on the next day (a turn past midnight).
            // festivos=0: the holidays of the database are skipped too.
            const QVariantList dias = it.campos.value(QStringLiteral("dias")).toList();
            QSet<QDate> festivos;
            // Holidays get punches unless festivos=0 is given. They are read when this line runs,
            // so festivo lines above it count and those below do not.
            if (it.campos.value(QStringLiteral("festivos"), 1).toInt() == 0) {
                QSqlQuery q;
                ok = s.select(q, QStringLiteral("SELECT Fecha FROM Festivos WHERE Fecha BETWEEN ? AND ?"), {a[2], a[3]}, &e);
                while (ok && q.next())
                    festivos.insert(q.value(0).toDate());
            }
            for (QDate d = a[2].toDate(); ok && d <= a[3].toDate(); d = d.addDays(1)) {
                if ((!dias.isEmpty() && !dias.contains(QVariant(d.dayOfWeek()))) || festivos.contains(d))
                    continue;
                for (int empleado = a[0].toInt(); empleado <= a[1].toInt(); ++empleado) {
                    // Starts invalid for each employee and date, so the first time always falls on
                    // the date itself and no shift carries over from the previous day.
                    QDateTime anterior;
                    for (const QVariant& h : a[4].toList()) {
                        QDateTime cuando(d, h.toTime());
                        // With 22:00 02:00 06:00 on the 10th, the last two fall on the 11th: 06:00
                        // of the 10th is earlier than 02:00 of the 11th and moves as well. It is a
                        // loop because a second step back needs two days: in 22:00 06:00 05:00,
                        // the last falls on the 12th. Equal times do not move.
                        while (anterior.isValid() && cuando < anterior)
                            cuando = cuando.addDays(1);
                        registra(empleado, cuando, a[5].toInt());
                        anterior = cuando;
                    }
                }
            }
        } else if (const TipoRenglonEscenario* tipo = tipoRegistrado(it.tipo)) {
            // A registered type runs with the same session and log as the built-in ones, and its
            // false stops the run in the same way.
            ContextoEscenario contexto{s, ahora(), bitacora, m_mensajes, m_resultados, m_bloques, m_noGuardadas, m_restriccion};
            ok = tipo->ejecuta(it, contexto, &e);
        }
        // The statement's message is given with the line number of the script, since the item that
        // failed was read long before.
        if (!ok) {
            if (error)
                *error = QStringLiteral("línea %1: %2").arg(it.linea).arg(e);
            return false;
        }
    }
    return true;
}

// Prints the tables whole, with no filter, so rows that were there before the scenario show too.
// Each select has an ORDER BY so that two runs can be compared line by line.
QString Escenario::resultado(db::Session& s)
{
    QString out;
    tabla(s, QStringLiteral("Checadas"),
          QStringLiteral("SELECT NumChecada, ID, Fecha, TipoChecada, Serial, Estacion FROM Checadas ORDER BY ID, Fecha, NumChecada"),
          out);
    // A mark's time is printed only when its status is "S". Without a mark the column may hold a
    // filler, such as the current time a new THorario starts with, which would change from run to
    // run.
    tabla(s, QStringLiteral("Asistencia"),
          QStringLiteral("SELECT NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, ClaveCalendario, ClaveHorario, "
                         "Entrada, Salida, EntradaComida, SalidaComida, "
                         "CASE WHEN StatusEntrada = 'S' THEN RegistroEntrada END AS RegistroEntrada, "
                         "CASE WHEN StatusEntradaComida = 'S' THEN RegistroEntradaComida END AS RegistroEntradaComida, "
                         "CASE WHEN StatusSalidaComida = 'S' THEN RegistroSalidaComida END AS RegistroSalidaComida, "
                         "CASE WHEN StatusSalida = 'S' THEN RegistroSalida END AS RegistroSalida, "
                         "StatusEntrada, StatusEntradaComida, StatusSalidaComida, StatusSalida, Tolerancia, Retardo, "
                         "MinutosPorTrabajar, MinutosTrabajados, MinutosDeComida, TiempoExtra, TiempoExtraAutorizado, "
                         "ClaveIncidencia_1, Modificado FROM Asistencia ORDER BY ClaveEmpleado, Entrada, NumAsistencia"),
          out);
    // Ordered by employee, day and slot and not by number, so the rows of one day stay together.
    // tabla leaves the block out when there are none.
    tabla(s, QStringLiteral("Incidencias"),
          QStringLiteral("SELECT NumIncidencia, ClaveEmpleado, FechaIncidencia, Incidencia, ClaveIncidencia, Tipo "
                         "FROM Incidencias ORDER BY ClaveEmpleado, FechaIncidencia, Incidencia"),
          out);
    return out;
}

} // namespace tarvex::engine
