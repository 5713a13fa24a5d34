#pragma once
// A classic Windows INI file, read and written by our own code:
//   - "[Section]" headers, "key=value" lines; section and key names compare
//     case-insensitively; blanks around names and values are ignored and a
//     value wrapped in matching quotes loses them when read;
//   - backslashes are plain characters (Windows paths stay as written);
//   - the file is 8-bit Windows-1252 text, unless it opens with a byte-order
//     mark (an editor's "Unicode" or "UTF-8" save): then it is read in that
//     encoding and written back in the same one, mark included; a file whose
//     text does not decode in the encoding its mark names, or that is larger
//     than kMaxBytes, is refused and never written;
//   - new lines end in CR LF, or in LF when the file's first line does;
//   - every line that is not changed is written back byte for byte, so
//     unknown sections, unknown keys, comments and odd spacing survive;
//   - the first of repeated sections or keys is the one read and changed;
//   - a written value reads back as written: one that a reader would change
//     (blanks around it, matching quotes around it) is put inside double
//     quotes; line breaks cannot enter a written name or value (dropped);
//   - save() never creates a file that does not exist.
#include <QByteArray>
#include <QtGlobal>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvex::ini {

class IniFile {
public:
    // How the text of the file is stored.
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };
    // Larger files are refused: the file holds a few settings, and a reader
    // must not spend the program's start on a file grown by accident.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // An empty document bound to no file.
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file named at construction. False (and an empty document)
    // when it is missing, cannot be read or is refused; *error then says why.
    bool load(QString* error = nullptr);
    // Writes the document back in the encoding it was read in. False (and
    // *error) when the file does not exist (it is never created), was
    // refused when read, or cannot be written.
    bool save(QString* error = nullptr) const;

    QString path() const { return m_path; }
    bool fileExists() const;
    Encoding encoding() const { return m_encoding; }

    // Parses / serialises without touching the disk. parse() answers false
    // (an empty document, *error set) when it refuses the bytes.
    bool parse(const QByteArray& bytes, QString* error = nullptr);
    QByteArray toBytes() const;

    // The value as a reader of a Windows INI file sees it (trimmed, quotes
    // removed); std::nullopt when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The value, or def when missing.
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal integer (optional sign); def when missing or not a number.
    int readInteger(const QString& section, const QString& key, int def) const;

    // Sets the value: an existing key line becomes "key=value" (the key keeps
    // its spelling); a new key goes after the last entry of its section; a new
    // section goes at the end of the file.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Removes the key's line (first occurrence); false when it was not there.
    bool deleteKey(const QString& section, const QString& key);

    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Line {
        QString raw;   // the text of the line without its line end
        QString eol;   // "\r\n", "\n", or empty for a last line without one
    };
    bool refuse(const QString& reason, QString* error);
    int findSection(const QString& section) const;   // index of the header line, -1
    int sectionEnd(int header) const;                // index after its last line
    int findKey(int header, const QString& key) const;

    QString m_path;
    QList<Line> m_lines;
    QString m_eol = QStringLiteral("\r\n");   // line end of new lines
    Encoding m_encoding = Encoding::Ansi;
    QString m_refused;   // why the bytes read were refused; empty when they were not
};

} // namespace tarvex::ini
