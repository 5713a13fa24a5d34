#include "platform/ini/inifile.h"
#include "shared/ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvex::ini {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;    // section name or key
    QString value;   // raw text after '=' (entries)
};

Parsed parseLine(QByteArray raw)
{
    // A UTF-8 byte-order mark left by an editor is not part of the first line.
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw.remove(0, 3);
    const QString text = FromAnsi(raw);
    const QString t = trimBlanks(text);
    Parsed p;
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return p;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        p.kind = Kind::Section;
        p.name = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
        return p;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return p;
    p.kind = Kind::Entry;
    p.name = trimBlanks(text.left(eq));
    p.value = text.mid(eq + 1);
    return p;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Adds a section or key name unless the list holds it already, in any case.
void appendOnce(QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (sameName(n, name))
            return;
    names.append(name);
}

// What a reader of a Windows INI file gets for the text after '='.
QString readerValue(const QString& raw)
{
    QString v = trimBlanks(raw);
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Names and values are written on one line: line breaks cannot be part of
// them (they would split the line and could forge other keys).
QString oneLine(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::fileExists() const
{
    return !m_path.isEmpty() && QFileInfo(m_path).isFile();
}

bool IniFile::load()
{
    m_lines.clear();
    m_eol = "\r\n";
    if (!fileExists())
        return false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(f.readAll());
    return true;
}

bool IniFile::save() const
{
    if (!fileExists())
        return false;
    QSaveFile f(m_path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void IniFile::parse(const QByteArray& bytes)
{
    m_lines.clear();
    m_eol = "\r\n";
    if (bytes.isEmpty())
        return;
    // New lines take the line end of the first line that has one.
    const qsizetype firstLf = bytes.indexOf('\n');
    if (firstLf >= 0 && (firstLf == 0 || bytes[firstLf - 1] != '\r'))
        m_eol = "\n";
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            m_lines.append(Line{bytes.mid(start), QByteArray()});
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        const qsizetype end = crlf ? lf - 1 : lf;
        m_lines.append(Line{bytes.mid(start, end - start), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = lf + 1;
    }
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        if (!m_lines[i].eol.isEmpty())
            out += m_lines[i].eol;
        else if (i + 1 < m_lines.size())
            out += m_eol;   // the old last line now has lines after it
    }
    return out;
}

int IniFile::findSection(const QString& section) const
{
    const QString name = trimBlanks(section);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parseLine(m_lines[i].raw);
        if (p.kind == Kind::Section && sameName(p.name, name))
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && parseLine(m_lines[i].raw).kind != Kind::Section)
        ++i;
    return int(i);
}

int IniFile::findKey(int header, const QString& key) const
{
    const QString name = trimBlanks(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parseLine(m_lines[i].raw);
        if (p.kind == Kind::Entry && sameName(p.name, name))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const int k = findKey(h, key);
    if (k < 0)
        return std::nullopt;
    return readerValue(parseLine(m_lines[k].raw).value);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const auto v = value(section, key);
    return v ? *v : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    const QString t = v->trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return def;
    }
    const int n = t.toInt(&ok, 10);
    return ok ? n : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString sec = oneLine(trimBlanks(section));
    const QString k = oneLine(trimBlanks(key));
    const QString v = oneLine(value);
    int h = findSection(sec);
    if (h < 0) {
        if (!m_lines.isEmpty() && !trimBlanks(FromAnsi(m_lines.last().raw)).isEmpty())
            m_lines.append(Line{QByteArray(), m_eol});
        m_lines.append(Line{ToAnsi(QLatin1Char('[') + sec + QLatin1Char(']')), m_eol});
        m_lines.append(Line{ToAnsi(k + QLatin1Char('=') + v), m_eol});
        return;
    }
    const int at = findKey(h, k);
    if (at >= 0) {
        const Parsed p = parseLine(m_lines[at].raw);
        m_lines[at].raw = ToAnsi(p.name + QLatin1Char('=') + v);
        return;
    }
    // After the last entry of the section (or right after its header).
    int insertAt = h + 1;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (parseLine(m_lines[i].raw).kind == Kind::Entry)
            insertAt = i + 1;
    m_lines.insert(insertAt, Line{ToAnsi(k + QLatin1Char('=') + v), m_eol});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    const int h = findSection(section);
    if (h < 0)
        return false;
    const int k = findKey(h, key);
    if (k < 0)
        return false;
    m_lines.removeAt(k);
    return true;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines) {
        const Parsed p = parseLine(l.raw);
        if (p.kind == Kind::Section)
            appendOnce(out, p.name);
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Parsed p = parseLine(m_lines[i].raw);
        if (p.kind == Kind::Entry)
            appendOnce(out, p.name);
    }
    return out;
}

} // namespace tarvex::ini
