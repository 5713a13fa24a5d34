#pragma once
// What a picker or finder can do to the window that opened it. An opener
// implements the interfaces of the operations its option needs (a QObject
// window that also derives from, say, TraeDepartamentoTarget); the dialog
// reaches it through a guarded pointer and calls the operation only when the
// window is still open and implements it.
#include <QString>

namespace tarvex::dialogs {

#define TARVEX_KEY_TARGET(Name, Method)        \
    class Name {                               \
    public:                                    \
        virtual ~Name() = default;             \
        virtual void Method(int clave) = 0;    \
    }

TARVEX_KEY_TARGET(TraeDepartamentoTarget, TraeDepartamento);
TARVEX_KEY_TARGET(TraeDepartamentoPadreTarget, TraeDepartamentoPadre);
TARVEX_KEY_TARGET(TraePuestoTarget, TraePuesto);
TARVEX_KEY_TARGET(TraeSucursalTarget, TraeSucursal);
TARVEX_KEY_TARGET(TraeCentroDeCostoTarget, TraeCentroDeCosto);
TARVEX_KEY_TARGET(TraeEstadoTarget, TraeEstado);
TARVEX_KEY_TARGET(TraePaisTarget, TraePais);
TARVEX_KEY_TARGET(TraeNacionalidad1Target, TraeNacionalidad1);
TARVEX_KEY_TARGET(TraeNacionalidad2Target, TraeNacionalidad2);
TARVEX_KEY_TARGET(TraeIdiomaTarget, TraeIdioma);
TARVEX_KEY_TARGET(TraeIdiomaLenguaMaternaTarget, TraeIdiomaLenguaMaterna);
TARVEX_KEY_TARGET(TraeReligionTarget, TraeReligion);
TARVEX_KEY_TARGET(TraeReglaTarget, TraeRegla);
TARVEX_KEY_TARGET(TraePlanTarget, TraePlan);
TARVEX_KEY_TARGET(TraeCalendarioTarget, TraeCalendario);
// The calendar editor's schedule of the focused row.
TARVEX_KEY_TARGET(TraeHorarioSelectTarget, TraeHorarioSelect);
// The plan editor and the day adjustment (the plan editor's schedule record
// is its own scratch value).
TARVEX_KEY_TARGET(TraeHorarioTarget, TraeHorario);
TARVEX_KEY_TARGET(TraeEmpleadoTarget, TraeEmpleado);
TARVEX_KEY_TARGET(IncidenciasPorEmpleadoTarget, OpenDataIncidenciasPorEmpleado);
TARVEX_KEY_TARGET(VacacionesPorEmpleadoTarget, OpenDataVacacionesPorEmpleado);

#undef TARVEX_KEY_TARGET

class TraeUsuarioTarget {
public:
    virtual ~TraeUsuarioTarget() = default;
    virtual void TraeUsuario(const QString& login) = 0;
};

// List and report windows narrowed to one employee (0: no such filter).
class ClaveEmpleadoTarget {
public:
    virtual ~ClaveEmpleadoTarget() = default;
    int fClaveEmpleado = 0;
};

// The statistics window: the key its own key label shows after TraeEmpleado
// (the new key when found, the previous one otherwise).
class EtiquetaClaveEmpleadoTarget {
public:
    virtual ~EtiquetaClaveEmpleadoTarget() = default;
    virtual int claveEmpleadoEtiqueta() const = 0;
};

// In-memory lists of an opener: the picker writes the key and the
// description into the list's focused row and posts it.
class IdiomasListaTarget {
public:
    virtual ~IdiomasListaTarget() = default;
    virtual void EscribeIdioma(int clave, const QString& idioma) = 0;
};

class DeportesListaTarget {
public:
    virtual ~DeportesListaTarget() = default;
    virtual bool SeRepiteDeporte(int clave) = 0;
    virtual void EscribeDeporte(int clave, const QString& deporte) = 0;
};

class PasatiemposListaTarget {
public:
    virtual ~PasatiemposListaTarget() = default;
    virtual bool SeRepitePasatiempo(int clave) = 0;
    virtual void EscribePasatiempo(int clave, const QString& pasatiempo) = 0;
};

// The plan editor's calendar group.
class CalendariosListaTarget {
public:
    virtual ~CalendariosListaTarget() = default;
    virtual bool SeRepite(int clave) = 0;
    // Answers the ID of the row written.
    virtual int EscribeCalendario(int clave, const QString& descripcion) = 0;
};

class DocumentosListaTarget {
public:
    virtual ~DocumentosListaTarget() = default;
    virtual void EscribeDocumento(int clave, const QString& descripcion) = 0;
};

} // namespace tarvex::dialogs
