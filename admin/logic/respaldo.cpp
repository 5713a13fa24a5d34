#include "admin/logic/respaldo.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/seams.h"
#include "shared/ansi.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <zip.h>

namespace tarvex::admin {

namespace {
constexpr int kConceptoRespaldo = 67;   // "Respaldó la Base de Datos"
const QString kArea = QStringLiteral("Respaldo Manual");
const QString kErrorZip = QStringLiteral("Error al crear el archivo ZIP");

// The header page of a copy taken in backup mode still says "stalled" (its
// changes went to the delta file of the live database). The copy is complete
// by itself, so its backup state is set back to normal, as the engine's own
// fix-up of such a copy does: the flags word at offset 42 of page 0, bits
// 0x0C00.
constexpr qint64 kOffsetFlags = 42;
constexpr quint16 kMascaraRespaldo = 0x0C00;

bool normalizaCabecera(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(kOffsetFlags)) {
        *error = f.errorString();
        return false;
    }
    uchar b[2];
    if (f.read(reinterpret_cast<char*>(b), 2) != 2) {
        *error = QStringLiteral("Archivo de base de datos incompleto");
        return false;
    }
    quint16 flags = quint16(b[0] | (b[1] << 8));
    flags &= quint16(~kMascaraRespaldo);
    b[0] = uchar(flags & 0xFF);
    b[1] = uchar(flags >> 8);
    if (!f.seek(kOffsetFlags) || f.write(reinterpret_cast<const char*>(b), 2) != 2 || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

QString zipError(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

// Copies `from` onto `to` (replacing it) in pieces, telling the bytes done.
bool copiaPorPartes(const QString& from, const QString& to, const std::function<void(qint64, qint64)>& avance,
                    QString* error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("No se pudo copiar el archivo de Base de Datos");
        return false;
    }
    const qint64 total = in.size();
    QByteArray buffer(4 << 20, Qt::Uninitialized);
    qint64 hechos = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            *error = QStringLiteral("No se pudo copiar el archivo de Base de Datos");
            return false;
        }
        if (n == 0)
            break;
        hechos += n;
        avance(hechos, total);
    }
    if (!out.flush() || hechos != total) {
        *error = QStringLiteral("No se pudo copiar el archivo de Base de Datos");
        return false;
    }
    return true;
}

bool mismoArchivo(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

RespaldoController::RespaldoController(core::CoreServices& services) : m_services(services) {}

RespaldoDefaults RespaldoController::cargaDefaults() const
{
    RespaldoDefaults d;
    const auto r = m_services.config.leeRespaldo();
    if (!r) {
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello()
                                               + QStringLiteral("|Respaldo Manual|Error abrir el archivo Tarvex.ini"));
        return d;
    }
    d.archivo = m_services.state.sDataBase;
    d.carpeta = r->carpeta;
    d.password = r->password;
    if (d.carpeta.trimmed().isEmpty()) {
        const QString carpeta = m_services.config.carpetaRespaldosDefault();
        d.carpeta = QDir().mkpath(carpeta) ? QDir::toNativeSeparators(carpeta) : QString();
    }
    return d;
}

bool RespaldoController::guardaDefaults(const QString& archivo, const QString& carpeta, const QString& password) const
{
    if (m_services.config.guardaRespaldo(archivo, carpeta, password))
        return true;
    m_services.log.RegistraBitacoraArchivo(m_services.log.sello()
                                           + QStringLiteral("|Respaldo Manual|Error abrir el archivo Tarvex.ini"));
    return false;
}

QString RespaldoController::validaRespaldo(const QString& archivo, const QString& carpeta)
{
    if (archivo.trimmed().isEmpty())
        return QStringLiteral("¡ Debe definir el archivo de Base de Datos !");
    if (carpeta.trimmed().isEmpty())
        return QStringLiteral("¡ Debe definir la carpeta de destino !");
    if (!QFileInfo(archivo.trimmed()).isFile())
        return QStringLiteral("¡ El archivo de Base de Datos seleccionado no existe !");
    if (!QFileInfo(carpeta.trimmed()).isDir())
        return QStringLiteral("¡ La carpeta destino no existe !");
    return QString();
}

QString RespaldoController::nombreArchivo(const QDateTime& when)
{
    return QStringLiteral("AS_") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".zip");
}

bool RespaldoController::copiaConsistente(const QString& archivo, const QString& destino, QString* error)
{
    // Backup mode freezes the database file: while it lasts the engine writes
    // every change to a delta file, so a plain copy of the file is consistent.
    // The mode is set on the shared connection when the file is the current
    // database, otherwise on a connection of its own with the same login.
    db::Session* s = nullptr;
    std::unique_ptr<db::Session> propia;
    if (m_services.connection.ConnectDB()
        && mismoArchivo(archivo, m_services.connection.session().settings().database)) {
        s = &m_services.connection.session();
    } else {
        db::ConnectionSettings cs = core::connectionSettingsFor(m_services.state);
        cs.database = archivo;
        propia = std::make_unique<db::Session>(QStringLiteral("respaldo-") + QUuid::createUuid().toString());
        if (!propia->open(cs, error))
            return false;
        s = propia.get();
    }
    if (!s->execInTransaction(QStringLiteral("ALTER DATABASE BEGIN BACKUP"), {}, error))
        return false;
    const bool ok = copiaPorPartes(archivo, destino, [this](qint64 hechos, qint64 total) {
        if (progreso && total > 0)
            progreso(int(hechos * 50 / total));
    }, error);
    QString errorFin;
    if (!s->execInTransaction(QStringLiteral("ALTER DATABASE END BACKUP"), {}, &errorFin) && ok) {
        *error = errorFin;
        return false;
    }
    return ok && normalizaCabecera(destino, error);
}

QString RespaldoController::respalda(const QString& archivoBox, const QString& carpetaBox, const QString& password,
                                     const std::function<void(const QString&)>& info)
{
    const QString archivo = archivoBox.trimmed();
    const QDir carpeta(carpetaBox.trimmed());
    info(QStringLiteral("Respaldando DB..."));
    const auto falla = [&](const QString& message) {
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello() + QStringLiteral("|Respaldo Manual|")
                                               + kErrorZip + QLatin1Char('|') + message);
        info(kErrorZip);
        return QString();
    };

    // The copy is a fresh temporary file of the backup folder, never a file
    // of the database's own name: the backup folder may be the database's
    // folder, and a stale file of that name must not be archived.
    QTemporaryFile temporal(carpeta.filePath(QStringLiteral("AS_XXXXXX.tmp")));
    if (!temporal.open())
        return falla(temporal.errorString());
    const QString copia = temporal.fileName();
    temporal.close();
    info(QStringLiteral("Archivo fuente: ") + archivoBox);
    QString error;
    if (!copiaConsistente(archivo, copia, &error))
        return falla(error);

    const QString nombre = carpeta.absoluteFilePath(nombreArchivo(m_services.clock.now()));
    // The archive holds the whole database: it is readable by those who may
    // read the database file, and no one else, from its first byte. The
    // archive library keeps the permissions of the file it replaces.
    QFile::Permissions permisos = QFileInfo(archivo).permissions();
    if (!permisos)
        permisos = QFile::ReadOwner | QFile::WriteOwner;
    bool creado = false;
    if (!QFileInfo::exists(nombre)) {
        QFile vacio(nombre);
        if (!vacio.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return falla(vacio.errorString());
        creado = true;
    }
    if (!QFile::setPermissions(nombre, permisos)) {
        if (creado)
            QFile::remove(nombre);
        return falla(QStringLiteral("No se pudieron fijar los permisos del archivo ") + QDir::toNativeSeparators(nombre));
    }
    const auto fallaArchivo = [&](const QString& message) {
        if (creado)
            QFile::remove(nombre);
        return falla(message);
    };
    int zerr = 0;
    zip_t* za = zip_open(QFile::encodeName(nombre).constData(), ZIP_CREATE | (creado ? ZIP_TRUNCATE : 0), &zerr);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        error = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fallaArchivo(error);
    }
    const QByteArray entrada = QFileInfo(archivo).fileName().toUtf8();
    zip_source_t* src = zip_source_file(za, QFile::encodeName(copia).constData(), 0, -1);
    zip_int64_t idx = src ? zip_file_add(za, entrada.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
        error = zipError(za);
        if (src)
            zip_source_free(src);
        zip_discard(za);
        return fallaArchivo(error);
    }
    const QByteArray clave = ToAnsi(password.trimmed().isEmpty() ? QString() : password);
    if (!clave.isEmpty() && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, clave.constData()) < 0) {
        error = zipError(za);
        zip_discard(za);
        return fallaArchivo(error);
    }
    if (progreso) {
        zip_register_progress_callback_with_state(
            za, 0.01,
            [](zip_t*, double avance, void* ud) {
                (*static_cast<std::function<void(int)>*>(ud))(50 + int(avance * 50));
            },
            nullptr, &progreso);
    }
    // zip_close writes a temporary file and renames it at the end: a failure
    // leaves no half-written archive.
    if (zip_close(za) < 0) {
        error = zipError(za);
        zip_discard(za);
        return fallaArchivo(error);
    }
    QFile::setPermissions(nombre, permisos);
    info(QStringLiteral("Se creó el archivo ") + QDir::toNativeSeparators(nombre));
    m_services.audit.RegBitacora(kConceptoRespaldo, QString());
    return nombre;
}

} // namespace tarvex::admin
