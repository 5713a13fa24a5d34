#pragma once
// Small builders of the payroll tests: a company database with its services
// (recording seams), employees, attendance rows and incidents, and a NOI
// database made here with the tables a payroll system would hold.
#include "core/logic/connection.h"
#include "shared/db/session.h"
#include "tests/support/services_fixture.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarvex::test {

inline void ejecuta(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString error;
    ASSERT_TRUE(s.exec(sql, v, &error)) << sql.toStdString() << ": " << error.toStdString();
}

inline int cuenta(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    return s.scalar(sql, v).toInt();
}

// A company database of its own and the services of a window over it.
struct EmpresaPrueba {
    explicit EmpresaPrueba(const QString& nombre)
        : db(TestDatabase::create(nombre)), fx(std::make_unique<ServicesFixture>(*db, nombre + QStringLiteral("-prog")))
    {
        fx->state.iBitacora = 1;
        EXPECT_TRUE(fx->connection.ConnectDB());
    }
    db::Session& s() { return fx->connection.session(); }

    // An employee hired long ago, on plan 99 (no planned turns: days without
    // an attendance row have no status).
    void empleado(int clave, const QString& nombre, const QString& referencia = QString(), int status = 0)
    {
        ejecuta(s(),
                QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                               "Referencia, Status, ClavePlan, FechaDeContratacion) VALUES (?, ?, 'PRUEBA', 'NOI', ?, ?, 99, ?)"),
                {clave, nombre, referencia, status, QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    }
    // One attendance row (one turn) of a day.
    void asistencia(int clave, const QDate& fecha, int tipo, bool entrada, bool salida, int extraAutorizado = 0)
    {
        ejecuta(s(),
                QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, "
                               "ClaveHorario, StatusEntrada, StatusSalida, TiempoExtraAutorizado) "
                               "VALUES (GEN_ID(NumAsistencia, 1), ?, ?, ?, 99, 0, ?, ?, ?)"),
                {clave, fecha, tipo, entrada ? QStringLiteral("S") : QStringLiteral("N"),
                 salida ? QStringLiteral("S") : QStringLiteral("N"), extraAutorizado});
    }
    void tipoIncidencia(int clave, int tipo)
    {
        ejecuta(s(), QStringLiteral("UPDATE OR INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, Tipo) "
                                    "VALUES (?, ?, ?) MATCHING (ClaveIncidencia)"),
                {clave, QStringLiteral("INCIDENCIA %1").arg(clave), tipo});
    }
    void incidencia(int clave, const QDate& fecha, const char* ranura, int incidencia, int pagaEmpresa = 0,
                    double porCienEmpresa = 0, const QString& certificado = QString(), double porCienIMSS = 0)
    {
        ejecuta(s(),
                QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                               "FechaIncidencia, PagaEmpresa, PorCienEmpresa, CertificadoIMSS, PorCienIMSS) "
                               "VALUES (GEN_ID(NumIncidencia, 1), ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QLatin1String(ranura), incidencia, clave, fecha, pagaEmpresa, porCienEmpresa, certificado, porCienIMSS});
    }
    int bitacora(const QString& referencia)
    {
        return cuenta(s(), QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 64 AND Referencia = ?"),
                      {referencia});
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ServicesFixture> fx;
};

// An empty database made through the client API (no schema of ours): the
// NOI database or the older version's, whose tables each test creates.
inline std::unique_ptr<db::Session> baseExterna(const QString& nombre, QString* path)
{
    *path = QDir(tempDir(QStringLiteral("externas"))).filePath(nombre + QStringLiteral(".fdb"));
    QFile::remove(*path);
    const db::ConnectionSettings cs = embeddedSettings(*path);
    QString error;
    EXPECT_TRUE(db::createDatabase(cs, 8192, QStringLiteral("ISO8859_1"), &error)) << error.toStdString();
    auto s = std::make_unique<db::Session>(QStringLiteral("externa-") + nombre);
    EXPECT_TRUE(s->open(cs, &error)) << error.toStdString();
    return s;
}

} // namespace tarvex::test
