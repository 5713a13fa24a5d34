#pragma once
// The login window: user, password, server and database of the company to
// open, the company list "Empresas.db" beside the program, and the
// connection test.
#include "core/logic/company_list.h"
#include "core/logic/login_flow.h"
#include "core/logic/services.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tarvex::core {

class MainWindow;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(CoreServices& services, MainWindow* main);
    ~LoginWindow() override;

    LoginFlow& flow() { return *m_flow; }
    CompanyList* companies() { return m_companies.get(); }
    bool conexionValida() const { return m_flow->conexionValida(); }

    // The commands of the window (also reachable by their buttons).
    void btnAceptarClick();
    void btnProbarConexionClick();
    void btnAnadirClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnSeleccionarEmpresaClick();
    // Fills the boxes from a row of the company list.
    void seleccionaEmpresa(int row);

    LoginFields campos() const;

    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edServer = nullptr;
    QLineEdit* edDataBase = nullptr;
    QLineEdit* edEmpresa = nullptr;
    QCheckBox* cbGuardarPassword = nullptr;
    QTableWidget* gcEmpresas = nullptr;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construye();
    void llenaLista();
    // Sizes the columns of the company list to the width it has.
    void ajustaColumnas();
    void llenaCampos(const EmpresaRow& row, bool conPassword);

    CoreServices& m_services;
    MainWindow* m_main;
    std::unique_ptr<LoginFlow> m_flow;
    std::unique_ptr<CompanyList> m_companies;
    QToolButton* m_btnSeleccionar = nullptr;
    QWidget* m_listPanel = nullptr;
    bool m_editing = false;
};

} // namespace tarvex::core
