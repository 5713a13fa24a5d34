/*
 * Whole-file reads and writes for tests; a failed write is reported through GoogleTest, a failed
 * read is not.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tarvex::test {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT returns from this function only, so the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace tarvex::test
