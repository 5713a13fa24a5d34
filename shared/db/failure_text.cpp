/*
 * Turns an engine message into a Spanish text for the user. failureCause searches the message for
 * known phrases and picks a cause; failureText puts a lead for the action before it and the
 * engine's own words after it, so detail the table does not cover is still shown.
 */
#include "shared/db/failure_text.h"

namespace tarvex::db {

namespace {

// signs refers to an array it does not own; that array lasts as long as kCauses because the
// entries are initialized in place.
struct Cause {
    // Pieces of the engine's messages (any letter case) that show the cause.
    std::initializer_list<const char*> signs;
    const char* text;
};

// In order: the first cause with a sign in the message wins. The lock
// messages come first because they also name an I/O operation.
const Cause kCauses[] = {
    {{"already opened with engine instance", "being used by another process", "probably already opened",
      "is in use", "lock time-out"},
     "el archivo de la base de datos está abierto por otro programa (otro servidor de Firebird u otro programa "
     "con el motor embebido); ciérrelo o use el mismo servidor que ese programa"},
    {{"your user name and password are not defined", "user name and password", "login failed"},
     "el usuario o el password no son válidos"},
    {{"unable to complete network request", "failed to establish a connection", "connection refused",
      "connection rejected", "network error"},
     "no se pudo comunicar con el servidor de Firebird; revise el servidor y el puerto"},
    {{"no such file or directory", "cannot find the file", "cannot find the path"},
     "no se encontró el archivo de la base de datos o su carpeta"},
    {{"permission denied", "access is denied", "no permission"},
     "no hay permiso para usar el archivo de la base de datos"},
    {{"is not a valid database", "file size is less than expected", "unsupported on-disk structure",
      "wrong ods", "not a valid database"},
     "el archivo no es una base de datos de Firebird que este programa pueda abrir"},
    {{"file exists", "already exists"}, "ya existe un archivo con ese nombre"},
};

QString lead(DbAction action)
{
    return action == DbAction::Create ? QStringLiteral("Error al crear la DB") : QStringLiteral("Error al conectarse a la DB");
}

} // namespace

QString failureCause(DbAction action, const QString& engineText)
{
    // Rows are tried in table order, not by position in the message: one with both "permission
    // denied" and "is in use" gives the open-elsewhere cause. A new row with a broad phrase
    // belongs after the more specific ones.
    for (const Cause& c : kCauses)
        for (const char* sign : c.signs)
            if (engineText.contains(QLatin1String(sign), Qt::CaseInsensitive))
                return QString::fromUtf8(c.text);
    // Reached when no sign matches, an empty message included, so the cause is never empty.
    return action == DbAction::Create ? QStringLiteral("no se pudo crear el archivo de la base de datos")
                                      : QStringLiteral("no se pudo abrir la base de datos");
}

QString failureText(DbAction action, const QString& engineText)
{
    QString text = lead(action) + QStringLiteral(": ") + failureCause(action, engineText) + QLatin1Char('.');
    const QString engine = engineText.trimmed();
    // A message that is empty or only blanks adds no heading.
    if (!engine.isEmpty())
        text += QStringLiteral("\n\nMensaje de Firebird: ") + engine;
    return text;
}

} // namespace tarvex::db
