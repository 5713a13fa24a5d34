// tarvex-dev noi ... and importa25 ...: the NOI link and the importer of
// version-2.5 databases run through the windows' own logic on the databases
// named on the command line (embedded engine, login from ISC_USER /
// ISC_PASSWORD). The windows' progress texts go to stdout as "estado: ...",
// their message boxes to stderr.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"
#include "servicios_dev.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "payroll/logic/importar25.h"
#include "payroll/logic/noi.h"
#include "platform/ini/configuracion.h"
#include "shared/secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

using namespace tarvex;
using namespace tarvex::payroll;
using dev::Servicios;
using dev::Opciones;
using dev::fecha;
using dev::fechaHora;

// Drives the NOI and 2.5 import logic by setting its options and calling its button handlers in
// the order a user would press them. Each command first checks its options, then opens the BASE
// database if the action has one, then tests the external database where one is read, and only
// then calculates, lists or copies. conexionExterna builds the connection to that external file,
// with the embedded server and the login that conexionDe supplies. Wrong usage exits with 2, a
// failed step with 1 and a complete run with 0.
ConexionNoi conexionExterna(const QString& path)
{
    const db::ConnectionSettings cs = dev::conexionDe(path);
    ConexionNoi c;
    c.server = core::kServidorEmbebido;
    c.userName = cs.user;
    c.password = cs.password;
    c.dataBase = path;
    return c;
}

void imprimeFaltas(QTextStream& out, const QList<FilaFalta>& l)
{
    // The header and the row below are two separate lists in the same order; a column added to one
    // must be added at the same place in the other.
    out << "Clave Trabajador|Tipo falta|% falta|Pagado por empresa|% pagado por emp.|Certificado IMSS|"
           "% pagado por IMSS|Fecha inicio|Fecha fin|Nombre|ClaveIncapacidad\n";
    for (const FilaFalta& f : l)
        out << f.Referencia << '|' << f.TipoFalta << '|' << textoDecimal(f.PorCientFalta) << '|' << f.PagaEmpresa << '|'
            << textoDecimal(f.PorCienEmpresa) << '|' << f.CertificadoIMSS << '|' << textoDecimal(f.PorCienIMSS) << '|'
            << textoFecha(f.FechaINI) << '|' << textoFecha(f.FechaFIN) << '|' << f.Nombre << '|' << f.ClaveIncapacidad
            << '\n';
}

void imprimeExtras(QTextStream& out, const QList<FilaExtra>& l)
{
    out << "Clave Trabajador|Semana|Días por semana|Horas por día|Domingo|Lunes|Martes|Miercoles|Jueves|Viernes|Sabado|Nombre\n";
    for (const FilaExtra& f : l) {
        out << f.Referencia << '|' << textoFecha(f.Semana) << '|' << f.DiasPorSemana << '|' << f.HorasPorDia;
        // An entry without hours still writes its separator and an empty field, so the name stays
        // in the last column. The header expects the entries to run from Domingo to Sabado.
        for (const auto& h : f.horas)
            out << '|' << (h ? textoHoras(*h) : QString());
        out << '|' << f.Nombre << '\n';
    }
}

const char* const kUsoNoi =
    "tablas --noi NOI.fdb | "
    "{faltas|extras} --base BASE --del AAAA-MM-DD --al AAAA-MM-DD [--formato 10|9|txt --salida ARCHIVO] "
    "[--referencia] [--ausentismo N] [--redondeo horas|medias|fraccion] [--dias N] [--horas N] [--empleado N] "
    "[--status 0|1|2] [--hoy AAAA-MM-DD [--ahora AAAA-MM-DDTHH:MM]] | "
    "importa {faltas|departamentos|puestos|empleados} --noi NOI.fdb --tabla NOMBRE --base BASE [--status A]";

int runNoi(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Opciones o;
    QString error;
    // The first list holds the options that take a value, the second the plain switches. A command
    // line that parses but names no action leaves error empty, so only the usage line is printed
    // for it.
    if (!o.lee(args,
               {QStringLiteral("noi"), QStringLiteral("base"), QStringLiteral("del"), QStringLiteral("al"),
                QStringLiteral("formato"), QStringLiteral("salida"), QStringLiteral("ausentismo"),
                QStringLiteral("redondeo"), QStringLiteral("dias"), QStringLiteral("horas"), QStringLiteral("empleado"),
                QStringLiteral("status"), QStringLiteral("hoy"), QStringLiteral("ahora"), QStringLiteral("tabla")},
               {QStringLiteral("referencia")}, &error)
        || o.posicionales.isEmpty()) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "uso: tarvex-dev noi " << kUsoNoi << '\n';
        return 2;
    }
    const QString accion = o.posicionales.first();

    if (accion == QLatin1String("tablas")) {
        if (o["noi"].isEmpty()) {
            err << "uso: tarvex-dev noi tablas --noi NOI.fdb\n";
            return 2;
        }
        // This action takes no --base: the services are built on the NOI path itself and conecta
        // is not called. The connection test comes before the table lists are asked for.
        Servicios sv(o["noi"]);
        Noi noi(*sv.s);
        if (!noi.btnProbarConexionClick(conexionExterna(o["noi"])))
            return 1;
        out << noi.lblDBConexion() << '\n';
        // combos and orden are parallel: each label is printed before the tables of the import
        // kind at the same index. A new kind needs an entry in both and a higher loop bound.
        const char* combos[] = {"cbTablasFaltas", "cbTablasEmpleados", "cbTablasDepartamentos", "cbTablasPuestos"};
        const ImportacionNoi orden[] = {ImportacionNoi::Faltas, ImportacionNoi::Empleados, ImportacionNoi::Departamentos,
                                        ImportacionNoi::Puestos};
        for (int i = 0; i < 4; ++i)
            out << combos[i] << ": " << noi.tablas(orden[i]).join(QStringLiteral(", ")) << '\n';
        return 0;
    }

    if (accion == QLatin1String("faltas") || accion == QLatin1String("extras")) {
        const QDate del = fecha(o["del"]), al = fecha(o["al"]);
        const QString formato = o["formato"];
        // --formato and --salida must come together or not at all: with both a file is written,
        // with neither the result is only printed, and one alone makes the two isEmpty values
        // differ and is refused. Both dates are required.
        if (o["base"].isEmpty() || !del.isValid() || !al.isValid()
            || (!formato.isEmpty() && formato != QLatin1String("9") && formato != QLatin1String("10")
                && formato != QLatin1String("txt"))
            || formato.isEmpty() != o["salida"].isEmpty()) {
            err << "uso: tarvex-dev noi " << kUsoNoi << '\n';
            return 2;
        }
        // The save dialog takes a bare name inside the program's folder; the
        // tool's file is where the command was given.
        Servicios sv(o["base"], o["salida"].isEmpty() ? QString() : QFileInfo(o["salida"]).absoluteFilePath());
        if (!sv.conecta())
            return 1;
        Noi noi(*sv.s);
        // Set before the calculation so that its progress texts are printed. The lambda holds out
        // by reference, which works because out is declared earlier and outlives noi.
        noi.status = [&out](const QString& t) { out << "estado: " << t << '\n'; };
        OpcionesNoi& p = noi.opciones;
        p.fechaINI = del;
        p.fechaFIN = al;
        p.tipoExportacion = accion == QLatin1String("extras") ? 1 : 0;
        // Only "9" selects Noi9; "10", "txt" and a run without a format all use Noi10.
        p.version = formato == QLatin1String("9") ? VersionNoi::Noi9 : VersionNoi::Noi10;
        p.usarReferencia = !o["referencia"].isEmpty();
        // An option that was not given leaves the value that OpcionesNoi starts with; assigning
        // without the test would replace it with an empty text. The same holds for the days and
        // hours below.
        if (!o["ausentismo"].isEmpty())
            p.ausentismo = o["ausentismo"];
        const QString r = o["redondeo"];
        // "horas" and a missing option both end in the last branch, whole hours.
        p.redondeo = r == QLatin1String("medias")     ? RedondeoNoi::MediasHoras
                     : r == QLatin1String("fraccion") ? RedondeoNoi::ParteFraccionaria
                                                      : RedondeoNoi::HorasCompletas;
        if (!o["dias"].isEmpty())
            p.diasPorSemana = o["dias"];
        if (!o["horas"].isEmpty())
            p.horasPorDia = o["horas"];
        p.hoy = fecha(o["hoy"]);
        p.ahora = fechaHora(o["ahora"]);
        // A missing option is read as an empty text, which toInt turns into 0, for the employee as
        // well as for the status.
        noi.fClaveEmpleado = o["empleado"].toInt();
        noi.filtro.fStatus = o["status"].toInt();
        // The calculation fills the lists that are printed and exported below, so it has to run
        // first, after all the options are set.
        if (!noi.btnCalcularClick())
            return 1;
        // Which list to print is asked of noi after the calculation, not taken from the action
        // word.
        if (noi.lista() == Noi::Lista::Faltas)
            imprimeFaltas(out, noi.faltas());
        else
            imprimeExtras(out, noi.extras());
        if (formato.isEmpty())
            return 0;
        // Formats 9 and 10 share the XLS export and differ through p.version, set above. Any
        // result other than Escrito counts as a failure for the exit code.
        const ResultadoExportacion x =
            formato == QLatin1String("txt") ? noi.btnExportaTXTClick() : noi.btnExportaXLSClick();
        return x == ResultadoExportacion::Escrito ? 0 : 1;
    }

    // The action needs exactly one more word, the kind of data. With none or with two the test
    // fails and control falls through to the usage message at the end.
    if (accion == QLatin1String("importa") && o.posicionales.size() == 2) {
        const QString que = o.posicionales[1];
        const QMap<QString, ImportacionNoi> tipos{{QStringLiteral("faltas"), ImportacionNoi::Faltas},
                                                  {QStringLiteral("empleados"), ImportacionNoi::Empleados},
                                                  {QStringLiteral("departamentos"), ImportacionNoi::Departamentos},
                                                  {QStringLiteral("puestos"), ImportacionNoi::Puestos}};
        // The kind is checked with contains because value, used below, returns a zero enum value
        // for an unknown key instead of failing, and that could pass for a real kind.
        if (!tipos.contains(que) || o["noi"].isEmpty() || o["tabla"].isEmpty() || o["base"].isEmpty()) {
            err << "uso: tarvex-dev noi " << kUsoNoi << '\n';
            return 2;
        }
        const ImportacionNoi i = tipos.value(que);
        Servicios sv(o["base"]);
        if (!sv.conecta())
            return 1;
        Noi noi(*sv.s);
        noi.status = [&out](const QString& t) { out << "estado: " << t << '\n'; };
        if (!noi.btnProbarConexionClick(conexionExterna(o["noi"])))
            return 1;
        // The table must be one that noi offers for this kind, so the external connection has to
        // be tested before this point. A name outside the list stops here, before abreTabla and
        // importa are reached.
        if (!noi.tablas(i).contains(o["tabla"])) {
            err << "noi: la tabla " << o["tabla"] << " no está entre las que ofrece la pestaña ("
                << noi.tablas(i).join(QStringLiteral(", ")) << ")\n";
            return 1;
        }
        if (!noi.abreTabla(i, o["tabla"]))
            return 1;
        // Here --status is a text handed to the import, "A" when it is not given, while faltas and
        // extras read the same option as a number.
        return noi.importa(i, o["status"].isEmpty() ? QStringLiteral("A") : o["status"]) ? 0 : 1;
    }
    err << "uso: tarvex-dev noi " << kUsoNoi << '\n';
    return 2;
}

int runImporta25(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Opciones o;
    QString error;
    // Both paths are required and no loose word is accepted, so a path typed without its option
    // name gives the usage message.
    if (!o.lee(args, {QStringLiteral("origen"), QStringLiteral("base")}, {}, &error) || o["origen"].isEmpty()
        || o["base"].isEmpty() || !o.posicionales.isEmpty()) {
        err << "uso: tarvex-dev importa25 --origen ANTERIOR.fdb --base BASE\n";
        return 2;
    }
    Servicios sv(o["base"]);
    if (!sv.conecta())
        return 1;
    Importar25 imp(*sv.s);
    imp.status = [&out](const QString& t) { out << "estado: " << t << '\n'; };
    const ConexionFirebird c = conexionExterna(o["origen"]);
    if (!imp.btnProbarConexionClick(c))
        return 1;
    out << imp.lblDBConexion() << '\n';
    // A failed catalogue is counted and the loop goes on. If only Puestos fails, the other three
    // are still copied and the exit code is 1.
    int fallos = 0;
    for (Catalogo25 k : {Catalogo25::Departamentos, Catalogo25::Puestos, Catalogo25::Sucursales, Catalogo25::CentrosDeCosto})
        if (!imp.copia(k, c))
            ++fallos;
    return fallos ? 1 : 0;
}

} // namespace

TARVEX_DEV_COMMAND(QStringLiteral("noi"),
                   QString::fromLatin1(kUsoNoi) +
                       QStringLiteral("  la ventana NOI: tablas que ofrece cada pestaña de importación; cálculo de "
                                      "faltas u horas extra con las opciones del panel y su archivo; importación de "
                                      "una tabla de NOI a la base"),
                   runNoi);
TARVEX_DEV_COMMAND(QStringLiteral("importa25"),
                   QStringLiteral("--origen ANTERIOR.fdb --base BASE  comprueba que ANTERIOR sea una base de la versión "
                                  "2.5 y copia departamentos, puestos, sucursales y centros de costo a BASE, como la "
                                  "ventana \"Importar Datos de Tarvex 2.5\""),
                   runImporta25);
