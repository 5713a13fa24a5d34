#pragma once
#include "dbtool/schema/catalog.h"

#include <QStringList>

namespace tarvex::dbtool {

// The seven vocabulary tables of the personnel file, in creation order.
QStringList vocabularyTables();

// The compiled-in seed text of a vocabulary table: one INSERT statement per
// line, UTF-8. Empty for a name that is not a vocabulary.
QString vocabularyText(const QString& table);

// The statements of a seed text with one statement per line. A line runs only
// when its trimmed length exceeds 10 characters (empty and stray short lines
// are skipped), and it runs as written, untrimmed. Every statement carries
// `label`.
QList<Statement> memoListStatements(const QString& text, const QString& label);

} // namespace tarvex::dbtool
