/*
 * Builds the process-wide key texts and passwords by layering sources over the compiled-in values.
 * Secrets::load starts from the defaults, applies the ini file and then the environment, and both
 * pass through set, which matches names against kFields. The result sits in one static object
 * inside current, filled on first use; secrets and setSecrets take the mutex before reaching it.
 */
#include "shared/secrets.h"
#include "shared/ansi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace tarvex {

namespace {

struct Field {
    const char* name;
    QString Secrets::*member;
};

// The file and the environment both work from this table, so a new secret needs a row here to be
// overridable.
const Field kFields[] = {
    {"ClaveBaseDatos", &Secrets::claveBaseDatos},
    {"ClaveUsuarios", &Secrets::claveUsuarios},
    {"PasswordLogin", &Secrets::passwordLogin},
    {"PasswordAdministrador", &Secrets::passwordAdministrador},
};

void set(Secrets& s, const QString& name, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    for (const Field& f : kFields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            s.*(f.member) = value;
}

void applyFile(Secrets& s, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = FromAnsi(line);
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
            continue;
        // Only the first "=" splits, so "Name=a=b" gives the value "a=b". A line without "=" or
        // with nothing before it is skipped.
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        set(s, text.left(eq).trimmed(), text.mid(eq + 1).trimmed());
    }
}

void applyEnvironment(Secrets& s)
{
    for (const Field& f : kFields) {
        // ClaveUsuarios is looked up as TARVEX_CLAVEUSUARIOS.
        const QByteArray var = "TARVEX_" + QByteArray(f.name).toUpper();
        if (qEnvironmentVariableIsSet(var.constData()))
            set(s, QLatin1String(f.name), qEnvironmentVariable(var.constData()));
    }
}

QMutex& mutex()
{
    static QMutex m;
    return m;
}

Secrets& current()
{
    // First use: the file beside the running program (when there is one)
    // and the environment.
    static Secrets s = [] {
        // applicationDirPath needs an application object. Without one the empty folder makes load
        // skip the file, and creating the object later does not bring it in, since this runs once.
        const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        return Secrets::load(folder);
    }();
    return s;
}

} // namespace

Secrets Secrets::defaults()
{
    return Secrets{};
}

Secrets Secrets::load(const QString& programFolder)
{
    Secrets s = defaults();
    if (!programFolder.isEmpty())
        applyFile(s, QDir(programFolder).filePath(QStringLiteral("TarvexSecretos.ini")));
    applyEnvironment(s);
    return s;
}

const Secrets& secrets()
{
    QMutexLocker lock(&mutex());
    return current();
}

void setSecrets(const Secrets& s)
{
    QMutexLocker lock(&mutex());
    current() = s;
}

} // namespace tarvex
