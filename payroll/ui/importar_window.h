#pragma once
// "Importar Datos": three sheets (employees, departments, positions) typed or
// pasted from cell A2 on and imported into the company tables. The sheets
// are project grids whose cells stay missing until something is typed or
// pasted into them.
#include "payroll/logic/importar_hoja.h"

#include <QWidget>
#include <array>

class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::payroll {

class ImportarWindow : public QWidget {
    Q_OBJECT
public:
    explicit ImportarWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~ImportarWindow() override;

    struct Pagina {
        Hoja hoja;
        grid::TarvexGrid* sheet = nullptr;
        QRadioButton* rbClave = nullptr;
        QRadioButton* rbDescripcion = nullptr;
        QToolButton* btnImportar = nullptr;
        QToolButton* btnGenerarClaves = nullptr;
    };

    void btnImportaClick(TipoHoja tipo);
    void btnGenerarClavesClick(TipoHoja tipo);
    // Text lines pasted at the sheet's current cell.
    void pega(TipoHoja tipo, const QString& texto);
    // A cell as the user left it (the model keeps nothing by itself).
    void celdaEditada(TipoHoja tipo, int fila, int columna, const QString& texto);
    Pagina& pagina(TipoHoja tipo) { return m_paginas[size_t(tipo)]; }

    QTabWidget* tabs = nullptr;
    QLabel* lblStatus = nullptr;

private:
    QWidget* construyePagina(TipoHoja tipo);
    void muestraColumnaA(TipoHoja tipo, int filas);
    void muestraHoja(TipoHoja tipo);

    core::CoreServices& m_services;
    std::array<Pagina, 3> m_paginas;
};

} // namespace tarvex::payroll
