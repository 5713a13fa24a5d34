/*
 * Keeps an INI file as a list of raw lines, each with its own line end, and edits that list in
 * place, so comments, order and lines it does not understand stay where they are. load checks the
 * size and hands the bytes to parse, which settles the encoding and splits the text. No index is
 * kept: lookups run parseLine over the lines each time, so an edit is seen at once. Edits stay in
 * memory until save encodes the list again in the encoding found on reading. A refused file leaves
 * an empty document that save will not write.
 */
#include "platform/ini/inifile.h"
#include "shared/ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tarvex::ini {

namespace {

// Narrower than QString::trimmed on purpose of the format: only space and tab count, so a no-break
// space stays part of a name or value.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& s)
{
    // b and e bound a half-open range. For a text of blanks alone the first loop runs b up to e,
    // the second stops at once and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Other covers blank lines, comments and text without '='. Lookups pass over such lines, but they
// stay in the list and are written back.
enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;    // section name or key
    QString value;   // raw text after '=' (entries)
};

// A UTF-8 byte-order mark in front of text that is no valid UTF-8, as
// Windows-1252 characters: the file is read as Windows-1252 and the mark is
// no part of the first line.
const QString kUtf8MarkAsAnsi = QStringLiteral("\u00EF\u00BB\u00BF");

Parsed parseLine(const QString& raw)
{
    // The mark is cut from the copy being parsed; the stored line still has it.
    const QString text = raw.startsWith(kUtf8MarkAsAnsi) ? raw.mid(kUtf8MarkAsAnsi.size()) : raw;
    const QString t = trimBlanks(text);
    Parsed p;
    // A semicolon opens a comment only at the start of a line: "Port=3050 ; x" has the value "3050
    // ; x", which readInteger then turns down.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return p;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        p.kind = Kind::Section;
        // For "[Abc] x" close is 4, so 3 characters are taken and the rest is ignored. Without a
        // closing bracket, -1 takes everything to the end: "[Abc" also names Abc.
        p.name = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
        return p;
    }
    // Only the first '=' splits, so a value may hold more of them: "K=ab==" gives "ab==".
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
    // One matching pair of quotes is taken off, once. The size test keeps a lone quote from
    // counting as both its front and its back.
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

// The text after '=' that reads back as `value`.
QString writtenValue(const QString& value)
{
    const QString v = oneLine(value);
    // Quotes are added just where reading would change the text: " a " would lose its blanks and a
    // value already in quotes would lose them, so both get an outer pair; abc is written bare.
    return readerValue(v) == v ? v : QLatin1Char('"') + v + QLatin1Char('"');
}

// Ties an encoding to its byte-order mark and its Qt converter. Ansi has no row in the table, so
// markOf answers null for it and toBytes takes that as plain Windows-1252.
struct Mark {
    IniFile::Encoding encoding;
    QByteArray bytes;
    QStringConverter::Encoding converter;
};
const Mark kMarks[] = {
    {IniFile::Encoding::Utf8, QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
    {IniFile::Encoding::Utf16LE, QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
    {IniFile::Encoding::Utf16BE, QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
};

const Mark* markOf(IniFile::Encoding e)
{
    for (const Mark& m : kMarks)
        if (m.encoding == e)
            return &m;
    return nullptr;
}

// The text of a file that opens with a byte-order mark; nullopt when the
// rest is not valid text in that encoding.
std::optional<QString> decodeMarked(const Mark& m, const QByteArray& bytes)
{
    const QByteArray body = bytes.mid(m.bytes.size());
    // UTF-16 units take two bytes, so an odd count, say 5, cannot be whole text.
    if (m.encoding != IniFile::Encoding::Utf8 && body.size() % 2 != 0)
        return std::nullopt;
    // The mark is already cut off, so ConvertInitialBom keeps a second one as text instead of
    // swallowing it. Stateless makes a sequence cut short at the end an error, as no further bytes
    // will follow.
    QStringDecoder decoder(m.converter, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // The QString type matters: decode returns a lazy object, and the conversion to QString is
    // what runs the decoder. With auto, hasError would be asked before any decoding.
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::fileExists() const
{
    return !m_path.isEmpty() && QFileInfo(m_path).isFile();
}

bool IniFile::refuse(const QString& reason, QString* error)
{
    // Dropping the lines makes lookups find nothing; the remembered reason makes save fail, which
    // keeps the file on disk from being replaced by this empty document.
    m_lines.clear();
    m_refused = reason;
    if (error)
        *error = reason;
    return false;
}

bool IniFile::load(QString* error)
{
    // Reset before anything can fail, so a failed load never leaves lines of an earlier one
    // behind.
    m_lines.clear();
    m_eol = QStringLiteral("\r\n");
    m_encoding = Encoding::Ansi;
    m_refused.clear();
    const QString shown = QDir::toNativeSeparators(m_path);
    if (!fileExists()) {
        if (error)
            *error = QStringLiteral("No existe el archivo ") + shown;
        return false;
    }
    const qint64 size = QFileInfo(m_path).size();
    const QString tooLarge = QStringLiteral("El archivo %1 mide %2 bytes, más que el límite de %3 bytes; no se lee")
                                 .arg(shown, QString::number(size), QString::number(kMaxBytes));
    if (size > kMaxBytes)
        return refuse(tooLarge, error);
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se pudo leer el archivo %1: %2").arg(shown, f.errorString());
        return false;
    }
    // The file may grow while it is read.
    const QByteArray bytes = f.read(kMaxBytes + 1);
    // One byte more than the limit was asked for: getting it proves the file too large, while
    // exactly kMaxBytes is still accepted.
    if (bytes.size() > kMaxBytes)
        return refuse(tooLarge, error);
    QString why;
    // parse may have refused already with the bare reason; refusing again replaces it with the
    // message that names the file, which is what save later reports.
    if (!parse(bytes, &why))
        return refuse(QStringLiteral("El archivo %1 no se lee: %2").arg(shown, why), error);
    return true;
}

bool IniFile::save(QString* error) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!m_refused.isEmpty())
        return fail(m_refused);
    if (!fileExists())
        return fail(QStringLiteral("No existe el archivo ") + shown);
    QSaveFile f(m_path);
    // QSaveFile normally writes a temporary file and swaps it in at commit, so a failed write
    // leaves the old contents. The fallback writes straight into the file where no temporary one
    // can be created, and then that protection does not apply.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown, f.errorString()));
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        // Taken before cancelWriting, so the message is the one of the failed write.
        const QString reason = f.errorString();
        f.cancelWriting();
        return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown, reason));
    }
    // Must be checked as well: earlier writes may only have been buffered, and the swap itself can
    // fail.
    if (!f.commit())
        return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown, f.errorString()));
    return true;
}

bool IniFile::parse(const QByteArray& bytes, QString* error)
{
    m_lines.clear();
    m_eol = QStringLiteral("\r\n");
    m_encoding = Encoding::Ansi;
    m_refused.clear();
    QString text;
    // A flag of its own, since empty text does not mean undecided: a file holding nothing but the
    // UTF-8 mark decodes to no text, yet its encoding must be kept for save.
    bool decided = false;
    for (const Mark& m : kMarks) {
        if (!bytes.startsWith(m.bytes))
            continue;
        if (const std::optional<QString> decoded = decodeMarked(m, bytes)) {
            text = *decoded;
            m_encoding = m.encoding;
            decided = true;
        } else if (m.encoding != Encoding::Utf8) {
            return refuse(QStringLiteral("está guardado como Unicode (UTF-16) pero su texto no es válido; "
                                         "guárdelo de nuevo como ANSI"),
                          error);
        }
        // A UTF-8 mark in front of text that is no UTF-8 (written by an older
        // version in Windows-1252): read as Windows-1252, as before.
        break;
    }
    if (!decided)
        text = FromAnsi(bytes);
    if (text.isEmpty())
        return true;
    // New lines take the line end of the first line that has one.
    const qsizetype firstLf = text.indexOf(QLatin1Char('\n'));
    // The test for 0 comes first because there is no character before a leading line feed.
    // "a\nb\r\n" makes "\n" the line end for new lines, though the second line keeps its own.
    if (firstLf >= 0 && (firstLf == 0 || text[firstLf - 1] != QLatin1Char('\r')))
        m_eol = QStringLiteral("\n");
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            // Text after the last line feed has no line end, and an empty eol records that.
            // "a\r\nb" gives two lines, "a\r\n" just one, as start then equals the size and the
            // loop ends.
            m_lines.append(Line{text.mid(start), QString()});
            break;
        }
        const bool crlf = lf > start && text[lf - 1] == QLatin1Char('\r');
        const qsizetype end = crlf ? lf - 1 : lf;
        m_lines.append(Line{text.mid(start, end - start), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = lf + 1;
    }
    return true;
}

QByteArray IniFile::toBytes() const
{
    QString out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        // An unterminated line stays unterminated while it is the last one, so saving adds no line
        // end the file did not have.
        if (!m_lines[i].eol.isEmpty())
            out += m_lines[i].eol;
        else if (i + 1 < m_lines.size())
            out += m_eol;   // the old last line now has lines after it
    }
    const Mark* mark = markOf(m_encoding);
    if (!mark)
        return ToAnsi(out);
    QStringEncoder encoder(mark->converter, QStringConverter::Flag::Stateless);
    const QByteArray body = encoder.encode(out);
    // The encoder is not told to write a mark, so it is put in front here, once.
    return mark->bytes + body;
}

// The first header with the name wins, in any case of letters; lookups and writes that go through
// here do not reach a later section of the same name.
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

// Index just past the section: the next header, or the number of lines for the last section.
// Expects the index of a header line.
int IniFile::sectionEnd(int header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && parseLine(m_lines[i].raw).kind != Kind::Section)
        ++i;
    return int(i);
}

// The index is good only until a line is inserted or removed.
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

// nullopt means that the section or key is not there; "Key=" is there and gives an empty string.
// readString keeps that difference and uses def only for the first case.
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
    // Lets through one leading sign and ASCII digits only, so "12x" gives def and "-5" gives -5.
    // An empty text, a lone sign or a number too big for int passes the loop and is caught by ok.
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
    const QString v = writtenValue(value);
    // Kept in the characters the file can hold, so the document reads what
    // the file will.
    auto line = [this](const QString& text) { return m_encoding == Encoding::Ansi ? FromAnsi(ToAnsi(text)) : text; };
    int h = findSection(sec);
    if (h < 0) {
        // A blank line sets the new section apart, unless the document is empty or already ends in
        // one.
        if (!m_lines.isEmpty() && !trimBlanks(m_lines.last().raw).isEmpty())
            m_lines.append(Line{QString(), m_eol});
        m_lines.append(Line{line(QLatin1Char('[') + sec + QLatin1Char(']')), m_eol});
        m_lines.append(Line{line(k + QLatin1Char('=') + v), m_eol});
        return;
    }
    const int at = findKey(h, k);
    if (at >= 0) {
        const Parsed p = parseLine(m_lines[at].raw);
        // Only the text is replaced: the line end stays, and so does the key's spelling in the
        // file. Writing "port" over "Port = 1" gives "Port=" and the new value, without the blanks
        // around '='.
        m_lines[at].raw = line(p.name + QLatin1Char('=') + v);
        return;
    }
    // After the last entry of the section (or right after its header).
    int insertAt = h + 1;
    const int end = sectionEnd(h);
    // Puts the key ahead of blank lines and comments that close the section: with the header at 4,
    // entries at 5 and 6, a blank at 7 and the next header at 8, insertAt ends as 7.
    for (int i = h + 1; i < end; ++i)
        if (parseLine(m_lines[i].raw).kind == Kind::Entry)
            insertAt = i + 1;
    m_lines.insert(insertAt, Line{line(k + QLatin1Char('=') + v), m_eol});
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
    // Takes out just this line; the header stays even when no key is left under it.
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

// Lists the keys of the first section with that name, in file order and in the spelling met first.
// An unknown section and one without entries both give an empty list; hasSection tells them apart.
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
