/*
 * Imports a sheet of employees, departments or positions into the company database, in batches
 * that are each one transaction. importa first loads the keys of the company table into an index,
 * then walks the rows, and empleado or catalogo picks a key for each and updates or inserts it.
 * The three share a Pasada, which holds the index, the keys already used and the refusals, so
 * later rows see what earlier ones wrote. Keys chosen for rows without one go back to the sheet
 * only after their batch is committed. Refused rows do not stop the pass, but a failed begin or
 * commit does.
 */
#include "payroll/logic/importar_hoja.h"

#include "core/logic/audit.h"
#include "employees/logic/usuario_terminal.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace tarvex::payroll {

namespace {

// Static, because Hoja::celda returns a reference and needs something lasting to refer to for
// positions outside the grid.
const Celda kSinCelda;

// The entries must follow the order of TipoHoja, since defHoja indexes by its value. The header
// order matters too: empleado reads by fixed column numbers, such as 14 for FechaDeContratacion
// and 17 for Salario.
const DefHoja kHojas[] = {
    {TipoHoja::Empleados, QStringLiteral("Empleados"),
     {"ClaveEmpleado", "RFC", "CURP", "Nombre", "ApellidoPaterno", "ApellidoMaterno", "ClaveDepartamento",
      "ClavePuesto", "ClavePlan", "Calle", "Colonia", "Municipio", "TelefonoCasa", "EMail", "FechaDeContratacion",
      "FechaDeNacimiento", "Sexo", "Salario", "SeguroSocial", "Relación", "Referencia"},
     3, QStringLiteral("Importó Empleados")},
    {TipoHoja::Departamentos, QStringLiteral("Departamentos"),
     {"Clave Numérica", "Descripción Departamento", "Clave Alfanumérica"}, 1, QStringLiteral("Importó Departamentos")},
    {TipoHoja::Puestos, QStringLiteral("Puestos"), {"Clave Numérica", "Descripción Puesto", "Clave Alfanumérica"}, 1,
     QStringLiteral("Importó Puestos")},
};

// The company table of a catalogue sheet and its three columns.
struct TablaCatalogo {
    const char* tabla;
    const char* clave;
    const char* descripcion;
    const char* corta;
};
// Whatever is not Departamentos gets the positions table, so callers deal with Empleados before
// coming here.
TablaCatalogo tablaCatalogo(TipoHoja tipo)
{
    if (tipo == TipoHoja::Departamentos)
        return {"Departamentos", "ClaveDepartamento", "DescripcionDepartamento", "DescripcionDepartamentoCorta"};
    return {"Puestos", "ClavePuesto", "DescripcionPuesto", "DescripcionPuestoCorta"};
}

// An absent cell and an empty one read alike here; fechaDeCelda is where the two differ.
QString texto(const Celda& c) { return c ? *c : QString(); }

// A whole number, 0 when the cell holds none.
int entero(const Celda& c)
{
    // " 12 " gives 12, while "3.5" and "A7" give 0. In the key column a 0 means that the row
    // brings no key of its own.
    bool ok = false;
    const int v = texto(c).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Reads the number in a fixed slice of the text, or answers siNo when the slice is not a number. A
// slice past the end is empty and so also gives siNo.
int parte(const QString& s, int desde, int largo, int siNo)
{
    bool ok = false;
    const int v = s.mid(desde, largo).toInt(&ok);
    return ok ? v : siNo;
}

} // namespace

const DefHoja& defHoja(TipoHoja tipo) { return kHojas[int(tipo)]; }

std::optional<TipoHoja> hojaDeTexto(const QString& t)
{
    for (const DefHoja& d : kHojas)
        if (d.tab.compare(t, Qt::CaseInsensitive) == 0)
            return d.tipo;
    return std::nullopt;
}

// The reference points into the row's own storage, so a later pon that enlarges the sheet can
// invalidate it. Rows may differ in length, which is why the column is checked against its own
// row.
const Celda& Hoja::celda(int fila, int columna) const
{
    if (fila < 0 || fila >= int(m_filas.size()) || columna < 0 || columna >= int(m_filas[size_t(fila)].size()))
        return kSinCelda;
    return m_filas[size_t(fila)][size_t(columna)];
}

// Columns beyond the sheet are dropped, but rows grow on demand: writing at row 5 of a sheet with
// two rows makes it six rows long.
void Hoja::pon(int fila, int columna, const Celda& valor)
{
    if (fila < 0 || columna < 0 || columna >= m_columnas)
        return;
    if (fila >= int(m_filas.size()))
        m_filas.resize(size_t(fila) + 1);
    auto& r = m_filas[size_t(fila)];
    if (columna >= int(r.size()))
        r.resize(size_t(columna) + 1);
    r[size_t(columna)] = valor;
}

bool Hoja::vacia(int fila) const
{
    if (fila < 0 || fila >= int(m_filas.size()))
        return true;
    const auto& r = m_filas[size_t(fila)];
    // Starts at column 1 because GenerarClaves may have filled the key column; a row with nothing
    // but a key still counts as blank.
    for (size_t c = 1; c < r.size(); ++c)
        if (r[c] && !r[c]->trimmed().isEmpty())
            return false;
    return true;
}

// The first text lands at (fila, columna) and the others follow to the right and down. Whatever
// falls past the last column is discarded by pon.
void Hoja::pega(int fila, const std::vector<QStringList>& lineas, int columna)
{
    for (size_t i = 0; i < lineas.size(); ++i)
        for (int c = 0; c < lineas[i].size(); ++c)
            pon(fila + int(i), columna + c, lineas[i].at(c));
}

// Reads day, month and year from fixed positions, so "15/08/2021" gives 15 August 2021 at
// midnight. An absent cell gives 1 January 1960 at noon and a blank one 1 January 1910. Parts that
// are not numbers take the defaults, but an impossible date such as "31/02/2020" gives an invalid
// result, which empleado refuses.
QDateTime fechaDeCelda(const Celda& c)
{
    if (!c)
        return QDateTime(QDate(1960, 1, 1), QTime(12, 0));
    const QString s = c->trimmed().isEmpty() ? QStringLiteral("01/01/1910") : *c;
    const QDate d(parte(s, 6, 4, 1910), parte(s, 3, 2, 1), parte(s, 0, 2, 1));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

ImportarHoja::ImportarHoja(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                           std::function<QDateTime()> ahora, std::function<void(const QString&)> status,
                           std::function<void(const QString&)> aviso)
    : m_session(session),
      m_log(log),
      m_audit(audit),
      m_ahora(std::move(ahora)),
      m_status(std::move(status)),
      m_aviso(std::move(aviso))
{
}

void ImportarHoja::setAvance(Avance avance, int lote)
{
    m_avance = std::move(avance);
    // At least 1, because with a batch of 0 the loop in importa would never advance.
    m_lote = std::max(1, lote);
}

// Replaces whatever the first column held in those rows with 1, 2, 3 and so on. The rows still
// count as blank until another column is filled.
void ImportarHoja::GenerarClaves(Hoja& hoja)
{
    for (int i = 0; i < kClavesGeneradas; ++i)
        hoja.pon(i, 0, QString::number(i + 1));
}

namespace {

// The rows of a company table as a pass sees them: which keys exist, the
// highest one, and the keys under each value of the column that rows
// without a key are matched by. The database compares without trailing
// blanks, and so does this.
struct Indice {
    QSet<int> claves;
    int maxima = 0;
    QHash<QString, std::set<int>> porValor;
    // The reverse of porValor, so that pon can take a key away from its former value.
    QHash<int, QString> valorDe;

    // Strips trailing blanks only: "ABC  " equals "ABC", while leading blanks and letter case
    // still count. Both storing and searching must go through it.
    static QString normal(const QString& v)
    {
        qsizetype n = v.size();
        while (n > 0 && v.at(n - 1) == QLatin1Char(' '))
            --n;
        return v.left(n);
    }
    // The lowest key holding the value, 0 when none.
    int busca(const QString& valor) const
    {
        // A value whose keys have all moved away keeps an empty set, so finding the entry is not
        // enough.
        const auto it = porValor.constFind(normal(valor));
        return it == porValor.cend() || it->empty() ? 0 : *it->begin();
    }
    // Records a key or moves it to a new value. If key 7 goes from "A" to "B", a search for "A"
    // must no longer find it, or a later row would overwrite the wrong record.
    void pon(int clave, const QVariant& valor)
    {
        claves.insert(clave);
        maxima = std::max(maxima, clave);
        const auto viejo = valorDe.constFind(clave);
        if (viejo != valorDe.cend())
            porValor[*viejo].erase(clave);
        // The key stays known, so a row carrying it becomes an update, but no search by value will
        // find it.
        if (valor.isNull()) {
            valorDe.remove(clave);
            return;
        }
        const QString v = normal(valor.toString());
        valorDe.insert(clave, v);
        porValor[v].insert(clave);
    }
};

QString renglones(int desde, int hasta)
{
    return desde == hasta ? QStringLiteral("Renglón %1").arg(desde) : QStringLiteral("Renglones %1 a %2").arg(desde).arg(hasta);
}

} // namespace

// What a pass knows while it walks the sheet.
struct ImportarHoja::Pasada {
    ResultadoHoja r;
    Indice indice;                  // the company table, by the "No Repetir" column
    QSet<int> usuarios;             // IDs of UsuariosTerminal
    QHash<int, int> filaDeClave;    // key -> sheet row that wrote it in this pass
    std::vector<std::pair<int, QString>> rechazos;   // sheet row, line
    std::vector<std::pair<int, int>> claves;         // keys to write back once the batch is committed
    std::vector<int> escritasLote;                   // sheet rows written in the batch under way
    QDateTime ahora;

    // Sheet rows count from 0 and are shown with 2 added, so row 0 is "Renglón 2".
    void rechaza(int fila, const QString& por)
    {
        rechazos.emplace_back(fila + 2, QStringLiteral("Renglón %1: %2").arg(fila + 2).arg(por));
    }
    // An empty range adds nothing, so callers can pass the rest of the sheet even when no row is
    // left.
    void rechazaDesde(int desde, int hasta, const QString& por)
    {
        if (desde <= hasta)
            rechazos.emplace_back(desde + 2, renglones(desde + 2, hasta + 2) + QStringLiteral(": ") + por);
    }
};

// Fills the index with each key and the column that noRepetir selects: RFC or the short
// description for ClaveAlfanumerica, otherwise CURP or the description. For employees it also
// loads the IDs of the terminal users.
bool ImportarHoja::leeTabla(TipoHoja tipo, NoRepetir noRepetir, Pasada& p, QString* error)
{
    QString sql;
    if (tipo == TipoHoja::Empleados) {
        sql = noRepetir == NoRepetir::ClaveAlfanumerica ? QStringLiteral("SELECT ClaveEmpleado, RFC FROM Empleados")
                                                        : QStringLiteral("SELECT ClaveEmpleado, CURP FROM Empleados");
    } else {
        const TablaCatalogo t = tablaCatalogo(tipo);
        sql = QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(QLatin1String(t.clave),
                       QLatin1String(noRepetir == NoRepetir::ClaveAlfanumerica ? t.corta : t.descripcion),
                       QLatin1String(t.tabla));
    }
    // Every row of `lectura` to `fila`; false and *error when the statement
    // or a fetch fails.
    auto lee = [&](const QString& lectura, const auto& fila) {
        QSqlQuery q;
        if (!m_session.select(q, lectura, {}, error))
            return false;
        // next answers false both at the end and on a failure, and only the text in e tells them
        // apart. A half-read index would make existing records look new.
        QString e;
        while (m_session.next(q, &e))
            fila(q);
        if (!e.isEmpty() && error)
            *error = e;
        return e.isEmpty();
    };
    if (!lee(sql, [&p](const QSqlQuery& q) { p.indice.pon(q.value(0).toInt(), q.value(1)); }))
        return false;
    return tipo != TipoHoja::Empleados
        || lee(QStringLiteral("SELECT ID FROM UsuariosTerminal"),
               [&p](const QSqlQuery& q) { p.usuarios.insert(q.value(0).toInt()); });
}

// The sheet passes through here in order: trailing blanks are cut, rows over the limit refused,
// the index loaded, then each batch is begun, written and committed. Every way out of the loop
// leads to the same end, where refusals are sorted and the audit entry is written.
ResultadoHoja ImportarHoja::importa(TipoHoja tipo, Hoja& hoja, NoRepetir noRepetir)
{
    Pasada p;
    ResultadoHoja& r = p.r;
    const DefHoja& def = defHoja(tipo);
    // Rows after the last one holding anything are blank: the pass ends there.
    int total = hoja.filas();
    while (total > 0 && hoja.vacia(total - 1))
        --total;
    int enHoja = std::min(total, kFilasHoja);
    if (total > kFilasHoja)
        p.rechazaDesde(kFilasHoja, total - 1,
                       QStringLiteral("fuera de la hoja, que llega hasta el renglón %1").arg(kFilasHoja + 1));

    QString error;
    // Without the index no row can be told new or existing, so all of them are refused and enHoja
    // becomes 0, which skips the loop.
    if (enHoja > 0 && !leeTabla(tipo, noRepetir, p, &error)) {
        m_log.error(QStringLiteral("Importar Datos"), QStringLiteral("Error al leer la tabla"), error);
        p.rechazaDesde(0, enHoja - 1, QStringLiteral("no se importaron: no se pudo leer la tabla: ") + error);
        enHoja = 0;
    }
    p.ahora = m_ahora ? m_ahora() : QDateTime();

    // Commits the batch under way; a failed commit takes its rows back as refused.
    auto cierraLote = [&]() -> bool {
        // Rows count as written and generated keys reach the sheet only once the commit succeeds,
        // so the sheet shows no key that was not stored. After a rollback the index and
        // filaDeClave still hold the undone rows, which is why importa must stop when this answers
        // false.
        QString e;
        if (m_session.commit(&e)) {
            r.escritas += int(p.escritasLote.size());
            for (const auto& [fila, clave] : p.claves)
                hoja.pon(fila, 0, QString::number(clave));
        } else {
            m_session.rollback();
            for (int fila : p.escritasLote)
                p.rechaza(fila, QStringLiteral("no se pudo guardar: ") + e);
            r.fallos << e;
        }
        p.escritasLote.clear();
        p.claves.clear();
        return e.isEmpty();
    };

    int fila = 0;
    // Asked once before any transaction begins, so a cancellation here leaves the database
    // untouched.
    if (enHoja > 0 && m_avance && !m_avance(0, enHoja)) {
        r.cancelado = true;
        p.rechazaDesde(0, enHoja - 1, QStringLiteral("no se importaron: importación cancelada por el usuario"));
        fila = enHoja;
    }
    while (fila < enHoja) {
        if (!m_session.begin(&error)) {
            r.fallos << error;
            p.rechazaDesde(fila, enHoja - 1, QStringLiteral("no se importaron: ") + error);
            break;
        }
        // With 250 rows and a batch of 100, the batches end at 100, 200 and 250.
        const int finLote = std::min(enHoja, fila + m_lote);
        for (; fila < finLote; ++fila) {
            r.status = QStringLiteral("%1/%1").arg(fila + 1);
            if (m_status)
                m_status(r.status);
            // A blank row between filled ones is only counted; it does not appear among the
            // refusals.
            if (hoja.vacia(fila)) {
                ++r.omitidas;
                continue;
            }
            if (texto(hoja.celda(fila, def.requerida)).trimmed().isEmpty()) {
                p.rechaza(fila, QStringLiteral("falta %1").arg(def.cabeceras.at(def.requerida)));
                continue;
            }
            if (tipo == TipoHoja::Empleados)
                empleado(hoja, fila, noRepetir, p);
            else
                catalogo(tipo, hoja, fila, noRepetir, p);
        }
        r.leidas = fila;
        if (!cierraLote()) {
            p.rechazaDesde(fila, enHoja - 1, QStringLiteral("no se importaron: la importación se detuvo por el error anterior"));
            break;
        }
        // Cancelling is possible only between batches, with no transaction open, so the batches
        // already committed stay.
        if (fila < enHoja && m_avance && !m_avance(fila, enHoja)) {
            r.cancelado = true;
            p.rechazaDesde(fila, enHoja - 1, QStringLiteral("no se importaron: importación cancelada por el usuario"));
            break;
        }
    }
    if (m_avance && !r.cancelado && enHoja > 0 && fila >= enHoja)
        m_avance(enHoja, enHoja);

    // Refusals do not arrive in sheet order: rows over the limit are noted first, and those of a
    // failed commit after the ones refused singly. Lines for the same row keep the order in which
    // they were added.
    std::stable_sort(p.rechazos.begin(), p.rechazos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [numero, linea] : p.rechazos)
        r.rechazos << linea;
    // Written for every pass, including one that was cancelled or refused rows.
    m_audit.RegBitacora(kConceptoImportar, def.referencia);
    return r;
}

// A failure refuses this row only: the batch's transaction stays open, and the caller returns so
// that importa can go on to the next row.
bool ImportarHoja::ejecuta(const QString& sql, const QVariantList& valores, int fila, Pasada& p)
{
    QString error;
    if (m_session.exec(sql, valores, &error))
        return true;
    const QString m = QStringLiteral("Error al actualizar los datos \r\r") + error + QStringLiteral("\r\r") + sql;
    p.r.fallos << error;
    p.rechaza(fila, QStringLiteral("no se pudo guardar: ") + error);
    if (m_aviso)
        m_aviso(m);
    return false;
}

namespace {
// The key a row writes under: its own, else the record matched by `valor`,
// else the next free key.
int claveDeRenglon(int clave, const Indice& indice, const QString& valor)
{
    // A key given in the sheet wins even if the value belongs to another record. Without one, and
    // with 40 as the highest key, a value known under 12 gives 12 and an unknown or blank one
    // gives 41.
    if (clave > 0)
        return clave;
    const int encontrada = valor.trimmed().isEmpty() ? 0 : indice.busca(valor);
    return encontrada > 0 ? encontrada : indice.maxima + 1;
}

// A new key whose insert failed is not offered to the next row: when another
// workstation took it meanwhile, every later row would fail on it too.
void saltaClave(Indice& indice, int clave, bool existe, int usada)
{
    // Raises the maximum without listing the key as existing: after a failed insert under 41, the
    // next new row tries 42. Keys from the sheet and failed updates leave the maximum alone.
    if (clave <= 0 && !existe)
        indice.maxima = std::max(indice.maxima, usada);
}
} // namespace

// Chooses the key, refuses it if this pass has already used it, and then writes. In the other mode
// the description identifies the row, and importa has already made sure that it is not blank.
void ImportarHoja::catalogo(TipoHoja tipo, const Hoja& hoja, int fila, NoRepetir noRepetir, Pasada& p)
{
    const TablaCatalogo t = tablaCatalogo(tipo);
    const QString tabla = QLatin1String(t.tabla), clave = QLatin1String(t.clave),
                  desc = QLatin1String(t.descripcion), corta = QLatin1String(t.corta);
    const int k = entero(hoja.celda(fila, 0));
    const QString d = texto(hoja.celda(fila, 1)), c = texto(hoja.celda(fila, 2));
    if (k <= 0 && noRepetir == NoRepetir::ClaveAlfanumerica && c.trimmed().isEmpty()) {
        p.rechaza(fila, QStringLiteral("sin Clave Numérica ni Clave Alfanumérica"));
        return;
    }
    const QString& valor = noRepetir == NoRepetir::ClaveAlfanumerica ? c : d;
    const int usada = claveDeRenglon(k, p.indice, valor);
    // Also catches repeated values: if one row without a key creates "VEN" as 41, a second "VEN"
    // finds 41 in the index and is refused here instead of overwriting the first.
    if (const auto otra = p.filaDeClave.constFind(usada); otra != p.filaDeClave.cend()) {
        p.rechaza(fila, QStringLiteral("repite la clave %1 del renglón %2").arg(usada).arg(*otra + 2));
        return;
    }
    const bool existe = p.indice.claves.contains(usada);
    const bool ok = existe
        ? ejecuta(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?").arg(tabla, desc, corta, clave), {d, c, usada}, fila, p)
        : ejecuta(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)").arg(tabla, clave, desc, corta), {usada, d, c},
                  fila, p);
    if (!ok) {
        saltaClave(p.indice, k, existe, usada);
        return;
    }
    // Noted right after the statement, before the commit, because the following rows of the same
    // batch must already see this key and value.
    p.indice.pon(usada, valor);
    p.filaDeClave.insert(usada, fila);
    p.escritasLote.push_back(fila);
    if (k <= 0)
        p.claves.emplace_back(fila, usada);
}

// Follows the same path as catalogo, with the dates checked first and a terminal user added at the
// end.
void ImportarHoja::empleado(const Hoja& hoja, int fila, NoRepetir noRepetir, Pasada& p)
{
    auto t = [&](int col) { return texto(hoja.celda(fila, col)); };
    const QDateTime contratacion = fechaDeCelda(hoja.celda(fila, 14));
    const QDateTime nacimiento = fechaDeCelda(hoja.celda(fila, 15));
    // Both dates are checked before anything is written, and the refusal quotes the cell's text
    // with its column heading.
    for (const auto& [fecha, col] : {std::pair{contratacion, 14}, std::pair{nacimiento, 15}})
        if (!fecha.isValid()) {
            p.rechaza(fila, QStringLiteral("la fecha \"%1\" de %2 no es una fecha válida")
                                .arg(t(col), defHoja(TipoHoja::Empleados).cabeceras.at(col)));
            return;
        }
    const int k = entero(hoja.celda(fila, 0));
    if (k < 1 && noRepetir == NoRepetir::ClaveAlfanumerica && t(1).trimmed().isEmpty()) {
        p.rechaza(fila, QStringLiteral("sin ClaveEmpleado ni RFC"));
        return;
    }
    // A blank CURP matches nobody: the row is a new employee.
    const QString valor = noRepetir == NoRepetir::ClaveAlfanumerica ? t(1) : t(2);
    const int usada = claveDeRenglon(k, p.indice, valor);
    if (const auto otra = p.filaDeClave.constFind(usada); otra != p.filaDeClave.cend()) {
        p.rechaza(fila, QStringLiteral("repite la clave %1 del renglón %2").arg(usada).arg(*otra + 2));
        return;
    }

    const QString sexoTexto = t(16);
    // A text that begins with F or M is stored whole; anything else, blank included, is stored as
    // M.
    const QString sexo = sexoTexto.startsWith(QLatin1Char('F')) || sexoTexto.startsWith(QLatin1Char('M'))
        ? sexoTexto
        : QStringLiteral("M");
    const Celda& salarioCelda = hoja.celda(fila, 17);
    const double salario = salarioCelda && !salarioCelda->trimmed().isEmpty() ? ExtraeNumero(*salarioCelda) : 0.0;
    const bool existe = p.indice.claves.contains(usada);
    bool ok;
    if (existe) {
        // The plan of an employee who already exists is his attendance: an
        // import leaves it as it is.
        ok = ejecuta(QStringLiteral(
                         "UPDATE Empleados SET RFC = ?, CURP = ?, Nombre = ?, ApellidoPaterno = ?, ApellidoMaterno = ?, "
                         "ClaveDepartamento = ?, ClavePuesto = ?, Calle = ?, Colonia = ?, Municipio = ?, "
                         "TelefonoCasa = ?, EMail = ?, FechaDeContratacion = ?, FechaDeNacimiento = ?, Sexo = ?, "
                         "Salario = ?, SeguroSocial = ?, TipoRelacion = ?, Referencia = ? WHERE ClaveEmpleado = ?"),
                     {t(1), t(2), t(3), t(4), t(5), entero(hoja.celda(fila, 6)), entero(hoja.celda(fila, 7)), t(9),
                      t(10), t(11), t(12), t(13), contratacion, nacimiento, sexo, salario, t(18),
                      entero(hoja.celda(fila, 19)), t(20), usada},
                     fila, p);
    } else {
        // ClavePlan and Status are set only when the employee is created, Status with a fixed 0.
        // The key is bound last here too, after Referencia.
        ok = ejecuta(QStringLiteral(
                         "INSERT INTO Empleados (RFC, CURP, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, "
                         "ClavePuesto, ClavePlan, Calle, Colonia, Municipio, TelefonoCasa, EMail, FechaDeContratacion, "
                         "FechaDeNacimiento, Sexo, Salario, SeguroSocial, TipoRelacion, Referencia, ClaveEmpleado, Status) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {t(1), t(2), t(3), t(4), t(5), entero(hoja.celda(fila, 6)), entero(hoja.celda(fila, 7)),
                      entero(hoja.celda(fila, 8)), t(9), t(10), t(11), t(12), t(13), contratacion, nacimiento, sexo,
                      salario, t(18), entero(hoja.celda(fila, 19)), t(20), usada},
                     fila, p);
    }
    if (!ok) {
        saltaClave(p.indice, k, existe, usada);
        return;
    }
    p.indice.pon(usada, noRepetir == NoRepetir::ClaveAlfanumerica ? QVariant(t(1)) : QVariant(t(2)));
    p.filaDeClave.insert(usada, fila);
    p.escritasLote.push_back(fila);
    if (k < 1)
        p.claves.emplace_back(fila, usada);
    // An existing terminal user is left as it is, so a changed name in the sheet does not reach
    // it.
    if (p.usuarios.contains(usada))
        return;
    // A terminal-user row that cannot be written is logged; the employee stays.
    const QString nombre = QStringList{t(3).trimmed(), t(4).trimmed(), t(5).trimmed()}.join(QLatin1Char(' '));
    QString error;
    // Runs while the batch's transaction is open, on the same session as the employee's row.
    // p.ahora was read once for the pass, so its new users all get the same moment.
    if (employees::insertaUsuarioTerminalEnCurso(m_session, usada, nombre, p.ahora, &error))
        p.usuarios.insert(usada);
    else
        m_log.errorArea(employees::kErrorActualizarUsuario, error);
}

void muestraRechazos(const ResultadoHoja& r, ui::MessageBoxes& boxes, QWidget* parent)
{
    if (r.rechazos.isEmpty())
        return;
    boxes.show(parent, QStringLiteral("Tarvex"),
               QStringLiteral("No se importaron estos renglones:\r\r") + r.rechazos.join(QStringLiteral("\r")),
               ui::MsgIcon::Warning);
}

} // namespace tarvex::payroll
