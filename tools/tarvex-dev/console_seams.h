#pragma once
// Seams of the subcommands that drive window logic from the command line:
// boxes and text-log lines go to stderr, confirmations answer "Sí", the
// clock is the desktop's.
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QDateTime>
#include <QTextStream>

namespace tarvex::dev {

class ConsoleBoxes final : public ui::MessageBoxes {
public:
    void show(QWidget*, const QString& caption, const QString& text, ui::MsgIcon) override
    {
        QTextStream(stderr) << '[' << caption << "] " << text << '\n';
    }
    // The command line already said what to do.
    ui::MsgAnswer confirm(QWidget*, const QString& caption, const QString& text, ui::MsgIcon) override
    {
        QTextStream(stderr) << '[' << caption << "] " << text << " -> Sí\n";
        return ui::MsgAnswer::Yes;
    }
};

class ConsoleLog final : public TextLog {
public:
    ConsoleLog() : TextLog(QString()) {}
    void RegistraBitacoraArchivo(const QString& line) const override { QTextStream(stderr) << "bitácora: " << line << '\n'; }
};

class SystemClock final : public ui::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace tarvex::dev
