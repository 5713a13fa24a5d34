#pragma once
// Reads a written workbook back through python3-xlrd (readback.py) and
// hands the result to the test as JSON.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace tarvex::test {

inline QString xlsReadbackScript()
{
    return qEnvironmentVariable("TARVEX_SOURCE_DIR") + QStringLiteral("/tests/platform_xls/readback.py");
}

// The problems strict_check.py finds in the file's structure ("" when none).
inline QString strictXlsProblems(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {qEnvironmentVariable("TARVEX_SOURCE_DIR") + QStringLiteral("/tests/platform_xls/strict_check.py"), path});
    if (!p.waitForFinished(300000))
        return QStringLiteral("strict_check.py did not finish");
    if (p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return QString();
}

// The JSON of readback.py, or an object with "error" when the file breaks
// a structural rule or reading it failed.
inline QJsonObject readBackXls(const QString& path, bool brief = false)
{
    const QString problems = strictXlsProblems(path);
    if (!problems.isEmpty())
        return QJsonObject{{QStringLiteral("error"), problems}};
    QProcess p;
    QStringList args{xlsReadbackScript()};
    if (brief)
        args << QStringLiteral("--brief");
    args << path;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The cell object with the given reference ("B3") of a sheet, or empty.
inline QJsonObject xlsCell(const QJsonObject& sheet, const QString& ref)
{
    for (const auto& c : sheet.value(QStringLiteral("cells")).toArray())
        if (c.toObject().value(QStringLiteral("ref")).toString() == ref)
            return c.toObject();
    return {};
}

} // namespace tarvex::test
