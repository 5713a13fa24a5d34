// tarvex-dev periodos AÑO TIPO: the payroll periods the period window writes
// for a year and a type, from the same rules.
#include "command.h"

#include "schedules/logic/periodos.h"

#include <QTextStream>

namespace {

using namespace tarvex;

// Prints the payroll periods of one year and type as a tab-separated table with a header. The
// arguments are turned into PeriodoOpciones, the periods come from periodosGenerados, and no
// database is involved. Every bad argument ends in uso, which returns 2 before anything is written
// to stdout.
const char* const kUso =
    "AÑO {Semanal|Quincenal|Mensual|Catorcenal|Especial} [--dia 1..7] [--inicio AAAA-MM-DD] [--dias N]  "
    "periodos de un año y tipo (--dia: día ISO de inicio semanal; --inicio y --dias: catorcenal y especial)";

int uso()
{
    QTextStream(stderr) << "uso: tarvex-dev periodos " << kUso << '\n';
    return 2;
}

int runPeriodos(const QStringList& args)
{
    // Year and type are followed by option and value pairs, so the count must be even: "2024
    // Semanal --dia" has three words and is refused. This lets the loop read args[i + 1] without a
    // check.
    if (args.size() < 2 || args.size() % 2 != 0)
        return uso();
    schedules::PeriodoOpciones o;
    bool ok = false;
    o.anio = args[0].toInt(&ok);
    if (!ok || o.anio < 1900 || o.anio > 2999)
        return uso();
    // The type is stored as its position in the list; indexOf gives -1 for a word that is not
    // there.
    o.tipo = schedules::tiposPeriodo().indexOf(args[1]);
    if (o.tipo < 0)
        return uso();
    // Both starts default to 1 January of the year, and --inicio replaces both, since one option
    // serves two types.
    o.fechaCatorcenal = o.fechaEspecial = QDate(o.anio, 1, 1);
    for (int i = 2; i < args.size(); i += 2) {
        const QString& v = args[i + 1];
        if (args[i] == QLatin1String("--dia")) {
            const int dia = v.toInt(&ok);
            if (!ok || dia < 1 || dia > 7)
                return uso();
            // The option counts days from 1 and the field from 0: Monday, 1, becomes 0 and Sunday,
            // 7, becomes 6.
            o.diaInicial = dia - 1;
        } else if (args[i] == QLatin1String("--inicio")) {
            o.fechaCatorcenal = o.fechaEspecial = QDate::fromString(v, Qt::ISODate);
            if (!o.fechaEspecial.isValid())
                return uso();
        } else if (args[i] == QLatin1String("--dias")) {
            o.diasEspecial = v.toInt(&ok);
            if (!ok || o.diasEspecial < schedules::kDiasEspecialMin || o.diasEspecial > schedules::kDiasEspecialMax)
                return uso();
        } else {
            return uso();
        }
    }
    QTextStream out(stdout);
    out << "NumPeriodo\tFechaINI\tFechaFIN\n";
    for (const calendar::Period& p : schedules::periodosGenerados(o))
        out << p.number << '\t' << p.start.toString(Qt::ISODate) << '\t' << p.end.toString(Qt::ISODate) << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("periodos", kUso, runPeriodos);
