#pragma once
#include <QDateTime>
#include <QString>

namespace tarvex::engine {

// Punch types as stored in Checadas.TipoChecada.
enum Marca : int {
    MarcaNoValida = 0,
    MarcaEntrada = 1,
    MarcaEntradaComida = 2,   // lunch start
    MarcaSalida = 3,
    MarcaSalidaComida = 4,    // lunch end
};

// Schedule types (Horarios.Tipo / Asistencia.Tipo).
enum TipoHorario : int {
    TipoNormal = 0,
    TipoAbierto = 1,
    TipoControlAsistencia = 2,
    TipoDescanso = 3,
};

// One turn of one employee on one date. Field order is the order callers
// fill it in.
struct THorario {
    int ID = 0;
    QString Tipo;
    int TipoInt = 0;
    QDateTime Entrada;
    QDateTime Salida;
    QDateTime EntradaComida;
    QDateTime SalidaComida;
    QDateTime RegistroEntrada;
    QDateTime RegistroSalida;
    QDateTime RegistroEntradaComida;
    QDateTime RegistroSalidaComida;
    int Tolerancia = 0;
    int ClavePlan = 0;
    QString DescripcionPlan;
    int ClaveHorario = 0;
    QString DescripcionHorario;
    int ClaveCalendario = 0;
    QString DescripcionCalendario;
    int EntradaAntes = 0;
    int EntradaDespues = 0;
    int SalidaAntes = 0;
    int SalidaDespues = 0;
    int EntradaComidaAntes = 0;
    int EntradaComidaDespues = 0;
    int SalidaComidaAntes = 0;
    int SalidaComidaDespues = 0;
    int MinutosPorTrabajar = 0;
    int MinutosParaComida = 0;
    int HorarioDeComidaAbierto = 0;
    int HorarioDeComidaAbiertoHora = 0;
    int HorarioDeComidaAbiertoMinutos = 0;
    QString StatusEntrada;
    QString StatusSalida;
    QString StatusEntradaComida;
    QString StatusSalidaComida;
    int EstanciaMinima = 0;

    // A turn as the engine's own builders start it: every date-time at `now`,
    // integers 0, texts empty.
    static THorario inicial(const QDateTime& now);
    // A turn with the four statuses "N" (no mark registered).
    static THorario sinMarcas(const QDateTime& now);
};

// Where a punch came from.
// The length of Checadas.Serial (and ChecadasRep.Serial); a terminal's serial
// may be longer (Records and Terminales take 100).
constexpr int kLargoSerialChecadas = 60;

struct TRecordTerminal {
    int Verificacion = 0;
    int WorkCode = 0;
    int TipoChecada = 0;   // reported by the terminal; never stored
    QString Serial;
    QString Modelo;
    QString IP;
    int Estacion = 0;
    int ID_Programa = 0;
    int ID_ProgramaDia = 0;
    int ID_Proceso = 0;

    // The origin record of a punch typed by hand ("Registro Manual").
    static TRecordTerminal manual(const QString& texto = QStringLiteral("Registro Manual"));
};

// The employee's overtime settings.
struct TTiempoExtra {
    int TiempoExtraAntes = 0;
    int TiempoExtraDespues = 0;
    int TiempoExtraEnCualquierDia = 0;
    int TiempoExtraAutomatico = 0;
    int RedondeoTiempoExtra = 0;
};

// The employee's lateness settings.
struct TRetardos {
    int ControlDeRetardos = 0;
    int NumeroDeRetardos = 0;
    int PeriodoRetardos = 0;
};

// A payroll period.
struct TPeriodo {
    bool Encontrado = false;
    QDateTime FechaINI;
    QDateTime FechaFIN;
};

// Where a punch is registered from; nothing stored depends on it.
enum Origen : int {
    OrigenManual = 0,
    OrigenArchivo = 2,
    OrigenTerminal = 3,
};

} // namespace tarvex::engine
