#pragma once
// A stand-in for the outside device server, for the tests and the developer
// tool (never part of the two programs). It works on its own connection, as
// the real server does, against simulated terminals held in memory: it takes
// the orders waiting in Tasks, marks them in process and done with a result,
// and writes what a terminal would have answered into Terminales, Records
// and UsuariosTerminal. It also writes scene photos into Fotos, which the
// real server does without any order.
//
// Switches: it can never take an order, leave every order "in process", or
// fail each order it takes.
#include "shared/db/session.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace tarvex::terminals {

enum class ModoServidor {
    Normal,
    NuncaToma,   // orders stay Pendiente
    EnProceso,   // orders are taken (Status 1) and never finished
    Falla,       // orders end with Status 2, Result -1 and a failure text
};

struct UsuarioDispositivo {
    int ID = 0;
    QString Name;
    int UserType = 0;
    QString Card;
    QString Psw;
    int Authority = 0;
    QByteArray Face;
    QByteArray FP[3];
    QDateTime ValidBeginTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0, 1));
    QDateTime ValidEndTime = QDateTime(QDate(2040, 12, 31), QTime(23, 59, 59, 999));
};

struct MarcaDispositivo {
    int UserID = 0;
    QDateTime AttDate;
    int VerifyMethod = 1;
    QString Temperature;
};

struct DispositivoSimulado {
    QString IP;
    int Port = 37777;
    QString Serial;
    QString Modelo;
    QString Info;
    QList<MarcaDispositivo> marcas;
    QMap<int, UsuarioDispositivo> usuarios;
};

class ServidorDispositivos {
public:
    // Opens its own connection with the settings.
    explicit ServidorDispositivos(const db::ConnectionSettings& settings);
    bool abierto() const { return m_session.isOpen(); }
    const QString& error() const { return m_error; }

    ModoServidor modo = ModoServidor::Normal;
    QList<DispositivoSimulado> dispositivos;

    DispositivoSimulado& agregaDispositivo(const QString& ip, int port, const QString& serial, const QString& modelo,
                                           const QString& info);
    DispositivoSimulado* porSerial(const QString& serial);

    // Takes every waiting order, oldest first, as the switch says. Answers
    // how many it took. `detente`, asked before each order, ends the round
    // early: the order under way is carried out and closed, the others stay
    // waiting.
    int atiende(const std::function<bool()>& detente = {});
    // One scene photo, written without any order.
    bool agregaFoto(int id, const QDateTime& fecha, const QString& serial, const QByteArray& foto);

    // What it did, one line per order ("tarea 3 tipo 2: 4 registros").
    const QStringList& bitacora() const { return m_bitacora; }

private:
    struct Orden {
        int TaskId = 0;
        int Type = 0;
        int Estacion = 0;
        QString Serial;
        QString IP;
        int Port = 0;
        QString UserName;
        QDateTime DateIni;
        QDateTime DateEnd;
        int IdIni = 0;
    };
    // Carries out one order; answers the closing text, or empty on failure
    // (then *fallo holds the failure text).
    QString ejecuta(const Orden& o, QString* fallo);
    bool cierra(int taskId, int result, const QString& mensaje);
    DispositivoSimulado* dispositivoDe(const Orden& o);
    bool escribeUsuario(const UsuarioDispositivo& u, QString* error);

    db::Session m_session;
    QString m_error;
    QStringList m_bitacora;
};

} // namespace tarvex::terminals
