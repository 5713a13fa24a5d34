#pragma once
// The five personal-file windows as members of ExpedientePersonal: personal
// data (with its seven lookups, sports, hobbies and behaviour profile),
// medical record (with the body-mass index), schooling, work history and the
// printable file.
#include "employees/logic/expediente_personal.h"

namespace tarvex::employees {

// Column descriptions, shared by the editing windows and the printable file.
const QList<CampoDef>& camposDatosPersonales();
const QList<CampoDef>& camposFichaMedica();
// The 24 ratings in their four groups of six, and the four totals.
struct GrupoPerfil {
    QString total;     // "Dominancia"
    QString caption;   // "Dominancia (el dominante)"
    QStringList rasgos;
};
const QList<GrupoPerfil>& gruposPerfil();

ListaDef listaDeportes();
ListaDef listaPasatiempos();
ListaDef listaEscolaridad();
ListaDef listaHabilidades();
ListaDef listaIdiomas();
ListaDef listaSoftware();
ListaDef listaHistoriaLaboral();

// The sheet query of a dataset that lists one table of the employee.
ConsultaReporte consultaLista(const QString& dataset, const QString& area, const QString& tabla);
// Sports and hobbies of the employee with their names.
ConsultaReporte consultaDeportes();
ConsultaReporte consultaPasatiempos();

// The seven lookups of the personal data.
enum BusquedaDP { Pais, EstadoNac, Nacionalidad1, Nacionalidad2, Idioma, LenguaMaterna, Religion, kNumBusquedasDP };
struct EstadoBusquedaDP {
    int caja = 0;          // the key box: a proposal only
    QString confirmada;    // the confirmed key; empty: none (saved as 0)
    QString nombre;        // name shown beside the box (for the state: edEstado)
};

class DatosPersonalesController : public ExpedientePersonal {
    Q_OBJECT
public:
    explicit DatosPersonalesController(core::CoreServices& services, QObject* parent = nullptr);

    std::array<EstadoBusquedaDP, kNumBusquedasDP> busquedas;
    std::array<int, 4> totales{};   // xDominancia, xInfluencia, xCumplimiento, xEstabilidad

    static QString columnaBusqueda(BusquedaDP b);
    static int propuesta(BusquedaDP b);
    // A lookup by key: the key box, the confirmed key and the name.
    void Trae(BusquedaDP b, int clave);
    void ActDisc();
    bool SeRepiteDeporte(int clave) const;
    bool SeRepitePasatiempo(int clave) const;
    void EscribeDeporte(int fila, int clave, const QString& deporte);
    void EscribePasatiempo(int fila, int clave, const QString& pasatiempo);

    QList<ConsultaReporte> consultasReporte() const override;

protected:
    void nuevoPropio() override;
    void filaLeida(const QVariantMap& fila) override;
    // The proposed keys of the boxes left at 0, with their names.
    void tomaPropuestas();
    void antesDeGuardar() override { ActDisc(); }
    void valoresExtra(QStringList& columnas, QVariantList& valores) const override;
};

class FichaMedicaController : public ExpedientePersonal {
    Q_OBJECT
public:
    explicit FichaMedicaController(core::CoreServices& services, QObject* parent = nullptr);
    // The text beside "IMC: "; unchanged when weight or height is 0.
    QString lblClasificacionIMC;
    void btnCalcularIMCClick(const QLocale& locale);
    QList<ConsultaReporte> consultasReporte() const override;
};

class EscolaridadController : public ExpedientePersonal {
    Q_OBJECT
public:
    explicit EscolaridadController(core::CoreServices& services, QObject* parent = nullptr);
    // The language picker writes into the focused row (no repeat check).
    void EscribeIdioma(int fila, int clave, const QString& idioma);
    QList<ConsultaReporte> consultasReporte() const override;
};

class HistoriaLaboralController : public ExpedientePersonal {
    Q_OBJECT
public:
    explicit HistoriaLaboralController(core::CoreServices& services, QObject* parent = nullptr);
    QList<ConsultaReporte> consultasReporte() const override;
};

class ReporteExpedienteController : public ExpedientePersonal {
    Q_OBJECT
public:
    explicit ReporteExpedienteController(core::CoreServices& services, QObject* parent = nullptr);
    QList<ConsultaReporte> consultasReporte() const override;
};

VentanaDef ventanaDatosPersonales();
VentanaDef ventanaFichaMedica();
VentanaDef ventanaEscolaridad();
VentanaDef ventanaHistoriaLaboral();
VentanaDef ventanaReporteExpediente();

} // namespace tarvex::employees
