#pragma once
// The schedule window: the keyed catalogue window base with the editor of a
// whole schedule (type, planned times, windows, tolerances, open lunch,
// minimum stays). Every rule lives in HorariosController.
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "schedules/logic/horarios.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QTimeEdit;

namespace tarvex::schedules {

class HorariosWindow : public catalogue::CatalogueWindow {
    Q_OBJECT
public:
    explicit HorariosWindow(core::CoreServices& services, QWidget* parent = nullptr);

    HorariosController& horarios();
    // The spin box of an editor value (names of camposHorario()).
    QSpinBox* spin(const QString& nombre) const { return m_spins.value(nombre); }

    QComboBox* cbTipo = nullptr;
    QCheckBox* cbSalidaAutomatica = nullptr;
    QGroupBox* gbNormal = nullptr;
    QGroupBox* gbAbierto = nullptr;
    QGroupBox* gbControlAsistencia = nullptr;
    QTimeEdit* dtEntrada = nullptr;
    QTimeEdit* dtSalida = nullptr;
    QTimeEdit* dtEntradaComida = nullptr;
    QTimeEdit* dtSalidaComida = nullptr;
    QCheckBox* cbHorarioDeComidaAbierto = nullptr;
    QComboBox* cbNumRegistros = nullptr;

protected:
    void leePanel() override;
    void muestraPanel() override;

private:
    void construyeHorario();
    HorarioEditor leeEditor() const;
    // CalculaHorario: the exit and the lunch end from the editors.
    void calculaHorario();
    // cbTipoPropertiesChange: the group of the type.
    void ajustaTipo();
    // cbHorarioDeComidaAbiertoClick.
    void ajustaComidaAbierta();

    QHash<QString, QSpinBox*> m_spins;
    bool m_llenando = false;
};

} // namespace tarvex::schedules
