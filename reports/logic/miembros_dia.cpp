// The members of the report frame built on the employee-day query, and the
// incidents report.
#include "reports/logic/miembros_dia.h"

#include "reports/logic/empleado_dia.h"
#include "reports/logic/incidencias_reporte.h"

// The built-in templates live in this static library: their resource is
// registered by the code that names them, so no linker drops it.
static void registraPlantillas()
{
    // The macro declares an external function, so it has to be expanded at global scope; inside
    // the namespace below it would refer to a name that does not exist. That is why this small
    // function stands outside and why base() and miembroIncidencias() call it before they name a
    // template path.
    Q_INIT_RESOURCE(plantillas_familia);
}

namespace tarvex::reports {

namespace {

using grid::EditItem;
using grid::GridColumn;
using grid::Summary;

// Wide enough for its caption on one line.
GridColumn col(const char* field, const QString& caption, int width, EditItem item = EditItem::Label)
{
    // The width passed in is only a minimum: the caption needs 7 pixels per character plus 16.
    // "Tiempo Extra Autorizado" has 23 characters, so it gets 23 * 7 + 16 = 177 although 80 is
    // asked for, while "Nombre" needs 58 and keeps its 220.
    return gridreport::column(field, caption, std::max(width, int(caption.size()) * 7 + 16), item);
}
GridColumn oculta(const char* field, const QString& caption = QString())
{
    // With no caption given the column has an empty one, which is enough for a field that is
    // carried for its value and not shown.
    return gridreport::hiddenColumn(field, caption);
}

// The columns every member of the employee-day family shows, by caption.
GridColumn comun(const QString& caption)
{
    // Built once, on the first call, and then shared by the reports. The key is the caption and
    // not the field, and the two are easy to confuse: "Entrada" is the registered mark, field
    // RegistroEntrada, while the field called Entrada is found under "Horario Entrada".
    static const QList<GridColumn> todas = {
        col("Fecha", QStringLiteral("Calendario"), 150, EditItem::Date2),
        col("ClaveEmpleado", QStringLiteral("Clave Empleado"), 70),
        col("Nombre", QStringLiteral("Nombre"), 220, EditItem::LabelLeft),
        col("RegistroEntrada", QStringLiteral("Entrada"), 60, EditItem::Time),
        col("RegistroSalida", QStringLiteral("Salida"), 60, EditItem::Time),
        col("Retardo", QStringLiteral("Retardo"), 60, EditItem::Time),
        col("Tolerancia", QStringLiteral("Tolerancia"), 70, EditItem::Time),
        col("TiempoExtra", QStringLiteral("Tiempo Extra"), 70, EditItem::Time),
        col("TiempoExtraAutorizado", QStringLiteral("Tiempo Extra Autorizado"), 80, EditItem::Time),
        col("DescripcionIncidenciaCortaA", QStringLiteral("Incidencia A"), 70),
        col("DescripcionIncidenciaCortaB", QStringLiteral("Incidencia B"), 70),
        col("DescripcionIncidenciaCortaC", QStringLiteral("Incidencia C"), 70),
        col("RegistroEntradaComida", QStringLiteral("Comida Inicio"), 60, EditItem::Time),
        col("RegistroSalidaComida", QStringLiteral("Comida Fin"), 60, EditItem::Time),
        col("MinutosDeComida", QStringLiteral("Tiempo de Comida"), 70, EditItem::Time),
        col("ClaveHorario", QStringLiteral("Clave Horario"), 60),
        col("Entrada", QStringLiteral("Horario Entrada"), 60, EditItem::Time),
        col("Salida", QStringLiteral("Horario Salida"), 60, EditItem::Time),
        col("EntradaComida", QStringLiteral("Horario Entrada Comida"), 70, EditItem::Time),
        col("SalidaComida", QStringLiteral("Horario Salida Comida"), 70, EditItem::Time),
        col("PlanEntrada", QStringLiteral("Plan Entrada"), 60, EditItem::Time),
        col("PlanSalida", QStringLiteral("Plan Salida"), 60, EditItem::Time),
        col("PlanEntradaComida", QStringLiteral("Plan Entrada Comida"), 70, EditItem::Time),
        col("PlanSalidaComida", QStringLiteral("Plan Salida Comida"), 70, EditItem::Time),
        col("MinutosExtra", QStringLiteral("Minutos Extra"), 60),
        col("MinutosExtraAutorizados", QStringLiteral("Minutos Extra Autorizados"), 80),
    };
    // The match is exact, accents, case and spaces included. The column is returned by value, so a
    // caller may add a footer to its copy without changing the shared list.
    for (const GridColumn& c : todas)
        if (c.caption == caption)
            return c;
    // An unknown caption is a programming error and stops a debug build here with the caption as
    // the message. Where asserts are compiled out, the caller gets a default column instead, so a
    // caption changed in the list above must be changed in the reports that ask for it too.
    Q_ASSERT_X(false, "comun", qPrintable(caption));
    return GridColumn();
}

// The result keeps the order of the captions asked for, and that order becomes the order of the
// columns in the grid.
QList<GridColumn> comunes(const QStringList& captions)
{
    QList<GridColumn> out;
    for (const QString& c : captions)
        out << comun(c);
    return out;
}

// The key, short description and description of the three slots.
QList<GridColumn> incidencias()
{
    QList<GridColumn> out;
    // For "B" this gives ClaveIncidenciaB, DescripcionIncidenciaCortaB and DescripcionIncidenciaB,
    // under captions that end in the same letter. The short description is also in comun() as
    // "Incidencia B", so a report that uses both shows one field under two captions.
    for (const char* s : {"A", "B", "C"}) {
        const QString l = QString::fromLatin1(s);
        // The names are kept in local arrays because col() takes a plain pointer, which has to
        // stay valid until the calls below are done.
        const QByteArray clave = "ClaveIncidencia" + l.toLatin1();
        const QByteArray corta = "DescripcionIncidenciaCorta" + l.toLatin1();
        const QByteArray larga = "DescripcionIncidencia" + l.toLatin1();
        out << col(clave.constData(), QStringLiteral("Clave Incidencia ") + l, 70)
            << col(corta.constData(), QStringLiteral("Descripción Corta ") + l, 70)
            << col(larga.constData(), QStringLiteral("Descripción ") + l, 160, EditItem::LabelLeft);
    }
    return out;
}

// The hidden columns of the family: the day, the four statuses, the slot
// types, the attendance row's number, then the query's other columns (the
// templates read them from the loaded rows).
QList<GridColumn> ocultas(const QStringList& mas)
{
    // Fecha is here a second time on purpose: comun() shows it as "Calendario", and this hidden
    // one holds the same date under "Día".
    QList<GridColumn> out = {oculta("Fecha", QStringLiteral("Día")),
                             oculta("StatusEntrada", QStringLiteral("SE")),
                             oculta("StatusSalida", QStringLiteral("SA")),
                             oculta("StatusEntradaComida", QStringLiteral("SEC")),
                             oculta("StatusSalidaComida", QStringLiteral("SSC")),
                             oculta("IATipo", QStringLiteral("I. Tipo A")),
                             oculta("IBTipo", QStringLiteral("I. Tipo B")),
                             oculta("ICTipo", QStringLiteral("I. Tipo C")),
                             oculta("NumAsistencia", QStringLiteral("Núm. Asistencia"))};
    // oculta() takes no item, so the day format is set afterwards. It is set by position, so Fecha
    // has to stay first in the list above.
    out[0].item = EditItem::DateDay;
    // A report passes here the fields that it needs but does not show. A field that is already
    // among its visible columns need not be passed: miembroTiempoLaborado() shows
    // MinutosTrabajados and passes an empty list.
    for (const QString& m : mas)
        out << oculta(m.toLatin1().constData());
    for (const char* f : {"ClavePlan", "DescripcionPlan", "ControlDeRetardos", "NumeroDeRetardos"})
        out << oculta(f);
    return out;
}

// Fills in what the four employee-day reports have in common, from the query that belongs to `r`.
// The caller still has to set the columns and the templates, and the grouping where it wants one.
// `tipo` goes straight to the query; only the incomplete-days report passes its own, the others
// take 1.
MiembroReporte base(ReporteDia r, const char* clase, const QString& caption, const QString& area,
                    const QString& asunto, const char* opcion, int tipo = 1)
{
    registraPlantillas();
    const ConsultaEmpleadoDia q = consultaEmpleadoDia(r, tipo);
    MiembroReporte m;
    m.grid.windowClass = QString::fromLatin1(clase);
    m.grid.caption = caption;
    m.grid.area = area;
    m.grid.exportTitle = QStringLiteral("Tarvex Reporte de ") + asunto;
    m.grid.statement = q.seleccion;
    m.grid.order = q.orden;
    m.grid.headerHeight = 38;
    m.opcion = QString::fromLatin1(opcion);
    // The report's own condition and the period are joined with a fixed " And ", so `propia` must
    // not be empty or the text would begin with the operator. The two placeholders take the first
    // and the last day, in that order, because Between matches nothing when the bounds are
    // reversed.
    m.condicionFecha = q.propia + QStringLiteral(" And ") + q.campoFecha + QStringLiteral(" Between ? And ?");
    m.blanqueaNoRegistrados = marcasRegistradas(QStringLiteral("RegistroEntrada"), QStringLiteral("RegistroSalida"),
                                                QStringLiteral("RegistroEntradaComida"),
                                                QStringLiteral("RegistroSalidaComida"));
    // Pairs a shown column with the minutes it comes from. Only these two reports have a
    // HorasTrabajadas column, and both carry MinutosTrabajados hidden through ocultas(); the other
    // two show worked time from fields of their own.
    if (r == ReporteDia::Puntualidad || r == ReporteDia::TiempoExtra)
        m.horasDeMinutos = {{QStringLiteral("HorasTrabajadas"), QStringLiteral("MinutosTrabajados")}};
    return m;
}

// A time column whose group footer is the sum of a minute column.
GridColumn conTotal(GridColumn c, const char* minutos)
{
    // The footer adds up another field than the one shown: "Tiempo Extra" displays TiempoExtra, a
    // time, but its total comes from MinutosExtra, a plain count that can be summed. The reports
    // that use this also list the minute field among their columns. `c` is a copy, so a column
    // taken from comun() can be passed safely for the shared list.
    c.totalMinutesOf = QString::fromLatin1(minutos);
    c.groupFooter = Summary::Sum;
    return c;
}

} // namespace

MiembroReporte miembroPuntualidad()
{
    MiembroReporte m = base(ReporteDia::Puntualidad, "TfraReportePuntualidad", QStringLiteral("Reporte de Puntualidad"),
                            QStringLiteral("Reporte Puntualidad"), QStringLiteral("Puntualidad"), "ReportePuntualidad");
    // The list is put together in pieces because the columns special to this report stand between
    // the common ones. Moving a piece moves its columns on the screen.
    QList<GridColumn> c = comunes({QStringLiteral("Calendario"), QStringLiteral("Clave Empleado"), QStringLiteral("Nombre")});
    c << col("StatusPuntualidad", QStringLiteral("Status Puntualidad"), 90);
    c << comunes({QStringLiteral("Entrada"), QStringLiteral("Retardo"), QStringLiteral("Tolerancia"), QStringLiteral("Salida")});
    // A plain label and not a time item: the value is produced from MinutosTrabajados by the pair
    // that base() put in horasDeMinutos.
    c << col("HorasTrabajadas", QStringLiteral("Tiempo Trabajado"), 70);
    c << comunes({QStringLiteral("Incidencia A"), QStringLiteral("Incidencia B"), QStringLiteral("Incidencia C"),
                  QStringLiteral("Comida Inicio"), QStringLiteral("Comida Fin"), QStringLiteral("Tiempo de Comida"),
                  QStringLiteral("Clave Horario"), QStringLiteral("Horario Entrada"), QStringLiteral("Horario Salida"),
                  QStringLiteral("Horario Entrada Comida"), QStringLiteral("Horario Salida Comida"),
                  QStringLiteral("Plan Entrada"), QStringLiteral("Plan Salida"), QStringLiteral("Plan Entrada Comida"),
                  QStringLiteral("Plan Salida Comida")});
    c << incidencias();
    // MinutosTrabajados feeds the worked hours above. The two overtime fields have no visible
    // column in this report, so they are carried hidden for the template.
    c << ocultas({QStringLiteral("MinutosTrabajados"), QStringLiteral("TiempoExtra"), QStringLiteral("TiempoExtraAutorizado")});
    m.grid.columns = c;
    m.plantillas = {{-7, QStringLiteral(":/reports/puntualidad.fr3"), QStringLiteral("Reporte de Puntualidad")}};
    return m;
}

MiembroReporte miembroTiempoExtra()
{
    MiembroReporte m = base(ReporteDia::TiempoExtra, "TfraReporteTiempoExtra", QStringLiteral("Reporte de Tiempo Extra"),
                            QStringLiteral("Reporte de Tiempo Extra"), QStringLiteral("Tiempo Extra"), "ReporteTiempoExtra");
    QList<GridColumn> c = comunes({QStringLiteral("Calendario"), QStringLiteral("Entrada"), QStringLiteral("Salida")});
    // The same columns as in the other reports, here with a total under each employee's group.
    // Their minute fields are added further down as visible columns.
    c << conTotal(comun(QStringLiteral("Tiempo Extra")), "MinutosExtra");
    c << conTotal(comun(QStringLiteral("Tiempo Extra Autorizado")), "MinutosExtraAutorizados");
    c << col("HorasTrabajadas", QStringLiteral("Tiempo Trabajado"), 70);
    c << comunes({QStringLiteral("Horario Entrada"), QStringLiteral("Horario Salida"), QStringLiteral("Retardo"),
                  QStringLiteral("Tolerancia"), QStringLiteral("Incidencia A"), QStringLiteral("Incidencia B"),
                  QStringLiteral("Incidencia C"), QStringLiteral("Comida Inicio"), QStringLiteral("Comida Fin"),
                  QStringLiteral("Tiempo de Comida"), QStringLiteral("Clave Horario"),
                  QStringLiteral("Horario Entrada Comida"), QStringLiteral("Horario Salida Comida"),
                  QStringLiteral("Plan Entrada"), QStringLiteral("Plan Salida"), QStringLiteral("Plan Entrada Comida"),
                  QStringLiteral("Plan Salida Comida")});
    c << incidencias();
    c << comunes({QStringLiteral("Minutos Extra"), QStringLiteral("Minutos Extra Autorizados")});
    // The field that the grouping below names. The group heading identifies the employee, so key
    // and name are hidden here, unlike in the punctuality report, where they are columns of each
    // row.
    c << oculta("Empleado", QStringLiteral("Empleado "));
    c << oculta("ClaveEmpleado", QStringLiteral("Clave Empleado")) << oculta("Nombre");
    c << ocultas({QStringLiteral("MinutosTrabajados")});
    m.grid.columns = c;
    // The name must be that of a field in the column list. With this grouping the footers set by
    // conTotal() add up the rows of one employee.
    m.grid.grouping = {QStringLiteral("Empleado")};
    m.plantillas = {{-8, QStringLiteral(":/reports/tiempo_extra.fr3"), QStringLiteral("Reporte de Tiempo Extra")}};
    return m;
}

MiembroReporte miembroTiempoLaborado()
{
    MiembroReporte m = base(ReporteDia::TiempoLaborado, "TfraReporteTiempoLaborado",
                            QStringLiteral("Reporte de Tiempo Laborado"), QStringLiteral("Consultar Registros"),
                            QStringLiteral("Tiempo Laborado"), "ReporteTiempoLaborado");
    QList<GridColumn> c = comunes({QStringLiteral("Calendario"), QStringLiteral("Entrada"), QStringLiteral("Salida")});
    // Made with col() because this caption is not in comun(), where asking for it would trip the
    // assert. The field differs too: TiempoTrabajado is a time of this query, not the
    // HorasTrabajadas text of the two reports above.
    c << conTotal(col("TiempoTrabajado", QStringLiteral("Tiempo Trabajado"), 70, EditItem::Time), "MinutosTrabajados");
    c << conTotal(col("TiempoEntreChecadas", QStringLiteral("Tiempo Entre Checadas"), 80, EditItem::Time),
                  "MinutosEntreChecadas");
    // Overtime is taken here without conTotal(), so in this report only the worked time and the
    // time between marks have totals.
    c << comunes({QStringLiteral("Retardo"), QStringLiteral("Tolerancia"), QStringLiteral("Tiempo Extra"),
                  QStringLiteral("Tiempo Extra Autorizado"), QStringLiteral("Incidencia A"), QStringLiteral("Incidencia B"),
                  QStringLiteral("Incidencia C"), QStringLiteral("Comida Inicio"), QStringLiteral("Comida Fin"),
                  QStringLiteral("Tiempo de Comida"), QStringLiteral("Clave Horario"), QStringLiteral("Horario Entrada"),
                  QStringLiteral("Horario Salida"), QStringLiteral("Horario Entrada Comida"),
                  QStringLiteral("Horario Salida Comida"), QStringLiteral("Plan Entrada"), QStringLiteral("Plan Salida"),
                  QStringLiteral("Plan Entrada Comida"), QStringLiteral("Plan Salida Comida")});
    c << incidencias();
    // These two columns are the source of the footers set above, so removing them as duplicates of
    // the time columns would take away the fields that are summed.
    c << col("MinutosEntreChecadas", QStringLiteral("Minutos Entre Checadas"), 80);
    c << col("MinutosTrabajados", QStringLiteral("Minutos Trabajados"), 80);
    c << oculta("Empleado");
    c << oculta("ClaveEmpleado", QStringLiteral("Clave Empleado")) << oculta("Nombre");
    c << ocultas({});
    m.grid.columns = c;
    m.grid.grouping = {QStringLiteral("Empleado")};
    m.plantillas = {{-14, QStringLiteral(":/reports/tiempo_laborado.fr3"), QStringLiteral("Reporte de Tiempo Laborado")}};
    return m;
}

QString condicionDiasIncompletos(int tipo)
{
    // Gives the same text that base() puts in condicionFecha for this report and `tipo`. The two
    // have to stay alike, placeholders included, because the frame swaps one for the other when
    // the kind changes and goes on binding the same two dates.
    const ConsultaEmpleadoDia q = consultaEmpleadoDia(ReporteDia::DiasIncompletos, tipo);
    return q.propia + QStringLiteral(" And ") + q.campoFecha + QStringLiteral(" Between ? And ?");
}

MiembroReporte miembroDiasIncompletos(int tipo)
{
    // `tipo` selects the query and with it the starting condition; the columns and the template
    // below are the same for each kind.
    MiembroReporte m = base(ReporteDia::DiasIncompletos, "TfraReporteDiasIncompletos", QStringLiteral("Días Incompletos"),
                            QStringLiteral("Reporte de Dás Incompletos"), QStringLiteral("Dás Incompletos"),
                            "ReporteDiasIncompletos", tipo);
    QList<GridColumn> c = comunes({QStringLiteral("Calendario"), QStringLiteral("Clave Empleado"), QStringLiteral("Nombre"),
                                   QStringLiteral("Entrada"), QStringLiteral("Salida"), QStringLiteral("Comida Inicio"),
                                   QStringLiteral("Comida Fin"), QStringLiteral("Retardo"), QStringLiteral("Tolerancia"),
                                   QStringLiteral("Horario Entrada"), QStringLiteral("Horario Salida"),
                                   QStringLiteral("Horario Entrada Comida"), QStringLiteral("Horario Salida Comida"),
                                   QStringLiteral("Incidencia A"), QStringLiteral("Incidencia B"),
                                   QStringLiteral("Incidencia C")});
    c << col("MinutosTrabajados", QStringLiteral("Tiempo Trabajado"), 70, EditItem::Time);
    c << conTotal(comun(QStringLiteral("Tiempo Extra")), "MinutosExtra");
    c << conTotal(comun(QStringLiteral("Tiempo Extra Autorizado")), "MinutosExtraAutorizados");
    c << comunes({QStringLiteral("Tiempo de Comida"), QStringLiteral("Clave Horario"), QStringLiteral("Plan Entrada"),
                  QStringLiteral("Plan Salida"), QStringLiteral("Plan Entrada Comida"),
                  QStringLiteral("Plan Salida Comida")});
    c << incidencias();
    // The minute counts behind the two overtime columns, shown at the end as in the overtime
    // report.
    c << comunes({QStringLiteral("Minutos Extra"), QStringLiteral("Minutos Extra Autorizados")});
    c << oculta("Empleado", QStringLiteral("Empleado "));
    c << ocultas({});
    m.grid.columns = c;
    m.plantillas = {{-29, QStringLiteral(":/reports/dias_incompletos.fr3"), QStringLiteral("Reporte de Días Incompletos")}};
    m.textoEstado = false;   // this report writes no status-bar text
    return m;
}

MiembroReporte miembroIncidencias()
{
    // This report does not go through base(), so it registers the templates itself and repeats the
    // settings that base() would have made. A change to those, such as the header height, has to
    // be made here as well.
    registraPlantillas();
    const ConsultaEmpleadoDia q = consultaIncidencias();
    MiembroReporte m;
    m.grid.windowClass = QStringLiteral("TfraReporteIncidencias");
    m.grid.caption = QStringLiteral("Reporte de Incidencias");
    m.grid.area = QStringLiteral("Reporte de Incidencias");
    m.grid.exportTitle = QStringLiteral("Tarvex Reporte de Incidencias");
    m.grid.statement = q.seleccion;
    m.grid.order = q.orden;
    m.grid.headerHeight = 38;
    m.opcion = QStringLiteral("ReporteIncidencias");
    // The period alone is the condition here; no condition of the report's own is put before it,
    // so the text starts with the date field.
    m.condicionFecha = q.campoFecha + QStringLiteral(" Between ? And ?");
    GridColumn corta = col("DescripcionIncidenciaCorta", QStringLiteral("Desc. Corta"), 80);
    // These are names of fields, not colours: each row supplies the three parts of its background
    // and of its text from its own values, so each incident shows in its own colours.
    corta.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    corta.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
    GridColumn obs = col("Observaciones", QStringLiteral("Observaciones "), 200, EditItem::Memo);
    QList<GridColumn> c = {col("ClaveEmpleado", QStringLiteral("Clave Empleado"), 70),
                           col("Nombre", QStringLiteral("Nombre "), 220, EditItem::LabelLeft),
                           col("FechaIncidencia", QStringLiteral("Fecha "), 80, EditItem::Date),
                           col("ClaveIncidencia", QStringLiteral("Clave Incidencia"), 70),
                           corta,
                           col("DescripcionIncidencia", QStringLiteral("Descripción Incidencia"), 200, EditItem::LabelLeft),
                           col("Incidencia", QStringLiteral("Incidencia "), 70),
                           col("Tipo", QStringLiteral("Tipo "), 80),
                           col("Folio", QStringLiteral("Folio "), 80, EditItem::LabelLeft),
                           obs,
                           col("ClaveDepartamento", QStringLiteral("Clave Departamento"), 80),
                           col("DescripcionDepartamento", QStringLiteral("Descripción Departamento"), 160, EditItem::LabelLeft),
                           col("ClavePuesto", QStringLiteral("Clave Puesto"), 70),
                           col("DescripcionPuesto", QStringLiteral("Descripción Puesto"), 160, EditItem::LabelLeft),
                           col("ClaveSucursal", QStringLiteral("Clave Sucursal"), 70),
                           col("DescripcionSucursal", QStringLiteral("Descripción Sucursal"), 160, EditItem::LabelLeft),
                           col("ClaveCentroDeCosto", QStringLiteral("Clave Centro de Costo"), 80),
                           col("DescripcionCentroDeCosto", QStringLiteral("Descripción Centro de Costo"), 160,
                               EditItem::LabelLeft),
                           col("ClavePlan", QStringLiteral("Clave Plan"), 60),
                           col("DescripcionPlan", QStringLiteral("Descripción Plan"), 160, EditItem::LabelLeft)};
    // The six colour fields named by the short description have to be in the grid for the cell to
    // read them, but they mean nothing to the user, so they are added hidden after the visible
    // columns.
    for (const char* f : {"Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"})
        c << oculta(f);
    m.grid.columns = c;
    m.plantillas = {{-13, QStringLiteral(":/reports/incidencias.fr3"), QStringLiteral("Reporte de Incidencias")}};
    m.textoEstado = false;   // this report writes no status-bar text
    return m;
}

} // namespace tarvex::reports
