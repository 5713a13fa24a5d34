// tarvex-dev reporte: renders a template file over a dataset read from a CSV
// file into a PDF, through the same template, layout and PDF code as the
// preview, so a template can be tried without a window.
#include "command.h"

#include "platform/report/render.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

namespace {

using namespace tarvex::report;

// Turns a CSV file and a template into a PDF in one pass: the arguments are sorted into files,
// dataset name and variables, the template is loaded, the CSV is parsed into a Dataset with typed
// values, and the rendered report is exported. The template is loaded before the CSV because it
// can supply the dataset name. Helpers report problems through an error text, and the first one
// ends the run. usageError returns 2 for a bad command line, failure returns 1 for anything that
// goes wrong later.
int usageError(const QString& message)
{
    QTextStream(stderr) << "reporte: " << message << '\n'
                        << "uso: tarvex-dev reporte PLANTILLA DATOS.csv SALIDA.pdf [--conjunto NOMBRE] "
                           "[--var Nombre=valor]...\n";
    return 2;
}

int failure(const QString& message)
{
    QTextStream(stderr) << "reporte: " << message << '\n';
    return 1;
}

// A CSV value as the report sees it: empty is null; whole numbers (without
// leading zeros, so keys like "007" stay text), numbers with a decimal point,
// AAAA-MM-DD dates, AAAA-MM-DD hh:mm[:ss] date-times and hh:mm[:ss] times
// take their type; everything else is text.
QVariant typedValue(const QString& text)
{
    if (text.isEmpty())
        return QVariant();
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (whole.match(text).hasMatch()) {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        // A number too long for 64 bits matches the pattern but fails the conversion; it matches
        // none of the later forms either and so stays text with all its digits.
        if (ok)
            return v;
    }
    if (decimal.match(text).hasMatch())
        return text.toDouble();
    // The text must match the whole pattern, so a date followed by a time is not valid here and
    // goes on to the date-time patterns. An impossible date such as 2024-02-30 ends as text.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date;
    for (const char* pattern : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(pattern));
        if (dt.isValid())
            return dt;
    }
    for (const char* pattern : {"hh:mm:ss", "hh:mm"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(pattern));
        if (t.isValid())
            return t;
    }
    return text;
}

// Reads a comma-separated UTF-8 file whose first line names the fields.
// Quoted fields may hold commas, line breaks and doubled quotes; blank lines
// are skipped; a row with another number of fields than the header is an
// error naming its line.
bool readCsv(const QString& fileName, const QString& datasetName, Dataset* out, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se pudo leer %1: %2").arg(fileName, f.errorString());
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // A leading byte order mark would otherwise become part of the first field name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QVector<QStringList> rows;
    // Holds the starting line of each row at the same index as rows. Blank lines and quoted line
    // breaks make the row index differ from the line number, and the error messages need the
    // latter.
    QVector<int> rowLines;
    QStringList fields;
    QString field;
    bool quoted = false, fieldWasQuoted = false;
    int line = 1, rowLine = 1;
    auto endRow = [&] {
        fields << field;
        // A line holding only "" is a row with one empty field, not a blank line; fieldWasQuoted
        // tells the two apart, because field is empty in both cases.
        const bool blank = fields.size() == 1 && field.isEmpty() && !fieldWasQuoted;
        if (!blank) {
            rows << fields;
            rowLines << rowLine;
        }
        fields.clear();
        field.clear();
        fieldWasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one and the second is skipped, so
                // "a""b" gives a"b. A single quote ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = fieldWasQuoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            fieldWasQuoted = false;
        } else if (c == u'\n' || c == u'\r') {
            // A carriage return and line feed pair is taken as one line end, so it neither adds a
            // blank row nor counts twice.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
            rowLine = ++line;
        } else {
            field += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("%1, línea %2: falta la comilla de cierre").arg(fileName).arg(rowLine);
        return false;
    }
    // Closes a last row that has no line end. The second condition covers a file ending in "a,",
    // where field is empty but one more empty field is still due.
    if (!field.isEmpty() || !fields.isEmpty() || fieldWasQuoted)
        endRow();
    if (rows.isEmpty()) {
        *error = QStringLiteral("%1 no tiene la línea de encabezado con los nombres de los campos").arg(fileName);
        return false;
    }
    QStringList columns;
    for (const QString& name : rows.first()) {
        const QString n = name.trimmed();
        // Names are compared without regard to case, so Clave and CLAVE in one header count as
        // repeated.
        if (n.isEmpty() || columns.contains(n, Qt::CaseInsensitive)) {
            *error = QStringLiteral("%1, línea %2: nombre de campo vacío o repetido \"%3\"")
                         .arg(fileName)
                         .arg(rowLines.first())
                         .arg(n);
            return false;
        }
        columns << n;
    }
    *out = Dataset(datasetName, columns);
    out->reserve(int(rows.size() - 1));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != columns.size()) {
            *error = QStringLiteral("%1, línea %2: tiene %3 campos y el encabezado %4")
                         .arg(fileName)
                         .arg(rowLines[r])
                         .arg(rows[r].size())
                         .arg(columns.size());
            return false;
        }
        QVector<QVariant> values;
        values.reserve(columns.size());
        // Only the text of a field arrives here, not whether it was quoted, so "12" in quotes also
        // becomes a number and "" becomes null.
        for (const QString& v : rows[r])
            values << typedValue(v);
        out->addRow(values);
    }
    return true;
}

int runReporte(const QStringList& args)
{
    QStringList files;
    QString datasetName;
    QVector<QPair<QString, QString>> variables;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            files << a;
            continue;
        }
        if (i + 1 >= args.size())
            return usageError(QStringLiteral("falta el valor de ") + a);
        const QString v = args[++i];
        if (a == QLatin1String("--conjunto")) {
            datasetName = v.trimmed();
        } else if (a == QLatin1String("--var")) {
            const qsizetype eq = v.indexOf(u'=');
            // Refuses a value without "=" (-1) and one that starts with it (0). The split is at
            // the first "=", so Nota=a=b sets Nota to a=b.
            if (eq <= 0)
                return usageError(QStringLiteral("--var necesita Nombre=valor: ") + v);
            variables.append({v.left(eq).trimmed(), v.mid(eq + 1)});
        } else {
            return usageError(QStringLiteral("opción desconocida: ") + a);
        }
    }
    if (files.size() != 3)
        return usageError(QStringLiteral("se esperan la plantilla, el archivo de datos y el PDF de salida"));

    auto tmpl = std::make_shared<ReportTemplate>();
    QString error;
    if (!tmpl->load(files[0], &error))
        return failure(error);
    // The rows must carry the name the template looks for. --conjunto wins, then the first dataset
    // the template names, and last the CSV file's name without its extension.
    if (datasetName.isEmpty()) {
        const QStringList used = tmpl->datasetNames();
        datasetName = used.isEmpty() ? QFileInfo(files[1]).completeBaseName() : used.first();
    }
    Dataset rows;
    if (!readCsv(files[1], datasetName, &rows, &error))
        return failure(error);
    ReportData data;
    data.addDataset(rows);
    // Variables go through the same typing as CSV values: Mes=3 is a number, Clave=007 stays text
    // and an empty value is null.
    for (const auto& [name, value] : variables)
        data.setVariable(name, typedValue(value));

    const RenderedReport report = renderReport(tmpl, data);
    // Warnings are printed but do not stop the export or change the exit code.
    for (const QString& w : report.warnings)
        QTextStream(stderr) << "aviso: " << w << '\n';
    const QString title = tmpl->name().isEmpty() ? QFileInfo(files[0]).completeBaseName() : tmpl->name();
    if (!exportPdf(report, files[2], title, &error))
        return failure(error);
    QTextStream(stdout) << rows.rowCount() << " filas, " << report.pages.size() << " página(s) en " << files[2] << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_GUI_COMMAND(QStringLiteral("reporte"),
                       QStringLiteral("PLANTILLA DATOS.csv SALIDA.pdf [--conjunto NOMBRE] [--var Nombre=valor]...   "
                                      "imprime la plantilla sobre los datos del CSV (primera línea: nombres de "
                                      "los campos) en un PDF"),
                       runReporte);
