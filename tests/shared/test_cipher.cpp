#include "shared/ansi.h"
#include "shared/cipher.h"
#include "shared/secrets.h"

#include <gtest/gtest.h>
#include <nettle/des.h>

#include <QRandomGenerator>
#include <QSet>

using namespace tarvex;

namespace {

const QString kBD = QStringLiteral("B60C17");
const QString kUsr = QStringLiteral("C51D9F03");

std::string hex(const QByteArray& b) { return b.toHex().toStdString(); }

// Enciphers one raw 8-byte block under the digest of keyText, as Base64:
// lets a test build stored values that Encripta never writes.
QString storedOfRawBlock(const QByteArray& block, const QString& keyText)
{
    const QByteArray key = DigestoClave(ToAnsi(keyText), 8);
    des_ctx ctx;
    (void)des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    QByteArray out(8, '\0');
    des_encrypt(&ctx, 8, reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(block.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString expectFailure(const QString& stored, const QString& key)
{
    try {
        const QString plain = Desencripta(stored, key);
        ADD_FAILURE() << "se esperaba un error, se obtuvo \"" << plain.toStdString() << '"';
    } catch (const CipherError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(KeyDigest, KnownValues)
{
    EXPECT_EQ(hex(DigestoClave("", 8)), "0bd132aa831c56ac");
    EXPECT_EQ(hex(DigestoClave("abc", 8)), "2aa17baa76a4c4cd");
    // Longer outputs start with the shorter ones; the state is 256 bytes.
    const QByteArray full = DigestoClave("abc", 256);
    EXPECT_EQ(full.size(), 256);
    EXPECT_EQ(full.left(8), DigestoClave("abc", 8));
    // Input lengths that straddle the 8-byte absorb boundary all differ.
    QSet<QByteArray> seen;
    for (int n = 0; n <= 17; ++n)
        seen.insert(DigestoClave(QByteArray(n, 'x'), 8));
    EXPECT_EQ(seen.size(), 18);
}

// Stored forms computed outside this code: the key digest above, the padding
// block (bytes, zeros, count), then DES-ECB by an independent implementation
// and Base64.
TEST(TextCipher, MatchesIndependentlyComputedStoredForms)
{
    struct Case { QString plain; QString key; const char* stored; };
    const Case cases[] = {
        {QString(), kBD, "9MoI3T+9PzI="},
        {QString(), kUsr, "GGl+v9gc+4s="},
        {QStringLiteral("quelmo"), kBD, "GljWPUNmTPM="},
        {QStringLiteral("plumbhorn"), kBD, "Yh8tZn3brGQJs99zODrZ5g=="},
        {QStringLiteral("contraseña"), kBD, "xeYoPqqONk2jMp2OTue9pg=="},
        {QStringLiteral("Mañana12"), kUsr, "e7I7XghtvxsYaX6/2Bz7iw=="},
        {QString(100, QLatin1Char('1')), kUsr,
         "6BzxM3f7P7zoHPEzd/s/vOgc8TN3+z+86BzxM3f7P7zoHPEzd/s/vOgc8TN3+z+86BzxM3f7P7zoHPEzd/s/"
         "vOgc8TN3+z+86BzxM3f7P7zoHPEzd/s/vOgc8TN3+z+8k7PJoomQHak="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        EXPECT_EQ(Encripta(c.plain, c.key).toStdString(), c.stored);
        EXPECT_EQ(Desencripta(QString::fromLatin1(c.stored), c.key), c.plain);
    }
}

TEST(TextCipher, RoundTripAndLengthForEveryLengthUpTo300)
{
    QRandomGenerator rng(17);
    for (int n = 0; n <= 300; ++n) {
        QByteArray plain(n, '\0');
        for (char& b : plain)
            b = char(rng.bounded(256));   // every byte value, zeros included
        const QByteArray stored = EncriptaBytes(plain, "B60C17");
        const int bodyBytes = 8 * (n / 8 + 1);
        ASSERT_EQ(stored.size(), (bodyBytes + 2) / 3 * 4) << "n=" << n;
        ASSERT_FALSE(stored.contains('\n'));
        ASSERT_EQ(DesencriptaBytes(stored, "B60C17"), plain) << "n=" << n;
    }
    EXPECT_EQ(Encripta(QString(), kBD).size(), 12);
    EXPECT_TRUE(Encripta(QString(), kBD).endsWith(QLatin1Char('=')));
    EXPECT_EQ(Encripta(QStringLiteral("1234567"), kBD).size(), 12);
    EXPECT_EQ(Encripta(QStringLiteral("12345678"), kBD).size(), 24);
}

TEST(TextCipher, AccentedTextIsOneBytePerLetter)
{
    const QString text = QStringLiteral("Ñandú Peñasco ÁÉÍÓÚ áéíóú ü ¿¡ € ç");
    const QString stored = Encripta(text, kUsr);
    EXPECT_EQ(stored.size(), (8 * (text.size() / 8 + 1) + 2) / 3 * 4);
    EXPECT_EQ(Desencripta(stored, kUsr), text);
    // "ñ" is the single byte 0xF1, so it enciphers like that byte.
    EXPECT_EQ(Encripta(QStringLiteral("ñ"), kBD), QString::fromLatin1(EncriptaBytes("\xF1", "B60C17")));
    // The key text is converted the same way.
    EXPECT_EQ(Encripta(QStringLiteral("x"), QStringLiteral("clavé")),
              QString::fromLatin1(EncriptaBytes("x", "clav\xE9")));
}

TEST(TextCipher, DeterministicEcbBlocks)
{
    const QByteArray a = QByteArray::fromBase64(EncriptaBytes("ABCDEFGHABCDEFGHxyz", "B60C17"));
    ASSERT_EQ(a.size(), 24);
    EXPECT_EQ(a.mid(0, 8), a.mid(8, 8));
    EXPECT_NE(a.mid(8, 8), a.mid(16, 8));
    EXPECT_EQ(EncriptaBytes("ABCDEFGHABCDEFGHxyz", "B60C17"), EncriptaBytes("ABCDEFGHABCDEFGHxyz", "B60C17"));
    EXPECT_NE(Encripta(QStringLiteral("x"), kBD), Encripta(QStringLiteral("x"), kUsr));
}

TEST(TextCipher, DecodingFailures)
{
    const QString base64Char = QStringLiteral("Invalid Base64 Character");
    const QString format = QStringLiteral("Invalid file format");
    struct Case { QString stored; QString error; };
    const Case cases[] = {
        {QString(), format},                               // nothing at all
        {QStringLiteral("AAAA"), format},                  // 3 bytes: less than a block
        {QStringLiteral("AAAAAAAA"), format},              // 6 bytes
        {QStringLiteral("AAAAAAAAAA=="), format},          // 7 bytes
        {QStringLiteral("9MoI3T+9 PzI="), base64Char},     // blank (below "+")
        {QStringLiteral("9MoI3T+9PzI!"), base64Char},
        {QStringLiteral("9MoI3T+9PzI{"), base64Char},      // above "z"
        {QStringLiteral("9MoI3T+9PzI~"), base64Char},
        {QStringLiteral("9MoI3T+9Pz\nI="), base64Char},
        {QStringLiteral("9MoI3T+9Pzé="), base64Char},
        {QStringLiteral("9MoI3T+9Pz€="), base64Char},
        {QStringLiteral("9MoI3T+9P:I="), base64Char},      // inside the range, not Base64
        {QStringLiteral("=AAAAAAAAAAA"), base64Char},      // padding where data must be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(expectFailure(c.stored, kBD), c.error);
    }
}

TEST(TextCipher, CountByteAboveSevenIsRefusedNotOverread)
{
    for (int count : {8, 9, 200, 255}) {
        QByteArray block("abcdefg");
        block.append(char(count));
        EXPECT_EQ(expectFailure(storedOfRawBlock(block, kBD), kBD), QStringLiteral("Invalid file format"))
            << "count " << count;
    }
    // A count up to 7 is honoured, whatever the filler bytes hold.
    QByteArray block("abcdefg");
    block.append(char(3));
    EXPECT_EQ(Desencripta(storedOfRawBlock(block, kBD), kBD), QStringLiteral("abc"));
}

TEST(TextCipher, TolerantOfWhatEncriptaNeverWrites)
{
    const QString stored = Encripta(QStringLiteral("quelmo"), kBD);   // 12 characters
    // Extra characters after the last full group, and bytes beyond the last
    // full block, are ignored.
    EXPECT_EQ(Desencripta(stored + QStringLiteral("AB"), kBD), QStringLiteral("quelmo"));
    EXPECT_EQ(Desencripta(stored + QStringLiteral("AAAA"), kBD), QStringLiteral("quelmo"));
    // A wrong key text never crashes: it answers some text or a failure.
    try {
        (void)Desencripta(stored, kUsr);
    } catch (const CipherError&) {
    }
}

TEST(TextCipher, ArbitraryStoredTextsNeverCrash)
{
    QRandomGenerator rng(5);
    for (int i = 0; i < 3000; ++i) {
        QString s;
        const int len = int(rng.bounded(40));
        for (int k = 0; k < len; ++k)
            s.append(QChar(char16_t(rng.bounded(i % 2 ? 0x80 : 0x180))));
        try {
            (void)Desencripta(s, kBD);
        } catch (const CipherError& e) {
            const QString m = e.message();
            ASSERT_TRUE(m == QLatin1String("Invalid Base64 Character") || m == QLatin1String("Invalid file format"))
                << m.toStdString();
        }
    }
}

TEST(Ansi, Windows1252RoundTrip)
{
    EXPECT_EQ(ToAnsi(QStringLiteral("bitácora")), QByteArray("bit\xE1" "cora"));
    EXPECT_EQ(ToAnsi(QStringLiteral("€ŠœŸ")), QByteArray("\x80\x8A\x9C\x9F"));
    EXPECT_EQ(ToAnsi(QStringLiteral("日x")), QByteArray("?x"));
    // A character beyond U+FFFF is one character, so one byte.
    EXPECT_EQ(ToAnsi(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(Desencripta(Encripta(QStringLiteral("\U0001F600\U0001F600"), kBD), kBD), QStringLiteral("??"));
    EXPECT_EQ(ToAnsi(QString(QChar(0xD83D))), QByteArray("?"));   // a lone half stays one '?'
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    EXPECT_EQ(FromAnsi("\x80\xD1"), QStringLiteral("€Ñ"));
}
