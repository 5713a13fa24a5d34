/*
 * Produces four per-employee summaries: worked time, overtime, punctuality and incidents. A table
 * of definitions, built once, gives each summary its window texts, template and columns, and one
 * function composes its SQL with the bound values. The member builder joins the two: it copies the
 * definition into the grid and installs a read that composes and runs the statement at each load.
 * Columns and statement meet only by name, so a field in the table must equal a column or alias of
 * the matching SELECT.
 */
#include "reports/logic/resumenes.h"

#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/tools.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QDateTime>

// The summaries' built-in templates live in this static library: the
// resource is registered by hand, since no symbol of its file is referenced.
static void iniciaPlantillasResumenes()
{
    // Q_INIT_RESOURCE declares the resource's init function in the scope where it is used, so this
    // helper has to stay outside any namespace; inside one, the declared name would not match the
    // generated function and linking would fail.
    Q_INIT_RESOURCE(resumenes);
}

namespace tarvex::reports {

namespace {

ColumnaResumen col(const char* campo, const char* titulo, grid::EditItem f = grid::EditItem::None)
{
    return {QString::fromUtf8(campo), QString::fromUtf8(titulo), f};
}

// Marks a column whose query value is a number of minutes; the read turns it into hours text
// before the grid gets it. Values that are already in hours must use col() instead.
ColumnaResumen horas(const char* campo, const char* titulo)
{
    return {QString::fromUtf8(campo), QString::fromUtf8(titulo), grid::EditItem::Label, true};
}

// The order matters in one respect: the first entry is what resumen() returns for a type it does
// not find. A misspelt field name raises no error, it only gives a column of empty cells.
QList<ResumenDef> define()
{
    const QString res = QStringLiteral(":/reports/");
    QList<ResumenDef> l;
    {
        ResumenDef d;
        d.tipo = Resumen::TiempoLaborado;
        d.clase = QStringLiteral("TfrmResumenTiempoLaborado");
        d.caption = QStringLiteral("Resumen de Tiempo Laborado");
        d.opcion = QStringLiteral("ResumenTiempoLaborado");
        d.claveReporte = -15;
        d.plantilla = res + QStringLiteral("resumen_tiempo_laborado.fr3");
        d.tituloExportacion = QStringLiteral("Tarvex Reporte de Tiempo Laborado");
        d.area = QStringLiteral("Resumen de Tiempo Laborado");
        d.grid = QStringLiteral("gcAsistencia");
        // The three checkbox texts are filled in just for the summaries whose SQL depends on the
        // checkbox, worked time and punctuality; the other two leave them unset.
        d.casilla = QStringLiteral("cbDescontarRetardos");
        d.etiquetaCasilla = QStringLiteral("DescontarRetardos: ");
        d.opcionCasilla = QStringLiteral("descontar-retardos");
        d.columnas = {col("ClaveEmpleado", "Clave Empleado"), col("Nombre", "Nombre"),
                      horas("MinutosTrabajados", "Total de Horas Laboradas"),
                      horas("PorCienMinutosTrabajados", "% de Horas Laboradas")};
        l << d;
    }
    {
        ResumenDef d;
        d.tipo = Resumen::TiempoExtra;
        d.clase = QStringLiteral("TfrmResumenTiempoExtra");
        d.caption = QStringLiteral("Resumen de Tiempo Extra");
        d.opcion = QStringLiteral("ResumenTiempoExtra");
        d.claveReporte = -11;
        d.plantilla = res + QStringLiteral("resumen_tiempo_extra.fr3");
        d.tituloExportacion = QStringLiteral("Tarvex Reporte de Tiempo Extra");
        d.area = QStringLiteral("Reporte de Tiempo Extra");
        d.grid = QStringLiteral("gcAsistencia");
        d.columnas = {col("ClaveEmpleado", "Clave Empleado"), col("Nombre", "Nombre"),
                      horas("TiempoExtraAutorizado", "Total de horas de Extra"),
                      horas("PorCienTiempoExtraAutorizado", "% de Horas Extra")};
        l << d;
    }
    {
        ResumenDef d;
        d.tipo = Resumen::Puntualidad;
        d.clase = QStringLiteral("TfrmResumenPuntualidad");
        d.caption = QStringLiteral("Resumen de Puntualidad");
        d.opcion = QStringLiteral("ResumenPuntualidad");
        d.claveReporte = -10;
        d.plantilla = res + QStringLiteral("resumen_puntualidad.fr3");
        d.tituloExportacion = QStringLiteral("Tarvex Resumen de Puntualidad");
        d.area = QStringLiteral("Reporte Puntualidad");
        d.grid = QStringLiteral("gcAsistencia");
        d.casilla = QStringLiteral("cbSinTolerancia");
        d.etiquetaCasilla = QStringLiteral("Sin Tolerancia: ");
        d.opcionCasilla = QStringLiteral("sin-tolerancia");
        // Both hour figures leave the query already divided by 60, so they are plain columns: 90
        // minutes arrive as 1.5 hours. With horas() that 1.5 would be taken as minutes.
        d.columnas = {col("ClaveEmpleado", "Clave Empleado"), col("Nombre", "Nombre"),
                      col("Retardos", "Número de Retardos", grid::EditItem::Label),
                      col("Horas", "Total de horas de retardo", grid::EditItem::Currency2Decimales),
                      col("PorCienHoras", "% de horas de retardo", grid::EditItem::None)};
        l << d;
    }
    {
        ResumenDef d;
        d.tipo = Resumen::Incidencias;
        d.clase = QStringLiteral("TfrmResumenIncidencias");
        d.caption = QStringLiteral("Resumen de Incidencias");
        d.opcion = QStringLiteral("ResumenIncidencias");
        d.claveReporte = -12;
        d.plantilla = res + QStringLiteral("resumen_incidencias.fr3");
        d.tituloExportacion = QStringLiteral("Tarvex Reporte de Incidencias");
        d.area = QStringLiteral("Reporte de Incidencias");
        d.grid = QStringLiteral("gcIncidencias");
        d.columnas = {col("ClaveEmpleado", "Clave Empleado"), col("Nombre", "Nombre"),
                      col("ClaveIncidencia", "Clave Incidencia", grid::EditItem::Label),
                      col("DescripcionIncidenciaCorta", "Desc. Corta", grid::EditItem::Label),
                      col("DescripcionIncidencia", "Descripción Incidencia", grid::EditItem::Label),
                      col("NumIncidencias", "Número de Incidencias", grid::EditItem::Label)};
        l << d;
    }
    return l;
}

// The frame's employee conditions without the status: the worked-time
// summary with meal minutes discounted sums employees of every status.
core::Condiciones condicionesSinStatus(const FiltroReporte& f, const core::LoginState& login)
{
    const QString e = QStringLiteral("E");
    core::Condiciones w;
    // A single employee key overrides the name, the key range and the organisation keys of the
    // filter, but the user's own restriction is still added, so the key alone does not open up an
    // employee outside it.
    if (f.fClaveEmpleado > 0) {
        w.add(QStringLiteral("E.ClaveEmpleado = ?"), {f.fClaveEmpleado});
        w.add(core::restriccionEmpleados(login, e));
        return w;
    }
    // As in the frame: the user's own key of a restricted kind stands in for the filter's.
    dialogs::FiltroEmpleados claves = f.filtro;
    // The pointers refer to the local copy, so clearing a key below leaves the caller's filter as
    // it was.
    const std::pair<core::Organizacion, int*> tipos[] = {
        {core::Organizacion::Departamento, &claves.fClaveDepartamento},
        {core::Organizacion::Puesto, &claves.fClavePuesto},
        {core::Organizacion::Sucursal, &claves.fClaveSucursal},
        {core::Organizacion::CentroDeCosto, &claves.fClaveCentroDeCosto}};
    // A user tied to department 3 who filters by department 7 has the 7 cleared here, so it cannot
    // clash with the restriction taken from the login.
    for (const auto& [tipo, clave] : tipos)
        if (core::claveRestriccion(login, tipo) > 0)
            *clave = 0;
    const QString nombre = claves.fNombre.trimmed();
    if (!nombre.isEmpty())
        dialogs::addNameContains(w, dialogs::fullNameExpr(e), nombre);
    // The end key switches the range on: 10 to 20 includes both ends, while a start of 10 with an
    // end of 0 adds no condition.
    if (claves.fClaveEmpleadoFIN > 0)
        w.add(QStringLiteral("E.ClaveEmpleado BETWEEN ? AND ?"), {claves.fClaveEmpleadoINI, claves.fClaveEmpleadoFIN});
    w.add(dialogs::condicionesClaves(claves, login, e));
    return w;
}

} // namespace

// The list is built at the first call and lives, unchanged, until the program ends, so references
// to its entries stay valid.
const QList<ResumenDef>& resumenes()
{
    static const QList<ResumenDef> l = define();
    return l;
}

const ResumenDef& resumen(Resumen tipo)
{
    for (const ResumenDef& d : resumenes())
        if (d.tipo == tipo)
            return d;
    return resumenes().front();
}

// The marks are bound by position, so each condition goes into w together with its values. The
// select, from and tail texts must stay free of marks, or the values would shift.
SentenciaResumen sentenciaResumen(Resumen tipo, const FiltroReporte& f, bool casilla, const core::LoginState& login)
{
    const QString nombre = dialogs::fullNameExpr(QStringLiteral("E"));
    core::Condiciones w;
    QString select, from, tail;
    bool conStatus = true;

    switch (tipo) {
    case Resumen::TiempoLaborado:
    case Resumen::TiempoExtra: {
        QString minutos, campo, promedio;
        if (tipo == Resumen::TiempoLaborado) {
            // Ticked: meal minutes discounted, employees of every status.
            minutos = casilla ? QStringLiteral("A.MinutosTrabajados - COALESCE(A.MinutosDeComida, 0)")
                                : QStringLiteral("A.MinutosTrabajados");
            conStatus = !casilla;
            campo = QStringLiteral("MinutosTrabajados");
            promedio = QStringLiteral("PorCienMinutosTrabajados");
        } else {
            minutos = QStringLiteral("A.TiempoExtraAutorizado");
            campo = QStringLiteral("TiempoExtraAutorizado");
            promedio = QStringLiteral("PorCienTiempoExtraAutorizado");
        }
        // The outer COALESCE makes a row without minutes count as 0 in the average too: 480 and
        // null give a sum of 480 and an average of 240, where AVG alone would skip the null and
        // give 480. The inner one on the meal minutes keeps a day without a recorded meal from
        // becoming null and losing its worked time.
        const QString m = QStringLiteral("COALESCE(%1, 0)").arg(minutos);
        // Minutes: the hours text is written as the rows are read, so
        // totals of any size keep every digit.
        select = QStringLiteral("SELECT E.ClaveEmpleado, %1 AS Nombre, SUM(%2) AS %3, AVG(%2) AS %4")
                     .arg(nombre, m, campo, promedio);
        from = QStringLiteral(" FROM Asistencia A LEFT JOIN Empleados E ON E.ClaveEmpleado = A.ClaveEmpleado");
        // A null status counts as 'N'. The period below is half-open on the entry time: for 1 to 3
        // March it runs from the 1st at 00:00 up to, but excluding, the 4th at 00:00, so an entry
        // on the 3rd at 22:00 is included.
        w.add(QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S'"));
        // The whole first day counts, its 00:00 turn too.
        w.add(QStringLiteral("A.Entrada >= ? AND A.Entrada < ?"),
              {QDateTime(f.FechaINI, QTime(0, 0)), QDateTime(f.FechaFIN.addDays(1), QTime(0, 0))});
        tail = QStringLiteral(" GROUP BY 1, 2 ORDER BY 1, 2");
        break;
    }
    case Resumen::Puntualidad: {
        // Only the minutes beyond the tolerance: with a tolerance of 10, a delay of 15 gives 5 and
        // a delay of 8 gives 0.
        const QString exceso = QStringLiteral("IIF(A.Retardo > A.Tolerancia, A.Retardo - A.Tolerancia, 0)");
        // Ticked, the tolerance is ignored and the full delay counts. Delays of 15 and 8 with a
        // tolerance of 10 give 2 late arrivals and 23 minutes when ticked, 1 and 5 minutes when
        // not. Rows without delay still weigh in the average when their value is 0.
        if (casilla)
            select = QStringLiteral("SELECT E.ClaveEmpleado, %1 AS Nombre, SUM(IIF(A.Retardo > 0, 1, 0)) AS Retardos, "
                                    "SUM(A.Retardo) / 60.00 AS Horas, AVG(A.Retardo) / 60.00 AS PorCienHoras")
                         .arg(nombre);
        else
            select = QStringLiteral("SELECT E.ClaveEmpleado, %1 AS Nombre, SUM(IIF(A.Retardo > A.Tolerancia, 1, 0)) "
                                    "AS Retardos, SUM(%2) / 60.00 AS Horas, AVG(%2) / 60.00 AS PorCienHoras")
                         .arg(nombre, exceso);
        // Rows are matched by the attendance date, not by the entry time as in the hour summaries.
        // A date without attendance yields a row of nulls, which the status condition then drops.
        from = QStringLiteral(" FROM Fechas F LEFT JOIN Asistencia A ON F.Fecha = A.Fecha "
                              "LEFT JOIN Empleados E ON E.ClaveEmpleado = A.ClaveEmpleado");
        w.add(QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S'"));
        w.add(QStringLiteral("F.Fecha BETWEEN ? AND ?"), {f.FechaINI, f.FechaFIN});
        tail = QStringLiteral(" GROUP BY E.ClaveEmpleado, %1 ORDER BY 1").arg(nombre);
        break;
    }
    // Counts incident rows per employee and incident. The left join to the catalogue keeps
    // incidents whose key has no entry there, with null descriptions.
    case Resumen::Incidencias:
        select = QStringLiteral("SELECT E.ClaveEmpleado, %1 AS Nombre, I.ClaveIncidencia, CI.DescripcionIncidenciaCorta, "
                                "CI.DescripcionIncidencia, COUNT(*) AS NumIncidencias")
                     .arg(nombre);
        from = QStringLiteral(" FROM Incidencias I LEFT JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
                              "LEFT JOIN CatalogoIncidencias CI ON CI.ClaveIncidencia = I.ClaveIncidencia");
        w.add(QStringLiteral("I.FechaIncidencia BETWEEN ? AND ?"), {f.FechaINI, f.FechaFIN});
        tail = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5");
        break;
    }
    // The employee must exist (a left join leaves orphans without employee).
    if (!conStatus)
        w.add(QStringLiteral("E.ClaveEmpleado IS NOT NULL"));
    w.add(conStatus ? condicionesMarco(f, login) : condicionesSinStatus(f, login));
    return {select + from + w.where() + tail, w.values()};
}

// The checkbox is passed as a function and asked at each load, so a change takes effect at the
// next one. An empty function counts as unticked. Whatever it captures must outlive the member,
// which keeps a copy.
MiembroReporte miembroResumen(Resumen tipo, std::function<bool()> casilla)
{
    iniciaPlantillasResumenes();
    const ResumenDef& d = resumen(tipo);
    MiembroReporte m;
    m.grid.windowClass = d.clase;
    m.grid.caption = d.caption;
    m.grid.area = d.area;
    m.grid.exportTitle = d.tituloExportacion;
    for (const ColumnaResumen& c : d.columnas) {
        const bool nombre = c.campo == QLatin1String("Nombre");
        const bool descripcion = c.campo == QLatin1String("DescripcionIncidencia");
        m.grid.columns << gridreport::column(c.campo.toLatin1().constData(), c.titulo,
                                             nombre ? 260 : descripcion ? 240 : 170, c.item);
    }
    m.opcion = d.opcion;
    m.cargaSinPeriodo = true;
    m.plantillas = {PlantillaReporte{d.claveReporte, d.plantilla, d.caption}};
    // Appends to the rows it is given without clearing them. A failed select returns false before
    // any row is added; a query without results is a success.
    m.lee = [tipo, casilla, campos = d.columnas](const CargaReporte& c, std::vector<QVariantList>& filas,
                                                 QString* error) {
        const SentenciaResumen s = sentenciaResumen(tipo, c.filtro, casilla && casilla(), c.login);
        QSqlQuery q;
        if (!c.session.select(q, s.sql, s.valores, error))
            return false;
        // Positions are looked up once, before the loop. The lookup ignores case, so it still
        // works if the database returns unquoted aliases in capitals.
        const QSqlRecord r = q.record();
        QList<int> cols;
        for (const ColumnaResumen& k : campos)
            cols << r.indexOf(k.campo);
        while (q.next()) {
            QVariantList fila;
            fila.reserve(cols.size());
            // Cells follow the order of the grid's columns. A column absent from the result gives
            // a null cell instead of being skipped, which would shift the ones after it. Null
            // minutes stay null and are not shown as zero hours.
            for (qsizetype n = 0; n < cols.size(); ++n) {
                const QVariant v = cols[n] < 0 ? QVariant() : q.value(cols[n]);
                fila << (campos[n].horas && !v.isNull() ? QVariant(MinutosAHorasConSigno(v.toLongLong())) : v);
            }
            filas.push_back(std::move(fila));
        }
        return true;
    };
    return m;
}

} // namespace tarvex::reports
