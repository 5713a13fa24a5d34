#pragma once
// The small tables the lists of employee-days take their names and
// schedules from (schedules, incident catalogue, plans, organisation names,
// holidays, the incident slots of the period), each read once per load and
// never per row; and the little conversions those lists share. Used by the
// attendance control list, the attendance reports and the NOI link.
#include "core/logic/restriction.h"
#include "shared/db/columnas.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <initializer_list>

namespace tarvex::attendance::dias {

// The incidents in the three slots of the listed employees' days of the
// period; the first stored of a slot stands for it.
inline const char* kIncidencias =
    "SELECT I.ClaveEmpleado, I.FechaIncidencia, I.Incidencia, I.ClaveIncidencia, I.Observaciones, "
    "I.PagaEmpresa, I.PorCienEmpresa, I.CertificadoIMSS, I.PorCienIMSS "
    "FROM Incidencias I JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
    "WHERE I.FechaIncidencia BETWEEN ? AND ? AND I.Incidencia IN ('A', 'B', 'C')";

// The planned meal mark `columna` of the attendance row `alias`, for the
// lists that show it: none for a turn without a meal (no meal minutes),
// whatever the NOT NULL column holds (an open day's row keeps its creation
// time there).
inline QString comidaPlaneadaSql(const char* columna, const char* alias = "A")
{
    return QStringLiteral("IIF(%1.MinutosParaComida > 0, %1.%2, NULL)")
        .arg(QLatin1String(alias), QLatin1String(columna));
}

struct HorarioControl {
    QVariant tipo, registros, descripcion, entrada, salida, entradaComida, salidaComida, minutosPorTrabajar;
};

struct IncidenciaControl {
    QVariant corta, descripcion, tipo;
};

struct RanuraControl {
    QVariant clave, observaciones;
    QVariant pagaEmpresa, porCienEmpresa, certificadoIMSS, porCienIMSS;   // for the payroll links
};

// One slot of one employee's date.
struct DiaRanura {
    int empleado;
    qint64 dia;
    QChar ranura;
    bool operator==(const DiaRanura&) const = default;
};

inline size_t qHash(const DiaRanura& k, size_t seed = 0)
{
    return qHashMulti(seed, k.empleado, k.dia, k.ranura);
}

// The small tables the list takes its names and schedules from.
struct Catalogos {
    QHash<int, HorarioControl> horarios;
    QHash<int, IncidenciaControl> incidencias;
    QHash<int, QVariant> planes, departamentos, puestos, centros, sucursales;
    QSet<QDate> festivos;
    QHash<DiaRanura, RanuraControl> ranuras;
};

inline bool leeCatalogos(db::Session& s, const QDate& ini, const QDate& fin, const core::Condiciones& w, Catalogos& c,
                         QString* error)
{
    auto descripciones = [&](const char* tabla, const char* clave, const char* descripcion, QHash<int, QVariant>& en) {
        return db::leePorNombre(s,
                                QStringLiteral("SELECT %1, %2 FROM %3")
                                    .arg(QLatin1String(clave), QLatin1String(descripcion), QLatin1String(tabla)),
                                {}, error, [&](const db::Columnas& col) {
                                    return [&en, k = col(clave), d = col(descripcion)](const QSqlQuery& q) {
                                        en.insert(q.value(k).toInt(), q.value(d));
                                    };
                                });
    };
    return db::leePorNombre(
               s,
               QStringLiteral("SELECT ClaveHorario, Tipo, Registros, DescripcionHorario, Entrada, Salida, "
                              "EntradaComida, SalidaComida, MinutosPorTrabajar FROM Horarios"),
               {}, error,
               [&c](const db::Columnas& col) {
                   return [&c, clave = col("ClaveHorario"), tipo = col("Tipo"), registros = col("Registros"),
                           descripcion = col("DescripcionHorario"), entrada = col("Entrada"), salida = col("Salida"),
                           entradaComida = col("EntradaComida"), salidaComida = col("SalidaComida"),
                           minutos = col("MinutosPorTrabajar")](const QSqlQuery& q) {
                       HorarioControl h;
                       h.tipo = q.value(tipo);
                       h.registros = q.value(registros);
                       h.descripcion = q.value(descripcion);
                       h.entrada = q.value(entrada);
                       h.salida = q.value(salida);
                       h.entradaComida = q.value(entradaComida);
                       h.salidaComida = q.value(salidaComida);
                       h.minutosPorTrabajar = q.value(minutos);
                       c.horarios.insert(q.value(clave).toInt(), std::move(h));
                   };
               })
        && db::leePorNombre(s,
                            QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidenciaCorta, DescripcionIncidencia, "
                                           "Tipo FROM CatalogoIncidencias"),
                            {}, error,
                            [&c](const db::Columnas& col) {
                                return [&c, clave = col("ClaveIncidencia"), corta = col("DescripcionIncidenciaCorta"),
                                        descripcion = col("DescripcionIncidencia"), tipo = col("Tipo")](const QSqlQuery& q) {
                                    c.incidencias.insert(q.value(clave).toInt(),
                                                         {q.value(corta), q.value(descripcion), q.value(tipo)});
                                };
                            })
        && descripciones("PlanAsistenciaMaestro", "ClavePlan", "DescripcionPlan", c.planes)
        && descripciones("Departamentos", "ClaveDepartamento", "DescripcionDepartamento", c.departamentos)
        && descripciones("Puestos", "ClavePuesto", "DescripcionPuesto", c.puestos)
        && descripciones("CentrosDeCosto", "ClaveCentroDeCosto", "DescripcionCentroDeCosto", c.centros)
        && descripciones("Sucursales", "ClaveSucursal", "DescripcionSucursal", c.sucursales)
        && db::leePorNombre(s, QStringLiteral("SELECT Fecha FROM Festivos WHERE Fecha BETWEEN ? AND ?"), {ini, fin},
                            error,
                            [&c](const db::Columnas& col) {
                                return [&c, fecha = col("Fecha")](const QSqlQuery& q) {
                                    c.festivos.insert(q.value(fecha).toDate());
                                };
                            })
        && db::leePorNombre(
               s, QString::fromLatin1(kIncidencias) + w.andWhere() + QStringLiteral(" ORDER BY I.NumIncidencia"),
               QVariantList{ini, fin} + w.values(), error, [&c](const db::Columnas& col) {
                   return [&c, empleado = col("ClaveEmpleado"), fecha = col("FechaIncidencia"),
                           ranura = col("Incidencia"), clave = col("ClaveIncidencia"), obs = col("Observaciones"),
                           paga = col("PagaEmpresa"), porCienEmpresa = col("PorCienEmpresa"),
                           certificado = col("CertificadoIMSS"), porCienIMSS = col("PorCienIMSS")](const QSqlQuery& q) {
                       const QString letra = q.value(ranura).toString().trimmed();
                       const DiaRanura k{q.value(empleado).toInt(), q.value(fecha).toDate().toJulianDay(),
                                         letra.isEmpty() ? QChar() : letra.at(0)};
                       if (c.ranuras.contains(k))
                           return;
                       RanuraControl r;
                       r.clave = q.value(clave);
                       r.observaciones = q.value(obs);
                       r.pagaEmpresa = q.value(paga);
                       r.porCienEmpresa = q.value(porCienEmpresa);
                       r.certificadoIMSS = q.value(certificado);
                       r.porCienIMSS = q.value(porCienIMSS);
                       c.ranuras.insert(k, std::move(r));
                   };
               });
}

// The entry in a table of keys, or null when the key is null or not there.
template <typename T>
const T* busca(const QHash<int, T>& tabla, const QVariant& clave)
{
    if (clave.isNull())
        return nullptr;
    const auto it = tabla.constFind(clave.toInt());
    return it == tabla.cend() ? nullptr : &it.value();
}

inline QVariant descripcionDe(const QHash<int, QVariant>& tabla, const QVariant& clave)
{
    const QVariant* d = busca(tabla, clave);
    return d ? *d : QVariant();
}

// The first of the values that is not null.
inline QVariant primero(std::initializer_list<QVariant> valores)
{
    for (const QVariant& v : valores)
        if (!v.isNull())
            return v;
    return {};
}

inline qint64 claveOrden(const QVariant& v)
{
    if (v.isNull())
        return -1;
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().msecsSinceStartOfDay();
    const QDateTime t = v.toDateTime();
    return t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay();
}

inline QTime horaDe(const QVariant& v)
{
    if (v.isNull())
        return {};
    return v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
}

inline QVariant horaOVacio(const QVariant& v)
{
    const QTime t = horaDe(v);
    return t.isValid() ? QVariant(t) : QVariant();
}

inline int entero(const QVariant& v, int siNulo) { return v.isNull() ? siNulo : v.toInt(); }


} // namespace tarvex::attendance::dias
