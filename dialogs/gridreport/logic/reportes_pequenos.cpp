#include "dialogs/gridreport/logic/reportes_pequenos.h"

#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/accounts.h"

#include <QDateTime>

namespace tarvex::gridreport {

using grid::EditItem;
using grid::GridColumn;

GridReportDef reporteReglasVacacionales()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfrmReporteReglasVacacionales");
    d.caption = QStringLiteral("Reporte Reglas de Vacaciones");
    d.area = QStringLiteral("Reporte Regla Vacacional");
    d.exportTitle = QStringLiteral("Tarvex Reglas Vacacionales");
    // The rows start from the detail table: a rule without rows is not
    // listed, a row whose rule is missing has an empty rule. The key's text
    // is as long as the key (a key of four digits would not fit in three
    // characters and would fail the whole read).
    d.statement = QStringLiteral(
        "Select Cast(D.ClaveRegla As VarChar(11)) || ' ' || M.DescripcionRegla As Regla, D.ClaveRegla, "
        "M.DescripcionRegla, D.Antiguedad, D.Dias "
        "From ReglaVacacionalDetalle D Left Join ReglaVacacionalMaestro M On M.ClaveRegla = D.ClaveRegla");
    d.order = QStringLiteral("Order By D.ClaveRegla, D.Antiguedad");
    d.columns = {
        column("Antiguedad", QStringLiteral("Antiguedad "), 180, EditItem::Label),
        column("Dias", QStringLiteral("Días "), 180, EditItem::Label),
        hiddenColumn("Regla", QStringLiteral("Regla ")),
    };
    d.grouping = {QStringLiteral("Regla")};
    return d;
}

GridReportDef reporteBitacora(db::Session* session)
{
    const bool vista = session && db::hasRelation(*session, db::kVistaNombresUsuarios).value_or(false);
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteBitacora");
    d.caption = QStringLiteral("Reporte Bitácora");
    d.area = QStringLiteral("Reporte Bitácora");
    d.exportTitle = QStringLiteral("Tarvex Bitácora");
    // A login without a system-user row has an empty name; a user with an
    // empty name part is still named. A login is one user in any letter case
    // (the audit trigger writes the server's capitals for a changed login).
    d.statement = QStringLiteral("Select B.NumEvento, B.FechaEvento, B.Login, B.ClaveConcepto, C.DescripcionConcepto, "
                                 "B.Referencia, Case When U.Login Is Null Then '' Else ")
        + dialogs::fullNameExpr(QStringLiteral("U"))
        + QStringLiteral(" End As Nombre From Bitacora B "
                         "Left Join BitacoraConceptos C On C.ClaveConcepto = B.ClaveConcepto "
                         "Left Join ")
        + (vista ? db::kVistaNombresUsuarios : QStringLiteral("UsuariosSistema")) + QStringLiteral(" U On Upper(Trim(U.Login)) = Upper(Trim(B.Login))");
    // Events of the same instant keep the order they were written in.
    d.order = QStringLiteral("Order By B.FechaEvento, B.NumEvento");
    d.columns = {
        column("NumEvento", QStringLiteral("ID"), 70, EditItem::Label),
        column("Login", QStringLiteral("Login "), 100),
        column("Nombre", QStringLiteral("Nombre"), 220),
        column("FechaEvento", QStringLiteral("Fecha Evento"), 130, EditItem::DateTime),
        column("ClaveConcepto", QStringLiteral("Clave Concepto"), 100, EditItem::Label),
        column("DescripcionConcepto", QStringLiteral("Descripción"), 260),
        column("Referencia", QStringLiteral("Referencia "), 300),
    };
    return d;
}

Conditions condicionesBitacora(const QDate& fechaINI, const QDate& fechaFIN)
{
    Conditions c;
    core::Condiciones w;
    w.add(QStringLiteral("B.FechaEvento Between ? And ?"),
          {QDateTime(fechaINI, QTime(0, 0, 0, 1)), QDateTime(fechaFIN, QTime(23, 59, 59, 999))});
    c.add(w);
    return c;
}

} // namespace tarvex::gridreport
