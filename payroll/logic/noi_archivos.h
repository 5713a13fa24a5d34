#pragma once
// The files NOI takes in: the absence and overtime lists as the "NOI 10" and
// "NOI 9" workbooks and as tab-separated text, built from the computed lists
// without touching the database or the disk.
#include "platform/xls/workbook.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tarvex::payroll {

enum class VersionNoi { Noi10 = 0, Noi9 = 1 };
enum class RedondeoNoi { HorasCompletas = 0, MediasHoras = 1, ParteFraccionaria = 2 };

// One absence day of the list.
struct FilaFalta {
    QString Referencia;
    int TipoFalta = 0;
    double PorCientFalta = 100;
    QString PagaEmpresa = QStringLiteral("N");
    double PorCienEmpresa = 0;
    QString CertificadoIMSS;
    double PorCienIMSS = 0;
    QDate FechaINI, FechaFIN;
    QString Nombre;
    int ClaveIncapacidad = 0;
};

// Hours are kept in ten-thousandths (four decimals, as a currency value), so
// sums of rounded hours stay exact.
using Diezmilesimos = qint64;

// One employee's overtime of the range: index 0 Sunday ... 6 Saturday; an
// empty sum is a weekday that received no row.
struct FilaExtra {
    QString Referencia;
    QDate Semana;
    int DiasPorSemana = 0;
    int HorasPorDia = 0;
    std::array<std::optional<Diezmilesimos>, 7> horas;
    QString Nombre;
};

// Rounded hours of one attendance row's authorised minutes.
Diezmilesimos redondeaMinutos(int minutos, RedondeoNoi redondeo);
// Weekday index of a date: 0 Sunday ... 6 Saturday.
int indiceDia(const QDate& fecha);
// The shortest decimal text of a value ("100", "62.5", "0.8333").
QString textoDecimal(double valor);
QString textoHoras(Diezmilesimos horas);
// "dd/MM/yyyy".
QString textoFecha(const QDate& fecha);
// Rounded to a whole number with a half going to the even neighbour.
double redondeoPar(double valor);

// The export's employee identifier: the stored reference when asked for and
// not blank, otherwise the key.
QString referenciaNoi(bool usarReferencia, const QString& referencia, int claveEmpleado);

// The week date, days per week and hours per day as the edits show them at
// export time (they may differ from the computed list's).
struct CabeceraExtras {
    QDate semana;
    int diasPorSemana = 0;
    int horasPorDia = 0;
};

// Workbooks: one sheet "Tarvex => NOI" (added to an empty workbook) with
// NOI's page settings.
void libroFaltas(xls::Workbook& libro, const QList<FilaFalta>& filas, VersionNoi version);
void libroExtras(xls::Workbook& libro, const QList<FilaExtra>& filas, VersionNoi version, RedondeoNoi redondeo,
                 const CabeceraExtras& cabecera);
// Text files in Windows-1252 with CR LF after every line.
QByteArray textoFaltas(const QList<FilaFalta>& filas);
QByteArray textoExtras(const QList<FilaExtra>& filas, const CabeceraExtras& cabecera);

} // namespace tarvex::payroll
