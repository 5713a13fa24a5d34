// Scenario items of the terminal windows, with the device-server stand-in in
// the same run: its switches and simulated terminals, rows written as the
// server writes them, every order type queued, the cancellation, the
// propagation, the processing walk, the terminal-user list, enrolment and
// registration. They run the windows' own controllers (terminals/logic);
// each poll is driven tick by tick and its outcome printed with its tick.
#include "escenario_terminales.h"
#include "escenario_ventana.h"
#include "shared/fechas.h"

#include "terminals/logic/lectura_registros.h"
#include "terminals/logic/propagar_usuarios.h"
#include "terminals/logic/tareas.h"
#include "terminals/logic/terminales.h"
#include "terminals/logic/usuarios_terminal.h"
#include "terminals/standin/servidor_dispositivos.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace tarvex::dev {

namespace {

using engine::ContextoEscenario;
using engine::Escenario;
using engine::RenglonEscenario;
using namespace terminals;

std::unique_ptr<terminals::ServidorDispositivos>& elServidor()
{
    // Created empty on the first call, which makes it usable whatever the order in which the
    // program's globals are initialised.
    static std::unique_ptr<terminals::ServidorDispositivos> s;
    return s;
}

// The stand-in of this run, on its own connection to the scenario's database.
terminals::ServidorDispositivos& servidor(ContextoEscenario& c)
{
    // A reference to the shared holder, not a copy: the server made below stays there for the next
    // item. Its settings come from the session of the first item that needs it; later calls get
    // the same server, with its mode and simulated terminals, until it is closed.
    std::unique_ptr<terminals::ServidorDispositivos>& s = elServidor();
    if (!s)
        s = std::make_unique<terminals::ServidorDispositivos>(c.session.settings());
    return *s;
}

// A small JPEG picture standing for a face or a scene photo: a drawn head
// and shoulders whose background, skin, hair, shirt and mouth vary with the
// seed (an employee's key), so each person is told apart at a glance; long
// hair when `largo`.
QByteArray retrato(int semilla, bool largo)
{
    // The three tables have 4, 5 and 6 entries, and the remainders used below match those sizes.
    // Adding a colour means changing its remainder too, or the new entry is not reached.
    static const QColor pieles[] = {QColor(241, 204, 170), QColor(224, 172, 125), QColor(198, 140, 96),
                                    QColor(160, 105, 70)};
    static const QColor cabellos[] = {QColor(30, 24, 20), QColor(75, 48, 30), QColor(120, 80, 45), QColor(150, 150, 150),
                                      QColor(55, 35, 25)};
    static const QColor camisas[] = {QColor(40, 80, 150), QColor(160, 40, 40), QColor(40, 120, 70), QColor(220, 220, 225),
                                     QColor(90, 60, 130), QColor(200, 130, 30)};
    // The sign is dropped so the remainders below can't be negative and index before a table.
    const unsigned n = unsigned(semilla < 0 ? -semilla : semilla);
    QImage img(120, 150, QImage::Format_RGB32);
    // The hue comes from the seed: for seed 10, 470 % 360 gives 110. Multiplying by 47 sets
    // neighbouring keys well apart on the colour wheel.
    img.fill(QColor::fromHsv(int((n * 47) % 360), 40, 225));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Dividing before taking the remainder keeps skin and hair from changing in step. Seed 10
    // gives skin 10 % 4 = 2 and hair (10 / 4) % 5 = 2; its shirt below is (10 / 3) % 6 = 3.
    const QColor piel = pieles[n % 4], cabello = cabellos[(n / 4) % 5];
    // Shoulders and neck.
    p.setBrush(camisas[(n / 3) % 6]);
    // The ellipse reaches down to 192 in a picture 150 high, so the lower part is cut off and what
    // is left looks like shoulders.
    p.drawEllipse(QRectF(10, 112, 100, 80));
    p.setBrush(piel.darker(108));
    p.drawRect(QRectF(50, 92, 20, 26));
    // Long hair is painted before the head, which then covers its middle and leaves hair at both
    // sides.
    if (largo) {
        p.setBrush(cabello);
        p.drawRoundedRect(QRectF(28, 30, 64, 68), 20, 20);
    }
    // Head and ears.
    p.setBrush(piel);
    p.drawEllipse(QRectF(26, 56, 10, 16));
    p.drawEllipse(QRectF(84, 56, 10, 16));
    p.drawEllipse(QRectF(33, 28, 54, 70));
    // Hair on top.
    p.setBrush(cabello);
    // Angles are in sixteenths of a degree. A span of 180 * 16 is the upper half of the ellipse,
    // drawn over the top of the head.
    p.drawChord(QRectF(31, 22, 58, 46), 0, 180 * 16);
    // The negative span runs clockwise and gives the lower half, so the hair comes down over the
    // forehead. Seeds 1, 6 and 11 have it.
    if (n % 5 == 1)   // a fringe
        p.drawChord(QRectF(38, 36, 44, 16), 0, -180 * 16);
    // Eyes, brows, nose and mouth.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(44, 56, 12, 8));
    p.drawEllipse(QRectF(64, 56, 12, 8));
    p.setBrush(QColor(50, 35, 25));
    p.drawEllipse(QRectF(48, 57, 6, 6));
    p.drawEllipse(QRectF(68, 57, 6, 6));
    // The shapes so far had no outline. Lines need a pen, so from here on one is set for each
    // group of strokes.
    p.setPen(QPen(cabello, 2.5));
    p.drawLine(QPointF(43, 51), QPointF(56, 50));
    p.drawLine(QPointF(64, 50), QPointF(77, 51));
    p.setPen(QPen(piel.darker(130), 2));
    p.drawLine(QPointF(60, 62), QPointF(58, 74));
    p.drawLine(QPointF(58, 74), QPointF(62, 74));
    p.setPen(QPen(QColor(150, 60, 60), 2.5));
    // Without this the frames of the glasses further down would be filled and hide the eyes.
    p.setBrush(Qt::NoBrush);
    // Seeds divisible by 3 get a straight line. The others get an arc from 200 to 340 degrees,
    // which is the bottom of its ellipse.
    if (n % 3 == 0)
        p.drawLine(QPointF(52, 82), QPointF(68, 82));   // a straight face
    else
        p.drawArc(QRectF(50, 72, 20, 14), 200 * 16, 140 * 16);   // a smile
    // Seeds 3, 10 and 17 wear glasses. They are drawn late so that the frames lie over the eyes
    // and the nose.
    if (n % 7 == 3) {   // glasses
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.drawEllipse(QRectF(41, 53, 18, 14));
        p.drawEllipse(QRectF(61, 53, 18, 14));
        p.drawLine(QPointF(59, 59), QPointF(61, 59));
    }
    // Painting has to be finished before the image is read for saving.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from. The JPEG bytes
    // land in the array under the buffer, and the same seed gives the same drawing.
    img.save(&b, "JPG");
    return bytes;
}

// The picture of user `id`: long hair for a woman among the employees.
QByteArray retrato(ContextoEscenario& c, int id)
{
    // The key is both the seed and the employee looked up. The text is trimmed so padding around
    // the letter does not matter. A value other than "F", or no text at all, gives short hair, so
    // an ID that is not an employee still gets a picture.
    return retrato(id, c.session.scalar(QStringLiteral("SELECT Sexo FROM Empleados WHERE ClaveEmpleado = ?"), {id})
                           .toString()
                           .trimmed()
                       == QLatin1String("F"));
}

// On a text that is not a whole number the target becomes 0 and the result is false. The items
// check the result and write their own error text, as nothing is reported here.
bool entero(const QString& s, int* v)
{
    bool ok = false;
    *v = s.toInt(&ok);
    return ok;
}

// Reads a date and a time into one moment. On failure it writes the error text and leaves the
// output as it was. Callers that test a number in the same condition look at whether the error is
// still empty: if so, the number failed, and they write their own text instead of covering this
// more exact one.
bool momento(const RenglonEscenario& r, const QString& f, const QString& h, QDateTime* out, QString* error)
{
    QDate d;
    if (!r.fecha(f, &d, error))
        return false;
    QTime t = QTime::fromString(h, QStringLiteral("HH:mm:ss"));
    // "07:45" does not fit the form with seconds and is read here as 07:45:00.
    if (!t.isValid())
        t = QTime::fromString(h, QStringLiteral("HH:mm"));
    if (!t.isValid()) {
        *error = QStringLiteral("hora no válida (HH:MM[:SS]): ") + h;
        return false;
    }
    *out = QDateTime(d, t);
    return true;
}

// Reads numbers separated by commas. Empty pieces are skipped, so "3,,5" gives 3 and 5. One bad
// piece fails the whole list, and so does a list with no number, such as a lone comma. The
// returned list may hold a 0 for a bad piece, so check ok before using it.
QList<int> lista(const QString& s, bool* ok)
{
    QList<int> v;
    *ok = true;
    for (const QString& p : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool b = false;
        v << p.toInt(&b);
        *ok = *ok && b;
    }
    *ok = *ok && !v.isEmpty();
    return v;
}

// One item kind: its form (for the error text), how many positional
// arguments, its named values, and what it does.
struct Item {
    const char* nombre;
    // Form shown after "se esperaba:" when the number of values is wrong. It is read as UTF-8,
    // while the name is read as Latin-1.
    const char* forma;
    // The exact count, checked before lee and ejecuta run. That check is what lets both index
    // r.pos without testing its size again.
    int posicionales;
    // Allowed names with their type letter: 'i' for an integer, 't' for text and 'd' for a date.
    QMap<QString, char> nombrados;
    // Runs while the scenario is being parsed, so a mistake is found before an item has touched
    // the database.
    std::function<bool(RenglonEscenario&, QString*)> lee;   // extra checks (may be empty)
    std::function<bool(const RenglonEscenario&, ContextoEscenario&, VentanaEscenario&, QString*)> ejecuta;
};

// Builds what the terminal controllers need from the item's window context. It also changes
// v.login, which has to happen before the login is handed over.
Entorno entornoDe(VentanaEscenario& v)
{
    // The enrolment stages its photos under the program folder: a scratch
    // folder of the run here.
    static QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/tarvex-scenario-prog-XXXXXX"));
    // The trailing slash is part of the value, so that a file name can be appended to it directly.
    // The folder is static: the items of a run share it, and it is deleted when the program ends.
    v.login.sRutaPrograma = carpeta.path() + QLatin1Char('/');
    return Entorno{v.ctx.session, v.log, v.ctx.mensajes, v.reloj, v.login};
}

// Drives a poll tick by tick; the stand-in takes the waiting orders just
// before tick `atiende` (0: never). Prints the outcome and its tick.
void sondea(Sondeo& s, ContextoEscenario& c, const QString& que, int atiende)
{
    // Stays as the outcome if the loop ends without the poll reporting that it finished.
    QString fin = QStringLiteral("sigue esperando");
    // Ties the connection to this call. The lambda writes to the local text above, and destroying
    // this object cuts the connection, so a poll that lives longer can't call into a text that is
    // gone.
    QObject ctx;
    QObject::connect(&s, &Sondeo::terminado, &ctx, [&](FinSondeo f, int tick) {
        fin = (f == FinSondeo::Concluida ? QStringLiteral("concluida en el tick ")
               : f == FinSondeo::Fallida ? QStringLiteral("fallida en el tick ")
                                         : QStringLiteral("abandonada en el tick "))
              + QString::number(tick);
    });
    // Ticks count from 1 up to and including the limit, and stop early once the poll is no longer
    // active. With atiende=3, ticks 1 and 2 find the orders still waiting and tick 3 is the first
    // that can see the server's answer. Since no tick is 0, atiende=0 leaves the orders untouched.
    for (int t = 1; t <= s.limite() && s.activo(); ++t) {
        if (t == atiende)
            servidor(c).atiende();
        // Called directly instead of by a timer, so a scenario does not wait in real time and
        // gives the same tick number on each run.
        s.tick();
    }
    c.bloques += QStringLiteral("# Sondeo ") + que + QStringLiteral(": ") + fin + QLatin1Char('\n');
}

int atiendeEn(const RenglonEscenario& r)
{
    return r.campos.value(QStringLiteral("atiende"), 1).toInt();
}

// Shared by the items that drive a poll. It must stay defined above registrados: that constant
// calls items() during static initialisation, and globals of one source are initialised in the
// order they are written.
const QMap<QString, char> kAtiende = {{QStringLiteral("atiende"), 'i'}};

// The table of item kinds. Names, counts and value types are data here; the loop in registrados
// turns each entry into a parser and a run function. A run function returns false for an error of
// the scenario line itself; an answer or refusal from a controller mostly goes to the output and
// the item still succeeds.
std::vector<Item> items()
{
    std::vector<Item> v;
    v.push_back({"servidor", "servidor normal|nunca|enproceso|falla", 1, {},
                 [](RenglonEscenario& r, QString* e) {
                     // Checked at parse time, so the run function below can treat a mode it does
                     // not compare as "normal".
                     const QStringList modos = {"normal", "nunca", "enproceso", "falla"};
                     if (!modos.contains(r.pos[0].toLower())) {
                         *e = QStringLiteral("modo desconocido: ") + r.pos[0];
                         return false;
                     }
                     return true;
                 },
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString*) {
                     const QString m = r.pos[0].toLower();
                     servidor(c).modo = m == QLatin1String("nunca")       ? ModoServidor::NuncaToma
                                        : m == QLatin1String("enproceso") ? ModoServidor::EnProceso
                                        : m == QLatin1String("falla")     ? ModoServidor::Falla
                                                                          : ModoServidor::Normal;
                     return true;
                 }});
    v.push_back({"dispositivo", "dispositivo IP PUERTO SERIAL MODELO [info=TEXTO]", 4, {{QStringLiteral("info"), 't'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     int puerto = 0;
                     if (!entero(r.pos[1], &puerto)) {
                         *e = QStringLiteral("puerto no válido: ") + r.pos[1];
                         return false;
                     }
                     // Adds the terminal to the simulated network and writes no row to Terminales;
                     // the "terminal" and "registra" items deal with the registered side.
                     servidor(c).agregaDispositivo(r.pos[0], puerto, r.pos[2], r.pos[3],
                                                   r.campos.value(QStringLiteral("info")).toString());
                     return true;
                 }});
    v.push_back({"marca", "marca SERIAL USUARIO FECHA HH:MM[:SS] [verificacion=N]", 4, {{QStringLiteral("verificacion"), 'i'}},
                 {}, [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     // A null pointer means that no simulated terminal has this serial, so a
                     // "dispositivo" item must come earlier in the scenario.
                     DispositivoSimulado* d = servidor(c).porSerial(r.pos[0]);
                     int usuario = 0;
                     QDateTime t;
                     if (!d || !entero(r.pos[1], &usuario) || !momento(r, r.pos[2], r.pos[3], &t, e)) {
                         // Still empty when the terminal or the user number failed, because
                         // momento() is reached last and writes its own text.
                         if (e->isEmpty())
                             *e = QStringLiteral("dispositivo o usuario no válido");
                         return false;
                     }
                     d->marcas << MarcaDispositivo{usuario, t, r.campos.value(QStringLiteral("verificacion"), 1).toInt(),
                                                   QStringLiteral("36.5")};
                     return true;
                 }});
    v.push_back({"usuariodispositivo", "usuariodispositivo SERIAL ID NOMBRE [tipo=N] [huellas=N] [rostro=0|1]", 3,
                 {{QStringLiteral("tipo"), 'i'}, {QStringLiteral("huellas"), 'i'}, {QStringLiteral("rostro"), 'i'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     DispositivoSimulado* d = servidor(c).porSerial(r.pos[0]);
                     int id = 0;
                     if (!d || !entero(r.pos[1], &id)) {
                         *e = QStringLiteral("dispositivo o ID no válido");
                         return false;
                     }
                     UsuarioDispositivo u;
                     u.ID = id;
                     // Values of a line are separated by spaces, so a name is written with
                     // underscores: "TURNO_UNO" is stored as "TURNO UNO".
                     u.Name = QString(r.pos[2]).replace(QLatin1Char('_'), QLatin1Char(' '));
                     u.UserType = r.campos.value(QStringLiteral("tipo")).toInt();
                     // A face is given unless the item says rostro=0, whereas fingerprints are
                     // given just when asked for.
                     if (r.campos.value(QStringLiteral("rostro"), 1).toInt() != 0)
                         u.Face = retrato(c, id);
                     // Capped at the three fingerprint slots: huellas=5 fills slots 0 to 2, and 0
                     // or less fills none. The text holds the user and the slot, such as
                     // HUELLA-12-0, so a print that ends up in the wrong place can be recognised.
                     for (int i = 0; i < std::min(3, r.campos.value(QStringLiteral("huellas")).toInt()); ++i)
                         u.FP[i] = QByteArray("HUELLA-") + QByteArray::number(id) + '-' + QByteArray::number(i);
                     d->usuarios.insert(id, u);
                     return true;
                 }});
    v.push_back({"terminal", "terminal ESTACION IP PUERTO SERIAL [modelo=T] [descripcion=T] [usuario=T] [password=T] [info=T]", 4,
                 {{QStringLiteral("modelo"), 't'}, {QStringLiteral("descripcion"), 't'}, {QStringLiteral("usuario"), 't'},
                  {QStringLiteral("password"), 't'}, {QStringLiteral("info"), 't'}},
                 {}, [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     int estacion = 0, puerto = 0;
                     if (!entero(r.pos[0], &estacion) || !entero(r.pos[2], &puerto)) {
                         *e = QStringLiteral("estación o puerto no válido");
                         return false;
                     }
                     // Value of an optional text, or the given default when the line does not name
                     // it.
                     auto t = [&](const char* k, const char* def) {
                         return r.campos.value(QString::fromLatin1(k), QString::fromLatin1(def)).toString();
                     };
                     return c.session.execInTransaction(
                         QStringLiteral("INSERT INTO Terminales (Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, "
                                        "Password, Info) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {estacion, t("descripcion", "Terminal"), r.pos[1], puerto, t("modelo", ""), r.pos[3],
                          t("usuario", "admin"), t("password", ""), t("info", "")},
                         e);
                 }});
    v.push_back({"tarea", "tarea TIPO ESTADO [estacion=N] [id=N]", 2, {{QStringLiteral("estacion"), 'i'}, {QStringLiteral("id"), 'i'}},
                 {}, [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int tipo = 0, estado = 0;
                     if (!entero(r.pos[0], &tipo) || !entero(r.pos[1], &estado)) {
                         *e = QStringLiteral("tipo o estado no válido");
                         return false;
                     }
                     // Puts an order in the queue in a chosen state without a terminal having to
                     // exist. The controller's own AddTask creates it, so the row has the form the
                     // windows give it, and just the state is changed afterwards.
                     ColaTareas cola(c.session, w.log);
                     TerminalTarea t;
                     t.Estacion = r.campos.value(QStringLiteral("estacion")).toInt();
                     const int id = r.campos.value(QStringLiteral("id")).toInt();
                     // The same id goes in as first and last, so the order covers one user. Both
                     // moments are the scenario's.
                     const int n = cola.AddTask(tipo, t, c.ahora, c.ahora, id, id);
                     // AddTask gives back the number of the new order. Without a positive number
                     // there is no row to update, so the second step is skipped and the item
                     // fails.
                     return n > 0
                            && c.session.execInTransaction(QStringLiteral("UPDATE Tasks SET Status = ? WHERE TaskId = ?"),
                                                           {estado, n}, e);
                 }});
    v.push_back({"registro", "registro USUARIO FECHA HH:MM[:SS] SERIAL [process=N] [verificacion=N]", 4,
                 {{QStringLiteral("process"), 'i'}, {QStringLiteral("verificacion"), 'i'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     int usuario = 0;
                     QDateTime t;
                     if (!entero(r.pos[0], &usuario) || !momento(r, r.pos[1], r.pos[2], &t, e)) {
                         // Keeps the text momento() wrote about the date or the time; the general
                         // one is used when the user number was at fault.
                         if (e->isEmpty())
                             *e = QStringLiteral("usuario no válido");
                         return false;
                     }
                     // Stores a punch as one already brought from a terminal, ready for "procesa".
                     // Its number comes from the database generator, so it can't clash with others
                     // drawn from it. SystemDate is the scenario's moment and AttDate the moment
                     // of the punch. Process is 0 unless named.
                     return c.session.execInTransaction(
                         QStringLiteral("INSERT INTO Records (NumRecord, SystemDate, UserID, Process, AttDate, VerifyMethod, "
                                        "Temperature, IP, Serial) VALUES (GEN_ID(NumRecord, 1), ?, ?, ?, ?, ?, '36.5', '', ?)"),
                         {c.ahora, usuario, r.campos.value(QStringLiteral("process")).toInt(), t,
                          r.campos.value(QStringLiteral("verificacion"), 1).toInt(), r.pos[3]},
                         e);
                 }});
    v.push_back({"usuarioterminal", "usuarioterminal ID NOMBRE [tipo=N] [huellas=N] [rostro=0|1]", 2,
                 {{QStringLiteral("tipo"), 'i'}, {QStringLiteral("huellas"), 'i'}, {QStringLiteral("rostro"), 'i'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     int id = 0;
                     if (!entero(r.pos[0], &id)) {
                         *e = QStringLiteral("ID no válido");
                         return false;
                     }
                     // A null that keeps its type, so a missing picture or print is stored as NULL
                     // and not as an empty value. The "usuarios" item tells the two apart when it
                     // prints whether there is a photo.
                     const QVariant nulo{QMetaType(QMetaType::QByteArray)};
                     QVariantList fp;
                     // Runs three times whatever the number asked for, because the statement below
                     // has three print columns. With huellas=2 the first two get data and the
                     // third is null.
                     for (int i = 0; i < 3; ++i)
                         fp << (i < r.campos.value(QStringLiteral("huellas")).toInt()
                                    ? QVariant(QByteArray("HUELLA-") + QByteArray::number(id) + '-' + QByteArray::number(i))
                                    : nulo);
                     return c.session.execInTransaction(
                         QStringLiteral("INSERT INTO UsuariosTerminal (ID, Name, UserType, Face, FP0, FP1, FP2) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {id, QString(r.pos[1]).replace(QLatin1Char('_'), QLatin1Char(' ')),
                          r.campos.value(QStringLiteral("tipo")).toInt(),
                          r.campos.value(QStringLiteral("rostro"), 1).toInt() != 0 ? QVariant(retrato(c, id)) : nulo, fp[0], fp[1],
                          fp[2]},
                         e);
                 }});
    v.push_back({"foto", "foto ID FECHA HH:MM[:SS] SERIAL", 4, {}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario&, QString* e) {
                     int id = 0;
                     QDateTime t;
                     if (!entero(r.pos[0], &id) || !momento(r, r.pos[1], r.pos[2], &t, e)) {
                         if (e->isEmpty())
                             *e = QStringLiteral("ID no válido");
                         return false;
                     }
                     // The scene photo uses the same seed as the user's face, so it shows the same
                     // person. Whether it could be added is the result of the item.
                     return servidor(c).agregaFoto(id, t, r.pos[3], retrato(c, id));
                 }});
    v.push_back({"encola", "encola TIPO ESTACION [id=N] [desde=FECHA] [hasta=FECHA]", 2,
                 {{QStringLiteral("id"), 'i'}, {QStringLiteral("desde"), 'd'}, {QStringLiteral("hasta"), 'd'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int tipo = 0, estacion = 0;
                     if (!entero(r.pos[0], &tipo) || !entero(r.pos[1], &estacion)) {
                         *e = QStringLiteral("tipo o estación no válido");
                         return false;
                     }
                     // The order carries the address data of the registered station, so an unknown
                     // one is an error of the item here, unlike in "tarea", which needs no
                     // terminal.
                     const std::optional<Terminal> t = RegistroTerminales(c.session, w.log).Trae(estacion);
                     if (!t) {
                         *e = QStringLiteral("la estación no está registrada: ") + r.pos[1];
                         return false;
                     }
                     // With neither date the range is the scenario's day; with just the first, it
                     // is that single day.
                     const QDate desde = r.campos.value(QStringLiteral("desde"), c.ahora.date()).toDate();
                     const QDate hasta = r.campos.value(QStringLiteral("hasta"), desde).toDate();
                     const int id = r.campos.value(QStringLiteral("id")).toInt();
                     // Just the order that reads punches has a range of days. It runs from the
                     // first millisecond after midnight of the first day to the last millisecond
                     // of the final one, so both days count in full. Other orders carry the
                     // scenario's moment in both places.
                     const bool rango = tipo == LeerRegistros;
                     ColaTareas(c.session, w.log)
                         .AddTask(tipo, t->tarea(), rango ? QDateTime(desde, QTime(0, 0, 0, 1)) : c.ahora,
                                  rango ? QDateTime(hasta, QTime(23, 59, 59, 999)) : c.ahora, id, id);
                     return true;
                 }});
    v.push_back({"atiende", "atiende", 0, {}, {}, [](const RenglonEscenario&, ContextoEscenario& c, VentanaEscenario&, QString*) {
                     servidor(c).atiende();
                     return true;
                 }});
    v.push_back({"cancela", "cancela", 0, {}, {}, [](const RenglonEscenario&, ContextoEscenario& c, VentanaEscenario& w, QString*) {
                     // Goes through the queue's own cancellation; what it did to the orders is
                     // seen in the "# Tareas" block.
                     ColaTareas(c.session, w.log).CancelaEscrituras();
                     return true;
                 }});
    v.push_back({"propaga", "propaga USUARIOS ESTACIONES [atiende=N]  (listas separadas por comas)", 2, kAtiende, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     bool ok1 = false, ok2 = false;
                     const QList<int> usuarios = lista(r.pos[0], &ok1);
                     const QList<int> estaciones = lista(r.pos[1], &ok2);
                     // Both lists are read before this test, and a bad or empty one stops the item
                     // before an order is queued.
                     if (!ok1 || !ok2) {
                         *e = QStringLiteral("listas no válidas");
                         return false;
                     }
                     PropagarUsuarios ctl(entornoDe(w));
                     // Nobody is watching the window here, so the controller's pause is set to
                     // zero.
                     ctl.pausaMs = 0;
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     // Stands for the window's grid. The columns must be set before the rows are
                     // loaded, and the "Estacion" column is then used to find the rows.
                     grid::GridModel m;
                     m.setColumns(columnasTerminales());
                     ctl.terminales.carga(c.session, w.log, QStringLiteral("OpenDataTerminales"), m);
                     // The controller takes grid rows, not station numbers, so each number is
                     // looked up in the grid. A number that is not there adds no row and gives no
                     // error; one written twice adds its row twice.
                     QList<int> filas;
                     for (int est : estaciones)
                         for (int f = 0; f < m.sourceRowCount(); ++f)
                             if (m.value(f, QStringLiteral("Estacion")).toInt() == est)
                                 filas << f;
                     // Nothing returned means nothing to wait for, so no poll is driven. The item
                     // still succeeds, as the reason belongs to the controller's own messages.
                     if (ctl.Propagar(usuarios, filas).isEmpty())
                         return true;
                     sondea(ctl.sondeoPropagar, c, QStringLiteral("propagación (tipo 4)"), atiendeEn(r));
                     return true;
                 }});
    v.push_back({"leeregistros", "leeregistros ESTACIONES FECHA[..FECHA]", 2, {}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     bool ok = false;
                     const QList<int> estaciones = lista(r.pos[0], &ok);
                     QDate desde, hasta;
                     // Accepts one date or two joined by "..". As with momento(), an error text
                     // already written is kept.
                     if (!ok || !r.rango(r.pos[1], &desde, &hasta, e)) {
                         if (e->isEmpty())
                             *e = QStringLiteral("estaciones no válidas");
                         return false;
                     }
                     LecturaDeRegistros ctl(entornoDe(w));
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     grid::GridModel m;
                     m.setColumns(columnasTerminales());
                     ctl.OpenDataRegistros(m);
                     QList<int> filas;
                     // Turns the station numbers into grid rows as in "propaga": unknown stations
                     // are passed over and the order given in the line is kept.
                     for (int est : estaciones)
                         for (int f = 0; f < m.sourceRowCount(); ++f)
                             if (m.value(f, QStringLiteral("Estacion")).toInt() == est)
                                 filas << f;
                     // The range covers both days in full. The orders are queued and not polled,
                     // so an "atiende" item has to follow before there are punches to process.
                     ctl.AsignarTareas(LeerRegistros, filas, QDateTime(desde, QTime(0, 0, 0, 1)),
                                       QDateTime(hasta, QTime(23, 59, 59, 999)));
                     return true;
                 }});
    v.push_back({"procesa", "procesa [orden=checada]", 0, {{QStringLiteral("orden"), 't'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString*) {
                     LecturaDeRegistros ctl(entornoDe(w));
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     grid::GridModel m;
                     m.setColumns(columnasRegistros());
                     ctl.OpenDataRegistrosPorProcesar(m);
                     // Stands for a click on the column header before processing. Procesar gets
                     // the sorted grid, so this shows whether the order of the punches changes the
                     // verdicts. Without it the rows stay as they were loaded.
                     if (r.campos.value(QStringLiteral("orden")).toString().compare(QLatin1String("checada"), Qt::CaseInsensitive) == 0)
                         m.sort(m.columnIndex(QStringLiteral("AttDate")), Qt::AscendingOrder);
                     // User and time of each punch are noted by number before Procesar gets the
                     // grid, because the verdicts come back with the number alone and the printed
                     // lines must not depend on what the run leaves in the grid.
                     QHash<int, QString> filas;
                     for (int f = 0; f < m.sourceRowCount(); ++f)
                         filas.insert(m.value(f, QStringLiteral("NumRecord")).toInt(),
                                      m.value(f, QStringLiteral("UserID")).toString() + QLatin1Char('\t')
                                          + fechas::texto(m.value(f, QStringLiteral("AttDate")).toDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                     const ResultadoProceso res = ctl.Procesar(m);
                     QString out = QStringLiteral("# Proceso\nNumRecord\tUserID\tAttDate\tVeredicto\n");
                     // Printed in the order in which the verdicts were given, so the output also
                     // shows how the walk went.
                     for (const auto& [num, veredicto] : res.veredictos) {
                         out += QString::number(num) + QLatin1Char('\t') + filas.value(num) + QLatin1Char('\t') + veredicto
                                + QLatin1Char('\n');
                         // A punch that was read but not stored adds to the scenario's running
                         // total, the same one that file imports add to.
                         if (veredicto == kNoRegistrado)
                             ++c.noGuardadas;
                     }
                     c.bloques += out;
                     return true;
                 }});
    v.push_back({"usuarios", "usuarios", 0, {}, {},
                 [](const RenglonEscenario&, ContextoEscenario& c, VentanaEscenario& w, QString*) {
                     grid::GridModel m;
                     m.setColumns(columnasUsuariosTerminal());
                     cargaUsuariosTerminal(entornoDe(w), QStringLiteral("Lectura de Usuarios"), m);
                     QStringList campos, titulos;
                     // UserType is left out of the header and the cells alike. Both are built from
                     // this one list, which keeps them aligned.
                     for (const grid::GridColumn& col : m.columns())
                         if (col.field != QLatin1String("UserType")) {
                             campos << col.field;
                             titulos << col.caption.trimmed();
                         }
                     QString out = QStringLiteral("# Usuarios\n") + titulos.join(QLatin1Char('\t')) + QLatin1Char('\n');
                     for (int f = 0; f < m.sourceRowCount(); ++f) {
                         QStringList celdas;
                         for (const QString& campo : campos) {
                             const int col = m.columnIndex(campo);
                             // Picture bytes can't be shown in a text table, so the cell just says
                             // whether there is one.
                             if (campo == QLatin1String("Face"))
                                 celdas << (m.value(f, col).isNull() ? QStringLiteral("(sin foto)") : QStringLiteral("(foto)"));
                             else if (campo == QLatin1String("UltimaActualizacion"))
                                 celdas << (m.value(f, col).isNull() ? QString() : QStringLiteral("(fecha)"));
                             else
                                 celdas << m.displayText(f, col);
                         }
                         out += celdas.join(QLatin1Char('\t')) + QLatin1Char('\n');
                     }
                     c.bloques += out;
                     return true;
                 }});
    v.push_back({"leeusuarios", "leeusuarios ESTACION [atiende=N]", 1, kAtiende, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int estacion = 0;
                     if (!entero(r.pos[0], &estacion)) {
                         *e = QStringLiteral("estación no válida");
                         return false;
                     }
                     LecturaDeUsuarios ctl(entornoDe(w));
                     ctl.pausaMs = 0;
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     // The station has to be loaded first, since the order is for the one in the
                     // panel. If it can't be loaded, or no order is queued and the result is 0,
                     // there is nothing to poll and the item ends without an error.
                     if (ctl.panel.TraeEstacion(estacion) && ctl.LeerUsuarios() != 0)
                         sondea(ctl.sondeo, c, QStringLiteral("lectura de usuarios (tipo 3)"), atiendeEn(r));
                     return true;
                 }});
    v.push_back({"registra", "registra IP PUERTO USUARIO PASSWORD [atiende=N]", 4, kAtiende, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     RegistrarTerminales ctl(entornoDe(w));
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     // Comes before the fields are filled in, so that the item's values are the
                     // last ones written to the form.
                     ctl.Nuevo();
                     ctl.forma.IP = r.pos[0];
                     // The port is read straight into the form. A bad one returns before
                     // Registrar, so no order has been queued by then.
                     if (!entero(r.pos[1], &ctl.forma.Port)) {
                         *e = QStringLiteral("puerto no válido");
                         return false;
                     }
                     ctl.forma.UserName = r.pos[2];
                     ctl.forma.Password = r.pos[3];
                     // A refusal by the controller ends the item without a poll. It counts as a
                     // result of the scenario and not as an error in the line.
                     if (!ctl.Registrar())
                         return true;
                     // This item makes its own poll, with the interval and limit the controller
                     // defines, so that an answer that does not come gives up at the same tick as
                     // in the window. It is declared after the controller and destroyed before it,
                     // as its callbacks use the controller.
                     Sondeo s(RegistrarTerminales::kIntervalo, RegistrarTerminales::kLimite);
                     QObject ctx;
                     // An abandoned poll must be told to the controller. This connection is made
                     // before the one in sondea(), so the controller hears of it before the
                     // outcome text is put together.
                     QObject::connect(&s, &Sondeo::terminado, &ctx, [&](FinSondeo f, int) {
                         if (f == FinSondeo::Abandonada)
                             ctl.SinRespuesta();
                     });
                     // Started before sondea(), whose loop runs just while the poll is active.
                     // Each check asks the controller for the state of the order.
                     s.inicia([&] { return ctl.CheckStatus(); });
                     sondea(s, c, QStringLiteral("registro de terminal (tipo 1)"), atiendeEn(r));
                     return true;
                 }});
    v.push_back({"enrola", "enrola ID NOMBRE ESTACION [rol=0|1] [tarjeta=T] [foto=0|1]", 3,
                 {{QStringLiteral("rol"), 'i'}, {QStringLiteral("tarjeta"), 't'}, {QStringLiteral("foto"), 'i'}}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int id = 0, estacion = 0;
                     if (!entero(r.pos[0], &id) || !entero(r.pos[2], &estacion)) {
                         *e = QStringLiteral("ID o estación no válido");
                         return false;
                     }
                     PropagarUsuarios ctl(entornoDe(w));
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     // The station comes first and the user's data after it, in the order a person
                     // would fill in the panel; Guardar then takes both from the controller.
                     ctl.TraeEstacion(estacion);
                     ctl.usuario.ID = id;
                     ctl.usuario.Nombre = QString(r.pos[1]).replace(QLatin1Char('_'), QLatin1Char(' '));
                     ctl.usuario.Rol = r.campos.value(QStringLiteral("rol")).toInt();
                     ctl.usuario.Tarjeta = r.campos.value(QStringLiteral("tarjeta")).toString();
                     // A photo is included unless the item says foto=0, which is the way to try an
                     // enrolment without a face.
                     if (r.campos.value(QStringLiteral("foto"), 1).toInt() != 0)
                         ctl.usuario.Foto = retrato(c, id);
                     ctl.Guardar();
                     return true;
                 }});
    // The enrolment panel's capability markers for a station, from the
    // device's answer stored in the terminal's Info.
    v.push_back({"capacidades", "capacidades ESTACION", 1, {}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int estacion = 0;
                     if (!entero(r.pos[0], &estacion)) {
                         *e = QStringLiteral("estación no válida");
                         return false;
                     }
                     PropagarUsuarios ctl(entornoDe(w));
                     ctl.TraeEstacion(estacion);
                     const auto siNo = [](bool b) { return b ? QStringLiteral("Si") : QStringLiteral("No"); };
                     // The photo button is not a separate capability: it follows the face flag, so
                     // "Rostro: Si" goes with "habilitado" and "No" with "deshabilitado".
                     c.bloques += QStringLiteral("# Capacidades ") + QString::number(estacion) + QLatin1Char('\n')
                                  + QStringLiteral("Huella: ") + siNo(ctl.huella) + QLatin1Char('\n')
                                  + QStringLiteral("Rostro: ") + siNo(ctl.rostro) + QLatin1Char('\n')
                                  + QStringLiteral("Seleccionar Biophoto: ")
                                  + (ctl.rostro ? QStringLiteral("habilitado") : QStringLiteral("deshabilitado"))
                                  + QLatin1Char('\n');
                     return true;
                 }});
    v.push_back({"leeusuario", "leeusuario ESTACION ID [atiende=N]", 2, kAtiende, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int estacion = 0, id = 0;
                     if (!entero(r.pos[0], &estacion) || !entero(r.pos[1], &id)) {
                         *e = QStringLiteral("estación o ID no válido");
                         return false;
                     }
                     PropagarUsuarios ctl(entornoDe(w));
                     ctl.pausaMs = 0;
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     ctl.TraeEstacion(estacion);
                     ctl.usuario.ID = id;
                     // The station and the user ID must be in the controller before this call.
                     // When it queues nothing there is no poll, and the item still succeeds.
                     if (ctl.LeerDeTerminal())
                         sondea(ctl.sondeoUsuario, c, QStringLiteral("lectura de un usuario (tipo 6)"), atiendeEn(r));
                     return true;
                 }});
    v.push_back({"suprimeusuario", "suprimeusuario ESTACION ID", 2, {}, {},
                 [](const RenglonEscenario& r, ContextoEscenario& c, VentanaEscenario& w, QString* e) {
                     int estacion = 0, id = 0;
                     if (!entero(r.pos[0], &estacion) || !entero(r.pos[1], &id)) {
                         *e = QStringLiteral("estación o ID no válido");
                         return false;
                     }
                     PropagarUsuarios ctl(entornoDe(w));
                     ctl.status = [&c](const QString& s) { c.resultados << s; };
                     ctl.TraeEstacion(estacion);
                     ctl.usuario.ID = id;
                     // Acts on the station and the ID set just above. What it reports goes to the
                     // results, and an order it leaves is not polled here.
                     ctl.Suprime();
                     return true;
                 }});
    return v;
}

// Turns the table into registered item kinds while the program starts. A line first has its number
// of values checked, then its named values are read, then the item's own check runs, if it has
// one. Running happens later, through the second function.
const bool registrados = [] {
    for (Item it : items()) {
        const QString forma = QString::fromUtf8(it.forma);
        Escenario::registraTipo({QString::fromLatin1(it.nombre),
                                 [it, forma](RenglonEscenario& r, QString* e) {
                                     if (r.pos.size() != it.posicionales) {
                                         *e = QStringLiteral("se esperaba: ") + forma;
                                         return false;
                                     }
                                     // Named values are converted before the item's own check, so
                                     // that check and the run function find them in r.campos with
                                     // their types.
                                     if (!r.leeNombrados(it.nombrados, e))
                                         return false;
                                     return !it.lee || it.lee(r, e);
                                 },
                                 [it](const RenglonEscenario& r, ContextoEscenario& c, QString* e) {
                                     VentanaEscenario w(c);
                                     return it.ejecuta(r, c, w, e);
                                 }});
    }
    return true;
}();

// Runs a query and returns it as a titled block with a header and cells separated by tabs. A query
// that fails and one without rows both give an empty text, so the block is left out instead of
// showing a bare title.
QString tabla(db::Session& s, const QString& titulo, const QString& sql,
              const std::function<QString(const QVariant&, int)>& texto = {})
{
    QSqlQuery q;
    if (!s.select(q, sql))
        return {};
    QStringList lineas;
    // The header comes from the query's own field names, so changing the columns of the SELECT is
    // enough to change the block.
    const QSqlRecord rec = q.record();
    QStringList cab;
    for (int i = 0; i < rec.count(); ++i)
        cab << rec.fieldName(i);
    while (q.next()) {
        QStringList celdas;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            // A given function formats each cell, with the column number to tell them apart.
            // Without one, moments get a fixed form that does not depend on the locale, and other
            // values their plain text.
            celdas << (texto ? texto(v, i)
                             : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                                   : v.toString());
        }
        lineas << celdas.join(QLatin1Char('\t'));
    }
    if (lineas.isEmpty())
        return {};
    return titulo + QLatin1Char('\n') + cab.join(QLatin1Char('\t')) + QLatin1Char('\n')
           + lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

terminals::ServidorDispositivos* servidorDelEscenario()
{
    return elServidor().get();
}

void cierraServidorDelEscenario()
{
    elServidor().reset();
}

// Text of what the run left in the queue and in the punch table, for the scenario's output. The
// queries sort by key, so the same content gives the same text, and an empty table adds nothing.
QString bloquesTerminales(db::Session& session)
{
    // Queue times are the moment of the run: left out so outputs compare.
    const QString tareas = tabla(session, QStringLiteral("# Tareas"),
                                 QStringLiteral("SELECT TaskId, Type, Estacion, IP, IdIni, Status, Result, ResultMessage "
                                                "FROM Tasks ORDER BY TaskId"));
    const QString usuarios = tabla(session, QStringLiteral("## UserTasks"),
                                   QStringLiteral("SELECT TaskId, Id FROM UserTasks ORDER BY TaskId, Id"));
    const QString registros = tabla(session, QStringLiteral("# Registros"),
                                    QStringLiteral("SELECT NumRecord, UserID, AttDate, Serial, VerifyMethod, Process "
                                                   "FROM Records ORDER BY NumRecord"));
    // The "##" block belongs under "# Tareas". If UserTasks has rows while Tasks has none, the
    // missing title is put in front, so the sub-block does not hang under whatever came before it.
    return (tareas.isEmpty() && !usuarios.isEmpty() ? QStringLiteral("# Tareas\n") : QString()) + tareas + usuarios
           + registros;
}

} // namespace tarvex::dev
