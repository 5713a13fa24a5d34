// The device-server stand-in.
#include "terminals/standin/servidor_dispositivos.h"

#include "terminals/logic/tareas.h"

#include <QSqlQuery>
#include <QUuid>

namespace tarvex::terminals {

namespace {

// Runs one round of orders at a time, when the caller asks: atiende copies the waiting rows, takes
// them one by one, has ejecuta do the work by type and lets cierra write the outcome. An empty
// text from ejecuta means failure, and that convention ties the three together. The simulated
// terminals live in a public list that the caller fills first, and orders both read and change
// them. All SQL goes through one session, and the fresh UUID in its name keeps two instances in
// one process apart.
QString nombreConexion()
{
    return QStringLiteral("servidor-dispositivos-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

ServidorDispositivos::ServidorDispositivos(const db::ConnectionSettings& settings) : m_session(nombreConexion())
{
    // A failed open does not throw. m_error is handed in for the reason and abierto() gives the
    // outcome; while it is false, atiende answers 0 without touching the list of terminals.
    m_session.open(settings, &m_error);
}

// The reference points into the list, so that the caller can go on to fill marcas and usuarios.
// Adding another terminal may move the elements, so finish with one reference before the next
// call.
DispositivoSimulado& ServidorDispositivos::agregaDispositivo(const QString& ip, int port, const QString& serial,
                                                             const QString& modelo, const QString& info)
{
    DispositivoSimulado d;
    d.IP = ip;
    d.Port = port;
    d.Serial = serial;
    d.Modelo = modelo;
    d.Info = info;
    dispositivos << d;
    return dispositivos.last();
}

// Gives the first match as a pointer into the list, null when there is none. It holds only until
// the list is changed.
DispositivoSimulado* ServidorDispositivos::porSerial(const QString& serial)
{
    for (DispositivoSimulado& d : dispositivos)
        if (d.Serial == serial)
            return &d;
    return nullptr;
}

DispositivoSimulado* ServidorDispositivos::dispositivoDe(const Orden& o)
{
    // An order with a serial is matched by the serial alone, with no fallback to the address:
    // serial "A" with the IP of terminal "B" finds "A" or nothing. IP and port count only when the
    // order has no serial, and then both must agree.
    for (DispositivoSimulado& d : dispositivos)
        if ((!o.Serial.isEmpty() && d.Serial == o.Serial) || (o.Serial.isEmpty() && d.IP == o.IP && d.Port == o.Port))
            return &d;
    return nullptr;
}

int ServidorDispositivos::atiende(const std::function<bool()>& detente)
{
    if (modo == ModoServidor::NuncaToma || !abierto())
        return 0;
    QList<Orden> ordenes;
    {
        // The rows are copied out and the query is destroyed at the end of this block, before the
        // updates below run on the same connection.
        QSqlQuery q;
        if (!m_session.select(q, QStringLiteral("SELECT TaskId, Type, Estacion, Serial, IP, Port, UserName, DateIni, DateEnd, "
                                                "IdIni FROM Tasks WHERE Status = 0 ORDER BY TaskId"),
                              {}, &m_error))
            return 0;
        // Orden is filled by position, so the SELECT list and the fields of the struct must keep
        // the same order.
        while (q.next())
            ordenes << Orden{q.value(0).toInt(),      q.value(1).toInt(),      q.value(2).toInt(),
                             q.value(3).toString(),   q.value(4).toString(),   q.value(5).toInt(),
                             q.value(6).toString(),   q.value(7).toDateTime(), q.value(8).toDateTime(),
                             q.value(9).toInt()};
    }
    int tomadas = 0;
    for (const Orden& o : ordenes) {
        // Asked before the order is touched, so the ones not reached keep Status 0 and the next
        // round selects them again.
        if (detente && detente())
            break;
        // Counts orders taken, not orders that succeeded: one that fails or stays in process is
        // included.
        ++tomadas;
        // Status 1 is written in a transaction of its own before the work begins, so that whoever
        // polls Tasks can see the order under way.
        m_session.execInTransaction(QStringLiteral("UPDATE Tasks SET Status = 1 WHERE TaskId = ? AND Status = 0"), {o.TaskId},
                                    &m_error);
        if (modo == ModoServidor::EnProceso) {
            // The order stays at Status 1, and since a round selects only Status 0, no later round
            // comes back to it.
            m_bitacora << QStringLiteral("tarea %1 tipo %2: en proceso").arg(o.TaskId).arg(o.Type);
            continue;
        }
        QString fallo;
        // In Falla mode ejecuta is not called at all, so the terminal and the tables it would
        // write stay as they were.
        const QString hecho = modo == ModoServidor::Falla ? QString() : ejecuta(o, &fallo);
        if (modo == ModoServidor::Falla)
            fallo = QStringLiteral("Error de comunicación con la terminal");
        // Every successful branch of ejecuta must therefore return some text, even when it handled
        // nothing.
        if (hecho.isEmpty()) {
            cierra(o.TaskId, -1, fallo);
            m_bitacora << QStringLiteral("tarea %1 tipo %2: falló: %3").arg(o.TaskId).arg(o.Type).arg(fallo);
        } else {
            cierra(o.TaskId, 1, hecho);
            m_bitacora << QStringLiteral("tarea %1 tipo %2: %3").arg(o.TaskId).arg(o.Type).arg(hecho);
        }
    }
    return tomadas;
}

// Status 2 closes the order for success and failure alike; only Result, 1 or -1, tells them apart.
// The message is cut to its first 180 characters, so one of 200 loses its last 20.
bool ServidorDispositivos::cierra(int taskId, int result, const QString& mensaje)
{
    return m_session.execInTransaction(QStringLiteral("UPDATE Tasks SET Status = 2, Result = ?, ResultDate = CURRENT_TIMESTAMP, "
                                                      "ResultMessage = ? WHERE TaskId = ?"),
                                       {result, mensaje.left(180), taskId}, &m_error);
}

bool ServidorDispositivos::escribeUsuario(const UsuarioDispositivo& u, QString* error)
{
    const QVariant nulo{QMetaType(QMetaType::QByteArray)};
    // An empty face or fingerprint is stored as a typed NULL, not as a blob of length zero.
    auto blob = [&](const QByteArray& b) { return b.isEmpty() ? nulo : QVariant(b); };
    const QVariant existe = m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?"), {u.ID}, error);
    // A count always yields a value, so an invalid one means the query failed. It must not be read
    // as 0, which would lead to the insert.
    if (!existe.isValid())
        return false;
    if (existe.toInt() > 0)
        return m_session.execInTransaction(
            QStringLiteral("UPDATE UsuariosTerminal SET UltimaActualizacion = CURRENT_TIMESTAMP, Name = ?, UserType = ?, "
                           "Card = ?, Psw = ?, Authority = ?, Face = ?, FP0 = ?, FP1 = ?, FP2 = ?, ValidBeginTime = ?, "
                           "ValidEndTime = ? WHERE ID = ?"),
            {u.Name, u.UserType, u.Card, u.Psw, u.Authority, blob(u.Face), blob(u.FP[0]), blob(u.FP[1]), blob(u.FP[2]),
             u.ValidBeginTime, u.ValidEndTime, u.ID},
            error);
    // The values are bound by position: ID comes first here but last in the update above, where it
    // belongs to the WHERE.
    return m_session.execInTransaction(
        QStringLiteral("INSERT INTO UsuariosTerminal (ID, UltimaActualizacion, Name, UserType, Card, Psw, Authority, Face, "
                       "FP0, FP1, FP2, ValidBeginTime, ValidEndTime) VALUES (?, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {u.ID, u.Name, u.UserType, u.Card, u.Psw, u.Authority, blob(u.Face), blob(u.FP[0]), blob(u.FP[1]), blob(u.FP[2]),
         u.ValidBeginTime, u.ValidEndTime},
        error);
}

QString ServidorDispositivos::ejecuta(const Orden& o, QString* fallo)
{
    // The terminal is looked up before the type, so an order for an unknown terminal fails the
    // same way whatever it asks.
    DispositivoSimulado* d = dispositivoDe(o);
    if (!d) {
        *fallo = QStringLiteral("No se pudo conectar con la terminal ") + o.IP + QLatin1Char(':') + QString::number(o.Port);
        return {};
    }
    QString err;
    switch (o.Type) {
    case LeerDatosTerminal: {
        // The station is found by the order's address, not by serial, so a replaced device at the
        // same IP and port updates the existing row. With several rows at that address the lowest
        // Estacion is used.
        const QVariant estacion =
            m_session.scalar(QStringLiteral("SELECT FIRST 1 Estacion FROM Terminales WHERE IP = ? AND Port = ? ORDER BY Estacion"),
                             {o.IP, o.Port}, &err);
        bool ok = false;
        if (estacion.isValid() && !estacion.isNull()) {
            ok = m_session.execInTransaction(QStringLiteral("UPDATE Terminales SET Serial = ?, Modelo = ?, Info = ?, UserName = ? "
                                                            "WHERE Estacion = ?"),
                                             {d->Serial, d->Modelo, d->Info, o.UserName, estacion.toInt()}, &err);
        } else {
            // The next number is one above the highest: stations 1, 2 and 7 give 8, leaving the
            // gap alone, and an empty table gives 0 + 1 = 1.
            const QVariant nueva =
                m_session.scalar(QStringLiteral("SELECT COALESCE(MAX(Estacion), 0) + 1 FROM Terminales"), {}, &err);
            // The insert is skipped when no number could be read. A new row takes the model as its
            // Descripcion, which the update above never changes.
            ok = nueva.isValid()
                 && m_session.execInTransaction(QStringLiteral("INSERT INTO Terminales (Estacion, Serial, Modelo, IP, Port, "
                                                               "Descripcion, UserName, Info) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                                {nueva.toInt(), d->Serial, d->Modelo, o.IP, o.Port, d->Modelo, o.UserName,
                                                 d->Info},
                                                &err);
        }
        if (!ok) {
            *fallo = err;
            return {};
        }
        return QStringLiteral("Terminal ") + d->Serial + QStringLiteral(" leída");
    }
    case LeerRegistros: {
        int n = 0;
        for (const MarcaDispositivo& m : d->marcas) {
            // Both ends belong to the range: from 08:00 to 09:00, a punch at exactly 09:00 is read
            // and one a millisecond later is not.
            if (m.AttDate < o.DateIni || m.AttDate > o.DateEnd)
                continue;
            // Each punch has its own transaction, so if the third of five fails, the first two
            // stay stored although the order closes as failed.
            if (!m_session.execInTransaction(QStringLiteral("INSERT INTO Records (NumRecord, SystemDate, UserID, Process, AttDate, "
                                                            "VerifyMethod, Temperature, IP, Serial) "
                                                            "VALUES (GEN_ID(NumRecord, 1), CURRENT_TIMESTAMP, ?, 0, ?, ?, ?, ?, ?)"),
                                             {m.UserID, m.AttDate, m.VerifyMethod, m.Temperature, d->IP, d->Serial}, &err)) {
                *fallo = err;
                return {};
            }
            ++n;
        }
        return QString::number(n) + QStringLiteral(" registros leídos");
    }
    case LeerUsuarios:
        // The map runs in ascending ID. Rows of users that this terminal does not hold are left
        // alone.
        for (const UsuarioDispositivo& u : d->usuarios)
            if (!escribeUsuario(u, &err)) {
                *fallo = err;
                return {};
            }
        return QString::number(d->usuarios.size()) + QStringLiteral(" usuarios leídos");
    case EnviarUsuarios: {
        int n = 0;
        QSqlQuery q;
        // The inner join drops a queued ID that has no row in UsuariosTerminal, so the count
        // reported can be lower than the number queued.
        if (!m_session.select(q, QStringLiteral("SELECT U.ID, U.Name, U.UserType, U.Card, U.Psw, U.Authority, U.Face, U.FP0, "
                                                "U.FP1, U.FP2 FROM UserTasks T JOIN UsuariosTerminal U ON U.ID = T.Id "
                                                "WHERE T.TaskId = ? ORDER BY U.ID"),
                              {o.TaskId}, &err)) {
            *fallo = err;
            return {};
        }
        while (q.next()) {
            // The validity dates are not selected, so each user sent gets the defaults of the
            // struct.
            UsuarioDispositivo u;
            u.ID = q.value(0).toInt();
            u.Name = q.value(1).toString();
            u.UserType = q.value(2).toInt();
            u.Card = q.value(3).toString();
            u.Psw = q.value(4).toString();
            u.Authority = q.value(5).toInt();
            u.Face = q.value(6).toByteArray();
            for (int i = 0; i < 3; ++i)
                u.FP[i] = q.value(7 + i).toByteArray();
            // A user already in the terminal under this ID is replaced whole, not merged.
            d->usuarios.insert(u.ID, u);
            ++n;
        }
        return QString::number(n) + QStringLiteral(" usuarios enviados");
    }
    case SuprimirUsuario:
        // Removing an ID that is not there does nothing and still counts as success. The row in
        // UsuariosTerminal stays.
        d->usuarios.remove(o.IdIni);
        return QStringLiteral("Usuario ") + QString::number(o.IdIni) + QStringLiteral(" suprimido");
    case LeerUsuario: {
        const auto it = d->usuarios.constFind(o.IdIni);
        // Unlike the removal, a missing user is a failure here, because there is nothing to write
        // back.
        if (it == d->usuarios.constEnd()) {
            *fallo = QStringLiteral("El usuario ") + QString::number(o.IdIni) + QStringLiteral(" no está en la terminal");
            return {};
        }
        if (!escribeUsuario(*it, &err)) {
            *fallo = err;
            return {};
        }
        return QStringLiteral("Usuario ") + QString::number(o.IdIni) + QStringLiteral(" leído");
    }
    default:
        *fallo = QStringLiteral("Tipo de tarea desconocido");
        return {};
    }
}

// Depends on neither modo nor the list of terminals: the serial is stored as given, without
// looking for a terminal that has it.
bool ServidorDispositivos::agregaFoto(int id, const QDateTime& fecha, const QString& serial, const QByteArray& foto)
{
    return m_session.execInTransaction(QStringLiteral("INSERT INTO Fotos (NumFoto, ID, Fecha, Serial, Foto) "
                                                      "VALUES (GEN_ID(NumFoto, 1), ?, ?, ?, ?)"),
                                       {id, fecha, serial, foto}, &m_error);
}

} // namespace tarvex::terminals
