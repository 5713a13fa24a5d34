#pragma once
// The manual backup window: database file, backup folder and password, the
// stored defaults and the backup itself.
#include "admin/logic/respaldo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tarvex::admin {

class RespaldoManualWindow : public QDialog {
    Q_OBJECT
public:
    explicit RespaldoManualWindow(core::CoreServices& services, QWidget* parent = nullptr);

    void btnGuardarConfiguracionClick();
    void btnRespaldosManualClick();

    QLineEdit* feArchivoFuente;
    QLineEdit* deCarpetaRespaldo;
    QLineEdit* edPassword;
    QCheckBox* cbMostrarPassword;
    QPushButton* btnArchivo;
    QPushButton* btnCarpeta;
    QPushButton* btnGuardarConfiguracion;
    QPushButton* btnRespaldosManual;
    QProgressBar* AbProgressBar;
    QPlainTextEdit* mmInfo;

private:
    core::CoreServices& m_services;
    RespaldoController m_ctl;
};

} // namespace tarvex::admin
