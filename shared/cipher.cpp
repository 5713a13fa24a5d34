/*
 * Turns text into its stored form and back. Encripta and Desencripta only convert characters;
 * EncriptaBytes and DesencriptaBytes do the DES and Base64 work, and both get their key from
 * desKey, which calls DigestoClave. That digest feeds the key text byte by byte into a Digest,
 * whose finish() scrambles the state with BlockCipher. Nothing is kept between calls. Because
 * reading repeats the same key derivation as writing, a change to a constant, a shift or the order
 * of steps in the digest makes values already stored unreadable.
 */
#include "shared/cipher.h"
#include "shared/ansi.h"

#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace tarvex {

namespace {

using u32 = std::uint32_t;

// The first 256 bytes of the fractional part of pi in hexadecimal.
constexpr std::uint8_t kPi[256] = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
    0xA4, 0x09, 0x38, 0x22, 0x29, 0x9F, 0x31, 0xD0, 0x08, 0x2E, 0xFA, 0x98, 0xEC, 0x4E, 0x6C, 0x89,
    0x45, 0x28, 0x21, 0xE6, 0x38, 0xD0, 0x13, 0x77, 0xBE, 0x54, 0x66, 0xCF, 0x34, 0xE9, 0x0C, 0x6C,
    0xC0, 0xAC, 0x29, 0xB7, 0xC9, 0x7C, 0x50, 0xDD, 0x3F, 0x84, 0xD5, 0xB5, 0xB5, 0x47, 0x09, 0x17,
    0x92, 0x16, 0xD5, 0xD9, 0x89, 0x79, 0xFB, 0x1B, 0xD1, 0x31, 0x0B, 0xA6, 0x98, 0xDF, 0xB5, 0xAC,
    0x2F, 0xFD, 0x72, 0xDB, 0xD0, 0x1A, 0xDF, 0xB7, 0xB8, 0xE1, 0xAF, 0xED, 0x6A, 0x26, 0x7E, 0x96,
    0xBA, 0x7C, 0x90, 0x45, 0xF1, 0x2C, 0x7F, 0x99, 0x24, 0xA1, 0x99, 0x47, 0xB3, 0x91, 0x6C, 0xF7,
    0x08, 0x01, 0xF2, 0xE2, 0x85, 0x8E, 0xFC, 0x16, 0x63, 0x69, 0x20, 0xD8, 0x71, 0x57, 0x4E, 0x69,
    0xA4, 0x58, 0xFE, 0xA3, 0xF4, 0x93, 0x3D, 0x7E, 0x0D, 0x95, 0x74, 0x8F, 0x72, 0x8E, 0xB6, 0x58,
    0x71, 0x8B, 0xCD, 0x58, 0x82, 0x15, 0x4A, 0xEE, 0x7B, 0x54, 0xA4, 0x1D, 0xC2, 0x5A, 0x59, 0xB5,
    0x9C, 0x30, 0xD5, 0x39, 0x2A, 0xF2, 0x60, 0x13, 0xC5, 0xD1, 0xB0, 0x23, 0x28, 0x60, 0x85, 0xF0,
    0xCA, 0x41, 0x79, 0x18, 0xB8, 0xDB, 0x38, 0xEF, 0x8E, 0x79, 0xDC, 0xB0, 0x60, 0x3A, 0x18, 0x0E,
    0x6C, 0x9E, 0x0E, 0x8B, 0xB0, 0x1E, 0x8A, 0x3E, 0xD7, 0x15, 0x77, 0xC1, 0xBD, 0x31, 0x4B, 0x27,
    0x78, 0xAF, 0x2F, 0xDA, 0x55, 0x60, 0x5C, 0x60, 0xE6, 0x55, 0x25, 0xF3, 0xAA, 0x55, 0xAB, 0x94,
    0x57, 0x48, 0x98, 0x62, 0x63, 0xE8, 0x14, 0x40, 0x55, 0xCA, 0x39, 0x6A, 0x2A, 0xAB, 0x10, 0xB6,
    0xB4, 0xCC, 0x5C, 0x34, 0x11, 0x41, 0xE8, 0xCE, 0xA1, 0x54, 0x86, 0xAF, 0x7C, 0x72, 0xE9, 0x93,};

// The eight-step mix shared by the digest's absorber and its block cipher.
inline void mix(u32& a, u32& b, u32& c, u32& d)
{
    // The sums wrap modulo 2^32 and each step works on words the step before has changed, so
    // neither the order nor the shifts can be altered. No inverse exists here because none is
    // needed: the digest only runs forward.
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15;
    d += c; c += d; d ^= d << 11;
}

inline u32 loadLe(const std::uint8_t* p)
{
    // Assembled byte by byte so the result does not depend on the machine's byte order: 01 02 03
    // 04 gives 0x04030201 everywhere. The cast comes before the shift to keep a high top byte out
    // of signed arithmetic.
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

inline void storeLe(std::uint8_t* p, u32 v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// 128-bit block cipher of the digest.
class BlockCipher {
public:
    // A round uses two subkeys and m_sub holds 32, so 16 rounds is the most the array can serve;
    // fewer than 4 is raised to 4.
    BlockCipher(const u32 k[4], int rounds) : m_rounds(rounds < 4 ? 4 : (rounds > 16 ? 16 : rounds))
    {
        static constexpr u32 kSet[4] = {0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu};
        for (int s = 0; s < 4; ++s) {
            const u32 S = kSet[s];
            // The four key words go into a, c, e and g, and the constant of this set fills the
            // places between them. Each set therefore yields a different group of eight subkeys
            // from the same key.
            u32 a = k[0], b = S, c = k[1], d = S, e = k[2], f = S, g = k[3], h = S;
            for (int n = 0; n < 8; ++n) {
                a ^= b << 11; d += a; b += c;
                b ^= c >> 2;  e += b; c += d;
                c ^= d << 8;  f += c; d += e;
                d ^= e >> 16; g += d; e += f;
                e ^= f << 10; h += e; f += g;
                f ^= g >> 4;  a += f; g += h;
                g ^= h << 8;  b += g; h += a;
                h ^= a >> 9;  c += h; a += b;
            }
            // Set s fills m_sub[8s] to m_sub[8s+7]; s = 2 writes 16 to 23. All 32 are filled
            // whatever the number of rounds.
            u32* w = m_sub.data() + 8 * s;
            w[0] = a; w[1] = b; w[2] = c; w[3] = d; w[4] = e; w[5] = f; w[6] = g; w[7] = h;
        }
    }

    // Changes 16 bytes in place. It is a Feistel network: one half goes through mix with two
    // subkeys and is XORed into the other half, then the halves trade places.
    void encrypt(std::uint8_t* block) const
    {
        // The first eight bytes are the right half and the last eight the left one.
        u32 r0 = loadLe(block), r1 = loadLe(block + 4);
        u32 l0 = loadLe(block + 8), l1 = loadLe(block + 12);
        for (int r = 0; r < m_rounds; ++r) {
            // Data and subkey words alternate, so mix blends them from its first step. Round 7
            // reads m_sub[14] and m_sub[15].
            u32 a = r0, b = m_sub[2 * r], c = r1, d = m_sub[2 * r + 1];
            mix(a, b, c, d);
            std::swap(a, c);
            std::swap(b, d);
            mix(a, b, c, d);
            const u32 n0 = l0 ^ a ^ b;
            const u32 n1 = l1 ^ c ^ d;
            l0 = r0; l1 = r1;
            r0 = n0; r1 = n1;
        }
        // The left half is written first, although the right one was read from there; swapping
        // these stores would change every digest.
        storeLe(block, l0);
        storeLe(block + 4, l1);
        storeLe(block + 8, r0);
        storeLe(block + 12, r1);
    }

private:
    int m_rounds;
    std::array<u32, 32> m_sub{};
};

// Serves one input: absorb() for each byte, then finish() once. finish() pads and enciphers the
// state itself, so the object cannot be continued or finished again.
class Digest {
public:
    Digest() { std::memcpy(m_d, kPi, sizeof m_d); }

    void absorb(std::uint8_t b)
    {
        // Each byte goes into two places: the 256-byte state, where the position wraps to 0 after
        // 255, and the key block below.
        m_d[m_i] ^= b;
        m_i = (m_i + 1) & 0xFF;
        // m_j stays in 0 to 7, so input reaches only m_k[0] and m_k[1]; mixKey() spreads it to the
        // other two words. With m_j = 5 the byte lands in word 1, shifted by 8 bits.
        const int word = m_j / 4, shift = 8 * (m_j % 4);
        m_k[word] ^= u32(b) << shift;
        if (++m_j == 8) {
            mixKey();
            m_j = 0;
        }
    }

    QByteArray finish(int n)
    {
        // Taken before the first absorb(), which moves m_j. With m_j = 5, pad is 3: one 0x01 and
        // two zeros. With m_j = 0 a whole group of eight is added, so mixKey() has always taken in
        // the last input byte before m_k is used as a key.
        const int pad = 8 - m_j;
        absorb(0x01);
        for (int p = 1; p < pad; ++p)
            absorb(0x00);
        // The key depends on the whole input, so even state bytes that no input byte reached
        // differ from one key text to another.
        BlockCipher bc(m_k, 8);
        for (int blk = 0; blk < 16; ++blk)
            bc.encrypt(m_d + 16 * blk);
        // Copies the first n bytes of the state. n is not checked here; DigestoClave keeps it
        // within 1 to 256.
        return QByteArray(reinterpret_cast<const char*>(m_d), n);
    }

private:
    void mixKey()
    {
        // Words are loaded in reverse and stored in forward order, so each call also turns the
        // block around.
        u32 a = m_k[3], b = m_k[2], c = m_k[1], d = m_k[0];
        for (int n = 0; n < 4; ++n)
            mix(a, b, c, d);
        m_k[0] = a; m_k[1] = b; m_k[2] = c; m_k[3] = d;
    }

    std::uint8_t m_d[256];
    u32 m_k[4] = {0x55555555u, 0x55555555u, 0x55555555u, 0x55555555u};
    int m_i = 0;
    int m_j = 0;
};

des_ctx desKey(const QByteArray& keyBytes)
{
    // Eight bytes is exactly what des_set_key reads. An empty key text still gives a full key,
    // made from the padding alone.
    const QByteArray k = DigestoClave(keyBytes, 8);
    des_ctx ctx;
    // Parity is not checked; weak keys are accepted like any other.
    (void)des_set_key(&ctx, reinterpret_cast<const std::uint8_t*>(k.constData()));
    return ctx;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 character; -1 for '=' ; throws for anything else.
int b64Value(char ch)
{
    // Unsigned, so a byte above 0x7F compares as a large value and ends at the throw.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return -1;
    throw CipherError("Invalid Base64 Character");
}

QByteArray decodeBase64(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    const int groups = int(text.size() / 4);
    for (int g = 0; g < groups; ++g) {
        const char* p = text.constData() + 4 * g;
        int v[4];
        for (int n = 0; n < 4; ++n)
            v[n] = b64Value(p[n]);
        // The first two characters carry the group's first byte, so '=' cannot stand in either
        // place.
        if (v[0] < 0 || v[1] < 0)
            throw CipherError("Invalid Base64 Character");
        // Four 6-bit values make 24 bits, with '=' counted as zero: "TWFu" is 19, 22, 5, 46 and
        // gives the bytes of "Man".
        const u32 bits = (u32(v[0]) << 18) | (u32(v[1]) << 12)
            | (u32(v[2] < 0 ? 0 : v[2]) << 6) | u32(v[3] < 0 ? 0 : v[3]);
        out.append(char(bits >> 16));
        if (v[2] < 0)
            continue;   // "xx==" and "xx=y" give one byte
        out.append(char((bits >> 8) & 0xFF));
        if (v[3] < 0)
            continue;
        out.append(char(bits & 0xFF));
    }
    // A trailing group shorter than four characters is ignored; its
    // characters must still be Base64.
    for (qsizetype n = 4 * qsizetype(groups); n < text.size(); ++n)
        b64Value(text[n]);
    return out;
}

} // namespace

QByteArray DigestoClave(const QByteArray& data, int n)
{
    if (n < 1) n = 1;
    if (n > 256) n = 256;
    Digest d;
    for (char c : data)
        d.absorb(static_cast<std::uint8_t>(c));
    return d.finish(n);
}

QByteArray EncriptaBytes(const QByteArray& plain, const QByteArray& keyBytes)
{
    des_ctx ctx = desKey(keyBytes);
    const qsizetype n = plain.size();
    const qsizetype q = n / 8;
    const int r = int(n % 8);
    // One block more than the full ones, even when the length is a multiple of 8: 0 bytes give one
    // block, 8 bytes give two.
    QByteArray body(8 * (q + 1), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(body.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(plain.constData());
    for (qsizetype b = 0; b < q; ++b)
        des_encrypt(&ctx, 8, out + 8 * b, in + 8 * b);
    std::uint8_t last[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (r > 0)
        std::memcpy(last, in + 8 * q, size_t(r));
    // r is at most 7, so the count never overwrites data. For 11 bytes, q is 1 and r is 3: the
    // last block holds three bytes, four zeros and the count 3.
    last[7] = std::uint8_t(r);
    des_encrypt(&ctx, 8, out + 8 * q, last);

    QByteArray text;
    text.reserve((body.size() + 2) / 3 * 4);
    // 16 enciphered bytes make five full groups and one with a single byte left, which ends in
    // "==": 24 characters.
    for (qsizetype i = 0; i < body.size(); i += 3) {
        const qsizetype left = body.size() - i;
        const u32 bits = (u32(out[i]) << 16) | (left > 1 ? u32(out[i + 1]) << 8 : 0u)
            | (left > 2 ? u32(out[i + 2]) : 0u);
        text.append(kAlphabet[(bits >> 18) & 63]);
        text.append(kAlphabet[(bits >> 12) & 63]);
        text.append(left > 1 ? kAlphabet[(bits >> 6) & 63] : '=');
        text.append(left > 2 ? kAlphabet[bits & 63] : '=');
    }
    return text;
}

QByteArray DesencriptaBytes(const QByteArray& stored, const QByteArray& keyBytes)
{
    des_ctx ctx = desKey(keyBytes);
    const QByteArray body = decodeBase64(stored);
    // Bytes past the last whole block are ignored. At least one block is required, since even
    // empty text is stored as one.
    const qsizetype m = body.size() / 8;
    if (m == 0)
        throw CipherError("Invalid file format");
    const auto* in = reinterpret_cast<const std::uint8_t*>(body.constData());
    QByteArray plain(8 * (m - 1), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(plain.data());
    for (qsizetype b = 0; b + 1 < m; ++b)
        des_decrypt(&ctx, 8, out + 8 * b, in + 8 * b);
    std::uint8_t last[8];
    des_decrypt(&ctx, 8, last, in + 8 * (m - 1));
    // Tells how many leading bytes of this block are text; the zeros after them are dropped, and 0
    // adds nothing.
    const int count = last[7];
    // Encripta never writes a count above 7: such a block was not enciphered
    // with this key text (or is damaged).
    if (count > 7)
        throw CipherError("Invalid file format");
    plain.append(reinterpret_cast<const char*>(last), count);
    return plain;
}

QString Encripta(const QString& text, const QString& keyText)
{
    return QString::fromLatin1(EncriptaBytes(ToAnsi(text), ToAnsi(keyText)));
}

QString Desencripta(const QString& stored, const QString& keyText)
{
    // Characters outside Latin-1 cannot be Base64: mark them so the decoder
    // refuses them.
    QByteArray bytes;
    // 0x7F is not in the Base64 alphabet, so b64Value throws CipherError for a character replaced
    // by it.
    bytes.reserve(stored.size());
    for (QChar ch : stored)
        bytes.append(ch.unicode() < 0x80 ? char(ch.unicode()) : char(0x7F));
    return FromAnsi(DesencriptaBytes(bytes, ToAnsi(keyText)));
}

} // namespace tarvex
