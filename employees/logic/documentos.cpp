// The employee's document renglones.
#include "employees/logic/documentos.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "employees/logic/expedientes.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace tarvex::employees {

namespace {

// Keeps an in-memory list of document slots in step with the Documentos table, and moves files
// between that table, the user's disk and a temporary folder. The handlers check the employee key
// and the slot, talk to the user through boxes, and then call the row methods, which write through
// escribe or insertaFila. Attaching and deleting change the slot after the database write has
// succeeded, so a failed write leaves the list as it was. Typing goes the other way:
// EscribeDocumento fills the slot first and GuardaTipo stores what it finds there.
// CreaColumnasDocumentos must have built the slots before TraeDocumentos can fill them.
const QString kExpedientes = QStringLiteral("Expedientes");
const QString kErrorDocumento = QStringLiteral("Error al actualizar el Documento");

} // namespace

const QStringList& extensionesPermitidas()
{
    static const QStringList e = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                  QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".pdf")};
    return e;
}

bool extensionPermitida(const QString& nombre)
{
    // The last dot decides, and mid keeps the dot so that the text matches the list: "acta.v2.PDF"
    // gives ".pdf" and passes, while a name with no dot gives -1 and is refused.
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto >= 0 && extensionesPermitidas().contains(nombre.mid(punto).toLower());
}

QString nombreBase(const QString& nombre)
{
    // Both separators count whatever the platform. With none, the cut is -1 and the whole name is
    // kept; "C:\docs\a.pdf" has its last one at 7, so the base starts at 8 and is "a.pdf".
    const int corte = qMax(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    const QString base = nombre.mid(corte + 1);
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

QString nombreParaGuardar(const QString& nombre)
{
    if (nombre.size() <= kLargoNombreArchivo)
        return nombre;
    // With the limit at 200, a name of 205 characters ending in ".pdf" keeps its first 196
    // characters plus the 4 of the extension.
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    const QString extension = punto >= 0 ? nombre.mid(punto) : QString();
    // An extension that alone fills the column leaves no room for a root, so the name is cut
    // plainly. Past this test the root has at least one character, which raiz.back() below needs.
    if (extension.size() >= kLargoNombreArchivo)
        return nombre.left(kLargoNombreArchivo);
    QString raiz = nombre.left(kLargoNombreArchivo - extension.size());
    // QString counts UTF-16 units, so the cut can fall inside a surrogate pair. The orphaned first
    // half is dropped, and the result is then one unit shorter than the limit.
    if (raiz.back().isHighSurrogate())
        raiz.chop(1);
    return raiz + extension;
}

DocumentosController::DocumentosController(core::CoreServices& services) : m_s(services)
{
    CreaColumnasDocumentos();
}

// Defined here and not in the header because unique_ptr needs the complete QTemporaryDir to
// destroy it, and the header only forward-declares that class.
DocumentosController::~DocumentosController() = default;

void DocumentosController::mensaje(const QString& text)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, text, ui::MsgIcon::None);
}

void DocumentosController::error(const QString& text)
{
    m_s.boxes.show(nullptr, kCaptionError, text, ui::MsgIcon::Error);
}

void DocumentosController::CreaColumnasDocumentos()
{
    // Rebuilding discards what the slots held and invalidates pointers obtained from slot(). The
    // order matters too: NumDoc is the index plus one, and slot() relies on that.
    renglones.clear();
    for (int i = 1; i <= kNumDocumentos; ++i) {
        SlotDocumento s;
        s.NumDoc = i;
        renglones.append(s);
    }
}

SlotDocumento* DocumentosController::slot(int numDoc)
{
    // Slot 1 is index 0 and slot 20 is index 19; 0 or 21 gives null, which callers must test. The
    // pointer goes into renglones, so it must not be kept across a rebuild of the list.
    return numDoc >= 1 && numDoc <= renglones.size() ? &renglones[numDoc - 1] : nullptr;
}

// Overwrites the slots that have a row and leaves the others untouched, so call
// CreaColumnasDocumentos first when changing employee or the previous one's documents stay in the
// list. A failed query is logged without a box and changes no slot.
void DocumentosController::TraeDocumentos(int AClaveEmpleado)
{
    if (AClaveEmpleado == 0) {
        m_s.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Falta la clave del empleado"),
                       ui::MsgIcon::Information);
        return;
    }
    db::Session& s = m_s.connection.session();
    QSqlQuery q;
    QString err;
    // The LEFT JOIN keeps documents whose type is 0 or no longer exists; their Descripcion comes
    // back null and becomes an empty text.
    if (!s.select(q, QStringLiteral("SELECT D.NumDoc, D.NombreArchivo, D.ClaveDocumento, T.Descripcion "
                                    "FROM Documentos D LEFT JOIN TipoDocumento T ON T.ClaveDocumento = D.ClaveDocumento "
                                    "WHERE D.ClaveEmpleado = ? ORDER BY D.NumDoc"),
                  {AClaveEmpleado}, &err)) {
        m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), err);
        return;
    }
    while (q.next()) {
        SlotDocumento* d = slot(q.value(0).toInt());
        // A stored NumDoc outside the list is skipped instead of stopping the load.
        if (!d)
            continue;
        d->SelectDoc = QStringLiteral("A");
        d->Archivo = q.value(1).toString();
        d->ClaveDocumento = q.value(2).toInt();
        d->Descripcion = q.value(3).toString();
    }
}

// False means either that there is no row or that the query failed, so callers that go on to write
// must look at *ok. Otherwise a failed read would lead them to insert a second row for the slot.
bool DocumentosController::ExisteDocumento(int AClaveEmpleado, int ANumDoc, bool* ok)
{
    QString err;
    const QVariant v = m_s.connection.session().scalar(
        QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE ClaveEmpleado = ? AND NumDoc = ?"),
        {AClaveEmpleado, ANumDoc}, &err);
    // COUNT(*) gives a value even when no row matches, so an invalid value can only come from a
    // failure.
    if (ok)
        *ok = v.isValid();
    if (!v.isValid())
        m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), err);
    return v.toInt() > 0;
}

// Runs one statement in a transaction of its own. A failure goes to the log with que as its text
// and is answered as false; telling the user is left to the caller.
bool DocumentosController::escribe(const QString& sql, const QVariantList& valores, const QString& que)
{
    QString err;
    if (m_s.connection.session().execInTransaction(sql, valores, &err))
        return true;
    m_s.log.error(kExpedientes, que, err);
    return false;
}

// Inserts a row with the three fixed columns plus those named in columnas. The values in extra
// must match these names in number and order, since they are bound by position.
bool DocumentosController::insertaFila(int numDoc, int clave, const QVariantList& extra, const QString& columnas)
{
    db::Session& s = m_s.connection.session();
    QString err;
    bool maxFallo = false;
    // The row key is read in the insert's own transaction; when it cannot be
    // read nothing is inserted.
    const bool ok = s.inTransaction(
        [&](QString* e) {
            // COALESCE turns the null maximum of an empty table into 0, so the first row gets ID
            // 1; with a maximum of 41 the new row gets 42.
            const QVariant max = s.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Documentos"), {}, e);
            if (!max.isValid()) {
                // Remembered outside the lambda because inTransaction answers just true or false,
                // and the log entry below depends on which of the two steps failed.
                maxFallo = true;
                return false;
            }
            QVariantList valores = {max.toInt() + 1, numDoc, clave};
            valores += extra;
            QString marcas;
            // One more marker per extra value: three extras give "?, ?, ?" followed by ", ?, ?,
            // ?", six in all for six columns.
            for (int i = 0; i < extra.size(); ++i)
                marcas += QStringLiteral(", ?");
            return s.exec(QStringLiteral("INSERT INTO Documentos (ID, NumDoc, ClaveEmpleado, ") + columnas +
                              QStringLiteral(") VALUES (?, ?, ?") + marcas + QLatin1Char(')'),
                          valores, e);
        },
        &err);
    if (!ok) {
        if (maxFallo)
            m_s.log.error(QStringLiteral("Empleados"), QStringLiteral("Error al leer la tabla Documentos"), err);
        else
            m_s.log.error(kExpedientes, kErrorDocumento, err);
    }
    return ok;
}

bool DocumentosController::InsertDocumento(int NumDoc, int ClaveEmpleado, const QString& NombreArchivo,
                                           const QByteArray& Archivo)
{
    // ClaveDocumento 0 stands for a document without a type; GuardaTipo can set one later through
    // an update.
    return insertaFila(NumDoc, ClaveEmpleado, {0, NombreArchivo, Archivo},
                       QStringLiteral("ClaveDocumento, NombreArchivo, Archivo"));
}

bool DocumentosController::UpdateDocumento(int NumDoc, int ClaveEmpleado, const QString& NombreArchivo,
                                           const QByteArray& Archivo)
{
    // ClaveDocumento is left out on purpose of the SET list, so replacing the file keeps the type
    // already chosen for the slot.
    return escribe(QStringLiteral("UPDATE Documentos SET NombreArchivo = ?, Archivo = ? "
                                  "WHERE ClaveEmpleado = ? AND NumDoc = ?"),
                   {NombreArchivo, Archivo, ClaveEmpleado, NumDoc}, kErrorDocumento);
}

bool DocumentosController::InsertTipoDocumento(int NumDoc, int ClaveEmpleado, int ClaveDocumento)
{
    // The row gets a type but no file. Archivo is not among the columns, and a null there is what
    // SaveDocumento answers as SinArchivo.
    return insertaFila(NumDoc, ClaveEmpleado, {ClaveDocumento, QString()},
                       QStringLiteral("ClaveDocumento, NombreArchivo"));
}

bool DocumentosController::UpdateTipoDocumento(int NumDoc, int ClaveEmpleado, int ClaveDocumento)
{
    // Changes the type alone; the stored file and its name stay as they are.
    return escribe(QStringLiteral("UPDATE Documentos SET ClaveDocumento = ? WHERE ClaveEmpleado = ? AND NumDoc = ?"),
                   {ClaveDocumento, ClaveEmpleado, NumDoc}, kErrorDocumento);
}

// Takes the employee first and the slot second, the reverse of the insert and update methods. Both
// are int, so the compiler will not notice swapped arguments.
bool DocumentosController::DeleteDocumento(int ClaveEmpleado, int NumDoc)
{
    return escribe(QStringLiteral("DELETE FROM Documentos WHERE ClaveEmpleado = ? AND NumDoc = ?"),
                   {ClaveEmpleado, NumDoc}, QStringLiteral("Error al suprimir el Documento"));
}

// Tells apart a missing row, a row without a file and a failure, as the callers react differently.
// It shows a box for the missing row itself; the other outcomes are left to the caller. Archivo
// here is the path to write, not the stored name.
Guardado DocumentosController::SaveDocumento(int ClaveEmpleado, int NumDoc, const QString& Archivo)
{
    QVariant nombre, bytes;
    bool hay = false;
    {
        // The inner block ends the query before a box is shown or a file is written; nombre and
        // bytes carry the row out of it.
        db::Session& s = m_s.connection.session();
        QSqlQuery q;
        QString err;
        if (!s.select(q, QStringLiteral("SELECT NombreArchivo, Archivo FROM Documentos "
                                        "WHERE ClaveEmpleado = ? AND NumDoc = ?"),
                      {ClaveEmpleado, NumDoc}, &err)) {
            m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), err);
            return Guardado::Error;
        }
        if (q.next()) {
            hay = true;
            nombre = q.value(0);
            bytes = q.value(1);
        }
    }
    if (!hay) {
        mensaje(kSinDocumento);
        return Guardado::SinRegistro;
    }
    if (bytes.isNull())
        return Guardado::SinArchivo;
    QSaveFile f(Archivo);
    const QByteArray datos = bytes.toByteArray();
    // QSaveFile writes to a temporary file and puts it in place on commit. A short write or a
    // failed commit therefore leaves a file already at that path unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit()) {
        m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), f.errorString());
        return Guardado::Error;
    }
    return Guardado::Escrito;
}

void DocumentosController::btnSelDoc(int clave, int numDoc)
{
    if (clave == 0) {
        mensaje(kSeleccioneEmpleado);
        return;
    }
    const QString archivo =
        m_s.dialogs.openFile(nullptr, QStringLiteral("Abrir"), QString(), kFiltroDocumentos);
    if (archivo.isEmpty()) {
        mensaje(QStringLiteral("Seleccione el archivo que desea registrar"));
        return;
    }
    AdjuntaArchivo(clave, numDoc, archivo);
}

// Checks go from cheap to costly: slot and key, extension, size, then the database and the user's
// consent, and last the reading of the file. An invalid slot or key ends it without a message.
void DocumentosController::AdjuntaArchivo(int clave, int numDoc, const QString& archivo)
{
    SlotDocumento* d = slot(numDoc);
    if (!d || clave == 0)
        return;
    const QFileInfo info(archivo);
    if (!extensionPermitida(info.fileName())) {
        error(kTipoNoPermitido);
        return;
    }
    // A size that cannot be read passes; the read below then fails.
    if (info.exists() && info.size() > kTamanoMaximoDocumento) {
        error(kExcedeTamano);
        return;
    }
    bool ok = true;
    const bool existe = ExisteDocumento(clave, numDoc, &ok);
    if (!ok)
        return;
    // Asked whenever the slot has a row, including one that holds just a type. Any answer but Yes
    // leaves the row and the file alone.
    if (existe && m_s.boxes.confirm(nullptr, kCaptionAdvertencia,
                                    QStringLiteral("Ya existe un documento para esta renglón,\r\n¿Desea Reemplazarlo?"),
                                    ui::MsgIcon::Warning) != ui::MsgAnswer::Yes)
        return;
    const QString nombre = nombreParaGuardar(info.fileName());
    // The user chose this file: one that is not stored is said so.
    auto noGuardado = [&] {
        error(QStringLiteral("No se pudo guardar el documento %1, consulte la bitácora").arg(nombre));
    };
    QFile f(archivo);
    QByteArray bytes;
    if (archivo.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_s.log.error(kExpedientes, kErrorDocumento, f.errorString());
        noGuardado();
        return;
    }
    // Reads at most one byte more than the limit, so a file that grew after the size test is
    // caught without loading it whole. Exactly 10000000 bytes are accepted; 10000001 are refused.
    bytes = f.read(kTamanoMaximoDocumento + 1);
    if (bytes.size() > kTamanoMaximoDocumento) {
        error(kExcedeTamano);
        return;
    }
    const bool escrito = existe ? UpdateDocumento(numDoc, clave, nombre, bytes)
                                : InsertDocumento(numDoc, clave, nombre, bytes);
    if (!escrito) {
        noGuardado();
        return;
    }
    // The working copy now holds the replaced content, so it is removed once the new one is
    // stored.
    quitaCopia(clave, numDoc);
    d->SelectDoc = QStringLiteral("A");
    d->Archivo = nombre;
}

// Changes the slot in memory and writes nothing to the database. Here clave is the key of the
// document type, not of the employee as in the other handlers; GuardaTipo must follow to store it.
void DocumentosController::EscribeDocumento(int numDoc, int clave, const QString& descripcion)
{
    if (SlotDocumento* d = slot(numDoc)) {
        d->ClaveDocumento = clave;
        d->Descripcion = descripcion;
    }
}

void DocumentosController::GuardaTipo(int clave, int numDoc)
{
    SlotDocumento* d = slot(numDoc);
    // A type key of 0 or less means that none was picked, so there is nothing to store.
    if (!d || clave == 0 || d->ClaveDocumento <= 0)
        return;
    bool ok = true;
    const bool existe = ExisteDocumento(clave, numDoc, &ok);
    if (!ok)
        return;
    if (existe)
        UpdateTipoDocumento(numDoc, clave, d->ClaveDocumento);
    else
        InsertTipoDocumento(numDoc, clave, d->ClaveDocumento);
}

QString DocumentosController::carpetaTrabajo()
{
    if (!m_tmp) {
        // QTemporaryDir makes the folder readable by its owner only.
        m_tmp = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("Tarvex-FileTmp-XXXXXX")));
        if (!m_tmp->isValid()) {
            m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), m_tmp->errorString());
            // Dropping the invalid object makes the next call try again; kept, it would be taken
            // for a usable folder.
            m_tmp.reset();
            return {};
        }
    }
    return m_tmp->path();
}

void DocumentosController::quitaCopia(int clave, int numDoc)
{
    if (!m_tmp)
        return;
    // The sub-folder is named by employee and slot, "57-3" for employee 57 and slot 3. btnVer
    // builds the same name, so the two must change together.
    QDir(QDir(m_tmp->path()).filePath(QString::number(clave) + QLatin1Char('-') + QString::number(numDoc)))
        .removeRecursively();
}

QString DocumentosController::btnVer(int clave, int numDoc)
{
    if (clave == 0) {
        mensaje(kSeleccioneEmpleado);
        return {};
    }
    SlotDocumento* d = slot(numDoc);
    if (!d)
        return {};
    const QString base = nombreBase(d->Archivo.trimmed());
    // A blank name is let through so that SaveDocumento can still say that the slot has no row. A
    // name that is not blank must have a base and a permitted extension.
    if (!d->Archivo.trimmed().isEmpty() && (base.isEmpty() || !extensionPermitida(base))) {
        error(kTipoNoPermitido);
        return {};
    }
    const QString carpeta = carpetaTrabajo();
    if (carpeta.isEmpty())
        return {};
    // The old sub-folder goes first, so a copy stored earlier under another name does not remain
    // beside the new one.
    quitaCopia(clave, numDoc);
    const QString sub = QDir(carpeta).filePath(QString::number(clave) + QLatin1Char('-') + QString::number(numDoc));
    if (!QDir().mkpath(sub)) {
        m_s.log.error(kExpedientes, QStringLiteral("Error al leer Documento"), sub);
        return {};
    }
    // A slot with no file name (a type only) has nothing to open.
    const QString destino = base.isEmpty() ? QDir(sub).filePath(QStringLiteral("documento")) : QDir(sub).filePath(base);
    // SaveDocumento runs even when base is empty, for the message it gives on a missing row, but
    // such a copy is not opened.
    if (SaveDocumento(clave, numDoc, destino) != Guardado::Escrito || base.isEmpty())
        return {};
    m_s.shell.open(destino);
    return destino;
}

bool DocumentosController::btnDescargar(int clave, int numDoc)
{
    if (clave == 0) {
        mensaje(kSeleccioneEmpleado);
        return false;
    }
    SlotDocumento* d = slot(numDoc);
    if (!d)
        return false;
    // The stored name is cut to its base and serves as a suggestion; the path that the dialog
    // returns is the one written.
    const QString propuesto = nombreBase(d->Archivo.trimmed());
    const QString destino = m_s.dialogs.saveFile(nullptr, QStringLiteral("Guardar como"), QString(), propuesto,
                                                 QString(), QString());
    if (destino.isEmpty()) {
        mensaje(kErrorDescarga);
        return false;
    }
    if (SaveDocumento(clave, numDoc, destino) == Guardado::Escrito) {
        mensaje(QStringLiteral("Se descargó el archivo ") + destino);
        return true;
    }
    mensaje(kErrorDescarga);
    return false;
}

bool DocumentosController::Suprimir(int clave, int numDoc)
{
    SlotDocumento* d = slot(numDoc);
    if (!d)
        return false;
    // The question is asked only for a slot with a file name; one that has just a type is deleted
    // without it.
    if (!d->Archivo.trimmed().isEmpty() &&
        m_s.boxes.confirm(nullptr, kCaptionAdvertencia,
                          QStringLiteral("El Documento ") + d->Archivo +
                              QStringLiteral(" será eliminado.\r\n¿Esta seguro de Continuar?"),
                          ui::MsgIcon::Warning) != ui::MsgAnswer::Yes)
        return false;
    if (clave == 0) {
        mensaje(kSeleccioneEmpleado);
        return false;
    }
    if (!DeleteDocumento(clave, numDoc))
        return false;
    // Reached after the row is gone. The slot returns to its initial values but keeps NumDoc, so
    // it stays in its place in the list.
    quitaCopia(clave, numDoc);
    d->SelectDoc = QStringLiteral("?");
    d->ClaveDocumento = 0;
    d->Descripcion.clear();
    d->Archivo.clear();
    return true;
}

} // namespace tarvex::employees
