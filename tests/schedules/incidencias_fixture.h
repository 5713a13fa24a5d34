/*
 * Each helper builds one kind of row with plain SQL on the session it is given, so a test sets up
 * just the rows it needs. The writes all go through ejecuta, which turns a failed statement into a
 * test failure that carries the database error and the SQL. Catalogue entries and employees are
 * deleted by key before the insert, so the same key can be built again with other values. Applied
 * incidents are only added, so tests clear that table themselves before counting.
 */
#pragma once
// Rows the incident tests build: catalogue entries with their limits and
// weekday flags, employees and applied incidents.
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <array>

namespace tarvex::test {

// Limits in the order year, month, fortnight, week, run of days.
using Limites = std::array<int, 5>;

// The fatal assertion leaves only this function: the calling helper or test goes on after a failed
// statement.
inline void ejecuta(db::Session& s, const QString& sql, const QVariantList& values = {})
{
    QString err;
    ASSERT_TRUE(s.exec(sql, values, &err)) << err.toStdString() << " " << sql.toStdString();
}

// A catalogue row; `dias` holds seven '0'/'1' flags, Monday first.
inline void incidencia(db::Session& s, int clave, const Limites& l, const char* dias = "1111111", int tipo = 0)
{
    ejecuta(s, QStringLiteral("DELETE FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"), {clave});
    QVariantList v{clave, QStringLiteral("Incidencia %1").arg(clave), QStringLiteral("I%1").arg(clave), tipo,
                   l[0], l[1], l[2], l[3], l[4]};
    // `dias` needs seven characters, and anything but '1' is stored as 0. These seven values
    // follow the nine above to fill the sixteen placeholders.
    for (int i = 0; i < 7; ++i)
        v << (dias[i] == '1' ? 1 : 0);
    ejecuta(s, QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                              "DescripcionIncidenciaCorta, Tipo, MaxAnual, MaxMensual, MaxQuincenal, MaxSemanal, "
                              "MaxConsecutivos, AplicaLunes, AplicaMartes, AplicaMiercoles, AplicaJueves, AplicaViernes, "
                              "AplicaSabado, AplicaDomingo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            v);
}

inline void empleado(db::Session& s, int clave, int departamento = 1, int status = 0)
{
    ejecuta(s, QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = ?"), {clave});
    ejecuta(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                              "ClaveDepartamento, Status) VALUES (?, ?, 'Pérez', 'López', ?, ?)"),
            {clave, QStringLiteral("Empleado %1").arg(clave), departamento, status});
}

inline void aplicada(db::Session& s, int clave, int empleado, const QDate& fecha, const QString& slot = QStringLiteral("A"))
{
    ejecuta(s, QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, Tipo, ClaveEmpleado, "
                              "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), ?, ?, 0, ?, ?)"),
            {slot, clave, empleado, fecha});
}

// The condition is pasted into the statement, with `values` bound to its question marks; "1 = 1"
// counts the whole table.
inline int cuenta(db::Session& s, const QString& where, const QVariantList& values = {})
{
    return s.scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ") + where, values).toInt();
}

} // namespace tarvex::test
