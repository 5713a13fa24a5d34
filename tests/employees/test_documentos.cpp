// The employee's document renglones headless: the type and size rules, replace,
// type only, open, download and delete, and the names read back from the
// database that must never lead outside the working folder or open a program.
#include "employees/logic/documentos.h"

#include "core/logic/connection.h"
#include "tests/support/files.h"
#include "tests/support/services_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Gives each test its own controller, services and folder for source files. Slots are numbered
// from 1 in the calls and the table, but renglones counts from 0, so slot 7 is renglones[6]. The
// tests use different employee keys, which keeps their rows apart. The controller is held by
// pointer so that a test can destroy it early and look at what it leaves behind.
struct Documentos : ::testing::Test {
    test::ServicesFixture f;
    std::unique_ptr<DocumentosController> c = std::make_unique<DocumentosController>(*f);
    QString carpeta = test::tempDir(QStringLiteral("archivos"));
    db::Session& s() { return f.connection.session(); }

    // A failed ASSERT here keeps the test body from running, so no test goes on without a
    // connection.
    void SetUp() override { ASSERT_TRUE(f.connection.ConnectDB()); }

    // Writes a file of the given size, filled with one character, and returns its full path. The
    // filler lets a test recognise the stored bytes afterwards.
    QString archivo(const QString& nombre, qint64 tamano, char relleno = 'x')
    {
        const QString p = QDir(carpeta).filePath(nombre);
        test::writeFile(p, QByteArray(tamano, relleno));
        return p;
    }
    QVariant valor(const QString& sql, const QVariantList& v = {})
    {
        QString e;
        return s().scalar(sql, v, &e);
    }
    int filas(int clave) { return valor(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE ClaveEmpleado = ?"), {clave}).toInt(); }
    // A row as another installation may have left it.
    void fila(int clave, int numDoc, const QVariant& nombre, const QVariant& bytes, int tipo = 0)
    {
        QString e;
        // Inserts straight into the table, past the controller's type and size rules, so a test
        // can plant names that the controller would refuse. The ID is the highest one plus 1, or 1
        // in an empty table.
        ASSERT_TRUE(s().execInTransaction(
            QStringLiteral("INSERT INTO Documentos (ID, NumDoc, ClaveEmpleado, ClaveDocumento, NombreArchivo, Archivo) "
                           "VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM Documentos), ?, ?, ?, ?, ?)"),
            {numDoc, clave, tipo, nombre, bytes}, &e))
            << qPrintable(e);
    }
    // Gives an empty text when no message was shown, so comparing with an empty expected message
    // also checks for silence.
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
};

// Each case goes to a slot of its own, from 1 to 13, so an earlier case can't make a later one ask
// about replacing. A case passes if the file is stored without a message, or refused with the
// expected one and no row.
TEST_F(Documentos, TypeAndSizeDecideWhatMayBeAttached)
{
    struct Caso {
        const char* nombre;
        qint64 tamano;
        QString mensaje;   // empty: stored
    };
    // The type goes by the whole extension in either case: ACTA2.PDF passes, while corto.do fails
    // although it begins like .doc. The size limit is inclusive: exactly kTamanoMaximoDocumento
    // bytes pass and one more is refused.
    const Caso casos[] = {
        {"acta.pdf", 100, {}},
        {"ACTA2.PDF", 100, {}},
        {"foto.JPG", 10, {}},
        {"foto.jpeg", 10, {}},
        {"foto.png", 10, {}},
        {"carta.doc", 10, {}},
        {"carta.docx", 10, {}},
        {"limite.pdf", kTamanoMaximoDocumento, {}},
        {"grande.pdf", kTamanoMaximoDocumento + 1, kExcedeTamano},
        {"escaneo.tif", 10, kTipoNoPermitido},
        {"corto.do", 10, kTipoNoPermitido},
        {"script.sh", 10, kTipoNoPermitido},
        {"sinextension", 10, kTipoNoPermitido},
    };
    int numDoc = 0;
    for (const Caso& k : casos) {
        ++numDoc;
        // Cleared for each case, or a message left by the case before would be taken for this
        // one's.
        f.boxes.messages.clear();
        const QString p = archivo(QString::fromUtf8(k.nombre), k.tamano);
        c->AdjuntaArchivo(3001, numDoc, p);
        const bool guardado = valor(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE ClaveEmpleado = 3001 AND NumDoc = ?"),
                                    {numDoc}).toInt() == 1;
        EXPECT_EQ(guardado, k.mensaje.isEmpty()) << k.nombre;
        EXPECT_EQ(ultimo(), k.mensaje) << k.nombre;
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ(f.boxes.messages.last().caption, kCaptionError);
            // A refused file leaves the slot showing \"?\", as an empty one does; a stored file
            // turns it to \"A\".
            EXPECT_EQ(c->renglones[numDoc - 1].SelectDoc, QStringLiteral("?"));
        } else {
            EXPECT_EQ(c->renglones[numDoc - 1].Archivo, QString::fromUtf8(k.nombre));
            EXPECT_EQ(c->renglones[numDoc - 1].SelectDoc, QStringLiteral("A"));
        }
        // Two of the files are about as large as the limit, so each is removed once it has been
        // used.
        QFile::remove(p);
    }
    // The bytes are stored unchanged, under the name without its folder.
    EXPECT_EQ(valor(QStringLiteral("SELECT NombreArchivo FROM Documentos WHERE ClaveEmpleado = 3001 AND NumDoc = 1")),
              QStringLiteral("acta.pdf"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Archivo FROM Documentos WHERE ClaveEmpleado = 3001 AND NumDoc = 1")).toByteArray(),
              QByteArray(100, 'x'));
}

// First checks the cut of long names, where the stored name and the one shown in the row must
// agree. Then a trigger makes the database refuse one name, to check the message, the log and the
// untouched slot.
TEST_F(Documentos, ALongNameIsCutKeepingItsExtensionAndAFailedStoreIsTold)
{
    struct Caso {
        const char* nombre;
        QString archivo;
        QString guardado;   // NombreArchivo as stored
    };
    // A stored name may have 200 characters, and the cut is taken from before the extension. 195 +
    // 5 fits as it is; 230 + 5 is cut to 195 + 5; 40 + 170 + 4 is cut to 40 + 156 + 4. The last
    // one would take 240 bytes in UTF-8, so it shows that characters are counted and not bytes.
    const Caso casos[] = {
        {"exactly the column", QString(195, QLatin1Char('a')) + QStringLiteral(".docx"),
         QString(195, QLatin1Char('a')) + QStringLiteral(".docx")},
        {"longer than the column", QString(230, QLatin1Char('b')) + QStringLiteral(".docx"),
         QString(195, QLatin1Char('b')) + QStringLiteral(".docx")},
        {"accents count as characters", QString(40, QChar(0xF1)) + QString(170, QLatin1Char('c')) + QStringLiteral(".pdf"),
         QString(40, QChar(0xF1)) + QString(156, QLatin1Char('c')) + QStringLiteral(".pdf")},
    };
    int numDoc = 0;
    for (const Caso& k : casos) {
        ++numDoc;
        f.boxes.messages.clear();
        c->AdjuntaArchivo(3080, numDoc, archivo(k.archivo, 7, 'L'));
        EXPECT_TRUE(f.boxes.messages.isEmpty()) << k.nombre << " " << ultimo().toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT NombreArchivo FROM Documentos WHERE ClaveEmpleado = 3080 AND NumDoc = ?"),
                        {numDoc}).toString(),
                  k.guardado)
            << k.nombre;
        EXPECT_EQ(valor(QStringLiteral("SELECT Archivo FROM Documentos WHERE ClaveEmpleado = 3080 AND NumDoc = ?"),
                        {numDoc}).toByteArray(),
                  QByteArray(7, 'L'))
            << k.nombre;
        // The row in memory shows the cut name at once, without a new load.
        EXPECT_EQ(c->renglones[numDoc - 1].Archivo, k.guardado) << k.nombre;
        EXPECT_EQ(c->renglones[numDoc - 1].SelectDoc, QStringLiteral("A")) << k.nombre;
    }

    // A store the database refuses is told, not only logged.
    QString e;
    // The exception must exist before the trigger that names it. CREATE OR ALTER also accepts one
    // that is still there from an earlier run.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("CREATE OR ALTER EXCEPTION E_PRUEBA_DOCUMENTO 'documento rechazado'"),
                                      {}, &e)) << qPrintable(e);
    // The trigger refuses a single file name, so other inserts and updates of the table still pass
    // while it exists.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("CREATE OR ALTER TRIGGER T_PRUEBA_DOCUMENTO FOR Documentos "
                                                     "BEFORE INSERT OR UPDATE AS BEGIN IF (NEW.NombreArchivo = "
                                                     "'rechazado.pdf') THEN EXCEPTION E_PRUEBA_DOCUMENTO; END"),
                                      {}, &e)) << qPrintable(e);
    f.boxes.messages.clear();
    // Emptied so that the log line checked below can only come from the refused store.
    f.clearLog();
    c->AdjuntaArchivo(3080, 9, archivo(QStringLiteral("rechazado.pdf"), 3));
    // Still the three rows of the cases above: the refused file added none.
    EXPECT_EQ(filas(3080), 3);
    EXPECT_EQ(c->renglones[8].SelectDoc, QStringLiteral("?"));
    ASSERT_EQ(f.boxes.messages.size(), 1);
    EXPECT_EQ(f.boxes.messages.last().text,
              QStringLiteral("No se pudo guardar el documento rechazado.pdf, consulte la bitácora"));
    EXPECT_EQ(f.boxes.messages.last().caption, kCaptionError);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Expedientes|Error al actualizar el Documento|Error: |")));
    // The trigger lives in the database and would outlast this test, so it is dropped here. The
    // exception stays.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("DROP TRIGGER T_PRUEBA_DOCUMENTO"), {}, &e)) << qPrintable(e);
}

// Slot 3 of employee 3012 is replaced, with two neighbours that must not change: another slot of
// the same employee and the same slot of another one. A condition missing from the update's WHERE
// would alter one of them.
TEST_F(Documentos, ReplacingAFileTouchesOnlyItsSlotAndKeepsTheType)
{
    fila(3012, 3, QStringLiteral("viejo.pdf"), QByteArray("v"), 2);
    fila(3012, 4, QStringLiteral("otro.pdf"), QByteArray("o"), 5);
    fila(3013, 3, QStringLiteral("ajeno.pdf"), QByteArray("a"), 1);
    const QString nuevo = archivo(QStringLiteral("nuevo.pdf"), 5, 'n');

    // With No, the question is shown and the old file stays in place.
    f.boxes.answers = {ui::MsgAnswer::No};
    c->AdjuntaArchivo(3012, 3, nuevo);
    EXPECT_EQ(f.boxes.messages.last().text, QStringLiteral("Ya existe un documento para esta renglón,\r\n¿Desea Reemplazarlo?"));
    EXPECT_EQ(f.boxes.messages.last().caption, QStringLiteral("Tarvex ¡Advertencia!"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NombreArchivo FROM Documentos WHERE ClaveEmpleado = 3012 AND NumDoc = 3")),
              QStringLiteral("viejo.pdf"));

    f.boxes.answers = {ui::MsgAnswer::Yes};
    c->AdjuntaArchivo(3012, 3, nuevo);
    QSqlQuery q = s().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClaveEmpleado, NumDoc, ClaveDocumento, NombreArchivo FROM Documentos "
                                      "WHERE ClaveEmpleado IN (3012, 3013) ORDER BY ClaveEmpleado, NumDoc")));
    // One text per row: employee, slot, type, file name. In 3012/3/2/nuevo.pdf the name is new but
    // the type is still 2. The query is sorted, so the lists can be compared in order. Within this
    // test the variable hides the fixture's method of the same name.
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                     .arg(q.value(3).toString());
    EXPECT_EQ(filas, (QStringList{"3012/3/2/nuevo.pdf", "3012/4/5/otro.pdf", "3013/3/1/ajeno.pdf"}));
}

// Choosing a type takes two calls: EscribeDocumento sets it in the row held in memory, then
// GuardaTipo stores that row. The order matters, since GuardaTipo is given only the employee and
// the slot.
TEST_F(Documentos, ATypeAloneMakesARowWithoutAFile)
{
    c->EscribeDocumento(7, 2, QStringLiteral("Acta de Nacimiento"));
    c->GuardaTipo(3020, 7);
    EXPECT_EQ(filas(3020), 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT Archivo FROM Documentos WHERE ClaveEmpleado = 3020")).isNull());
    EXPECT_EQ(c->renglones[6].SelectDoc, QStringLiteral("?"));   // shows "A" from the next load

    // Changing the type updates the same row.
    c->EscribeDocumento(7, 4, QStringLiteral("Certificado de Estudios"));
    c->GuardaTipo(3020, 7);
    EXPECT_EQ(filas(3020), 1);
    // A second controller starts with nothing in memory, so what it shows must come from the
    // database.
    DocumentosController otro(*f);
    otro.TraeDocumentos(3020);
    // The slot shows \"A\" because a row exists, even though that row has no file.
    EXPECT_EQ(otro.renglones[6].SelectDoc, QStringLiteral("A"));
    EXPECT_EQ(otro.renglones[6].ClaveDocumento, 4);
    EXPECT_EQ(otro.renglones[6].Descripcion, QStringLiteral("Certificado de Estudios"));
    EXPECT_EQ(otro.renglones[6].Archivo, QString());

    // Nothing to open, and a download of it is not reported as done.
    EXPECT_EQ(otro.btnVer(3020, 7), QString());
    EXPECT_TRUE(f.shell.opened.isEmpty());
    const QString destino = QDir(carpeta).filePath(QStringLiteral("tipo_solo.pdf"));
    f.dialogs.answers = {destino};
    // A target was chosen, but there are no bytes to write: the call returns false, tells the
    // error and doesn't leave an empty file behind.
    EXPECT_FALSE(otro.btnDescargar(3020, 7));
    EXPECT_EQ(ultimo(), kErrorDescarga);
    EXPECT_FALSE(QFileInfo::exists(destino));
}

// The return value, the message and the file on disk have to agree: one good download first, then
// three ways to fail.
TEST_F(Documentos, DownloadSaysDoneOnlyWhenTheFileWasWritten)
{
    fila(3030, 1, QStringLiteral("recibo.pdf"), QByteArray("%PDF-1.4 recibo"));
    c->TraeDocumentos(3030);

    const QString destino = QDir(carpeta).filePath(QStringLiteral("copia.pdf"));
    f.dialogs.answers = {destino};
    EXPECT_TRUE(c->btnDescargar(3030, 1));
    // The save dialog proposes the name stored in the database, and the user may choose another.
    EXPECT_EQ(f.dialogs.dialogs.last().proposedName, QStringLiteral("recibo.pdf"));
    EXPECT_EQ(ultimo(), QStringLiteral("Se descargó el archivo ") + destino);
    EXPECT_EQ(test::readFile(destino), QByteArray("%PDF-1.4 recibo"));

    struct Caso {
        QString destino;   // empty: the dialog is cancelled
        int numDoc;
        QStringList mensajes;
    };
    // A cancelled dialog and a folder that doesn't exist end in the same error. Slot 2 has no
    // document, so it gives two messages in a fixed order: first that there is none, then that the
    // download failed.
    const Caso casos[] = {
        {QString(), 1, {kErrorDescarga}},
        {QDir(carpeta).filePath(QStringLiteral("no/existe/copia.pdf")), 1, {kErrorDescarga}},
        {QDir(carpeta).filePath(QStringLiteral("vacio.pdf")), 2, {kSinDocumento, kErrorDescarga}},
    };
    for (const Caso& k : casos) {
        f.boxes.messages.clear();
        f.dialogs.answers = {k.destino};
        EXPECT_FALSE(c->btnDescargar(3030, k.numDoc)) << qPrintable(k.destino);
        EXPECT_EQ(f.boxes.texts(), k.mensajes) << qPrintable(k.destino);
        // The cancelled case has no path to look for.
        if (!k.destino.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(k.destino));
        }
    }
}

// File names are planted in the table with folders or unwanted types in them, and each is then
// opened. The ones with an accepted type must end up in the working folder under their last part
// alone; the others must be neither written nor opened.
TEST_F(Documentos, NamesFromTheDatabaseStayInsideThePrivateFolder)
{
    struct Caso {
        QString guardado;
        QString base;   // empty: never written or opened
    };
    // Both kinds of slash separate folders, so ..\\..\\Windows\\y.docx becomes y.docx. The type is
    // judged on what remains and by the last extension: doc.pdf/.. leaves only the dots, and
    // escaneo.PDF.exe counts as exe.
    const Caso casos[] = {
        {QStringLiteral("../x.pdf"), QStringLiteral("x.pdf")},
        {QStringLiteral("..\\..\\Windows\\y.docx"), QStringLiteral("y.docx")},
        {QStringLiteral("/etc/z.png"), QStringLiteral("z.png")},
        {QStringLiteral("instala.sh"), QString()},
        {QStringLiteral("../../.bashrc"), QString()},
        {QStringLiteral("doc.pdf/.."), QString()},
        {QStringLiteral("escaneo.PDF.exe"), QString()},
    };
    int numDoc = 0;
    for (const Caso& k : casos) {
        ++numDoc;
        // Inserted directly, as attaching would refuse some of these types.
        fila(3040, numDoc, k.guardado, QByteArray("contenido"));
    }
    c->TraeDocumentos(3040);
    // The canonical path resolves links, so it can be compared with the canonical path of each
    // opened file. It is empty if the folder doesn't exist, and the prefix checked later would
    // then be a lone slash that fits any absolute path; hence the ASSERT that follows.
    const QString privada = QDir(c->carpetaTrabajo()).canonicalPath();
    ASSERT_FALSE(privada.isEmpty());
    // Others and the group may not read the folder, and others may not write to it.
    EXPECT_EQ(QFileInfo(privada).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // The count starts again so that each case meets the slot it was planted in.
    numDoc = 0;
    for (const Caso& k : casos) {
        ++numDoc;
        f.shell.opened.clear();
        f.boxes.messages.clear();
        const QString abierto = c->btnVer(3040, numDoc);
        if (k.base.isEmpty()) {
            EXPECT_TRUE(abierto.isEmpty()) << qPrintable(k.guardado);
            EXPECT_TRUE(f.shell.opened.isEmpty()) << qPrintable(k.guardado);
            EXPECT_EQ(ultimo(), kTipoNoPermitido) << qPrintable(k.guardado);
            continue;
        }
        ASSERT_EQ(f.shell.opened, QStringList{abierto}) << qPrintable(k.guardado);
        const QFileInfo info(abierto);
        EXPECT_EQ(info.fileName(), k.base);
        // The added slash matters: without it, a sibling folder whose name merely begins the same
        // way would pass.
        EXPECT_TRUE(info.canonicalFilePath().startsWith(privada + QLatin1Char('/'))) << qPrintable(abierto);
        EXPECT_EQ(test::readFile(abierto), QByteArray("contenido"));
    }
    // Nothing left outside the private folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(privada).filePath(QStringLiteral("../x.pdf"))));
}

// Follows the copies that opening a document leaves on disk: when they must differ, when they are
// replaced and when they vanish. Both employees use the same file name in the same slot, so the
// name alone can't tell their copies apart.
TEST_F(Documentos, WorkingCopiesArePerEmployeeAndSlotAndGoWithTheWindow)
{
    fila(3050, 1, QStringLiteral("ine.pdf"), QByteArray("primero"));
    fila(3051, 1, QStringLiteral("ine.pdf"), QByteArray("segundo"));
    c->TraeDocumentos(3050);
    const QString a = c->btnVer(3050, 1);
    c->CreaColumnasDocumentos();
    c->TraeDocumentos(3051);
    const QString b = c->btnVer(3051, 1);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    // The first copy is read after the second was opened, so moving to another employee must
    // neither overwrite nor remove it.
    EXPECT_EQ(test::readFile(a), QByteArray("primero"));
    EXPECT_EQ(test::readFile(b), QByteArray("segundo"));

    // Opening again replaces the slot's copy; a replaced file's copy goes.
    QString e;
    // Changes the name and the bytes behind the controller's back, so the rows have to be loaded
    // again before the slot is opened.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("UPDATE Documentos SET NombreArchivo = 'ine2.pdf', Archivo = 'tercero' "
                                                     "WHERE ClaveEmpleado = 3050"), {}, &e));
    c->CreaColumnasDocumentos();
    c->TraeDocumentos(3050);
    const QString a2 = c->btnVer(3050, 1);
    // The new name gives a new path, so the old copy wouldn't be overwritten: it has to be removed
    // on purpose.
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(test::readFile(a2), QByteArray("tercero"));
    f.boxes.answers = {ui::MsgAnswer::Yes};
    c->AdjuntaArchivo(3050, 1, archivo(QStringLiteral("ine3.pdf"), 3));
    // Attaching a new file is enough to remove the copy of the old one, even though the new one
    // hasn't been opened.
    EXPECT_FALSE(QFileInfo::exists(a2));

    // The path is taken first because the controller is gone after the reset. The copy of employee
    // 3051 was not replaced by anything, so only the end of the controller can remove it.
    const QString carpetaPrivada = c->carpetaTrabajo();
    c.reset();
    EXPECT_FALSE(QFileInfo::exists(carpetaPrivada));
    EXPECT_FALSE(QFileInfo::exists(b));
}

// Goes through the cases where there is little or nothing to work on: a slot with no row, a row
// without a file, no employee, and a cancelled file choice.
TEST_F(Documentos, EmptySlotsDeleteAndTheMissingEmployee)
{
    EXPECT_EQ(c->btnVer(3060, 5), QString());
    EXPECT_EQ(ultimo(), kSinDocumento);

    fila(3060, 5, QStringLiteral("curp.pdf"), QByteArray("c"), 3);
    // A row that has a type but neither name nor bytes. The null is given the byte array type so
    // that it is bound as binary.
    fila(3060, 6, QString(), QVariant(QMetaType(QMetaType::QByteArray)), 1);
    c->TraeDocumentos(3060);
    f.boxes.messages.clear();
    f.boxes.answers = {ui::MsgAnswer::No};
    EXPECT_FALSE(c->Suprimir(3060, 5));
    EXPECT_EQ(ultimo(), QStringLiteral("El Documento curp.pdf será eliminado.\r\n¿Esta seguro de Continuar?"));
    // After No, both rows are still there.
    EXPECT_EQ(filas(3060), 2);
    f.boxes.answers = {ui::MsgAnswer::Yes};
    EXPECT_TRUE(c->Suprimir(3060, 5));
    // The row in memory goes back to its empty state along with the delete, with type 0 and no
    // name.
    EXPECT_EQ(c->renglones[4].SelectDoc, QStringLiteral("?"));
    EXPECT_EQ(c->renglones[4].ClaveDocumento, 0);
    EXPECT_EQ(c->renglones[4].Archivo, QString());
    // A slot without a file name goes without a question.
    f.boxes.messages.clear();
    EXPECT_TRUE(c->Suprimir(3060, 6));
    EXPECT_TRUE(f.boxes.messages.isEmpty());
    EXPECT_EQ(filas(3060), 0);

    // Without an employee every button stops at once.
    f.boxes.messages.clear();
    // Key 0 means that no employee is chosen.
    c->btnSelDoc(0, 1);
    EXPECT_EQ(c->btnVer(0, 1), QString());
    EXPECT_FALSE(c->btnDescargar(0, 1));
    // One message for each of the three calls. No dialog may have been opened, so the key is
    // checked before the user is asked for a file.
    EXPECT_EQ(f.boxes.texts(), QStringList(3, kSeleccioneEmpleado));
    EXPECT_TRUE(f.dialogs.dialogs.isEmpty());
    // Loading has its own message for a missing key, different from the one the buttons give.
    c->TraeDocumentos(0);
    EXPECT_EQ(ultimo(), QStringLiteral("Falta la clave del empleado"));

    // Cancelling the file choice says what is missing.
    f.boxes.messages.clear();
    // No answer is queued for the dialog in this test, which acts as a cancel.
    c->btnSelDoc(3060, 1);
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione el archivo que desea registrar"));
    EXPECT_EQ(f.dialogs.dialogs.last().kind, QStringLiteral("open"));
}

// The accepted slots run from 1 to 20. The rows for 0 and 21 lie just outside and must be passed
// over on loading: taken as indexes they would be -1 and 20, both outside the list.
TEST_F(Documentos, SlotsOutsideTheTwentyAreNotShown)
{
    fila(3070, 0, QStringLiteral("cero.pdf"), QByteArray("0"));
    fila(3070, 21, QStringLiteral("veintiuno.pdf"), QByteArray("1"));
    fila(3070, 20, QStringLiteral("veinte.pdf"), QByteArray("2"));
    c->TraeDocumentos(3070);
    // Checked with ASSERT because the lines below index into the list.
    ASSERT_EQ(c->renglones.size(), kNumDocumentos);
    for (int i = 0; i < kNumDocumentos - 1; ++i)
        EXPECT_EQ(c->renglones[i].Archivo, QString()) << i;
    EXPECT_EQ(c->renglones[19].Archivo, QStringLiteral("veinte.pdf"));
}

} // namespace

// tarvex-dev scenario "documento": attach, type only, download and delete
// through the documents tab's controller, the rows after each and the
// window's messages.
TEST(EscenarioDocumentos, AttachTypeDownloadAndDelete)
{
    QTemporaryDir dir;
    const QString acta = dir.filePath(QStringLiteral("acta.pdf"));
    const QString copia = dir.filePath(QStringLiteral("copia.pdf"));
    {
        // The inner block closes the file, so its bytes are on disk before the tool reads them.
        // The content is 13 bytes long, the number expected in the rows below.
        QFile a(acta);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("%PDF-1.4 acta");
    }
    // Each documento line gives the employee, the slot and the action. The last one tries a type
    // that isn't permitted.
    const test::SalidaDev r = test::escenarioDev(("hoy 2025-03-10\nempleado 5\n"
             "documento 5 2 adjunta " + acta + "\n"
             "documento 5 3 tipo 1\n"
             "documento 5 2 descarga " + copia + "\n"
             "documento 5 2 suprime\n"
             "documento 5 4 adjunta " + dir.filePath(QStringLiteral("acta.exe")) + "\n")
                .toUtf8());
    // The refused file at the end doesn't make the run fail: it shows up among the messages, and
    // the exit code stays 0.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    const QString cabecera = QStringLiteral("# Documentos 5\nNUMDOC\tCLAVEDOCUMENTO\tNOMBREARCHIVO\tBYTES\n");
    // Expected rows: slot 2 with type 0 and 13 bytes, slot 3 with type 1, no name and 0 bytes.
    const QString dos = QStringLiteral("2\t0\tacta.pdf\t13\n"), tres = QStringLiteral("3\t1\t\t0\n");
    // Output before the first table is skipped. Five tables follow, one for each action: slot 2
    // after attaching, slots 2 and 3 after the type, the same after the download, slot 3 alone
    // after the delete, and no change after the refusal. In the message list a line break inside a
    // message is printed as a backslash and an n, which keeps each message on one line.
    EXPECT_EQ(out.mid(out.indexOf(QStringLiteral("# Documentos"))).toStdString(),
              (cabecera + dos + cabecera + dos + tres + cabecera + dos + tres + cabecera + tres + cabecera + tres
               + QStringLiteral("# Mensajes\nSe descargó el archivo ") + copia
               + QStringLiteral("\nEl Documento acta.pdf será eliminado.\\n¿Esta seguro de Continuar?\n"
                                "Tipo de Archivo no Permitido\n"))
                  .toStdString());
    // The download is also checked on disk, since the message alone wouldn't show that the bytes
    // are right.
    QFile c(copia);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("%PDF-1.4 acta"));
}
