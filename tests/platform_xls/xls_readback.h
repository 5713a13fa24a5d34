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

// The JSON of readback.py, or an object with "error" when reading failed.
inline QJsonObject readBackXls(const QString& path, bool brief = false)
{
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
