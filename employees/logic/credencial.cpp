// The ID card's query and report data.
#include "employees/logic/credencial.h"

#include "shared/db/session.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace tarvex::employees {

// Gathers what the ID card report needs: one employee's data with descriptions and photo, a drawn
// logo and two texts. TraeCredencial runs the query and fills a dataset; datosCredencial then
// packs that dataset with the variables into the report data.
int TraeCredencial(db::Session& session, int AClaveEmpleado, report::Dataset* datos, QString* error)
{
    QSqlQuery q;
    // The LEFT JOINs keep the employee when a department, plan or terminal user is missing; those
    // fields are then null. A FotoActiva that is null or neither 2 nor 3 selects Foto1. On failure
    // the answer is -1 and datos is left untouched.
    if (!session.select(
            q,
            QStringLiteral(
                "SELECT E.ClaveEmpleado, E.ApellidoPaterno, E.ApellidoMaterno, E.Nombre, "
                "CASE U.FotoActiva WHEN 2 THEN U.Foto2 WHEN 3 THEN U.Foto3 ELSE U.Foto1 END AS Foto, "
                "E.RFC, E.CURP, E.SeguroSocial, E.Referencia, E.FechaAlta, E.FechaDeContratacion, "
                "E.FechaDeNacimiento, E.FechaDeInicioDeLabores, E.Calle, E.NumeroExterior, E.NumeroInterior, "
                "E.Colonia, E.CP, E.Localidad, E.Municipio, E.Entidad, E.Ciudad, E.ClaveEstado, E.TelefonoCasa, "
                "E.TelefonoTrabajo, E.TelefonoCelular, E.TelefonoOtro, E.EMail, E.ClavePuesto, P.DescripcionPuesto, "
                "E.ClaveCentroDeCosto, C.DescripcionCentroDeCosto, E.ClaveSucursal, S.DescripcionSucursal, "
                "E.ClavePlan, PL.DescripcionPlan, E.ClaveDepartamento, D.DescripcionDepartamento "
                "FROM Empleados E "
                "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
                "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan "
                "LEFT JOIN UsuariosTerminal U ON U.ID = E.ClaveEmpleado "
                "WHERE E.ClaveEmpleado = ?"),
            {AClaveEmpleado}, error))
        return -1;
    *datos = report::Dataset::fromQuery(QStringLiteral("frxDBDataset"), q);
    // Zero means that no employee has this key, as distinct from -1 for a failed query.
    return datos->rowCount();
}

QByteArray logoCredencial()
{
    QImage img(120, 120, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before drawing; the corners stay
    // transparent.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1f, 0x4e, 0x8c));
        p.setPen(Qt::NoPen);
        // A margin of 4 on each side: 4 + 112 + 4 = 120.
        p.drawRoundedRect(QRectF(4, 4, 112, 112), 20, 20);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the letter in proportion to the image whatever the resolution.
        f.setPixelSize(78);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(4, 4, 112, 112), Qt::AlignCenter, QStringLiteral("T"));
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

report::ReportData datosCredencial(const report::Dataset& credencial, const QString& empresa, const QString& version)
{
    report::ReportData d;
    d.addDataset(credencial);
    d.setVariable(QStringLiteral("Empresa"), empresa);
    d.setVariable(QStringLiteral("Version"), version);
    // The logo is drawn anew on each call and passed as PNG bytes.
    d.setVariable(QStringLiteral("Logo"), logoCredencial());
    return d;
}

} // namespace tarvex::employees
