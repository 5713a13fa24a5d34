/*
 * Turns the shared personal-file window into concrete windows that also receive the keys chosen in
 * picker dialogs. In DatosPersonalesWindow seven single-value callbacks funnel into trae, each
 * with the BusquedaDP value that tells which lookup it answers, while the sport and pastime
 * callbacks deal with list entries. That window also overrides leeCampos and muestra, so the save
 * and refresh sequences of the base class run through its versions; the other windows keep the
 * inherited ones. EscolaridadWindow receives picked languages in the same callback style.
 */
#pragma once
// The five personal-file windows over the base window: personal data,
// medical record, schooling, work history and the printable file.
#include "employees/logic/expediente_personal_ventanas.h"
#include "employees/ui/expediente_personal_window.h"

#include <array>

class QFrame;
class QGridLayout;
class QLineEdit;

namespace tarvex::employees {

// ExpedientePersonalWindow has to stay the first base: moc needs the QObject-derived class ahead
// of the plain target interfaces. A new single-value picker needs its target interface here, a
// BusquedaDP value and a one-line override that calls trae.
class DatosPersonalesWindow : public ExpedientePersonalWindow,
                              public dialogs::TraePaisTarget,
                              public dialogs::TraeEstadoTarget,
                              public dialogs::TraeNacionalidad1Target,
                              public dialogs::TraeNacionalidad2Target,
                              public dialogs::TraeIdiomaTarget,
                              public dialogs::TraeIdiomaLenguaMaternaTarget,
                              public dialogs::TraeReligionTarget,
                              public dialogs::DeportesListaTarget,
                              public dialogs::PasatiemposListaTarget {
    Q_OBJECT
public:
    explicit DatosPersonalesWindow(core::CoreServices& services, QWidget* parent = nullptr);
    DatosPersonalesController& ctl();

    void TraePais(int clave) override { trae(Pais, clave); }
    void TraeEstado(int clave) override { trae(EstadoNac, clave); }
    void TraeNacionalidad1(int clave) override { trae(Nacionalidad1, clave); }
    void TraeNacionalidad2(int clave) override { trae(Nacionalidad2, clave); }
    void TraeIdioma(int clave) override { trae(Idioma, clave); }
    void TraeIdiomaLenguaMaterna(int clave) override { trae(LenguaMaterna, clave); }
    void TraeReligion(int clave) override { trae(Religion, clave); }
    bool SeRepiteDeporte(int clave) override;
    void EscribeDeporte(int clave, const QString& deporte) override;
    bool SeRepitePasatiempo(int clave) override;
    void EscribePasatiempo(int clave, const QString& pasatiempo) override;

protected:
    void leeCampos() override;
    void muestra() override;

private:
    struct Caja {
        QLineEdit* caja = nullptr;
        QLabel* confirmada = nullptr;
        QLabel* nombre = nullptr;
    };
    void cajaBusqueda(QGridLayout* g, int fila, BusquedaDP b, const QString& caption, const QString& nombre,
                      const QString& selector, const QString& opcion, const QString& hint);
    void trae(BusquedaDP b, int clave);
    void muestraPerfil();

    // One slot for each BusquedaDP lookup, so the array grows with kNumBusquedasDP. The pointers
    // start null.
    std::array<Caja, kNumBusquedasDP> m_cajas{};
    std::array<QLabel*, 4> m_totales{};
    std::array<QFrame*, 4> m_barras{};
    // EscribeDeporte and EscribePasatiempo bring a key and a text but no row, so a row for each
    // list is held here, starting at the first.
    int m_filaDeportes = 0;
    int m_filaPasatiempos = 0;
};

class FichaMedicaWindow : public ExpedientePersonalWindow {
    Q_OBJECT
public:
    explicit FichaMedicaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    FichaMedicaController& ctl();

private:
    QGroupBox* conObservacion(const QString& titulo, const QStringList& columnas);
    QLabel* lblClasificacionIMC = nullptr;
};

class EscolaridadWindow : public ExpedientePersonalWindow, public dialogs::IdiomasListaTarget {
    Q_OBJECT
public:
    explicit EscolaridadWindow(core::CoreServices& services, QWidget* parent = nullptr);
    void EscribeIdioma(int clave, const QString& idioma) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // EscribeIdioma gets no row either, hence this member.
    int m_filaIdiomas = 0;
};

class HistoriaLaboralWindow : public ExpedientePersonalWindow {
    Q_OBJECT
public:
    explicit HistoriaLaboralWindow(core::CoreServices& services, QWidget* parent = nullptr);
};

class ReporteExpedienteWindow : public ExpedientePersonalWindow {
    Q_OBJECT
public:
    explicit ReporteExpedienteWindow(core::CoreServices& services, QWidget* parent = nullptr);
};

} // namespace tarvex::employees
