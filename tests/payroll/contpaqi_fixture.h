/*
 * Creates a throwaway SQLite payroll database and hands out the ODBC string that leads to it. The
 * constructor makes the file and its tables, ejecuta() fills them through a Qt connection, and
 * cadena() lets the code under test open the same file through ODBC. The two ways in share only
 * the path in m_ruta, so rows must be in place before an import reads them. The file lasts as long
 * as the object.
 */
#pragma once
// A stand-in CONTPAQi database for the tests: a SQLite file with the four
// tables and the columns the imports read, reached through the SQLite ODBC
// driver by the same ODBC code that reaches SQL Server.
#include "payroll/logic/contpaqi_conexion.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvex::test {

// Qt keeps connection names for the whole process and the two used here are fixed, so only one
// object may live at a time.
class ContpaqiFalso {
public:
    ContpaqiFalso()
    {
        m_ruta = m_dir.filePath(QStringLiteral("ctNomina.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contpaqi-falso"));
            db.setDatabaseName(m_ruta);
            // EXPECT, because gtest's ASSERT macros return from the function and do not compile in
            // a constructor.
            EXPECT_TRUE(db.open());
            for (const char* sql : {
                     "CREATE TABLE NOM10001 (IdEmpleado INTEGER, estadoempleado VARCHAR(1), CodigoEmpleado VARCHAR(30), "
                     "Nombre VARCHAR(60), ApellidoPaterno VARCHAR(60), ApellidoMaterno VARCHAR(60), IdDepartamento INTEGER, "
                     "IdPuesto INTEGER, RFC VARCHAR(20), CURPI VARCHAR(20), NumeroSeguroSocial VARCHAR(20), "
                     "FechaAlta DATETIME, FechaNacimiento DATETIME, Sexo VARCHAR(1), Direccion VARCHAR(100), "
                     "CodigoPostal VARCHAR(10), Telefono VARCHAR(20))",
                     "CREATE TABLE NOM10003 (IDDepartamento INTEGER, Descripcion VARCHAR(200), CuentaCW VARCHAR(40))",
                     "CREATE TABLE NOM10006 (IDPuesto INTEGER, Descripcion VARCHAR(100))",
                     "CREATE TABLE NOM10022 (IdTipoIncidencia INTEGER, Descripcion VARCHAR(80), Mnemonico VARCHAR(10), "
                     "TipoIncidencia VARCHAR(1), DerechoSueldo INTEGER)",
                     "CREATE TABLE SinColumnas (IDPuesto INTEGER)"})
                ejecuta(QString::fromLatin1(sql));
        }
        // The block above has ended, so its handle is gone and Qt can drop the connection.
        QSqlDatabase::removeDatabase(QStringLiteral("contpaqi-falso"));
    }
    // Closes the filling connection before m_dir is destroyed and deletes the file.
    ~ContpaqiFalso() { QSqlDatabase::removeDatabase(QStringLiteral("contpaqi-falso-w")); }

    // The ODBC string of the stand-in, with a password the driver ignores.
    QString cadena(const QString& password = QString()) const
    {
        payroll::PartesCadena p;
        p.driver = QStringLiteral("SQLite3");
        p.baseDeDatos = m_ruta;
        p.password = password;
        return payroll::armaCadena(p);
    }

    // One statement on the SQLite file.
    void ejecuta(const QString& sql, const QVariantList& valores = {})
    {
        // Adding a name that exists would replace the open connection, so later calls take the one
        // already there.
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("contpaqi-falso-w"))
            ? QSqlDatabase::database(QStringLiteral("contpaqi-falso-w"))
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contpaqi-falso-w"));
        db.setDatabaseName(m_ruta);
        ASSERT_TRUE(db.isOpen() || db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    const QString& ruta() const { return m_ruta; }

private:
    QTemporaryDir m_dir;
    QString m_ruta;
};

} // namespace tarvex::test
