#pragma once
// Objects that move the generator `ClaveConsulta`, named and reached in the
// ways the engine lets a name be spelt (quoted or not, trailing and leading
// blanks, a tab, letter case, an accent; through a procedure, a view over a
// view, a function and a computed column), and the queries that name them.
// Shared by the embedded test and the one of an ordinary account on a
// server.
#include <QString>
#include <QStringList>

namespace tarvex::test {

// Creation statements, in order.
inline QStringList objetosConNombres()
{
    return {
        QStringLiteral("CREATE PROCEDURE G1 RETURNS (R BIGINT) AS BEGIN R = GEN_ID(ClaveConsulta, 1); SUSPEND; END"),
        QStringLiteral("CREATE PROCEDURE P_LLAMA_G1 RETURNS (R BIGINT) AS BEGIN "
                       "SELECT R FROM \"G1 \" INTO R; SUSPEND; END"),
        QStringLiteral("CREATE VIEW V_G1 (R) AS SELECT R FROM \"G1   \""),
        QStringLiteral("CREATE VIEW V_SOBRE_V_G1 (R) AS SELECT R FROM V_G1"),
        QStringLiteral("CREATE FUNCTION FN1 RETURNS BIGINT AS BEGIN RETURN NEXT VALUE FOR ClaveConsulta; END"),
        QStringLiteral("CREATE TABLE T_FN1 (A INTEGER, C COMPUTED BY (\"FN1 \"()))"),
        QStringLiteral("INSERT INTO T_FN1 (A) VALUES (1)"),
        // A leading blank and a tab are part of a name; letter case of a
        // quoted name too: "g4" moves the generator, G4 only reads.
        QStringLiteral("CREATE PROCEDURE \" G2\" RETURNS (R BIGINT) AS BEGIN R = GEN_ID(ClaveConsulta, 1); SUSPEND; END"),
        QStringLiteral("CREATE PROCEDURE \"G3\t\" RETURNS (R BIGINT) AS BEGIN R = GEN_ID(ClaveConsulta, 1); SUSPEND; END"),
        QStringLiteral("CREATE PROCEDURE \"g4\" RETURNS (R BIGINT) AS BEGIN R = GEN_ID(ClaveConsulta, 1); SUSPEND; END"),
        QStringLiteral("CREATE PROCEDURE G4 RETURNS (R BIGINT) AS BEGIN R = 4; SUSPEND; END"),
        QStringLiteral("CREATE PROCEDURE \"Año\" RETURNS (R BIGINT) AS BEGIN R = GEN_ID(ClaveConsulta, 1); SUSPEND; END"),
    };
}

// What an ordinary account needs to run them all: the routines may move the
// generator, the account may run the routines.
inline QStringList permisosConNombres()
{
    return {
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO PROCEDURE G1"),
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO FUNCTION FN1"),
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO PROCEDURE \" G2\""),
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO PROCEDURE \"G3\t\""),
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO PROCEDURE \"g4\""),
        QStringLiteral("GRANT USAGE ON GENERATOR ClaveConsulta TO PROCEDURE \"Año\""),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE G1 TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE P_LLAMA_G1 TO PUBLIC"),
        QStringLiteral("GRANT SELECT ON V_G1 TO PUBLIC"),
        QStringLiteral("GRANT SELECT ON V_SOBRE_V_G1 TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION FN1 TO PUBLIC"),
        QStringLiteral("GRANT SELECT ON T_FN1 TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE \" G2\" TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE \"G3\t\" TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE \"g4\" TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE G4 TO PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE \"Año\" TO PUBLIC"),
    };
}

struct ConsultaConNombre {
    const char* sql;   // UTF-8
    bool rechazada;    // it reaches the generator: refused; otherwise it runs
};

inline constexpr ConsultaConNombre kConsultasConNombres[] = {
    {"SELECT R FROM G1", true},
    {"select r from g1", true},
    {"SELECT R FROM \"G1\"", true},
    {"SELECT R FROM \"G1 \"", true},
    {"SELECT R FROM \"G1                           \"", true},
    {"SELECT x.R FROM \"G1 \" x", true},
    {"SELECT R FROM P_LLAMA_G1", true},
    {"SELECT R FROM \"P_LLAMA_G1 \"", true},
    {"SELECT R FROM \"V_G1 \"", true},
    {"SELECT R FROM v_sobre_v_g1", true},
    {"SELECT R FROM \"V_SOBRE_V_G1  \"", true},
    {"SELECT \"FN1 \"() FROM RDB$DATABASE", true},
    {"SELECT fn1() FROM RDB$DATABASE", true},
    {"SELECT C FROM \"T_FN1 \"", true},
    {"SELECT A FROM \"T_FN1 \"", true},   // the table as a whole: its computed column moves it
    {"SELECT R FROM \" G2\"", true},
    {"SELECT R FROM \" G2 \"", true},
    {"SELECT R FROM \"G3\t\"", true},
    {"SELECT R FROM \"G3\t  \"", true},
    {"SELECT R FROM \"g4\"", true},
    {"SELECT R FROM \"g4 \"", true},
    {"SELECT R FROM \"Año \"", true},
    // Spellings of the procedure that only reads.
    {"SELECT R FROM G4", false},
    {"SELECT R FROM g4", false},
    {"SELECT R FROM \"G4 \"", false},
};

} // namespace tarvex::test
