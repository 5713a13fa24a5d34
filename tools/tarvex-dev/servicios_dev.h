#pragma once
// What a window of the main program receives when tarvex-dev runs its code:
// the services over a company database named on the command line (embedded
// engine, login from ISC_USER / ISC_PASSWORD), a save dialog that answers the
// name given with --salida, a shell that prints what it would open, and the
// "--nombre valor" options of the commands.
#include "console_seams.h"
#include "fresh_db.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/ini/configuracion.h"
#include "shared/secrets.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace tarvex::dev {

// The file dialog answers the name given with --salida; other dialogs cancel.
class DialogoSalida final : public ui::FileDialogs {
public:
    explicit DialogoSalida(QString salida) : m_salida(std::move(salida)) {}
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return m_salida;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QString m_salida;
};

class AbreEnConsola final : public ui::ShellOpener {
public:
    void open(const QString& path) override { QTextStream(stdout) << "abre: " << path << '\n'; }
};

class SinSalida final : public ui::AppExit {
public:
    void exit(int) override {}
};

// What a window of the main program receives, over the company database
// named on the command line, with a program folder of its own (a Tarvex.ini
// in it takes the NOI settings a connection test saves).
struct Servicios {
    explicit Servicios(const QString& base, const QString& salida = QString())
        : dialogos(salida),
          config(carpeta.path(), ini::Programa::Principal, secretos),
          conexion(estado, log, cajas),
          audit(conexion.session(), estado, reloj, log)
    {
        QFile ini(QDir(carpeta.path()).filePath(QStringLiteral("Tarvex.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[FirebirdNOI]\r\n");
        const db::ConnectionSettings cs = conexionDe(base);
        estado.sRutaPrograma = carpeta.path() + QLatin1Char('/');
        estado.sServer = core::kServidorEmbebido;
        estado.sDataBase = cs.database;
        estado.sUserName = cs.user;
        estado.sPassword = cs.password;
        s = std::make_unique<core::CoreServices>(core::CoreServices{
            estado, conexion, audit, log, secretos, config, cajas, dialogos, shell, reloj, salir,
            [](int, const QString&) {}, [](const QString&) -> QObject* { return nullptr; }, [] {}});
    }
    bool conecta()
    {
        if (!conexion.ConnectDB())
            return false;
        conexion.TraeEmpresa();
        return true;
    }

    QTemporaryDir carpeta{QDir::tempPath() + QStringLiteral("/tarvex-dev-noi-XXXXXX")};
    Secrets secretos = tarvex::secrets();
    ConsoleLog log;
    ConsoleBoxes cajas;
    DialogoSalida dialogos;
    AbreEnConsola shell;
    SystemClock reloj;
    SinSalida salir;
    ini::Configuracion config;
    core::LoginState estado;
    core::SharedConnection conexion;
    core::AuditTrail audit;
    std::unique_ptr<core::CoreServices> s;
};

// "--nombre valor" pairs and bare flags after the positional words.
struct Opciones {
    QStringList posicionales;
    QMap<QString, QString> valores;
    bool lee(const QStringList& args, const QStringList& conValor, const QStringList& banderas, QString* error)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString a = args[i];
            if (!a.startsWith(QLatin1String("--"))) {
                posicionales << a;
                continue;
            }
            const QString n = a.mid(2);
            if (banderas.contains(n)) {
                valores[n] = QStringLiteral("1");
            } else if (conValor.contains(n) && i + 1 < args.size()) {
                valores[n] = args[++i];
            } else {
                *error = QStringLiteral("opción desconocida o sin valor: ") + a;
                return false;
            }
        }
        return true;
    }
    QString operator[](const char* n) const { return valores.value(QLatin1String(n)); }
};

inline QDate fecha(const QString& t)
{
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

// "AAAA-MM-DDTHH:MM" (the clock's now of --ahora); invalid when empty.
inline QDateTime fechaHora(const QString& t)
{
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm"));
}

} // namespace tarvex::dev
