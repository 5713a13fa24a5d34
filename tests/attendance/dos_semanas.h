#pragma once
// Two weeks of punches of day and night workers (a stray punch, six punches
// a day, same-minute duplicates, a forgotten exit, overtime, nights before
// rest days, a rest day worked), laid out on any session, and the stored
// rows of one group of employees as text, so that the rows one arrival
// order leaves can be compared with those of time order.
#include "shared/db/session.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cstdint>
#include <random>

namespace tarvex::test::dos_semanas {

// Monday of the first week; the plans hold the days around the two weeks.
inline const QDate kLunes(2025, 3, 3);

struct Checada {
    int empleado;
    QDateTime cuando;
};

// Each kind of worker is one employee of a group: group g holds the
// employees g * 100 + 1 to g * 100 + kTipos.
enum Tipo { Oficina = 1, Suelta, Seis, Duplicada, SinSalida, Extra, Noche, NocheOlvido, kTipos = NocheOlvido };

inline bool nocturno(int tipo) { return tipo == Noche || tipo == NocheOlvido; }

// The schedules (day 08:00-17:00 with lunch 13:00-14:00, night 22:00-06:00,
// rest day) and the two plans (day and night, Monday to Friday; Saturday and
// Sunday rest). False and *error at the first statement that fails.
inline bool esquema(db::Session& s, QString* error)
{
    const QStringList sentencias = {
        // Entry window -60/+150, exit -60/+240, lunch +-10.
        QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                       "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                       "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                       "MinutosParaComida) VALUES (300, 'Oficina', 0, '08:00', '17:00', '13:00', '14:00', 60, 150, 60, "
                       "240, 10, 10, 10, 10, 10, 540, 60)"),
        QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                       "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                       "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                       "MinutosParaComida) VALUES (301, 'Noche', 0, '22:00', '06:00', '02:00', '02:30', 60, 120, 60, "
                       "240, 10, 10, 10, 10, 10, 480, 30)"),
        QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                       "SalidaComida, EstanciaMinima, Registros) VALUES (302, 'Descanso', 3, '00:00', '00:00', '00:00', "
                       "'00:00', 30, 2)"),
        QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (61, 'Dia')"),
        QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (62, 'Noche')"),
        // From Saturday before the first Monday to Tuesday after the second Sunday.
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE f DATE; DECLARE h INTEGER; BEGIN "
                       "WHILE (i < 18) DO BEGIN f = DATEADD(:i DAY TO DATE '2025-03-01'); "
                       "h = IIF(EXTRACT(WEEKDAY FROM f) IN (0, 6), 302, 300); "
                       "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (61, :i + 1, :f, :h); "
                       "h = IIF(h = 300, 301, 302); "
                       "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (62, :i + 1, :f, :h); "
                       "i = i + 1; END END"),
    };
    for (const QString& sql : sentencias)
        if (!s.exec(sql, {}, error))
            return false;
    return true;
}

// The employees of group g.
inline bool empleados(db::Session& s, int grupo, QString* error)
{
    for (int t = 1; t <= kTipos; ++t)
        if (!s.exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                   "ClavePlan) VALUES (?, 'EMPLEADO', 'P', 'M', ?)"),
                    {grupo * 100 + t, nocturno(t) ? 62 : 61}, error))
            return false;
    return true;
}

// The punches of group g, in time order.
inline QList<Checada> checadas(int grupo)
{
    QList<Checada> out;
    auto a = [&](int tipo, const QDate& d, int h, int m, int seg = 0) {
        out.append({grupo * 100 + tipo, QDateTime(d, QTime(h, m, seg))});
    };
    for (int n = 0; n < 14; ++n) {
        const QDate d = kLunes.addDays(n);
        const int v = n % 5;   // a few minutes that change from day to day
        if (d.dayOfWeek() >= Qt::Saturday) {
            // The first Saturday the night worker works his rest day after
            // the night's exit.
            if (n == 5) {
                a(Noche, d, 9, 0);
                a(Noche, d, 13, 5);
            }
            continue;
        }
        a(Oficina, d, 7, 55 + v);
        a(Oficina, d, 13, v);
        a(Oficina, d, 14, v);
        a(Oficina, d, 17, 2 + v);

        // A punch outside every window (the day's row then comes from the
        // plan), and one in the entry window after the entry.
        if (v % 2 == 0)
            a(Suelta, d, 5, 30 + v);
        a(Suelta, d, 7, 58);
        if (v != 4)
            a(Suelta, d, 10, 20);
        a(Suelta, d, 13, 1);
        a(Suelta, d, 14, 0);
        a(Suelta, d, 17, 0 + v);

        a(Seis, d, 7, 52);
        a(Seis, d, 11, v);
        a(Seis, d, 13, 2);
        a(Seis, d, 14, 1);
        a(Seis, d, 16, 59);
        a(Seis, d, 17, 20 + v);

        // Two punches of one minute (the first second is kept), and on some
        // days two of the exit's.
        a(Duplicada, d, 8, 1, 0);
        a(Duplicada, d, 8, 1, 40);
        a(Duplicada, d, 13, 0);
        a(Duplicada, d, 14, 0);
        a(Duplicada, d, 17, 5, 10 + v);
        if (v % 2 == 1)
            a(Duplicada, d, 17, 5, 50);

        a(SinSalida, d, 8, 3);
        a(SinSalida, d, 13, 0);
        a(SinSalida, d, 14, 0);
        if (v != 1 && v != 3)
            a(SinSalida, d, 17, 0);

        a(Extra, d, 7, 10 + v);
        a(Extra, d, 12, 58);
        a(Extra, d, 14, 2);
        a(Extra, d, 19, 30 + v);

        // Nights: the exit falls on the next date (on Friday, a rest day).
        a(Noche, d, 21, 55 + v);
        a(Noche, d.addDays(1), 6, 10);
        a(NocheOlvido, d, 22, 0);
        if (v != 2)
            a(NocheOlvido, d.addDays(1), 6, 5 + v);
        if (v == 3)
            a(NocheOlvido, d, 12, 0);
    }
    std::stable_sort(out.begin(), out.end(), [](const Checada& x, const Checada& y) { return x.cuando < y.cuando; });
    return out;
}

// The same punches in an order of a fixed seed (a Fisher-Yates shuffle on
// the standard Mersenne twister, whose output the standard fixes).
inline QList<Checada> barajadas(QList<Checada> l, std::uint32_t semilla)
{
    std::mt19937 g(semilla);
    for (int i = int(l.size()) - 1; i > 0; --i)
        l.swapItemsAt(i, int(g() % std::uint32_t(i + 1)));
    return l;
}

// Every column of the punches and attendance rows of group g but the numbers
// the generators give, the employee's key (of the group) and what an
// unregistered mark holds (the time its row was written); one line per row,
// punches first, each line led by the kind of worker.
inline QStringList filas(db::Session& s, int grupo)
{
    QStringList out;
    for (const char* sql : {"SELECT * FROM Checadas WHERE ID BETWEEN ? AND ? ORDER BY ID, Fecha, NumChecada",
                            "SELECT * FROM Asistencia WHERE ClaveEmpleado BETWEEN ? AND ? "
                            "ORDER BY ClaveEmpleado, Fecha, Entrada, RegistroEntrada, RegistroSalida, NumAsistencia"}) {
        QSqlQuery q;
        QString error;
        if (!s.select(q, QString::fromLatin1(sql), {grupo * 100 + 1, grupo * 100 + kTipos}, &error)) {
            out << QStringLiteral("(error) ") + error;
            continue;
        }
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList campos;
            for (int i = 0; i < r.count(); ++i) {
                const QString n = r.fieldName(i).toUpper();
                if (n == QLatin1String("NUMCHECADA") || n == QLatin1String("NUMASISTENCIA")
                    || n == QLatin1String("FECHAENVIO"))
                    continue;
                if (n == QLatin1String("ID") || n == QLatin1String("CLAVEEMPLEADO")) {
                    campos.prepend(QStringLiteral("tipo %1").arg(q.value(i).toInt() - grupo * 100));
                    continue;
                }
                if (n.startsWith(QLatin1String("REGISTRO"))
                    && q.value(QStringLiteral("STATUS") + n.mid(8)).toString().trimmed() != QLatin1String("S"))
                    continue;
                const QVariant v = q.value(i);
                // A column left at its default holds the time the row was
                // written (a rest day's row keeps its planned lunch so), far
                // from the two weeks.
                if (v.typeId() == QMetaType::QDateTime && v.toDateTime().date().year() != kLunes.year()) {
                    campos << n + QStringLiteral("=(al escribir)");
                    continue;
                }
                campos << n + QLatin1Char('=')
                        + (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd HH:mm:ss.zzz"))
                                                              : v.toString().trimmed());
            }
            out << campos.join(QLatin1Char(' '));
        }
    }
    return out;
}

// The first line where two row lists differ, and how many lines differ;
// nothing when they are equal.
inline QString diferencia(const QStringList& a, const QStringList& b)
{
    int distintas = 0;
    QString primera;
    for (int i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            if (distintas++ == 0)
                primera = QStringLiteral("fila %1 de %2/%3:\n  %4\n  %5").arg(i).arg(a.size()).arg(b.size()).arg(a.value(i), b.value(i));
        }
    return distintas == 0 ? QString() : QStringLiteral("%1 filas distintas; la primera ").arg(distintas) + primera;
}

} // namespace tarvex::test::dos_semanas
