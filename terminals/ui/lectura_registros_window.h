#pragma once
// "Lectura de Registros": tab "Leer" queues the reading of punches from the
// chosen terminals; tab "Procesar" lists the unprocessed punches and feeds
// them to the attendance engine in the grid's order.
#include "core/logic/services.h"
#include "terminals/logic/lectura_registros.h"

#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QTabWidget;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::terminals {

class TfrmLecturaDeRegistros : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLecturaDeRegistros(core::CoreServices& services, QWidget* parent = nullptr);

    void FormCreate();
    void btnTerminalesClick();
    void btnIniciarLecturaClick();
    void btnRegistrosClick();
    ResultadoProceso btnProcesarRegistrosClick();

    QTabWidget* pcPaginas = nullptr;
    QWidget* tsLeer = nullptr;
    QWidget* tsProcesar = nullptr;
    grid::TarvexGrid* gcTerminales = nullptr;
    grid::TarvexGrid* gcRegistros = nullptr;
    QDateTimeEdit* dtFechaINI = nullptr;
    QDateTimeEdit* dtFechaFIN = nullptr;
    QToolButton* btnTerminales = nullptr;
    QToolButton* btnIniciarLectura = nullptr;
    QToolButton* btnRegistros = nullptr;
    QToolButton* btnProcesarRegistros = nullptr;
    QLabel* lblStatus = nullptr;

private:
    core::CoreServices& m_services;
    LecturaDeRegistros m_ctl;
};

} // namespace tarvex::terminals
