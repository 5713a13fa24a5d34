#pragma once
// Payroll periods: the periods of one year and type as the period window
// lists, generates (replacing that year's periods of the type) and removes
// them, each change in one transaction.
#include "dialogs/catalogue/logic/catalogue.h"
#include "schedules/calendar/calendar_rules.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

namespace tarvex::schedules {

// Items of the type list ("Semanal" .. "Especial"); the index is TipoPeriodo.
QStringList tiposPeriodo();
// Items of the first-day list ("Lunes" .. "Domingo"); index + 1 is the ISO weekday.
QStringList diasSemana();

struct PeriodoFila {
    int id = 0;
    QDate fechaIni;
    QDate fechaFin;
    int tipo = 0;
    int numPeriodo = 0;
    QString status;   // "Abierto" or "Cerrado"
};

// What a generation of one year and type starts from (the window's editors).
struct PeriodoOpciones {
    int anio = 0;
    int tipo = calendar::Weekly;
    int diaInicial = 0;        // index of "Lunes" .. "Domingo"
    QDate fechaCatorcenal;
    QDate fechaEspecial;
    int diasEspecial = 5;      // 3..365
};
inline constexpr int kDiasEspecialMin = 3;
inline constexpr int kDiasEspecialMax = 365;

// The periods a generation writes, in order.
QList<calendar::Period> periodosGenerados(const PeriodoOpciones& o);

inline const QString kPeriodosGenerados = QStringLiteral("Se añadieron o modificaron los periodos del año seleccionado");
inline const QString kConfirmaRemover = QStringLiteral("¿Desea los preriodos de todo el año?");
inline const QString kPeriodosSuprimidos = QStringLiteral("Se suprimieron los periodos del año seleccionado");
inline const QString kErrorGenerarPeriodos = QStringLiteral("Error al generar los periodos, consulte la bitácora");
inline const QString kErrorSuprimirPeriodos = QStringLiteral("Error al suprimir los periodos, consulte la bitácora");

// TfraPeriodos' controller.
class PeriodosController : public QObject {
    Q_OBJECT
public:
    explicit PeriodosController(catalogue::CatalogueEnv env, QObject* parent = nullptr);

    PeriodoOpciones opciones;

    // Lists the periods of the chosen year and type ordered by first day.
    bool OpenDataPeriodos();
    // btnAplicarClick: replaces the chosen year's periods of the chosen type,
    // lists them and says how it went.
    bool genera();
    // btnRemoverClick: after a confirmation, deletes them.
    bool remueve();

    const QList<PeriodoFila>& periodos() const { return m_periodos; }

signals:
    void periodosCambio();

private:
    bool inserta(const QList<calendar::Period>& nuevos);

    catalogue::CatalogueEnv m_env;
    QList<PeriodoFila> m_periodos;
};

} // namespace tarvex::schedules
