// tarvex-dev festivos AÑO: the official holidays the holiday window stores
// for a year and the non-official days it proposes, from the same rules.
#include "command.h"

#include "schedules/calendar/calendar_rules.h"
#include "schedules/logic/festivos.h"

#include <QTextStream>

namespace {

using namespace tarvex;

int runFestivos(const QStringList& args)
{
    QTextStream out(stdout);
    bool ok = false;
    const int year = args.size() == 1 ? args[0].toInt(&ok) : 0;
    if (!ok || year < 1900 || year > 2999) {
        QTextStream(stderr) << "uso: tarvex-dev festivos AÑO\n";
        return 2;
    }
    for (const schedules::FestivoFila& f : schedules::festivosOficiales(year))
        out << f.tipo << '\t' << f.fecha.toString(Qt::ISODate) << '\t' << f.descripcion << '\n';
    const QString noOficial = schedules::textoTipoFestivo(schedules::NoOficial);
    for (const calendar::Holiday& h : calendar::nonOfficialDays(year))
        out << noOficial << '\t' << h.date.toString(Qt::ISODate) << '\t' << h.description << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("festivos", "AÑO  festivos oficiales (como los guarda la ventana) y no oficiales propuestos de un año",
                   runFestivos);
