// The windows of the vacation-rule and audit-trail listings.
#include "dialogs/gridreport/ui/reportes_pequenos_windows.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/reportes_pequenos.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace tarvex::gridreport {

TfraReporteBitacora::TfraReporteBitacora(core::CoreServices& services, QWidget* parent)
    : GridReportWindow(reporteBitacora(&services.connection.session()), services, parent)
{
    QHBoxLayout* top = topPanel();
    // The four inserts take positions 1 to 4, which leaves the stretch of the base panel behind
    // them at 5.
    int at = 1;   // right of the refresh button
    dtFechaINI = ui::campoFecha(this, QStringLiteral("dtFechaINI"));
    dtFechaFIN = ui::campoFecha(this, QStringLiteral("dtFechaFIN"));
    top->insertWidget(at++, new QLabel(QStringLiteral("Del  "), this));
    top->insertWidget(at++, dtFechaINI);
    top->insertWidget(at++, new QLabel(QStringLiteral("al "), this));
    top->insertWidget(at++, dtFechaFIN);
    // The dates apply at the next refresh, not when they change.
    report().conditions = [this] { return condicionesBitacora(dtFechaINI->date(), dtFechaFIN->date()); };
    // Like the conditions, the range is taken from the fields at the time of the call, so both
    // follow the same dates.
    report().rango = [this] { return std::pair{dtFechaINI->date(), dtFechaFIN->date()}; };
    resize(1200, 560);
}

void TfraReporteBitacora::abre()
{
    // One reading of the clock serves both fields. They must be set before FormCreate, because the
    // conditions of that first read take their dates from them.
    const QDate hoy = services().clock.today();
    dtFechaINI->setDate(hoy);
    dtFechaFIN->setDate(hoy);
    FormCreate();
}

} // namespace tarvex::gridreport

using namespace tarvex::gridreport;

TARVEX_REGISTER_WINDOW("TfrmReporteReglasVacacionales", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteReglasVacacionales(), s, parent);
});
// Goes through abre instead of abreGridReport, which would build the plain base window: that one
// has no date fields and sets no conditions from them.
TARVEX_REGISTER_WINDOW("TfraReporteBitacora", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new TfraReporteBitacora(s, parent);
    w->abre();
    return w;
});
