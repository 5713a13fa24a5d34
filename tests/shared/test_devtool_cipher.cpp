// The cipher subcommands of tarvex-dev, run as a user runs them.
#include "shared/cipher.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

// The code stays -1 when the process gives no result in time, a value no test here expects, so
// such a run fails the comparison.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

QString tool()
{
    return qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev");
}

ToolRun run(const QStringList& args)
{
    // The arguments go as a list with no shell between, so an empty one or one with spaces arrives
    // whole.
    QProcess p;
    p.start(tool(), args);
    ToolRun r;
    // False also when the program could not start, not just after 30 seconds.
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitCode();
    // Trimming drops the final line break, and with it any difference in outer whitespace.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

} // namespace

TEST(DevToolCipher, Subcommands)
{
    if (!QFileInfo(tool()).isExecutable())
        GTEST_SKIP() << "tarvex-dev no está compilado";
    struct Case { QStringList args; int code; QString out; QString err; };
    // A digest length counts bytes: 4 gives the first 8 of the 16 hex digits. Ten characters
    // encrypt to 16 bytes and an empty text to 8. "AAAA" is valid Base64 but holds only three
    // bytes, so it fails differently from the text with a space inside.
    const Case cases[] = {
        {{"digest", ""}, 0, "0bd132aa831c56ac", ""},
        {{"digest", "abc"}, 0, "2aa17baa76a4c4cd", ""},
        {{"digest", "abc", "4"}, 0, "2aa17baa", ""},
        {{"encripta", "B60C17", "contraseña"}, 0, "xeYoPqqONk2jMp2OTue9pg==", ""},
        {{"encripta", "C51D9F03", ""}, 0, "GGl+v9gc+4s=", ""},
        {{"desencripta", "B60C17", "xeYoPqqONk2jMp2OTue9pg=="}, 0, "contraseña", ""},
        {{"desencripta", "B60C17", "AAAA"}, 1, "", "Invalid file format"},
        {{"desencripta", "B60C17", "xeYo PqqONk2jMp2OTue9pg=="}, 1, "", "Invalid Base64 Character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // Arguments become Windows-1252 bytes exactly as in the programs.
    const QString text = QStringLiteral("€uro Ñ");
    EXPECT_EQ(run({"encripta", "B60C17", text}).out, tarvex::Encripta(text, QStringLiteral("B60C17")));
    EXPECT_EQ(run({"desencripta", "B60C17", tarvex::Encripta(text, QStringLiteral("B60C17"))}).out, text);

    // Wrong usage, a missing argument or a zero length, exits with 2; unreadable data exits with
    // 1.
    for (const QStringList& bad : {QStringList{"digest"}, QStringList{"digest", "a", "0"},
                                   QStringList{"encripta", "k"}, QStringList{"desencripta"}}) {
        const ToolRun r = run(bad);
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}
