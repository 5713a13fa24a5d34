#pragma once
// The text cipher used for every password and rights string the system must
// store and read back (configuration file, company list, payroll link,
// backup password, system users). Text is taken as Windows-1252 bytes,
// enciphered with single DES in ECB mode under an 8-byte key digested from a
// key text, closed by a block that carries the byte count of the last partial
// block, and written as Base64 without line breaks. The stored form is fixed:
// values written by earlier installations must stay readable.
//
// The key texts are settings (shared/secrets.h): callers pass
// secrets().claveBaseDatos or secrets().claveUsuarios.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tarvex {

// Raised by Desencripta. what() is "Invalid Base64 Character" or
// "Invalid file format".
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromLatin1(what()); }
};

// The key digest: 2048-bit state, output of n bytes (1 <= n <= 256).
QByteArray DigestoClave(const QByteArray& data, int n = 8);

// Byte-level forms: plain bytes and key bytes in, Base64 text (ASCII) out.
QByteArray EncriptaBytes(const QByteArray& plain, const QByteArray& keyBytes);
QByteArray DesencriptaBytes(const QByteArray& stored, const QByteArray& keyBytes); // throws CipherError

// Text forms (Windows-1252 conversion on both sides).
QString Encripta(const QString& text, const QString& keyText);
QString Desencripta(const QString& stored, const QString& keyText); // throws CipherError

} // namespace tarvex
