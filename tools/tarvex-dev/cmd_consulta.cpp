// tarvex-dev consulta BASE SQL: runs a user-defined query as the query window
// does (the same refusals, one SELECT checked by the engine, read-only) and
// prints its result as tab-separated lines under a line of column names.
#include "command.h"
#include "fresh_db.h"

#include "admin/logic/consultas.h"
#include "shared/db/read_only_select.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QTextStream>

namespace {

using namespace tarvex;

// The null test comes first, so a null prints as an empty cell, the same as an empty text. Dates
// and times get fixed formats: a date-time prints as "2024-03-05 14:30:00", without the T that the
// plain conversion would put in the middle.
QString texto(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Keeps refusal apart from failure in the exit code: 3 means the query was not accepted, 1 that
// opening or running it failed or was cancelled, and 2 that the command line was wrong.
int runConsulta(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() != 2) {
        err << "uso: tarvex-dev consulta BASE SQL\n";
        return 2;
    }
    // The text is checked before the database is opened, so a query refused here never gets a
    // session.
    const QString refusal = admin::ConsultasController::revisaTexto(args[1]);
    if (!refusal.isEmpty()) {
        err << refusal << '\n';
        return 3;
    }
    db::Session session;
    if (!dev::abreBase(args[0], session, err, "consulta"))
        return 1;
    QString error;
    db::SelectResult r;
    // Only the Rows case leaves the switch; the others report and return, so the printing below
    // can rely on r being filled.
    switch (db::runReadOnlySelect(session, args[1], &r, &error, db::kMaxRenglonesConsulta,
                                 db::kMaxBytesConsulta)) {
    case db::SelectOutcome::NotSelect:
        err << "Este comando no esta permitido: no es un Select\n";
        return 3;
    case db::SelectOutcome::WriteRefused:
        // The refusal names what was refused: the generator or object
        // reached, a locking read, a write.
        err << "Este comando no esta permitido: " << error << '\n';
        return 3;
    case db::SelectOutcome::TooComplex:
        err << error << '\n';
        return 3;
    case db::SelectOutcome::Cancelled:
        err << admin::kConsultaCancelada << '\n';
        return 1;
    case db::SelectOutcome::Failed:
        err << "consulta: " << error << '\n';
        return 1;
    case db::SelectOutcome::Rows:
        break;
    }
    out << r.columns.join(QLatin1Char('\t')) << '\n';
    for (const QVariantList& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << texto(v);
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    // Reaching a limit is not a failure: the rows obtained are already printed and the exit code
    // stays 0. The notices go to stderr so that stdout holds just the table, and both can appear
    // for one query.
    if (r.limitReached)
        err << admin::textoLimite(db::kMaxRenglonesConsulta) << '\n';
    if (r.sizeLimitReached)
        err << admin::textoLimiteMemoria(db::kMaxBytesConsulta, qsizetype(r.rows.size())) << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("consulta", "BASE SQL  (una consulta del usuario: un solo Select revisado por la base, que solo "
                               "lee (no escribe, no mueve generadores, no bloquea renglones), en una transacción de "
                               "solo lectura, hasta 100,000 renglones o 256 MB (avisa en stderr si hay más); una de "
                               "más de 10,000 caracteres o 100 niveles de paréntesis se rechaza sin prepararla; sale "
                               "con 3 si se rechaza y dice qué se rechazó)",
                   runConsulta);
