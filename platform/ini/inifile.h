#pragma once
// A classic Windows INI file, read and written by our own code:
//   - "[Section]" headers, "key=value" lines; section and key names compare
//     case-insensitively; blanks around names and values are ignored and a
//     value wrapped in matching quotes loses them when read;
//   - backslashes are plain characters (Windows paths stay as written);
//   - the file is 8-bit Windows-1252 text; new lines end in CR LF, or in LF
//     when the file's first line does;
//   - every line that is not changed is written back byte for byte, so
//     unknown sections, unknown keys, comments and odd spacing survive;
//   - the first of repeated sections or keys is the one read and changed;
//   - line breaks cannot enter a written name or value (they are dropped);
//   - save() never creates a file that does not exist.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvex::ini {

class IniFile {
public:
    // An empty document bound to no file.
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file named at construction. False (and an empty document)
    // when it is missing or cannot be read.
    bool load();
    // Writes the document back. False when the file does not exist (it is
    // never created) or cannot be written.
    bool save() const;

    QString path() const { return m_path; }
    bool fileExists() const;

    // Parses / serialises without touching the disk.
    void parse(const QByteArray& bytes);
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
        QByteArray raw;   // the bytes of the line without its line end
        QByteArray eol;   // "\r\n", "\n", or empty for a last line without one
    };
    int findSection(const QString& section) const;   // index of the header line, -1
    int sectionEnd(int header) const;                // index after its last line
    int findKey(int header, const QString& key) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_eol = "\r\n";   // line end of new lines
};

} // namespace tarvex::ini
