/*
 * Lets the user choose a database file, a target folder and a password, store them as defaults,
 * and run a backup with progress and a log. The constructor loads the stored defaults into the
 * boxes. A run first validates the two paths, then calls the controller on the GUI thread, so the
 * window stays alive only through the events its two callbacks process. The wait cursor and the
 * progress bar are set before that call and undone after it.
 */
#include "admin/ui/respaldo_window.h"

#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

namespace tarvex::admin {

RespaldoManualWindow::RespaldoManualWindow(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_ctl(services)
{
    setObjectName(QStringLiteral("TfrmRespaldoManual"));
    setWindowTitle(QStringLiteral("Respaldo Manual de la Base de Datos"));

    feArchivoFuente = new QLineEdit;
    feArchivoFuente->setMaxLength(255);
    deCarpetaRespaldo = new QLineEdit;
    // The same 255 limit is applied by hand where the file and folder choosers fill these boxes.
    deCarpetaRespaldo->setMaxLength(255);
    edPassword = new QLineEdit;
    edPassword->setEchoMode(QLineEdit::Password);
    cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"));
    btnArchivo = new QPushButton(QStringLiteral("..."));
    btnCarpeta = new QPushButton(QStringLiteral("..."));
    btnGuardarConfiguracion = new QPushButton(QStringLiteral("Guardar configuración"));
    btnRespaldosManual = new QPushButton(QIcon(QStringLiteral(":/icons/drive-harddisk.png")), QStringLiteral("Respaldar"));
    btnRespaldosManual->setIconSize(QSize(32, 32));
    AbProgressBar = new QProgressBar;
    // Progress is a percentage; QProgressBar ignores values outside this range.
    AbProgressBar->setRange(0, 100);
    AbProgressBar->hide();
    mmInfo = new QPlainTextEdit;
    mmInfo->setReadOnly(true);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Archivo FDB de Tarvex 3:")), 0, 0);
    g->addWidget(feArchivoFuente, 0, 1);
    g->addWidget(btnArchivo, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Carpeta de respaldo:")), 1, 0);
    g->addWidget(deCarpetaRespaldo, 1, 1);
    g->addWidget(btnCarpeta, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Password:")), 2, 0);
    g->addWidget(edPassword, 2, 1);
    g->addWidget(cbMostrarPassword, 2, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnGuardarConfiguracion);
    botones->addStretch();
    botones->addWidget(btnRespaldosManual);
    g->addLayout(botones, 3, 0, 1, 3);
    g->addWidget(AbProgressBar, 4, 0, 1, 3);
    g->addWidget(mmInfo, 5, 0, 1, 3);
    resize(620, 380);

    // Only the display changes: text() returns the real password in both modes.
    connect(cbMostrarPassword, &QCheckBox::toggled, this, [this](bool on) {
        edPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(btnArchivo, &QPushButton::clicked, this, [this] {
        const QString f = m_services.dialogs.openFile(this, QStringLiteral("Archivo FDB de Tarvex 3:"),
                                                      QFileInfo(feArchivoFuente->text()).absolutePath(),
                                                      QStringLiteral("All files (*.fdb)"));
        // An empty result means no file was chosen, and the box keeps its path. Native separators
        // turn "C:/datos/a.fdb" into "C:\datos\a.fdb" on Windows.
        if (!f.isEmpty())
            feArchivoFuente->setText(QDir::toNativeSeparators(f).left(255));
    });
    // The chooser starts at the desktop each time, whatever folder the box holds.
    connect(btnCarpeta, &QPushButton::clicked, this, [this] {
        const QString d = m_services.dialogs.chooseFolder(
            this, QStringLiteral("Carpeta de respaldo:"),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        if (!d.isEmpty())
            deCarpetaRespaldo->setText(QDir::toNativeSeparators(d).left(255));
    });
    connect(btnGuardarConfiguracion, &QPushButton::clicked, this, &RespaldoManualWindow::btnGuardarConfiguracionClick);
    connect(btnRespaldosManual, &QPushButton::clicked, this, &RespaldoManualWindow::btnRespaldosManualClick);

    // Loaded last, since the three boxes must exist by now.
    const RespaldoDefaults d = m_ctl.cargaDefaults();
    feArchivoFuente->setText(d.archivo);
    deCarpetaRespaldo->setText(d.carpeta);
    edPassword->setText(d.password);
}

// Stores what the boxes hold now, without the path checks a backup makes. The log gets a line only
// when the controller reports success, and it names the folder but not the password.
void RespaldoManualWindow::btnGuardarConfiguracionClick()
{
    if (m_ctl.guardaDefaults(feArchivoFuente->text(), deCarpetaRespaldo->text(), edPassword->text()))
        mmInfo->appendPlainText(QStringLiteral("Se guardo el Password y la carpeta de respaldo por default:\n")
                                + deCarpetaRespaldo->text());
}

// Runs the whole backup before returning. A refusal text from validaRespaldo ends the method
// before the cursor or the bar is touched, so that early return has nothing to undo.
void RespaldoManualWindow::btnRespaldosManualClick()
{
    const QString refusal = RespaldoController::validaRespaldo(feArchivoFuente->text(), deCarpetaRespaldo->text());
    if (!refusal.isEmpty()) {
        m_services.boxes.show(this, QStringLiteral("Tarvex Server"), refusal, ui::MsgIcon::Error);
        return;
    }
    // Override cursors form a stack, so this call needs exactly one restoreOverrideCursor, at the
    // end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reset before showing, so a second run does not open with the last percentage of the first.
    AbProgressBar->setValue(0);
    AbProgressBar->show();
    // The window repaints while the copy and the archive advance; input waits
    // so that the backup cannot be started twice.
    m_ctl.progreso = [this](int percent) {
        // Repeated percentages are dropped to save repaints: reports of 41, 41 and 42 update the
        // bar twice. A first report of 0 is also dropped, as the bar already stands there.
        if (percent == AbProgressBar->value())
            return;
        AbProgressBar->setValue(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Each line is logged and painted at once; without processing events here the text would not
    // appear until the backup had ended.
    m_ctl.respalda(feArchivoFuente->text(), deCarpetaRespaldo->text(), edPassword->text(), [this](const QString& line) {
        mmInfo->appendPlainText(line);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    AbProgressBar->hide();
    QApplication::restoreOverrideCursor();
}

TARVEX_REGISTER_WINDOW("TfrmRespaldoManual", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new RespaldoManualWindow(s, parent);
});

} // namespace tarvex::admin
