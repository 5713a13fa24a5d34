#include "tests/support/testdb.h"

#include <gtest/gtest.h>

using namespace tarvex;

// The embedded session stores Spanish text correctly in ISO8859_1 columns
// and binds values as parameters.
TEST(Session, EmbeddedRoundTripOfAccentedText)
{
    auto t = test::TestDatabase::create();
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE Texto8859 (ID INTEGER NOT NULL, T VARCHAR(40) CHARACTER SET ISO8859_1)"), {}, &error))
        << error.toStdString();
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Texto8859 (ID, T) VALUES (?, ?)"),
                       {1, QStringLiteral("CIUDAD DE MÉXICO")}, &error))
        << error.toStdString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT T FROM Texto8859 WHERE ID = ?"), {1}).toString(),
              QStringLiteral("CIUDAD DE MÉXICO"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT OCTET_LENGTH(T) FROM Texto8859 WHERE ID = ?"), {1}).toInt(), 16);
}

TEST(Session, CreateRefusesAnExistingFileAndReportsWhy)
{
    auto t = test::TestDatabase::create(QStringLiteral("dup"));
    ASSERT_TRUE(t);
    QString error;
    EXPECT_FALSE(db::createDatabase(t->settings(), 4096, QStringLiteral("ISO8859_1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(t->settings().password));
}
