/*
 * Puts the desktop's own message boxes, file dialogs, file opener, clock and program exit behind
 * the abstract interfaces the rest of the program calls. Text is adapted on the way to Qt: the
 * callers' file types pass through qtFileFilter, and long messages through ponTextoCaja. The
 * dialogs run their own event loop, so a call returns once the user has answered. The implementing
 * classes hold no state, and the accessors at the end hand out one shared object of each.
 */
#include "platform/ui/desktop_seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

namespace tarvex::ui {

static QMessageBox::Icon toQt(MsgIcon icon)
{
    // Without a default case, a compiler that checks switches can point at a MsgIcon value added
    // later; such a value shows no icon.
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts go in twos, description then pattern: "Excel|*.xls|*.csv" gives "Excel (*.xls);;*.csv
    // (*.csv)", as the odd last part serves as both pattern and description.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const bool hasPattern = i + 1 < parts.size();
        QString description = parts[i].trimmed();
        const QString pattern = (hasPattern ? parts[i + 1] : parts[i]).trimmed();
        if (pattern.isEmpty())
            continue;
        QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        const QString joined = patterns.join(QLatin1Char(' '));
        if (description.isEmpty() || !hasPattern)
            description = joined;
        entries << description + QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void ponTextoCaja(QMessageBox& box, const QString& text)
{
    // "\r\n" stands first so that a Windows line end counts as one break, not two.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    const QStringList lineas = text.split(salto);
    if (lineas.size() <= kLineasCaja) {
        box.setText(text);
        return;
    }
    // Two lines are held back for the blank line and the note: a text of 26 lines shows 23 and
    // says that 3 more are in the details.
    const int visibles = kLineasCaja - 2;
    box.setText(lineas.mid(0, visibles).join(QLatin1Char('\n')) + QStringLiteral("\n\n… y %1 líneas más en los detalles")
                                                                        .arg(lineas.size() - visibles));
    box.setDetailedText(lineas.join(QLatin1Char('\n')));
}

void DesktopMessageBoxes::show(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
{
    QMessageBox box(toQt(icon), caption, QString(), QMessageBox::Ok, parent);
    ponTextoCaja(box, text);
    box.exec();
}

MsgAnswer DesktopMessageBoxes::confirm(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    // Enter answers No unless the user moves to the other button.
    box.setDefaultButton(no);
    box.exec();
    // Whatever ends the box other than a click on "Sí" counts as No.
    return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

QString DesktopFileDialogs::saveFile(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& proposedName, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dlg(parent, title, folder, qtFileFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dlg.selectFile(proposedName);
    // An empty string tells the caller that the user cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString DesktopFileDialogs::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, qtFileFilter(filter));
}

QString DesktopFileDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

void DesktopShellOpener::open(const QString& path)
{
    // A relative path is taken from the process's current directory, since a file URL needs the
    // full path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void QtAppExit::exit(int code)
{
    // This only asks the event loop to finish; std::exit then ends the process, so the call does
    // not return to its caller.
    QCoreApplication::exit(code);
    std::exit(code);
}

// Each object is built on the first call and lives until the process ends; callers get a reference
// and must not delete it.
MessageBoxes& desktopMessageBoxes() { static DesktopMessageBoxes m; return m; }
FileDialogs& desktopFileDialogs() { static DesktopFileDialogs f; return f; }
ShellOpener& desktopShellOpener() { static DesktopShellOpener s; return s; }
Clock& systemClock() { static SystemClock c; return c; }
AppExit& qtAppExit() { static QtAppExit e; return e; }

} // namespace tarvex::ui
