// Registers the daily control windows under their class names.
#include "attendance/ui/control_asistencia_window.h"
#include "attendance/ui/tarjeta_asistencia_window.h"
#include "attendance/ui/registro_manual_window.h"
#include "attendance/ui/reporte_del_dia_window.h"
#include "core/ui/window_factory.h"

namespace tarvex::attendance {

// Each entry pairs a name with a captureless lambda that builds a new window on every call,
// handing it the caller's services and parent, so no window exists until its lambda runs.
TARVEX_REGISTER_WINDOW("TfraControlAsistencia", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ControlAsistenciaWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfraRegistroManual", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new RegistroManualWindow(s, parent);
});
// FormCreate runs here, after the constructor, so a window built directly with new does not get
// this call.
TARVEX_REGISTER_WINDOW("TfraReporteAsistenciaDelDia", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new ReporteDelDiaWindow(s, parent);
    w->FormCreate();
    return w;
});

// The key starts with Tfrm, unlike the Tfra of the other three.
TARVEX_REGISTER_WINDOW("TfrmTarjetaDeAsistencia", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TarjetaAsistenciaWindow(s, parent);
});

} // namespace tarvex::attendance
