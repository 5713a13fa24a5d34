/*
 * Brings a test database up to what the core tests need, adding only what is absent. The tables
 * present are listed once and each needed name is looked up in that list, so a repeated call
 * leaves existing tables and their rows as they are.
 */
#pragma once
// Shared pieces of the core tests: a database built by the project's
// creation code, completed with the few tables the core reads when the
// creation of this build does not make them yet.
#include "shared/db/session.h"
#include "tests/support/testdb.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tarvex::test {

inline void ensureCoreTables(db::Session& s)
{
    const QStringList have = s.database().tables();
    // Firebird keeps unquoted names in upper case, so letter case is ignored in the comparison.
    auto has = [&](const char* name) {
        for (const QString& t : have)
            if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!has("USERTASKS"))
        s.exec(QStringLiteral("CREATE TABLE UserTasks (ID INTEGER NOT NULL PRIMARY KEY)"));
    if (!has("EMPRESA")) {
        // The row with ID 1 is added only together with the table; the company test updates that
        // row and would otherwise change nothing.
        s.exec(QStringLiteral("CREATE TABLE Empresa (ID INTEGER DEFAULT 0 NOT NULL PRIMARY KEY, Bitacora INTEGER DEFAULT 0 NOT NULL, "
                              "RFC VARCHAR(20) DEFAULT '' NOT NULL, RazonSocial VARCHAR(100) DEFAULT '' NOT NULL)"));
        s.exec(QStringLiteral("INSERT INTO Empresa (ID) VALUES (1)"));
    }
    if (!has("USUARIOSSISTEMA"))
        s.exec(QStringLiteral("CREATE TABLE UsuariosSistema (Login VARCHAR(20) NOT NULL PRIMARY KEY, Password VARCHAR(300) NOT NULL, "
                              "Nivel SMALLINT DEFAULT 0 NOT NULL, Tarvexs VARCHAR(300) DEFAULT '' NOT NULL, "
                              "ClaveDepartamento INTEGER DEFAULT 0, ClavePuesto INTEGER DEFAULT 0, "
                              "ClaveSucursal INTEGER DEFAULT 0, ClaveCentroDeCosto INTEGER DEFAULT 0)"));
    // NumEvento is the primary key with a default of 0, so a second row needs a number of its own;
    // the generator supplies it. It is created only with the table, since creating it twice would
    // fail.
    if (!has("BITACORA")) {
        s.exec(QStringLiteral("CREATE TABLE Bitacora (NumEvento INTEGER DEFAULT 0 NOT NULL PRIMARY KEY, Login VARCHAR(20) NOT NULL, "
                              "ClaveConcepto SMALLINT NOT NULL, Referencia VARCHAR(120) DEFAULT '' NOT NULL, "
                              "FechaEvento TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)"));
        s.exec(QStringLiteral("CREATE GENERATOR NumEvento"));
    }
    if (!has("FECHAS"))
        s.exec(QStringLiteral("CREATE TABLE Fechas (Fecha DATE NOT NULL PRIMARY KEY)"));
}

} // namespace tarvex::test
