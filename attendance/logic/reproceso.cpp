// Reprocessing: the employee list, the steps of one employee and the run,
// synchronous or on a thread of its own.
#include "attendance/logic/reproceso.h"

#include "attendance/engine/calculaasistencia.h"
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "platform/ui/seams.h"
#include "shared/ansi.h"
#include "shared/db/index_statistics.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"
#include "dialogs/logic/employee_words.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace tarvex::attendance {

namespace {

// Rebuilds attendance from stored punches, one employee at a time. Reproceso reads the employee
// list, keeps the checked rows and turns them into a request. ReprocesoEnHilo carries that request
// to its own thread, where a CorridaReproceso walks the employees over a separate connection. For
// each employee, Reprocesa writes the punches to a text file, copies them to ChecadasRep, deletes
// them from Checadas and feeds the copy to the engine, in that order, since each step relies on
// the one before. The result returns to the owner's thread through a queued call, and
// terminaReproceso turns it into the closing text.
const QString kCaption = QStringLiteral("Tarvex");

// Checadas and ChecadasRep share their columns, in the table's order.
const char* const kColumnasChecadas =
    "NumChecada, ID, Status, Fecha, TipoChecada, Verificacion, WorkCode, ID_Programa, ID_ProgramaDia, ID_Proceso, "
    "Envios, FechaEnvio, TipoEnvio, Estacion, Serial, Modelo, IP, Foto";

// A punch's date-time in the backup line and the messages (short date, long time).
QString fechaHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Turns one column value into one field of the tab-separated backup. A null becomes an empty
// field, so the later columns of the row keep their positions.
QString textoBackup(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return fechaHora(v.toDateTime());
    // Raw bytes could hold tabs or line breaks, so they go in as base64, which contains neither.
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    default: {
        QString s = v.toString();
        // Tabs separate fields and line breaks separate punches. Either one inside a value would
        // split the row, so each becomes a space: "A", tab, "B" is written as "A B".
        s.replace(QLatin1Char('\t'), QLatin1Char(' '));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    }
    }
}

} // namespace

// Both bounds go into BETWEEN, which includes its ends. The backup, the copy, the deletion and the
// re-feed use this same pair, so they select the same stretch of time.
QDateTime PeriodoReproceso::desde() const { return QDateTime(FechaINI, QTime(0, 0, 0, 0)); }
QDateTime PeriodoReproceso::hasta() const { return QDateTime(FechaFIN, QTime(23, 59, 59, 999)); }

// With fallidos holding 12 and 40 the text ends in "12, 40". Employees without punches in the
// period do not enter fallidos, so they are not named here.
QString ResultadoReproceso::textoFinal() const
{
    if (fallidos.isEmpty())
        return kFin;
    QStringList claves;
    for (int c : fallidos)
        claves << QString::number(c);
    return QStringLiteral("Fin. Empleados sin reprocesar (sus checadas y su asistencia no cambiaron): ")
        + claves.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// One run on one session

CorridaReproceso::CorridaReproceso(db::Session& session, const TextLog& log, QString carpetaPrograma,
                                   std::function<QDateTime()> ahora)
    : m_session(session), m_log(log), m_carpetaPrograma(std::move(carpetaPrograma)), m_ahora(std::move(ahora))
{
}

// Besides failed reads, this line also takes the failures of the backup file and of the re-feed.
// The text after the last bar tells them apart.
void CorridaReproceso::logLectura(const QString& error) const
{
    m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Reproceso Empleados|Error al leer la tabla|Error: |")
                                  + error);
}

void CorridaReproceso::logEscritura(const QString& error) const
{
    m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Reproceso|Error UpdateReproceso: |") + error);
}

// A clock at 5 March 2024 14:07:09.123 gives "Rep-202403051407123". The name is not unique by
// itself: GuardaArchivo adds the extension and, when the name is taken, a suffix.
QString CorridaReproceso::nombreArchivo(const QDir& carpeta) const
{
    return carpeta.filePath(QStringLiteral("Rep-") + m_ahora().toString(QStringLiteral("yyyyMMddHHmmzzz")));
}

// Writes the employee's punches of the period to a new file, one line per punch. It must run
// before DeleteChecadas, while the rows are still in Checadas. False has two meanings, so a caller
// that must tell "nothing to do" from "failed" has to pass sinChecadas.
bool CorridaReproceso::GuardaArchivo(int clave, const PeriodoReproceso& p, bool* sinChecadas)
{
    if (sinChecadas)
        *sinChecadas = false;
    QStringList lineas;
    {
        // Read inside the employee's transaction: the session keeps the
        // statement prepared for the next employee.
        static const QString sql = QStringLiteral("SELECT ") + QLatin1String(kColumnasChecadas)
            + QStringLiteral(" FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ? ORDER BY Fecha, NumChecada");
        QString error;
        const auto q = m_session.run(sql, {clave, p.desde(), p.hasta()}, &error);
        if (!q) {
            // sinChecadas stays false here, so Reprocesa counts a failed read as a failed backup
            // and not as an employee without punches.
            logLectura(error);
            return false;
        }
        // The column count comes from the result itself, so a column added to kColumnasChecadas
        // reaches the file with no change here.
        const int n = q->record().count();
        while (q->next()) {
            QStringList campos;
            for (int i = 0; i < n; ++i)
                campos << textoBackup(q->value(i));
            lineas << campos.join(QLatin1Char('\t'));
        }
    }
    // No file is created for an employee without punches. Reprocesa then stops before the copy, so
    // the rows ChecadasRep already holds for him are not touched.
    if (lineas.isEmpty()) {
        if (sinChecadas)
            *sinChecadas = true;
        return false;
    }
    QDir carpeta(QDir(m_carpetaPrograma).filePath(kCarpetaReprocesos));
    if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
        logLectura(QStringLiteral("no se pudo crear la carpeta ") + carpeta.path());
        return false;
    }
    // Two employees within the same millisecond get names of their own: the
    // second one takes the first free suffix instead of being skipped.
    const QString base = nombreArchivo(carpeta);
    QFile f;
    // NewOnly makes the open fail when the file exists, so an earlier backup is not overwritten.
    // The names tried are base.txt, base-1.txt and so on up to base-999.txt.
    for (int n = 0; n < 1000; ++n) {
        f.setFileName(n == 0 ? base + QStringLiteral(".txt") : base + QStringLiteral("-%1.txt").arg(n));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!f.exists())
            break;   // a failure other than a taken name
    }
    // Reached with a closed file either when all 1000 names were taken or when the open failed for
    // another reason, such as a folder that cannot be written.
    if (!f.isOpen()) {
        logLectura(f.fileName() + QStringLiteral(": ") + f.errorString());
        return false;
    }
    const QByteArray datos = ToAnsi(lineas.join(QStringLiteral("\r\n"))) + "\r\n";
    // The flush hands the buffered bytes to the system now, so a full disk shows up here, before
    // the punches are deleted. A partial file is removed so that it cannot pass for a complete
    // backup.
    if (f.write(datos) != datos.size() || !f.flush()) {
        logLectura(f.fileName() + QStringLiteral(": ") + f.errorString());
        f.close();
        f.remove();
        return false;
    }
    f.close();
    // Set only once the whole file is written. Reprocesa reads it right afterwards to know which
    // file belongs to the current attempt.
    m_ultimoArchivo = f.fileName();
    return true;
}

// Replaces the employee's rows of the period in ChecadasRep. The delete comes first so that
// reprocessing the same period again does not add the punches a second time, and && skips the
// insert when the delete fails. One column list serves both INSERT and SELECT, which keeps their
// columns paired.
bool CorridaReproceso::UpdateReproceso(int clave, const PeriodoReproceso& p, QString* error)
{
    return m_session.exec(QStringLiteral("DELETE FROM ChecadasRep WHERE ID = ? AND Fecha BETWEEN ? AND ?"),
                          {clave, p.desde(), p.hasta()}, error)
        && m_session.exec(QStringLiteral("INSERT INTO ChecadasRep (") + QLatin1String(kColumnasChecadas)
                              + QStringLiteral(") SELECT ") + QLatin1String(kColumnasChecadas)
                              + QStringLiteral(" FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ?"),
                          {clave, p.desde(), p.hasta()}, error);
}

// Must follow UpdateReproceso: from here until the re-feed, ChecadasRep is the table that holds
// these punches.
bool CorridaReproceso::DeleteChecadas(int clave, const PeriodoReproceso& p, QString* error)
{
    return m_session.exec(QStringLiteral("DELETE FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ?"),
                          {clave, p.desde(), p.hasta()}, error);
}

// Feeds the engine from ChecadasRep, because the rows in Checadas are already deleted at this
// point. False makes Reprocesa roll the employee back, with the reason in error.
bool CorridaReproceso::ReprocesaPeriodo(engine::CalculaAsistencia& motor, int clave, const PeriodoReproceso& p,
                                        const AvisosReproceso& avisos, const QStringList& lineasMotor, QString* error)
{
    QList<engine::CalculaAsistencia::ChecadaGuardada> guardadas;
    {
        QSqlQuery q;
        if (!m_session.select(q,
                              QStringLiteral("SELECT Fecha, Verificacion, WorkCode, Serial, Modelo, IP, Estacion, "
                                             "ID_Programa, ID_ProgramaDia, ID_Proceso FROM ChecadasRep "
                                             "WHERE ID = ? AND Fecha BETWEEN ? AND ? ORDER BY Fecha, NumChecada"),
                              {clave, p.desde(), p.hasta()}, error))
            return false;
        while (q.next()) {
            engine::CalculaAsistencia::ChecadaGuardada g;
            // Only the time and the terminal data are carried over. Status and TipoChecada are not
            // in the SELECT, so the stored values of those columns do not reach the engine. The
            // indexes follow the SELECT's column order.
            g.fecha = q.value(0).toDateTime();
            g.terminal.Verificacion = q.value(1).toInt();
            g.terminal.WorkCode = q.value(2).toInt();
            g.terminal.Serial = q.value(3).toString();
            g.terminal.Modelo = q.value(4).toString();
            g.terminal.IP = q.value(5).toString();
            g.terminal.Estacion = q.value(6).toInt();
            g.terminal.ID_Programa = q.value(7).toInt();
            g.terminal.ID_ProgramaDia = q.value(8).toInt();
            g.terminal.ID_Proceso = q.value(9).toInt();
            guardadas.append(g);
        }
    }
    // GuardaArchivo found at least one punch in this same transaction, so an empty copy is an
    // error. Returning true here would commit the deletion with nothing fed back.
    if (guardadas.isEmpty()) {
        if (error)
            *error = QStringLiteral("sin checadas en ChecadasRep");
        return false;
    }
    // The engine's feed in time order: a punch whose minute the feed has
    // stored already (the automatic exit of an entry) is skipped and told.
    engine::CalculaAsistencia::AvisosAlimentacion a;
    a.antes = [&](int numero, int total, const engine::CalculaAsistencia::ChecadaGuardada& g) {
        if (avisos.checadas)
            avisos.checadas(numero, total);
        if (avisos.estado)
            avisos.estado(QStringLiteral("Empleado: ") + QString::number(clave) + QStringLiteral(" Fecha: ")
                          + g.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    };
    a.existente = [&](const engine::CalculaAsistencia::ChecadaGuardada& g) {
        if (avisos.mensaje)
            avisos.mensaje(QStringLiteral("Ya existe un registro igual, Clave Empleado: ") + QString::number(clave)
                           + QStringLiteral(" Fecha: ") + fechaHora(g.fecha));
    };
    // The engine names in fallida the punch it stopped at. The error joins its time with the last
    // line the engine logged, which usually tells more than the bare failure.
    engine::CalculaAsistencia::ChecadaGuardada fallida;
    if (motor.AlimentaEnOrden(clave, guardadas, engine::OrigenManual, a, &fallida))
        return true;
    if (error)
        *error = QStringLiteral("la checada del ") + fechaHora(fallida.fecha) + QStringLiteral(" no se pudo registrar")
            + (lineasMotor.isEmpty() ? QString() : QStringLiteral(": ") + lineasMotor.last());
    return false;
}

// Each step that fails notes itself in paso and returns false, which ends the transaction without
// a commit. After the transaction, paso selects the log line and the answer.
CorridaReproceso::Paso CorridaReproceso::Reprocesa(int clave, const PeriodoReproceso& p, bool aplicaModificados,
                                                   const AvisosReproceso& avisos)
{
    // The backup, the copy, the clearing, the deletion and the re-feed are
    // one transaction of the engine under the employee's lock, which its own
    // writes join: a punch of his that arrives meanwhile waits and is
    // registered afterwards, so the copy, the deletion and the re-feed act on
    // the same punches, and a punch that cannot be stored again rolls the
    // employee back to what he had.
    QStringList lineasMotor;
    // The engine's log lines go both to the log file and to lineasMotor, where ReprocesaPeriodo
    // looks for the cause of a failure. The lambda holds lineasMotor by reference, so that list
    // must be declared before the engine in order to outlive it.
    engine::CalculaAsistencia motor(
        m_session,
        [this, &lineasMotor](const QString& l) {
            lineasMotor << l;
            m_log.RegistraBitacoraArchivo(l);
        },
        [this] { return m_log.now(); });
    QString error;
    // paso stays at Hecho when the transaction fails without the body reporting a failed step, for
    // example before the body runs. The last line of the method handles that case.
    Paso paso = Paso::Hecho;
    QString archivoDelIntento;
    const bool ok = motor.TransaccionEmpleado(
        clave,
        [&](QString* e) {
            // A conflict runs it all again: the backup of the attempt rolled
            // back gives way to the new one.
            if (!archivoDelIntento.isEmpty())
                QFile::remove(archivoDelIntento);
            bool sinChecadas = false;
            if (!GuardaArchivo(clave, p, &sinChecadas)) {
                paso = sinChecadas ? Paso::SinChecadas : Paso::Respaldo;
                return false;
            }
            // Remembered so that a repeated attempt can remove it. A rollback does not touch
            // files: if no further attempt follows, the backup stays on disk although the database
            // changes were undone.
            archivoDelIntento = m_ultimoArchivo;
            if (!UpdateReproceso(clave, p, e)) {
                paso = Paso::Copia;
                return false;
            }
            if (!motor.LiberaPeriodo(clave, p.FechaINI, p.FechaFIN, p.desde(), p.hasta(), aplicaModificados, e)
                || !DeleteChecadas(clave, p, e)) {
                paso = Paso::Borrado;
                return false;
            }
            // An earlier attempt may have left a failed step in paso, so it is set again once this
            // attempt has passed the deletion.
            paso = Paso::Hecho;
            if (ReprocesaPeriodo(motor, clave, p, avisos, lineasMotor, e))
                return true;
            paso = Paso::Registro;
            return false;
        },
        &error);
    if (ok)
        return Paso::Hecho;
    // SinChecadas is no error and logs nothing. The default branch takes Copia, Borrado and also
    // Hecho, the case of a transaction that failed outside the steps.
    switch (paso) {
    case Paso::SinChecadas:
    case Paso::Respaldo: break;   // logged by GuardaArchivo
    case Paso::Registro: logLectura(error); break;
    default: logEscritura(error); break;
    }
    // Here ok is false, so Hecho must not be returned or ejecuta would count the employee as
    // reprocessed. It is reported as Copia instead.
    return paso == Paso::Hecho ? Paso::Copia : paso;
}

// Each employee has his own transaction, so one failure does not stop the others and does not undo
// those already done. With three employees, one rebuilt, one without punches and one failed,
// reprocesados is 1 and fallidos holds one key.
ResultadoReproceso CorridaReproceso::ejecuta(const SolicitudReproceso& s, const AvisosReproceso& avisos,
                                             const std::atomic<bool>* cancelar)
{
    ResultadoReproceso r;
    // A period that is no range of days backs up, deletes and feeds nothing:
    // every employee is left as he was, and said so.
    if (!fechas::rangoValido(s.periodo.FechaINI, s.periodo.FechaFIN)) {
        const QString periodo = QStringLiteral("periodo no válido: del ") + fechas::texto(s.periodo.FechaINI)
            + QStringLiteral(" al ") + fechas::texto(s.periodo.FechaFIN);
        logLectura(periodo);
        if (avisos.mensaje)
            avisos.mensaje(QStringLiteral("Sin reprocesar: ") + periodo);
        r.fallidos = s.empleados;
        return r;
    }
    const int total = int(s.empleados.size());
    for (int i = 0; i < total; ++i) {
        // Announced before the work, so with three employees the bar reads 3 of 3 while the third
        // is still to be processed.
        if (avisos.empleados)
            avisos.empleados(i + 1, total);
        // Looked at only between employees, so a cancellation does not cut a transaction short.
        // Employees already committed stay reprocessed, and the result keeps the counts reached so
        // far.
        if (cancelar && cancelar->load()) {
            r.cancelado = true;
            return r;
        }
        const int clave = s.empleados[i];
        QString causa;
        // The continue statements go on with the next employee of the for loop. The cases that
        // break are failures, and these fall through to the code that records the key and sends
        // the message.
        switch (Reprocesa(clave, s.periodo, s.aplicaModificados, avisos)) {
        case Paso::Hecho: ++r.reprocesados; continue;
        case Paso::SinChecadas: continue;
        case Paso::Respaldo: causa = QStringLiteral("no se pudo escribir el respaldo"); break;
        case Paso::Copia: causa = QStringLiteral("no se pudo copiar a ChecadasRep"); break;
        case Paso::Borrado:
        case Paso::Registro: causa = QStringLiteral("una checada no se pudo registrar de nuevo"); break;
        }
        r.fallidos << clave;
        if (avisos.mensaje)
            avisos.mensaje(QStringLiteral("Empleado: ") + QString::number(clave) + QStringLiteral(" sin reprocesar: ")
                           + causa);
    }
    return r;
}

// ---------------------------------------------------------------------------
// The run on a thread of its own

struct ReprocesoEnHilo::Hilo {
    // The settings are copied, so the caller's object may change or go away during a run. The log
    // is a reference and must outlive the thread.
    db::ConnectionSettings conexion;
    const TextLog& log;
    QString carpeta;
    std::function<QDateTime()> ahora;
    // Null when there is no thread to wait for. A finished thread stays here until espera deletes
    // it.
    QThread* thread = nullptr;
};

ReprocesoEnHilo::ReprocesoEnHilo(const db::ConnectionSettings& conexion, const TextLog& log, QString carpetaPrograma,
                                 std::function<QDateTime()> ahora, QObject* parent)
    : QObject(parent), m_hilo(new Hilo{conexion, log, std::move(carpetaPrograma), std::move(ahora), nullptr})
{
    // Lets Qt copy the result into an event when termino is connected across threads.
    qRegisterMetaType<ResultadoReproceso>();
}

// The thread's function uses this object and m_hilo, so both must live until it ends. Cancelling
// first limits the wait to the employee in progress, plus the statistics update if anyone was
// reprocessed.
ReprocesoEnHilo::~ReprocesoEnHilo()
{
    cancela();
    espera();
}

// Blocks the calling thread without running its event loop. The queued call that ends the run is
// therefore still pending on return, and enCurso() stays true until that loop runs again. Calling
// it with no thread, or twice, does nothing.
void ReprocesoEnHilo::espera()
{
    if (m_hilo->thread) {
        m_hilo->thread->wait();
        delete m_hilo->thread;
        m_hilo->thread = nullptr;
    }
}

bool ReprocesoEnHilo::inicia(const SolicitudReproceso& s)
{
    // m_enCurso is read and written on the owner's thread only, so it needs no atomic. The run's
    // thread shares m_cancelar instead, which is one.
    if (m_enCurso)
        return false;
    // m_enCurso turns false through a queued call, when the old thread may still be finishing.
    // Waiting here frees it before its pointer is replaced and before m_cancelar is cleared.
    espera();
    m_enCurso = true;
    m_cancelar = false;
    Hilo* h = m_hilo.get();
    // The request is captured by copy, so the caller's may be gone while the run goes on. The raw
    // pointer h stays valid because the destructor waits for the thread.
    h->thread = QThread::create([this, h, s] {
        ResultadoReproceso r;
        {
            // Qt connections belong to the thread that opens them.
            db::Session session;
            QString error;
            if (!session.open(h->conexion, &error)) {
                h->log.RegistraBitacoraArchivo(h->log.sello()
                                               + QStringLiteral("|Reproceso Empleados|Error al leer la tabla|Error: |")
                                               + error);
                // Without a connection nobody was touched, so all the employees count as failed.
                // termino is still sent, and the owner learns of it the same way as after a normal
                // run.
                r.fallidos = s.empleados;
            } else {
                CorridaReproceso corrida(session, h->log, h->carpeta, h->ahora);
                AvisosReproceso a;
                a.empleados = [this](int i, int n) { emit empleados(i, n); };
                a.checadas = [this](int i, int n) { emit checadas(i, n); };
                a.estado = [this](const QString& t) { emit estado(t); };
                a.mensaje = [this](const QString& t) { emit mensaje(t); };
                r = corrida.ejecuta(s, a, &m_cancelar);
                // Skipped when nothing was rebuilt. After a cancelled run it still happens if at
                // least one employee had been completed.
                if (r.reprocesados > 0) db::actualizaEstadisticas(session, h->log, QStringLiteral("Reproceso Empleados"));
                session.close();
            }
        }
        // Runs on the owner's thread, so it needs that thread's event loop. By then the block
        // above has ended and the run's session is closed. The flag drops before termino is
        // emitted, so a slot of termino may call inicia at once.
        QMetaObject::invokeMethod(
            this, [this, r] {
                m_enCurso = false;
                emit termino(r);
            },
            Qt::QueuedConnection);
    });
    h->thread->start();
    return true;
}

// ---------------------------------------------------------------------------
// The window's list and the run's beginning and end

const QStringList& camposReproceso()
{
    // The order must match the SELECT in OpenDataEmpleados, which fills each row by position, and
    // the size of this list is the number of columns read there. A field added in one place only
    // would shift the columns after it or leave one unread.
    static const QStringList k = {
        QStringLiteral("ClaveEmpleado"), QStringLiteral("Nombre"), QStringLiteral("ApellidoPaterno"),
        QStringLiteral("ApellidoMaterno"), QStringLiteral("TipoNomina"), QStringLiteral("TipoContrato"),
        QStringLiteral("TipoRelacion"), QStringLiteral("Salario"), QStringLiteral("DescripcionDepartamento"),
        QStringLiteral("DescripcionPuesto"), QStringLiteral("DescripcionCentroDeCosto"),
        QStringLiteral("DescripcionSucursal"), QStringLiteral("DescripcionPlan"), QStringLiteral("RFC"),
        QStringLiteral("CURP"), QStringLiteral("SeguroSocial"), QStringLiteral("Referencia"), QStringLiteral("Sexo"),
        QStringLiteral("Status"), QStringLiteral("TelefonoCasa"), QStringLiteral("TelefonoCelular"),
        QStringLiteral("EMail")};
    return k;
}

Reproceso::Reproceso(Env env, QObject* parent) : QObject(parent), m_env(std::move(env)) {}

// Both lists are emptied first, so a failed connection or read leaves an empty list and not the
// previous employees. empleadosCambio is emitted on failure too, so that views drop the old rows.
bool Reproceso::OpenDataEmpleados()
{
    m_empleados.clear();
    sel.clear();
    if (m_env.connectDB && !m_env.connectDB()) {
        emit empleadosCambio();
        return false;
    }
    // The conditions supply both the WHERE text and its bound values. Both must come from the same
    // object, or the placeholders and the values would not match.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(m_filtro, m_env.login, fClaveEmpleado);
    const QString e = QStringLiteral("E");
    // The LEFT JOINs keep an employee whose department, position or plan has no matching row; his
    // description is then null.
    const QString sql = QStringLiteral("SELECT E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, ")
        + dialogs::tipoNominaExpr(e) + QStringLiteral(", ") + dialogs::tipoContratoExpr(e) + QStringLiteral(", ")
        + dialogs::tipoRelacionExpr(e)
        + QStringLiteral(
        ", E.Salario, D.DescripcionDepartamento, P.DescripcionPuesto, C.DescripcionCentroDeCosto, "
        "S.DescripcionSucursal, PL.DescripcionPlan, E.RFC, E.CURP, E.SeguroSocial, E.Referencia, ")
        + dialogs::sexoExpr(e) + QStringLiteral(", ") + dialogs::statusExpr(e)
        + QStringLiteral(", "
        "E.TelefonoCasa, E.TelefonoCelular, E.EMail "
        "FROM Empleados E "
        "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
        "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
        "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
        "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
        "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan")
        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
    QString error;
    bool ok = false;
    {
        QSqlQuery q;
        ok = m_env.session.select(q, sql, w.values(), &error);
        const int n = int(camposReproceso().size());
        while (ok && q.next()) {
            QVariantList fila;
            for (int i = 0; i < n; ++i)
                fila << q.value(i);
            m_empleados.push_back(fila);
        }
    }
    if (!ok) {
        m_empleados.clear();
        m_env.log.RegistraBitacoraArchivo(
            m_env.log.sello() + QStringLiteral("|Reproceso Empleados|Error al leer la tabla|Error: |") + error);
    }
    // sel runs parallel to m_empleados, one flag per row, so it is sized again after each read.
    sel.assign(m_empleados.size(), false);
    emit empleadosCambio();
    return ok;
}

// Flips one row's check. An index outside the list, such as -1 for no current row, is ignored and
// emits nothing.
void Reproceso::cambiaSel(int fila)
{
    if (fila < 0 || fila >= int(sel.size()))
        return;
    sel[fila] = !sel[fila];
    emit empleadosCambio();
}

// assign also sets the size, so sel matches the list again even if it had a different length.
void Reproceso::setTodos(bool on)
{
    sel.assign(m_empleados.size(), on);
    emit empleadosCambio();
}

// Checks run from the list to the dates to the confirmation, so the user is asked to confirm only
// a request that can run. Nothing in the database changes here.
std::optional<SolicitudReproceso> Reproceso::preparaReproceso(const QDate& ini, const QDate& fin,
                                                             bool aplicaModificados)
{
    if (m_empleados.empty()) {
        m_env.boxes.show(m_env.owner, kCaption, kNoHaySeleccionados, ui::MsgIcon::Information);
        return std::nullopt;
    }
    // A reversed range says so; one that cannot be walked (no date, or
    // outside the admitted dates) asks for a range.
    QString m = core::revisaRango(ini, fin);
    // Asked only when revisaRango had no complaint, so its more specific message is kept.
    if (m.isEmpty() && !fechas::rangoValido(ini, fin))
        m = kSeleccioneRango;
    if (!m.isEmpty()) {
        m_env.boxes.show(m_env.owner, kCaption, m, ui::MsgIcon::Information);
        return std::nullopt;
    }
    if (m_env.boxes.confirm(m_env.owner, kCaption, kConfirmaReproceso, ui::MsgIcon::Information) != ui::MsgAnswer::Yes)
        return std::nullopt;
    SolicitudReproceso s;
    s.periodo = {ini, fin};
    s.aplicaModificados = aplicaModificados;
    // sel is public and could be shorter than the list, hence the size check; a row without a flag
    // counts as unchecked. Column 0 is ClaveEmpleado: rows 5, 8 and 13 with the first and last
    // checked give 5 and 13.
    for (size_t i = 0; i < m_empleados.size(); ++i)
        if (i < sel.size() && sel[i])
            s.empleados << m_empleados[i].value(0).toInt();
    return s;
}

// A cancelled run writes no audit entry, even if some employees were completed, and its text does
// not name failures. A run that reached its end is audited, also when fallidos is not empty.
QString Reproceso::terminaReproceso(const ResultadoReproceso& r)
{
    if (r.cancelado) {
        if (m_env.status)
            m_env.status(kProcesoCancelado);
        return kProcesoCancelado;
    }
    m_env.audit.RegBitacora(kConceptoReprocesos, QString());
    return r.textoFinal();
}

} // namespace tarvex::attendance
