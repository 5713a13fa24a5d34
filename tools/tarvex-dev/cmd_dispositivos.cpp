// tarvex-dev dispositivos --base DB ARCHIVO [--intervalo MS] [--veces N]:
// the device-server stand-in as a process of its own beside the programs.
// It takes the simulated terminals of a scenario file (its "hoy",
// "servidor", "dispositivo", "marca" and "usuariodispositivo" lines; every
// other line is left to `scenario`) and then answers the orders waiting in
// the database every interval, as the outside server does, printing one line
// per order it carries out. Ctrl+C, SIGINT or SIGTERM end it at once, also
// in the middle of a wait: the order under way is carried out and closed,
// the others stay waiting, and the connections are closed.
#include "command.h"

#include "attendance/engine/scenario.h"
#include "escenario_terminales.h"
#include "fin_por_senal.h"
#include "servicios_dev.h"
#include "terminals/standin/servidor_dispositivos.h"

#include <QFile>
#include <QTextStream>

namespace {

using namespace tarvex;

const char* const kUso = "--base BASE ARCHIVO [--intervalo MS] [--veces N]";

// The lines of the file that describe the terminals the stand-in holds.
QString lineasDeDispositivos(const QString& texto)
{
    static const QStringList kPalabras = {QStringLiteral("hoy"), QStringLiteral("servidor"), QStringLiteral("dispositivo"),
                                          QStringLiteral("marca"), QStringLiteral("usuariodispositivo")};
    QStringList out;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString palabra = linea.section(QLatin1Char('#'), 0, 0).trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        out << (kPalabras.contains(palabra) ? linea : QString());   // keeps the line numbers of errors
    }
    return out.join(QLatin1Char('\n'));
}

int runDispositivos(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    const auto uso = [&err] {
        err << "uso: tarvex-dev dispositivos " << kUso << '\n';
        return 2;
    };
    dev::Opciones o;
    QString error;
    if (!o.lee(args, {QStringLiteral("base"), QStringLiteral("intervalo"), QStringLiteral("veces")}, {}, &error))
        return uso();
    bool okIntervalo = true, okVeces = true;
    const int intervalo = o.valores.contains(QStringLiteral("intervalo")) ? o["intervalo"].toInt(&okIntervalo) : 1000;
    const int veces = o.valores.contains(QStringLiteral("veces")) ? o["veces"].toInt(&okVeces) : 0;
    const QString base = o["base"];
    if (!okIntervalo || !okVeces || intervalo < 10 || veces < 0 || base.isEmpty() || o.posicionales.size() != 1)
        return uso();
    const QString archivo = o.posicionales.first();
    QFile file(archivo);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "dispositivos: no se pudo abrir " << archivo << ": " << file.errorString() << '\n';
        return 2;
    }
    // Before any connection: the client library's threads inherit the block.
    dev::FinPorSenal fin;
    engine::Escenario escenario;
    if (!escenario.carga(lineasDeDispositivos(QString::fromUtf8(file.readAll())), &error)) {
        err << archivo << ": " << error << '\n';
        return 2;
    }
    db::Session session;
    if (!QFile::exists(base) || !session.open(dev::conexionDe(base), &error)) {
        err << "dispositivos: no se pudo abrir " << base << ": " << error << '\n';
        return 1;
    }
    if (!escenario.ejecuta(session, [&err](const QString& line) { err << line << '\n'; }, &error)) {
        err << archivo << ": " << error << '\n';
        return 2;
    }
    terminals::ServidorDispositivos* servidor = dev::servidorDelEscenario();
    if (!servidor) {
        err << "dispositivos: " << archivo << " no describe ninguna terminal (dispositivo ...)\n";
        return 2;
    }
    if (!servidor->abierto()) {
        err << "dispositivos: " << servidor->error() << '\n';
        return 1;
    }
    out << "Servidor de dispositivos en espera de tareas (" << servidor->dispositivos.size() << " terminales)\n";
    out.flush();
    qsizetype escritas = 0;
    const auto escribe = [&] {
        for (; escritas < servidor->bitacora().size(); ++escritas)
            out << servidor->bitacora()[escritas] << '\n';
        out.flush();
    };
    for (int vuelta = 0; (veces == 0 || vuelta < veces) && !fin.pedido(); ++vuelta) {
        // Each order's line as soon as it is done; a signal ends the round
        // before the next order.
        servidor->atiende([&] {
            escribe();
            return fin.pedido();
        });
        escribe();
        fin.espera(intervalo);
    }
    dev::cierraServidorDelEscenario();
    session.close();
    if (fin.pedido())
        out << "Servidor de dispositivos detenido\n";
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("dispositivos",
                   "--base BASE ARCHIVO [--intervalo MS] [--veces N]  el servidor de dispositivos simulado como proceso "
                   "propio: toma las terminales del archivo (líneas hoy, servidor, dispositivo, marca, usuariodispositivo) "
                   "y atiende las tareas en espera cada MS milisegundos (1000 por omisión), N veces (0: hasta que se "
                   "detenga con Ctrl+C, SIGINT o SIGTERM, que terminan la tarea en curso y cierran la conexión)",
                   runDispositivos);
