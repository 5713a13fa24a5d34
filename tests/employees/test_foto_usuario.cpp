// The employee's terminal-user row and photo: the row a save creates with the
// device defaults, the face picture shown (JPEG only), the photo stored as
// Foto1, and the failures that must be reported rather than hidden.
#include "employees/logic/expedientes.h"

#include "core/logic/login_state.h"
#include "tests/support/files.h"
#include "tests/support/services_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Encodes a small plain picture in memory in the given format. The buffer writes straight into
// bytes, so these are the exact contents a file of that format would have, and the tests can
// compare them with what was stored.
QByteArray imagen(const char* formato, QColor color = Qt::darkCyan)
{
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

// Drives the controller directly, without a window, and checks its effects in the tables, the
// message boxes and the log. c is built on f, so f has to be declared first.
struct FotoUsuario : ::testing::Test {
    test::ServicesFixture f;
    ExpedientesController c{*f};
    db::Session& s() { return f.connection.session(); }

    void SetUp() override { ASSERT_TRUE(f.connection.ConnectDB()); }

    // btnNuevo comes first because it starts a new record and proposes a key, which the next line
    // replaces with the one the test wants. The result is that of Guardar, which can be false even
    // though the employee row was stored.
    bool alta(int clave)
    {
        c.btnNuevo();
        c.claveCampo = clave;
        // The trailing space is deliberate: "Luz " + " " + "Peña" + " " + an empty surname gives
        // "Luz  Peña ", which shows that the parts are joined without trimming.
        c.valores[QStringLiteral("Nombre")] = QStringLiteral("Luz ");
        c.valores[QStringLiteral("ApellidoPaterno")] = QStringLiteral("Peña");
        c.valores[QStringLiteral("ApellidoMaterno")] = QString();
        return c.Guardar();
    }
    QVariant valor(const QString& sql)
    {
        QString e;
        return s().scalar(sql, {}, &e);
    }
    // Runs in a transaction of its own, so the change is finished before the controller's next
    // call. A failed ASSERT ends only this helper, not the calling test.
    void ejecuta(const QString& sql)
    {
        QString e;
        ASSERT_TRUE(s().execInTransaction(sql, {}, &e)) << qPrintable(e);
    }
    // The name and the contents are independent, so a test can give a file an extension that does
    // not match its format.
    QString archivo(const QString& nombre, const QByteArray& bytes)
    {
        const QString p = QDir(test::tempDir(QStringLiteral("fotos"))).filePath(nombre);
        test::writeFile(p, bytes);
        return p;
    }
};

TEST_F(FotoUsuario, SaveCreatesTheTerminalUserWithTheDeviceDefaultsOnce)
{
    ASSERT_TRUE(alta(2101));
    QSqlQuery q = s().query();
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT Name, UserType, UserStatus, UserTime, Psw, Card, DoorNum, TimeSectionNum, SpecialDaysScheduleNum, "
        "ValidBeginTime, ValidEndTime, Authority, Department, UserTimeSectionsNum, AuthOverdueTime, "
        "HolidayGroupIndex, FotoActiva, UltimaActualizacion FROM UsuariosTerminal WHERE ID = 2101")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Luz  Peña "));   // as typed, untrimmed
    // Columns 1 to 3 in order: UserType 0, UserStatus 0, UserTime 1.
    const int esperados[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.value(1 + i).toInt(), esperados[i]) << i;
    EXPECT_EQ(q.value(4).toString(), QString());
    EXPECT_EQ(q.value(5).toString(), QString());
    for (int i : {6, 7, 8})
        EXPECT_EQ(q.value(i).toInt(), 1) << i;
    EXPECT_EQ(q.value(9).toDateTime(), inicioValidezTerminal());
    EXPECT_EQ(q.value(10).toDateTime(), finValidezTerminal());
    for (int i : {11, 13, 14, 15})
        EXPECT_EQ(q.value(i).toInt(), 0) << i;
    EXPECT_EQ(q.value(16).toInt(), 1);   // the schema's default
    // The clock is read again after the save, so this equality needs the fixture's clock to stand
    // still in between.
    EXPECT_EQ(q.value(17).toDateTime(), f.clock.now());

    // A row the device server already filled keeps its name.
    ejecuta(QStringLiteral("UPDATE UsuariosTerminal SET Name = 'LEIDO DE TERMINAL' WHERE ID = 2101"));
    // Saving again with another Nombre must neither overwrite the terminal row's name nor add a
    // second row.
    c.valores[QStringLiteral("Nombre")] = QStringLiteral("Otra");
    ASSERT_TRUE(c.Guardar());
    EXPECT_EQ(valor(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 2101")).toString(),
              QStringLiteral("LEIDO DE TERMINAL"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = 2101")).toInt(), 1);
}

TEST_F(FotoUsuario, AFailedTerminalUserOrPhotoWriteIsReportedNotDone)
{
    // The exception has to exist before the trigger that raises it. The trigger refuses only ID
    // 2102, so the employee insert succeeds and just the terminal user's insert fails.
    ejecuta(QStringLiteral("CREATE EXCEPTION E_USUARIO_2102 'sin usuario'"));
    ejecuta(QStringLiteral("CREATE TRIGGER T_USUARIO_2102 FOR UsuariosTerminal BEFORE INSERT AS BEGIN "
                           "IF (NEW.ID = 2102) THEN EXCEPTION E_USUARIO_2102; END"));
    // Setup output is dropped so that the checks below see only what this save produced.
    f.clearLog();
    f.boxes.messages.clear();
    EXPECT_FALSE(alta(2102));
    // The employee is stored and audited, but the message says what is missing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 2102")).toInt(), 1);
    ASSERT_FALSE(f.boxes.messages.isEmpty());
    EXPECT_EQ(f.boxes.messages.last().text, QStringLiteral("El registro ha sido Añadido") + kSinUsuarioTerminal);
    EXPECT_EQ(f.boxes.messages.last().icon, ui::MsgIcon::Warning);
    // The record no longer counts as new although the save returned false; otherwise the next save
    // would try to insert the same employee again.
    EXPECT_FALSE(c.bNuevo);
    const QString log = f.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("|Error al actualizar el Usuario de la Terminal en la DB|Error: |")));
    EXPECT_TRUE(log.contains(kErrorInicializarUsuario));

    // The photo of that employee has no row to go to: said so, nothing stored.
    f.boxes.messages.clear();
    c.LeeFoto(archivo(QStringLiteral("cara.jpg"), imagen("JPEG")));
    ASSERT_FALSE(f.boxes.messages.isEmpty());
    EXPECT_EQ(f.boxes.messages.last().text, kErrorFoto);
    EXPECT_EQ(f.boxes.messages.last().icon, ui::MsgIcon::Error);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Tarvex 3|Error al actualizar la foto del usuario|Error: |")));

    // The next save tries again and succeeds once the cause is gone.
    ejecuta(QStringLiteral("DROP TRIGGER T_USUARIO_2102"));
    f.boxes.messages.clear();
    EXPECT_TRUE(c.Guardar());
    // "Modificado" shows that the retry took the path of an existing employee, and the count shows
    // that this path also creates the missing terminal row.
    EXPECT_EQ(f.boxes.messages.last().text, QStringLiteral("El registro ha sido Modificado"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = 2102")).toInt(), 1);
}

TEST_F(FotoUsuario, PhotoIsStoredAsFoto1AndMadeActiveOnlyForAStoredEmployee)
{
    ASSERT_TRUE(alta(2103));
    // The column's default is already 1, so it is moved to 2 first; reading 1 afterwards then
    // proves that LeeFoto set it.
    ejecuta(QStringLiteral("UPDATE UsuariosTerminal SET FotoActiva = 2 WHERE ID = 2103"));
    const QByteArray jpeg = imagen("JPEG");
    c.LeeFoto(archivo(QStringLiteral("ana.jpeg"), jpeg));
    EXPECT_FALSE(c.foto.isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT FotoActiva FROM UsuariosTerminal WHERE ID = 2103")).toInt(), 1);
    // The stored bytes must equal the file's bytes, so the picture may not be encoded again on the
    // way.
    EXPECT_EQ(valor(QStringLiteral("SELECT Foto1 FROM UsuariosTerminal WHERE ID = 2103")).toByteArray(), jpeg);

    // A new employee not yet saved: shown only.
    c.btnNuevo();
    // btnNuevo leaves its proposed key in claveCampo. Choosing a photo at this point must not
    // create a terminal row under that key.
    const int propuesta = c.claveCampo;
    c.LeeFoto(archivo(QStringLiteral("nuevo.jpg"), jpeg));
    EXPECT_FALSE(c.foto.isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = %1").arg(propuesta)).toInt(), 0);
}

TEST_F(FotoUsuario, OnlyJpegIsShownOrStored)
{
    ASSERT_TRUE(alta(2104));
    struct Caso {
        const char* formato;
        bool seMuestra;
    };
    // JPEG goes first on purpose: it leaves a picture in c.foto, so the PNG case also proves that
    // loading an unsupported face clears the previous one.
    const Caso casos[] = {{"JPEG", true}, {"PNG", false}, {"BMP", false}};
    for (const Caso& k : casos) {
        f.clearLog();
        // Loading shows the Face column, whereas LeeFoto writes Foto1. The picture is binary, so
        // it is bound as a parameter instead of being placed in the SQL text.
        ASSERT_TRUE(s().execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Face = ? WHERE ID = 2104"),
                                          {imagen(k.formato)}));
        c.TraeEmpleado(2104);
        EXPECT_EQ(!c.foto.isNull(), k.seMuestra) << k.formato;
        // The log line must appear exactly when no picture is shown, which is why the log is
        // emptied on every pass.
        EXPECT_EQ(f.logText().contains(QStringLiteral("|Formato de foto no soportado. Use JPG|ID: 2104|Error")),
                  !k.seMuestra)
            << k.formato;
    }

    // A PNG chosen as a photo (whatever its name says) is refused and not stored.
    const QByteArray antes = valor(QStringLiteral("SELECT Foto1 FROM UsuariosTerminal WHERE ID = 2104")).toByteArray();
    f.boxes.messages.clear();
    f.clearLog();
    // The contents are PNG under a .jpg name, so the refusal has to come from the bytes. Employee
    // 2104 is still loaded from the loop, hence the ID in the log line.
    c.LeeFoto(archivo(QStringLiteral("disfrazada.jpg"), imagen("PNG")));
    ASSERT_FALSE(f.boxes.messages.isEmpty());
    EXPECT_EQ(f.boxes.messages.last().text, kFotoNoSoportada);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Formato de foto no soportado. Use JPG|ID: 2104|Error")));
    EXPECT_EQ(valor(QStringLiteral("SELECT Foto1 FROM UsuariosTerminal WHERE ID = 2104")).toByteArray(), antes);
}

} // namespace
