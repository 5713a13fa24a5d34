/*
 * Builds, parses and masks ODBC connection strings, and runs a connection that uses them. Two
 * scanners share the same brace rules: pares() decodes values for leeCadena, while
 * cambiaPasswords() rewrites only password values and keeps the rest of the spelling, which serves
 * both masking and unmasking. ConexionContpaqi holds the real string; Conectar must succeed before
 * abreTabla, which accepts only names from the table list it loaded. Driver errors pass through
 * sinPassword before they reach a message.
 */
#include "payroll/logic/contpaqi_conexion.h"

#include "payroll/logic/contpaqi_exporta.h"
#include "platform/ui/seams.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace tarvex::payroll {

namespace {

// Qt registers connections globally by name and a repeated name replaces the earlier one, so each
// object takes its own number.
QAtomicInt g_conexiones;

struct Par {
    QString clave, valor;
};

// key=value pairs separated by ';', a value possibly in braces with '}}'
// standing for one '}'.
QList<Par> pares(const QString& s)
{
    // Example: SERVER=a;PWD={x;y}}z} gives SERVER with a and PWD with x;y}z. The ';' inside braces
    // doesn't split, and the doubled brace becomes one.
    QList<Par> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const int igual = s.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            break;
        Par p;
        p.clave = s.mid(i, igual - i).trimmed();
        int j = igual + 1;
        // Blanks before an opening brace are skipped so the value is still recognised as braced.
        while (j < n && s.at(j) == QLatin1Char(' '))
            ++j;
        if (j < n && s.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                if (s.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('}')) {
                        p.valor += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                p.valor += s.at(j++);
            }
            // Whatever stands between the closing brace and the next ';' is dropped. A brace that
            // is never closed takes the rest of the string as its value.
            const int pc = s.indexOf(QLatin1Char(';'), j);
            i = pc < 0 ? n : pc + 1;
        } else {
            const int pc = s.indexOf(QLatin1Char(';'), j);
            p.valor = s.mid(j, (pc < 0 ? n : pc) - j).trimmed();
            i = pc < 0 ? n : pc + 1;
        }
        out << p;
    }
    return out;
}

QString valorCadena(const QString& v)
{
    // Blanks at the ends need braces too, because pares() trims unbraced values. An '=' needs
    // none, since a value runs up to the ';'. Example: a}b is written {a}}b}.
    const bool llaves = v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v != v.trimmed();
    if (!llaves)
        return v;
    QString t = v;
    t.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + t + QLatin1Char('}');
}

bool esClavePassword(const QString& clave)
{
    // Expects a key without surrounding blanks; both callers pass it trimmed.
    return clave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || clave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString armaCadena(const PartesCadena& p)
{
    QStringList partes;
    auto pon = [&partes](const char* clave, const QString& valor) {
        if (!valor.isEmpty())
            partes << QLatin1String(clave) + QLatin1Char('=') + valorCadena(valor);
    };
    if (!p.driver.trimmed().isEmpty())
        partes << QStringLiteral("DRIVER={") + QString(p.driver.trimmed()).replace(QLatin1Char('}'), QStringLiteral("}}"))
                + QLatin1Char('}');
    pon("SERVER", p.servidor.trimmed());
    pon("PORT", p.puerto.trimmed());
    pon("DATABASE", p.baseDeDatos.trimmed());
    pon("UID", p.usuario.trimmed());
    // The one part passed untrimmed, as blanks may belong to a password; valorCadena then braces
    // them so they survive being read back.
    pon("PWD", p.password);
    return partes.join(QLatin1Char(';'));
}

PartesCadena leeCadena(const QString& cadena)
{
    PartesCadena p;
    // Clears the FreeTDS default, so a string without DRIVER yields an empty driver and not one it
    // never named.
    p.driver.clear();
    // When a key is repeated, or given under two of its names, the last value wins.
    for (const Par& x : pares(cadena)) {
        const QString k = x.clave.toUpper();
        if (k == QLatin1String("DRIVER"))
            p.driver = x.valor;
        else if (k == QLatin1String("SERVER") || k == QLatin1String("DATA SOURCE"))
            p.servidor = x.valor;
        else if (k == QLatin1String("PORT"))
            p.puerto = x.valor;
        else if (k == QLatin1String("DATABASE") || k == QLatin1String("INITIAL CATALOG"))
            p.baseDeDatos = x.valor;
        else if (k == QLatin1String("UID") || k == QLatin1String("USER ID"))
            p.usuario = x.valor;
        else if (esClavePassword(x.clave))
            p.password = x.valor;
    }
    return p;
}

namespace {

// The string with the value of every password key replaced by what
// `valor` makes of it; everything else keeps its exact spelling.
QString cambiaPasswords(const QString& cadena, const std::function<QString(const QString&)>& valor)
{
    // Copies each entry in three pieces: the key up to the start of the value, the value, and the
    // tail with its ';'. The callback gets the value as spelled, with any doubled brace still
    // doubled.
    QString out;
    int i = 0;
    const int n = cadena.size();
    while (i < n) {
        const int igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0) {
            out += cadena.mid(i);
            break;
        }
        const QString clave = cadena.mid(i, igual - i);
        int j = igual + 1;
        int fin;
        if (j < n && cadena.mid(j).trimmed().startsWith(QLatin1Char('{'))) {
            // Starts the value after the brace, so the brace is copied with the key and the masked
            // string still parses as braced.
            j = cadena.indexOf(QLatin1Char('{'), j) + 1;
            fin = j;
            while (fin < n) {
                if (cadena.at(fin) == QLatin1Char('}')) {
                    if (fin + 1 < n && cadena.at(fin + 1) == QLatin1Char('}')) {
                        fin += 2;
                        continue;
                    }
                    break;
                }
                ++fin;
            }
        } else {
            fin = cadena.indexOf(QLatin1Char(';'), j);
            if (fin < 0)
                fin = n;
        }
        out += cadena.mid(i, j - i);
        const QString v = cadena.mid(j, fin - j);
        out += esClavePassword(clave.trimmed()) ? valor(v) : v;
        // Searching from the end of the value keeps a ';' inside braces from cutting the entry
        // short.
        const int pc = cadena.indexOf(QLatin1Char(';'), fin);
        out += cadena.mid(fin, (pc < 0 ? n : pc + 1) - fin);
        i = pc < 0 ? n : pc + 1;
    }
    return out;
}

} // namespace

QString cadenaOculta(const QString& cadena)
{
    return cambiaPasswords(cadena, [](const QString& v) { return QString(v.size(), QLatin1Char('*')); });
}

QString sinPassword(const QString& texto, const QString& cadena)
{
    const QString pwd = leeCadena(cadena).password;
    // Replacing an empty string would insert text between all the characters, so this case returns
    // early.
    if (pwd.isEmpty())
        return texto;
    QString t = texto;
    t.replace(pwd, QString(pwd.size(), QLatin1Char('*')));
    return t;
}

ConexionContpaqi::ConexionContpaqi()
    : m_nombre(QStringLiteral("contpaqi-%1").arg(g_conexiones.fetchAndAddRelaxed(1)))
{
}

ConexionContpaqi::~ConexionContpaqi()
{
    // Closed first, and cierra()'s local handle is gone by the time it returns; Qt warns if a
    // connection is removed while a handle to it remains.
    cierra();
    if (QSqlDatabase::contains(m_nombre))
        QSqlDatabase::removeDatabase(m_nombre);
}

void ConexionContpaqi::editTecleado(const QString& texto)
{
    if (texto == cadenaOculta(m_cadena))
        return;
    // The edit shows the password as asterisks: a string edited elsewhere
    // whose password is still those asterisks keeps the password in use.
    QString enUso;   // as spelled in the string, the form the asterisks stand for
    // Used here only to read: the callback returns each value unchanged, the result is discarded,
    // and the first password that isn't empty is kept.
    cambiaPasswords(m_cadena, [&enUso](const QString& v) {
        if (enUso.isEmpty())
            enUso = v;
        return v;
    });
    // With no password to protect, asterisks have no special meaning and the text is taken as
    // typed.
    if (enUso.isEmpty()) {
        m_cadena = texto;
        return;
    }
    // The length must match too. With PWD=abc in use, PWD=***;PORT=1 becomes PWD=abc;PORT=1, while
    // PWD=**** sets a new password of four asterisks.
    const QString mascara(enUso.size(), QLatin1Char('*'));
    m_cadena = cambiaPasswords(texto, [&](const QString& v) { return v == mascara ? enUso : v; });
}

void ConexionContpaqi::cierra()
{
    if (QSqlDatabase::contains(m_nombre)) {
        // The false stops Qt from opening the connection just to hand over its handle.
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        db.close();
    }
    m_abierta = false;
}

bool ConexionContpaqi::conectado() const
{
    return m_abierta && QSqlDatabase::contains(m_nombre) && QSqlDatabase::database(m_nombre, false).isOpen();
}

bool ConexionContpaqi::Conectar(QString* mensaje)
{
    if (m_cadena.trimmed().isEmpty()) {
        *mensaje = kGenereCadena;
        return false;
    }
    // The old link is closed before anything can fail, so a failed attempt never leaves the
    // previous connection in use.
    cierra();
    // Reuses the registered connection on later calls, since adding the same name again would make
    // Qt replace it with a warning.
    QSqlDatabase db = QSqlDatabase::contains(m_nombre) ? QSqlDatabase::database(m_nombre, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_nombre);
    db.setDatabaseName(m_cadena);
    // Connect options only take effect when the connection opens, so they are set before open().
    db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
    if (!db.isValid()) {
        *mensaje = kErrorConectarse + QStringLiteral("El controlador ODBC de Qt no está disponible");
        return false;
    }
    if (!db.open()) {
        *mensaje = kErrorConectarse + sinPassword(db.lastError().text(), m_cadena);
        db.close();
        return false;
    }
    m_abierta = true;
    // Replaces the table list only after a successful open; the earlier returns leave m_tablas
    // alone.
    QStringList t = db.tables(QSql::Tables);
    t.sort(Qt::CaseInsensitive);
    m_tablas = t;
    return true;
}

std::optional<TablaContpaqi> ConexionContpaqi::abreTabla(const QString& nombre, QString* mensaje)
{
    if (!conectado()) {
        *mensaje = kNoHayConexion;
        return std::nullopt;
    }
    const QString buscado = nombre.trimmed();
    // Takes the list's own spelling, not the typed one, because the quoted name may be
    // case-sensitive. A blank name matches nothing and gets the invalid-table message.
    QString enLista;
    for (const QString& t : m_tablas)
        if (!buscado.isEmpty() && t.compare(buscado, Qt::CaseInsensitive) == 0)
            enLista = t;
    if (enLista.isEmpty()) {
        *mensaje = kTablaNoValida;
        return std::nullopt;
    }
    // The name comes from the database's own list, quoted as an identifier.
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    QSqlQuery q(db);
    // Must precede exec(). The rows are read once in order, so Qt needn't cache them for moving
    // back.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + db.driver()->escapeIdentifier(enLista, QSqlDriver::TableName))) {
        *mensaje = sinPassword(q.lastError().text(), m_cadena);
        return std::nullopt;
    }
    TablaContpaqi t;
    t.llenaDesde(q);
    t.nombre = enLista;
    return t;
}

void muestraFalloConexion(const QString& mensaje, ui::MessageBoxes& boxes, QWidget* parent)
{
    // The icon is chosen by comparing the text, so Conectar's kGenereCadena message must arrive
    // here unaltered to show as a notice.
    boxes.show(parent, kCaptionContpaqi, mensaje, mensaje == kGenereCadena ? ui::MsgIcon::Information : ui::MsgIcon::Error);
}

} // namespace tarvex::payroll
