// The incident rules on a real database: each limit at and past its window's
// edges, the order of the chain, the weekday flags and the unknown key.
#include "attendance/engine/reglas_validas.h"
#include "tests/schedules/incidencias_fixture.h"

#include <QStringList>
#include <vector>

namespace tarvex::test {
namespace {

// An earlier use of the incident on a date. The slot allows two uses on the same day, which count
// as two.
struct Aplicada {
    const char* fecha;
    const char* slot = "A";
};

// One question to the rules. The limits stand in the order annual, monthly, fortnightly, weekly,
// consecutive, and 0 means no limit. dias has one flag per weekday starting on Monday, so
// "0111111" forbids Mondays and "1111110" Sundays. previas are the uses already stored, fecha the
// day asked for, and tipo the rule expected to refuse it.
struct Caso {
    const char* nombre;
    Limites limites;
    const char* dias;
    std::vector<Aplicada> previas;
    const char* fecha;
    const char* tipo;   // "" when valid
};

QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }


// Builds the expected text from the refusing rule. Any type not named here ends in the weekday
// message, which is the only one that depends on the date: for 2026-12-20 it names "domingo".
QString mensajeDe(const QString& tipo, const QDate& fecha)
{
    if (tipo.isEmpty())
        return QStringLiteral("Regla válida");
    if (tipo == QLatin1String("Anual"))
        return QStringLiteral("¡La regla anual no permite aplicar esta incidencia!");
    if (tipo == QLatin1String("Mensual"))
        return QStringLiteral("¡La regla mensual no permite aplicar esta incidencia!");
    if (tipo == QLatin1String("Quincenal"))
        return QStringLiteral("¡La regla quincenal no permite aplicar esta incidencia!");
    if (tipo == QLatin1String("Semanal"))
        return QStringLiteral("¡La regla semanal no permite aplicar esta incidencia!");
    if (tipo == QLatin1String("Consecutivos"))
        return QStringLiteral("¡La regla de días consecutivos no permite aplicar esta incidencia!");
    return QStringLiteral("¡El día ") + engine::nombreDia(fecha) + QStringLiteral(" no se puede aplicar esta incidencia!");
}

// 2026-12-14 is a Monday.
const std::vector<Caso> kCasos = {
    {"sin limites", {0, 0, 0, 0, 0}, "1111111", {{"2026-12-01"}, {"2026-12-02"}}, "2026-12-03", ""},
    {"anual en el mismo año", {1, 0, 0, 0, 0}, "1111111", {{"2026-03-01"}}, "2026-11-20", "Anual"},
    {"anual del año anterior", {1, 0, 0, 0, 0}, "1111111", {{"2025-12-31"}}, "2026-01-01", ""},
    {"anual cuenta el 1 de enero", {2, 0, 0, 0, 0}, "1111111", {{"2026-01-01"}, {"2026-12-30"}}, "2026-12-31", "Anual"},
    {"anual bajo el limite", {2, 0, 0, 0, 0}, "1111111", {{"2026-01-01"}}, "2026-12-31", ""},
    {"mensual cuenta el dia 1", {0, 1, 0, 0, 0}, "1111111", {{"2026-04-01"}}, "2026-04-30", "Mensual"},
    {"mensual del mes anterior", {0, 1, 0, 0, 0}, "1111111", {{"2026-03-31"}}, "2026-04-01", ""},
    {"quincena con el 15", {0, 0, 1, 0, 0}, "1111111", {{"2026-05-15"}}, "2026-05-10", "Quincenal"},
    {"quincena siguiente al 15", {0, 0, 1, 0, 0}, "1111111", {{"2026-05-15"}}, "2026-05-16", ""},
    {"quincena cuenta el dia 1", {0, 0, 1, 0, 0}, "1111111", {{"2026-05-01"}}, "2026-05-15", "Quincenal"},
    {"segunda quincena hasta fin de mes", {0, 0, 1, 0, 0}, "1111111", {{"2026-05-16"}}, "2026-05-31", "Quincenal"},
    {"segunda quincena de febrero", {0, 0, 1, 0, 0}, "1111111", {{"2026-02-16"}}, "2026-02-28", "Quincenal"},
    {"quincena del mes siguiente", {0, 0, 1, 0, 0}, "1111111", {{"2026-02-16"}}, "2026-03-01", ""},
    {"semana hasta el domingo", {0, 0, 0, 1, 0}, "1111111", {{"2026-12-14"}}, "2026-12-20", "Semanal"},
    {"semana siguiente", {0, 0, 0, 1, 0}, "1111111", {{"2026-12-14"}}, "2026-12-21", ""},
    {"semana cuenta el domingo", {0, 0, 0, 1, 0}, "1111111", {{"2026-12-20"}}, "2026-12-14", "Semanal"},
    {"consecutivos llenos", {0, 0, 0, 0, 2}, "1111111", {{"2026-06-08"}, {"2026-06-09"}}, "2026-06-10", "Consecutivos"},
    {"consecutivos con hueco", {0, 0, 0, 0, 2}, "1111111", {{"2026-06-09"}}, "2026-06-10", ""},
    {"consecutivos no miran adelante", {0, 0, 0, 0, 2}, "1111111", {{"2026-06-09"}, {"2026-06-11"}}, "2026-06-10", ""},
    {"consecutivos fuera de la ventana", {0, 0, 0, 0, 2}, "1111111", {{"2026-06-07"}, {"2026-06-08"}}, "2026-06-10", ""},
    {"dos slots el mismo dia cuentan dos", {0, 2, 0, 0, 0}, "1111111", {{"2026-07-06", "A"}, {"2026-07-06", "B"}},
     "2026-07-20", "Mensual"},
    {"el mismo dia ya aplicado cuenta", {0, 0, 0, 1, 0}, "1111111", {{"2026-07-07"}}, "2026-07-07", "Semanal"},
    {"mensual antes que semanal", {0, 1, 0, 1, 0}, "1111111", {{"2026-08-03"}}, "2026-08-04", "Mensual"},
    {"domingo no permitido", {0, 0, 0, 0, 0}, "1111110", {}, "2026-12-20", "Permitidos"},
    {"lunes no permitido", {0, 0, 0, 0, 0}, "0111111", {}, "2026-12-14", "Permitidos"},
    {"sin ningun dia", {0, 0, 0, 0, 0}, "0000000", {}, "2026-12-16", "Permitidos"},
    {"limite antes que el dia", {0, 0, 0, 1, 0}, "0000000", {{"2026-12-15"}}, "2026-12-16", "Semanal"},
};

class ReglasValidasTest : public ::testing::Test {
protected:
    // Members are initialised in this order, and reglas needs the session and writes to avisos
    // through its callback, so both have to stand before it.
    db::Session& s = TestDatabase::shared().session();
    QStringList avisos;
    engine::ReglasIncidencias reglas{s, [this](const QString& t) { avisos << t; }};
};

TEST_F(ReglasValidasTest, TablaDeCasos)
{
    constexpr int kClave = 61;
    constexpr int kEmpleado = 7001;
    empleado(s, kEmpleado);
    empleado(s, kEmpleado + 1);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one incident key and one employee, so uses left from the previous case
        // would count towards the next limit.
        ejecuta(s, QStringLiteral("DELETE FROM Incidencias"));
        incidencia(s, kClave, c.limites, c.dias);
        for (const Aplicada& a : c.previas) {
            aplicada(s, kClave, kEmpleado, d(a.fecha), QString::fromLatin1(a.slot));
            // Rows of another employee and of another key never count.
            aplicada(s, kClave, kEmpleado + 1, d(a.fecha));
            // Slot C is not used by any case's own rows, so this row differs from them in slot as
            // well as in key.
            aplicada(s, 1, kEmpleado, d(a.fecha), QStringLiteral("C"));
        }
        QString err;
        // Limits refuse once the uses in the window reach them. With a fortnightly limit of 1 and
        // a use on May 15, May 10 is refused, while May 16 opens a new window. With 2 consecutive
        // days, uses on June 8 and 9 refuse June 10; uses on June 7 and 8 do not, because the 9th
        // is free. Limits are tried before the weekday flags, and the monthly one before the
        // weekly.
        const engine::TRegla r = reglas.ReglasValidas(d(c.fecha), kClave, kEmpleado, &err);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        const QString tipo = QString::fromLatin1(c.tipo);
        EXPECT_EQ(r.Valida, tipo.isEmpty());
        EXPECT_EQ(r.Tipo, tipo);
        EXPECT_EQ(r.Mensaje, mensajeDe(tipo, d(c.fecha)));
    }
    // Refusals come back in the result only; the callback stays silent through the whole table.
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(ReglasValidasTest, NombresDeDiaEnEspanol)
{
    // These names go into the weekday refusal, in lower case and with their accents; the two
    // accented ones are both checked.
    EXPECT_EQ(engine::nombreDia(d("2026-12-20")), QStringLiteral("domingo"));
    EXPECT_EQ(engine::nombreDia(d("2026-12-16")), QStringLiteral("miércoles"));
    EXPECT_EQ(engine::nombreDia(d("2026-12-19")), QStringLiteral("sábado"));
}

TEST_F(ReglasValidasTest, ClaveDesconocidaAvisaUnaVezYRechazaComoAnual)
{
    ejecuta(s, QStringLiteral("DELETE FROM CatalogoIncidencias WHERE ClaveIncidencia = 999"));
    // Without the error pointer, which is optional. An unknown key still gives a refusal, of type
    // "Anual", so the notice is what tells it apart from a real annual limit.
    const engine::TRegla r = reglas.ReglasValidas(d("2026-12-16"), 999, 7001);
    EXPECT_FALSE(r.Valida);
    EXPECT_EQ(r.Tipo, QStringLiteral("Anual"));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("La clave de incidencia 999 no ha sido registrada")});
}

TEST_F(ReglasValidasTest, ClaveOEmpleadoCeroRechazanSinAviso)
{
    // Incident 62 exists and has no limits, so in the second pair the refusal can only come from
    // employee 0.
    incidencia(s, 62, {0, 0, 0, 0, 0});
    for (auto [clave, emp] : {std::pair{0, 7001}, std::pair{62, 0}}) {
        const engine::TRegla r = reglas.ReglasValidas(d("2026-12-16"), clave, emp);
        EXPECT_FALSE(r.Valida);
        EXPECT_EQ(r.Tipo, QStringLiteral("Anual"));
    }
    EXPECT_TRUE(avisos.isEmpty());
}

TEST(ReglasValidasError, UnaLecturaFallidaDevuelveElErrorSinAviso)
{
    // This session is not opened, so the first read fails. The result is a refusal with the error
    // text filled in and no notice, which separates a failed read from an unknown key.
    db::Session cerrada(QStringLiteral("reglas_cerrada"));
    QStringList avisos;
    engine::ReglasIncidencias reglas(cerrada, [&](const QString& t) { avisos << t; });
    QString err;
    const engine::TRegla r = reglas.ReglasValidas(QDate(2026, 12, 16), 1, 1, &err);
    EXPECT_FALSE(r.Valida);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(avisos.isEmpty());
}

} // namespace
} // namespace tarvex::test
