// digest, encripta, desencripta: the text cipher from the command line.
#include "tools/tarvex-dev/command.h"
#include "shared/ansi.h"
#include "shared/cipher.h"

#include <QTextStream>

namespace {

// Returns the usage exit code so that a command can print and leave in one statement. The
// temporary stream flushes when it is destroyed at the end of that statement.
int usage(const QString& text)
{
    QTextStream(stderr) << "uso: tarvex-dev " << text << '\n';
    return 2;
}

TARVEX_DEV_COMMAND("digest", "TEXTO [N]   digesto de la clave (N bytes, 8 por omisión) en hexadecimal",
                   [](const QStringList& args) {
    if (args.isEmpty() || args.size() > 2)
        return usage(QStringLiteral("digest TEXTO [N]"));
    int n = 8;
    if (args.size() == 2) {
        bool ok = false;
        n = args[1].toInt(&ok);
        // The flag catches text that is no number, such as "abc", and the range then refuses 0 and
        // 257. Without N the default of 8 skips this check.
        if (!ok || n < 1 || n > 256) {
            QTextStream(stderr) << "N debe ser un número de 1 a 256\n";
            return 2;
        }
    }
    const QByteArray d = tarvex::DigestoClave(tarvex::ToAnsi(args[0]), n);
    QTextStream(stdout) << d.toHex() << '\n';
    return 0;
});

TARVEX_DEV_COMMAND("encripta", "CLAVE TEXTO   cifra TEXTO con la clave", [](const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("encripta CLAVE TEXTO"));
    // The cipher takes the text first and the key second, the reverse of the command line, hence
    // the swapped indexes.
    const QByteArray out = tarvex::EncriptaBytes(tarvex::ToAnsi(args[1]), tarvex::ToAnsi(args[0]));
    // Latin-1 maps each byte to one character, and desencripta undoes this with toLatin1 before
    // deciphering.
    QTextStream(stdout) << QString::fromLatin1(out) << '\n';
    return 0;
});

TARVEX_DEV_COMMAND("desencripta", "CLAVE CIFRADO   descifra un valor guardado", [](const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("desencripta CLAVE CIFRADO"));
    // A value the cipher rejects is reported as its message and exit code 1, so the exception does
    // not end the program.
    try {
        const QByteArray plain = tarvex::DesencriptaBytes(args[1].toLatin1(), tarvex::ToAnsi(args[0]));
        QTextStream(stdout) << tarvex::FromAnsi(plain) << '\n';
        return 0;
    } catch (const tarvex::CipherError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
});

} // namespace
