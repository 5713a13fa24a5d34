/*
 * Runs a private Firebird server for tests that need a real network connection. prepare() builds a
 * root folder with links to the installed package, its own security database and a SYSDBA
 * password; launch() then picks a port, writes the configuration and waits until the server
 * accepts connections. Databases are created through the embedded engine and then reached through
 * the server. The suite class shares one server among its tests and stops it at the end.
 */
#include "tests/support/fbserver.h"

#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvex::test {

// Declared here by hand, so the signature has to stay in step with the definition or the link
// fails.
bool buildSchema(const db::ConnectionSettings& settings, QString* error);

namespace {

const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSecurityDatabase = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
const QString kSecurityScript = QStringLiteral("/usr/share/firebird/3.0/security.sql");

// The package's folder with plugins, intl, lib, UDF and firebird.msg.
QString packageFolder()
{
    // The folder under /usr/lib is named after the machine's architecture, so each one is tried
    // until one holds both the plugins and the message file. An empty result means none did.
    const QStringList arches = QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& a : arches) {
        const QString f = QStringLiteral("/usr/lib/") + a + QStringLiteral("/firebird/3.0");
        if (QFileInfo::exists(f + QStringLiteral("/plugins")) && QFileInfo::exists(f + QStringLiteral("/firebird.msg")))
            return f;
    }
    return {};
}

// A local TCP port nobody listens on right now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname reads back which one it was. The
    // socket is closed before returning, so the port is free but not reserved. A result of 0 means
    // failure.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString FirebirdServer::serverBinary()
{
    return QFileInfo(kServerBinary).isExecutable() ? kServerBinary : QString();
}

// The folder is prepared once, while each launch picks a new port. `why` must not be null, since
// the steps write to it unchecked; it may hold the message of an earlier attempt even when a later
// one succeeds.
std::unique_ptr<FirebirdServer> FirebirdServer::start(QString* why)
{
    std::unique_ptr<FirebirdServer> s(new FirebirdServer);
    if (!s->prepare(why))
        return nullptr;
    // The port may be taken between choosing and binding it: try again.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (s->launch(why))
            return s;
    return nullptr;
}

bool FirebirdServer::prepare(QString* why)
{
    if (serverBinary().isEmpty()) {
        *why = QStringLiteral("no está instalado ") + kServerBinary;
        return false;
    }
    const QString package = packageFolder();
    if (package.isEmpty()) {
        *why = QStringLiteral("no se encontró la carpeta del paquete de Firebird");
        return false;
    }
    // Everything the server writes lives under this folder; the installed package is only linked
    // to or copied from.
    m_root = tempDir(QStringLiteral("fbserver"));
    QDir root(m_root);
    root.mkpath(QStringLiteral("lock"));
    root.mkpath(QStringLiteral("data"));
    for (const char* name : {"plugins", "lib", "UDF", "firebird.msg"}) {
        const QString n = QString::fromLatin1(name);
        if (!QFile::link(package + QLatin1Char('/') + n, root.filePath(n))) {
            *why = QStringLiteral("no se pudo enlazar ") + n;
            return false;
        }
    }
    // The engine refuses a character-set module reached through a symbolic
    // link: intl is a folder of its own whose library is a hard link (a copy
    // across file systems).
    root.mkpath(QStringLiteral("intl"));
    const QFileInfoList intl = QDir(package + QStringLiteral("/intl")).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo& f : intl) {
        const QString to = root.filePath(QStringLiteral("intl/") + f.fileName());
        const bool ok = f.isSymLink() ? QFile::link(f.absoluteFilePath(), to)
                                      : (::link(QFile::encodeName(f.absoluteFilePath()).constData(),
                                                QFile::encodeName(to).constData())
                                             == 0
                                         || QFile::copy(f.absoluteFilePath(), to));
        if (!ok) {
            *why = QStringLiteral("no se pudo enlazar intl/") + f.fileName();
            return false;
        }
    }
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    // The package's file is readable by its own group only; without that
    // access the same database is made from the package's script.
    const bool copied = QFile::copy(kSecurityDatabase, security);
    // A copied file keeps the permissions of its source, so the owner is given read and write
    // access explicitly. When the copy failed but the script exists, nothing is made yet: isql
    // creates the database further down.
    if (copied)
        QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    else if (!QFileInfo::exists(kSecurityScript)) {
        *why = QStringLiteral("no se pudo copiar ") + kSecurityDatabase;
        return false;
    }
    // Id128 gives 32 hex digits without braces or dashes, of which the first 12 become the
    // password of this root.
    m_password = QUuid::createUuid().toString(QUuid::Id128).left(12);

    // The administrator's password is set first, through the embedded engine
    // of a process that reads this root's configuration.
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("no se pudo escribir firebird.conf");
        return false;
    }
    conf.write(QStringLiteral("SecurityDatabase = %1\nIpcName = tarvex_%2\n")
                   .arg(security, QUuid::createUuid().toString(QUuid::Id128).left(12))
                   .toUtf8());
    // The file must be closed, and so flushed, before isql starts, because the engine reads it at
    // startup to find the security database.
    conf.close();

    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD points the engine at this root. Without it, isql would use the configuration and
    // security database of the system's installation.
    env.insert(QStringLiteral("FIREBIRD"), m_root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With -bail, isql stops at the first failing statement and reports it in its exit code, which
    // is checked below.
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    QByteArray script;
    // With a copied database isql connects to it directly. Otherwise the script first creates the
    // file and runs the package's script in it, so the user statement that follows has a security
    // database to work on in both cases. Neither path names a host, which keeps this on the
    // embedded engine.
    if (copied)
        args << security;
    else
        script = "CREATE DATABASE " + db::sqlLiteral(security).toUtf8() + ";\nINPUT "
            + db::sqlLiteral(kSecurityScript).toUtf8() + ";\n";
    script += "CREATE OR ALTER USER SYSDBA PASSWORD " + db::sqlLiteral(m_password).toUtf8()
        + " USING PLUGIN Srp;\nCOMMIT;\nEXIT;\n";
    isql.start(kIsql, args);
    isql.write(script);
    // isql reads its statements from standard input; closing the channel marks their end once the
    // pending text is written.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
        *why = QStringLiteral("no se pudo fijar el password de SYSDBA: ") + QString::fromLocal8Bit(isql.readAll());
        return false;
    }
    return true;
}

bool FirebirdServer::launch(QString* why)
{
    // The port is chosen anew on each call, so a retry after a clash does not run into the same
    // one.
    m_port = freePort();
    if (m_port == 0) {
        *why = QStringLiteral("sin puerto libre");
        return false;
    }
    QDir root(m_root);
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    // The file from prepare() had no port, and a failed attempt may have left an old one. It is
    // rewritten whole, which is why SecurityDatabase has to be given again.
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("no se pudo escribir firebird.conf");
        return false;
    }
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                              "IpcName = tarvex_%3\n")
                   .arg(m_port)
                   .arg(root.filePath(QStringLiteral("security3.fdb")), QUuid::createUuid().toString(QUuid::Id128).left(12))
                   .toUtf8());
    conf.close();

    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(m_root);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(kServerBinary, {});
    if (!m_process->waitForStarted(10000)) {
        *why = QStringLiteral("no arrancó ") + kServerBinary + QStringLiteral(": ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running) {
            *why = QStringLiteral("el servidor terminó al arrancar: ") + QString::fromLocal8Bit(m_process->readAll());
            m_process.reset();
            return false;
        }
        // A started process is not yet a listening one, so a connection is tried every 50 ms for
        // up to 20 seconds. Callers can connect as soon as this returns true.
        if (accepts(m_port))
            return true;
        QThread::msleep(50);
    }
    *why = QStringLiteral("el servidor no escucha en el puerto ") + QString::number(m_port);
    // A server that never answered is shut down here, so the next attempt does not leave it
    // running beside the new one.
    stop();
    return false;
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

// Asks the server to end and waits up to 15 seconds, and kills it only if it is still running
// then. Calling this without a process does nothing, so the destructor may follow an earlier stop.
void FirebirdServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(15000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

db::ConnectionSettings FirebirdServer::settings(const QString& database, const QString& user,
                                                const QString& password) const
{
    db::ConnectionSettings s;
    s.server = host();
    s.port = m_port;
    s.database = database;
    s.user = user;
    // An empty password for SYSDBA, in upper or lower case, is replaced by the one generated in
    // prepare(). For other users an empty password is passed on as it is.
    s.password = password.isEmpty() && user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0 ? m_password
                                                                                                        : password;
    return s;
}

QString FirebirdServer::databasePath(const QString& name) const
{
    return QDir(m_root).filePath(QStringLiteral("data/") + name + QStringLiteral(".fdb"));
}

db::ConnectionSettings FirebirdServer::createDatabase(const QString& name) const
{
    const QString path = databasePath(name);
    QString error;
    // The schema is built directly on the file, without going through the server. A failure marks
    // the test as failed but does not stop it, and the settings are returned all the same.
    if (!buildSchema(embeddedSettings(path), &error))
        ADD_FAILURE() << "No se pudo crear la base de datos del servidor: " << error.toStdString();
    return settings(path);
}

void FirebirdServerSuite::SetUpTestSuite()
{
    // Without an installed server s_server stays null and no start is tried; SetUp() then deals
    // with each test.
    if (FirebirdServer::serverBinary().isEmpty())
        return;
    s_why.clear();
    s_server = FirebirdServer::start(&s_why);
}

void FirebirdServerSuite::TearDownTestSuite()
{
    s_server.reset();
}

void FirebirdServerSuite::SetUp()
{
    // The check for an installed server has to come before the assertion, because s_server is null
    // in that case too and the test would fail instead of being skipped.
    TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER();
    ASSERT_TRUE(s_server) << s_why.toStdString();
}

db::ConnectionSettings FirebirdServerSuite::newDatabase(const QString& name)
{
    // The counter makes each file name different, so two tests asking for "x" get, for example, x1
    // and x2 on the shared server.
    return s_server->createDatabase(name + QString::number(++s_databases));
}

} // namespace tarvex::test
