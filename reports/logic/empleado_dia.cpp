// The employee-day query of the report family: every employee meets every
// date, with the day's attendance row, the plan turn paired with it, the
// three incident slots and the plan's description.
#include "reports/logic/empleado_dia.h"

#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/dias_periodo.h"

#include "dialogs/logic/picker.h"

namespace tarvex::reports {

namespace {

// Minutes as a time of day.
QString comoHora(const QString& minutos)
{
    return QStringLiteral("(TIME '00:00:00' + (%1) * 60)").arg(minutos);
}

// Worked minutes less the meal when the employee discounts it.
QString minutosMenosComida(const QString& trabajados)
{
    return QStringLiteral("%1 - CASE WHEN E.DescontarComida = 1 THEN COALESCE(A.MinutosDeComida, 0) ELSE 0 END")
        .arg(trabajados);
}

QString slot(const QString& s)
{
    return QStringLiteral("LEFT JOIN Incidencias I%1 ON I%1.ClaveEmpleado = E.ClaveEmpleado AND I%1.FechaIncidencia = F.Fecha "
                          "AND I%1.Incidencia = '%1' "
                          "LEFT JOIN CatalogoIncidencias CI%1 ON CI%1.ClaveIncidencia = I%1.ClaveIncidencia ")
        .arg(s);
}

} // namespace

QStringList tiposDiasIncompletos()
{
    return {QStringLiteral("Falta Entrada"), QStringLiteral("Falta Salida"), QStringLiteral("Falta Inicio de Comida"),
            QStringLiteral("Falta Final de Comida")};
}

QString condicionDiaIncompleto(int indice)
{
    switch (indice) {
    case 0: return QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'N' AND COALESCE(A.StatusSalida, 'N') = 'S'");
    case 1: return QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S' AND COALESCE(A.StatusSalida, 'N') = 'N'");
    case 2:
        return QStringLiteral(
            "COALESCE(A.StatusEntradaComida, 'N') = 'N' AND COALESCE(A.StatusSalidaComida, 'N') = 'S'");
    case 3:
        return QStringLiteral(
            "COALESCE(A.StatusEntradaComida, 'N') = 'S' AND COALESCE(A.StatusSalidaComida, 'N') = 'N'");
    default: return QString();
    }
}

ConsultaEmpleadoDia consultaEmpleadoDia(ReporteDia r, int tipoIncompleto)
{
    const QString nombre = dialogs::fullNameExpr(QStringLiteral("E"));
    const bool incompletos = r == ReporteDia::DiasIncompletos;

    QStringList c;
    c << QStringLiteral("F.Fecha") << QStringLiteral("E.ClaveEmpleado") << nombre + QStringLiteral(" AS Nombre");
    if (r != ReporteDia::Puntualidad)
        c << QStringLiteral("SUBSTRING(CAST(E.ClaveEmpleado AS VARCHAR(11)) FROM 1 FOR 8) || ' ' || ") + nombre
                 + QStringLiteral(" AS Empleado");
    c << QStringLiteral("E.ClavePlan") << QStringLiteral("PM.DescripcionPlan")
      << QStringLiteral("COALESCE(A.NumAsistencia, 0) AS NumAsistencia") << QStringLiteral("A.RegistroEntrada")
      << QStringLiteral("A.RegistroSalida") << QStringLiteral("A.RegistroEntradaComida")
      << QStringLiteral("A.RegistroSalidaComida") << QStringLiteral("COALESCE(IA.Tipo, -1) AS IATipo")
      << QStringLiteral("COALESCE(IB.Tipo, -1) AS IBTipo") << QStringLiteral("COALESCE(IC.Tipo, -1) AS ICTipo");

    switch (r) {
    case ReporteDia::Puntualidad:
    case ReporteDia::TiempoExtra: {
        const QString m = minutosMenosComida(QStringLiteral("A.MinutosTrabajados"));
        c << QStringLiteral("(%1) AS MinutosTrabajados").arg(m);
        // The frame writes the hours text from the minutes after the load.
        c << QStringLiteral("CAST(NULL AS VARCHAR(24)) AS HorasTrabajadas");
        break;
    }
    case ReporteDia::TiempoLaborado:
        c << QStringLiteral("(%1) AS MinutosTrabajados").arg(minutosMenosComida(QStringLiteral("COALESCE(A.MinutosTrabajados, 0)")));
        c << QStringLiteral("(TIME '00:00:00' + DATEDIFF(SECOND FROM A.RegistroEntrada TO A.RegistroSalida)) "
                            "AS TiempoEntreChecadas");
        c << comoHora(minutosMenosComida(QStringLiteral("COALESCE(A.MinutosTrabajados, 0)")))
                 + QStringLiteral(" AS TiempoTrabajado");
        c << QStringLiteral("DATEDIFF(MINUTE FROM A.RegistroEntrada TO A.RegistroSalida) AS MinutosEntreChecadas");
        break;
    case ReporteDia::DiasIncompletos:
        c << comoHora(QStringLiteral("COALESCE(A.MinutosTrabajados, 0)")) + QStringLiteral(" AS MinutosTrabajados");
        break;
    }
    if (r == ReporteDia::TiempoExtra || incompletos)
        c << QStringLiteral("COALESCE(A.TiempoExtra, 0) AS MinutosExtra")
          << QStringLiteral("COALESCE(A.TiempoExtraAutorizado, 0) AS MinutosExtraAutorizados");

    c << QStringLiteral("CASE WHEN A.NumAsistencia IS NULL THEN NULL "
                        "WHEN A.StatusEntradaComida = 'S' AND A.StatusSalidaComida = 'S' THEN ")
             + comoHora(QStringLiteral("DATEDIFF(MINUTE FROM A.RegistroEntradaComida TO A.RegistroSalidaComida)"))
             + QStringLiteral(" ELSE TIME '00:00:00' END AS MinutosDeComida")
      << QStringLiteral("DATEADD(COALESCE(A.TiempoExtra, 0) MINUTE TO TIMESTAMP '1991-01-01 00:00:00') AS TiempoExtra")
      << QStringLiteral("DATEADD(COALESCE(A.TiempoExtraAutorizado, 0) MINUTE TO TIMESTAMP '1991-01-01 00:00:00') "
                        "AS TiempoExtraAutorizado")
      << comoHora(QStringLiteral("COALESCE(A.Retardo, 0)")) + QStringLiteral(" AS Retardo")
      << comoHora(QStringLiteral("COALESCE(A.Tolerancia, 0)")) + QStringLiteral(" AS Tolerancia")
      // Trimmed: a CHAR read through the connection's character set comes
      // padded, and the templates compare the mark's status with "S".
      << QStringLiteral("TRIM(COALESCE(A.StatusEntrada, 'N')) AS StatusEntrada")
      << QStringLiteral("TRIM(COALESCE(A.StatusSalida, 'N')) AS StatusSalida")
      << QStringLiteral("TRIM(COALESCE(A.StatusEntradaComida, 'N')) AS StatusEntradaComida")
      << QStringLiteral("TRIM(COALESCE(A.StatusSalidaComida, 'N')) AS StatusSalidaComida")
      << QStringLiteral("COALESCE(A.ClaveHorario, PD.ClaveHorario, 0) AS ClaveHorario");
    if (r == ReporteDia::Puntualidad)
        // The registered entry without its seconds against the planned one.
        c << QStringLiteral("TRIM(CASE WHEN CAST(A.RegistroEntrada AS DATE) + (TIME '00:00:00' "
                            "+ EXTRACT(HOUR FROM A.RegistroEntrada) * 3600 + EXTRACT(MINUTE FROM A.RegistroEntrada) * 60) "
                            "<= A.Entrada THEN 'A Tiempo' "
                            "WHEN A.Retardo > 0 AND A.Retardo <= A.Tolerancia THEN 'Tolerancia' "
                            "ELSE 'Retrasado' END) AS StatusPuntualidad");
    c << QStringLiteral("A.Entrada") << QStringLiteral("A.Salida")
      << attendance::dias::comidaPlaneadaSql("EntradaComida") + QStringLiteral(" AS EntradaComida")
      << attendance::dias::comidaPlaneadaSql("SalidaComida") + QStringLiteral(" AS SalidaComida")
      << QStringLiteral("HP.Entrada AS PlanEntrada")
      << QStringLiteral("HP.Salida AS PlanSalida") << QStringLiteral("HP.EntradaComida AS PlanEntradaComida")
      << QStringLiteral("HP.SalidaComida AS PlanSalidaComida");
    for (const QString& s : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        c << QStringLiteral("I%1.ClaveIncidencia AS ClaveIncidencia%1").arg(s)
          << QStringLiteral("CI%1.DescripcionIncidenciaCorta AS DescripcionIncidenciaCorta%1").arg(s)
          << QStringLiteral("CI%1.DescripcionIncidencia AS DescripcionIncidencia%1").arg(s);
    c << QStringLiteral("E.ControlDeRetardos") << QStringLiteral("E.NumeroDeRetardos");

    // The punctuality, overtime and worked-time reports list only days with
    // a registered entry, so their attendance row is joined, not left-joined:
    // the report's own condition then drops a row as soon as it is read,
    // before the plan turn, incidents and schedules are looked up for it.
    // Their date range is put on the row itself and "+ 0" keeps the engine
    // from reading the rows by a range of employee keys alone: it takes
    // each employee's rows of the period from the index (ClaveEmpleado,
    // Fecha) instead of his whole history.
    QString from = incompletos
        ? QStringLiteral("FROM Fechas F CROSS JOIN Empleados E "
                         "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = F.Fecha ")
        : QStringLiteral("FROM Fechas F CROSS JOIN Empleados E "
                         "JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado + 0 AND A.Fecha = F.Fecha ");
    from += QStringLiteral("LEFT JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = E.ClavePlan AND PD.Fecha = F.Fecha AND ");
    // The incomplete-days report shows a plan turn only on a date without
    // attendance rows.
    from += incompletos ? QStringLiteral("A.NumAsistencia IS NULL ")
                        : QString::fromLatin1(attendance::dias::kParejaTurnoFila) + QLatin1Char(' ');
    from += QStringLiteral("LEFT JOIN Horarios HP ON HP.ClaveHorario = PD.ClaveHorario ");
    if (incompletos)
        from += QStringLiteral("LEFT JOIN Horarios H ON H.ClaveHorario = A.ClaveHorario ");
    from += QStringLiteral("LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan ");
    from += slot(QStringLiteral("A")) + slot(QStringLiteral("B")) + slot(QStringLiteral("C"));

    ConsultaEmpleadoDia q;
    q.seleccion = QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QLatin1Char(' ') + from;
    QStringList propia;
    switch (r) {
    case ReporteDia::Puntualidad: propia << QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S'"); break;
    case ReporteDia::TiempoExtra:
        propia << (QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S' AND COALESCE(A.StatusSalida, 'N') = 'S' "
                                     "AND COALESCE(A.TiempoExtraAutorizado, 0) > 0"));
        break;
    case ReporteDia::TiempoLaborado:
        propia << (QStringLiteral("COALESCE(A.StatusEntrada, 'N') = 'S' AND COALESCE(A.StatusSalida, 'N') = 'S'"));
        // The row belongs to its turn: same planned entry, a turn starting
        // at midnight, or a row the day adjustment wrote.
        propia << (QStringLiteral("(CAST(HP.Entrada AS TIME) = CAST(A.Entrada AS TIME) "
                                     "OR CAST(HP.Entrada AS TIME) = TIME '00:00:00' OR A.Modificado = 1)"));
        break;
    case ReporteDia::DiasIncompletos: {
        propia << (QStringLiteral("COALESCE(A.Tipo, H.Tipo, HP.Tipo, 0) = 0"));
        const QString tipo = condicionDiaIncompleto(tipoIncompleto);
        if (!tipo.isEmpty())
            propia << (tipo);
        break;
    }
    }
    q.propia = propia.join(QStringLiteral(" AND "));
    q.campoFecha = incompletos ? QStringLiteral("F.Fecha") : QStringLiteral("A.Fecha");
    q.orden = QStringLiteral("ORDER BY E.ClaveEmpleado, F.Fecha, A.Entrada, A.NumAsistencia");
    return q;
}

} // namespace tarvex::reports
