#pragma once
// The employee's 20 document renglones: files stored whole in Documentos with
// their name and an optional type, attached, typed, opened, downloaded and
// deleted one slot at a time, each write in its own transaction.
//
// A file name read from the database is never trusted as a path: it is cut
// to its base name and its extension is checked again before anything is
// written or opened. Working copies for "Ver " live in a private temporary
// folder of this window (one sub-folder per employee and slot, replaced on
// each opening) that is removed with the window.
#include "core/logic/services.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QTemporaryDir;

namespace tarvex::employees {

inline constexpr int kNumDocumentos = 20;
inline constexpr qint64 kTamanoMaximoDocumento = 10000000;
// Characters of Documentos.NombreArchivo.
inline constexpr int kLargoNombreArchivo = 200;

inline const QString kFiltroDocumentos =
    QStringLiteral("Imagen (*.jpg);;Imagen (*.jpeg);;PDF (*.pdf);;Word (*.doc);;Word (*.docx);;Imagen (*.png)");
inline const QString kTipoNoPermitido = QStringLiteral("Tipo de Archivo no Permitido");
inline const QString kExcedeTamano = QStringLiteral("El archivo excede el tamaño Permitido");
inline const QString kCaptionError = QStringLiteral("Tarvex ¡Error!");
inline const QString kSeleccioneEmpleado = QStringLiteral("Seleccione un Empleado");
inline const QString kErrorDescarga = QStringLiteral("Error al descargar el archivo!");
inline const QString kSinDocumento = QStringLiteral("No hay un documento registrado");

// The extensions a document may have, lower-cased with their dot.
const QStringList& extensionesPermitidas();
// The lower-cased extension of the name is one of them.
bool extensionPermitida(const QString& nombre);
// The last part of a name after any '/' or '\'; empty for "", "." and "..".
QString nombreBase(const QString& nombre);
// The name a document is stored under: a name longer than the column is
// cut before its extension, so it still opens with the same program.
QString nombreParaGuardar(const QString& nombre);

// One row of the slot list.
struct SlotDocumento {
    int NumDoc = 0;
    QString SelectDoc = QStringLiteral("?");
    int ClaveDocumento = 0;
    QString Descripcion;
    QString Archivo;
};

// What SaveDocumento did.
enum class Guardado { Escrito, SinArchivo, SinRegistro, NoPermitido, Error };

class DocumentosController {
public:
    explicit DocumentosController(core::CoreServices& services);
    ~DocumentosController();
    DocumentosController(const DocumentosController&) = delete;
    DocumentosController& operator=(const DocumentosController&) = delete;

    QVector<SlotDocumento> renglones;   // always 20, NumDoc 1..20

    void CreaColumnasDocumentos();
    void TraeDocumentos(int AClaveEmpleado);

    bool ExisteDocumento(int AClaveEmpleado, int ANumDoc, bool* ok = nullptr);
    bool InsertDocumento(int NumDoc, int ClaveEmpleado, const QString& NombreArchivo, const QByteArray& Archivo);
    bool UpdateDocumento(int NumDoc, int ClaveEmpleado, const QString& NombreArchivo, const QByteArray& Archivo);
    bool InsertTipoDocumento(int NumDoc, int ClaveEmpleado, int ClaveDocumento);
    bool UpdateTipoDocumento(int NumDoc, int ClaveEmpleado, int ClaveDocumento);
    bool DeleteDocumento(int ClaveEmpleado, int NumDoc);
    // Writes the stored bytes of the slot to `Archivo` (replaced only when
    // written completely).
    Guardado SaveDocumento(int ClaveEmpleado, int NumDoc, const QString& Archivo);

    // The handlers, on the employee key and the focused slot (1..20).
    void btnSelDoc(int clave, int numDoc);
    void AdjuntaArchivo(int clave, int numDoc, const QString& archivo);
    // The type picker wrote into the slot; stores it.
    void EscribeDocumento(int numDoc, int clave, const QString& descripcion);
    void GuardaTipo(int clave, int numDoc);
    // "Ver ": answers the working copy that was opened (empty: none).
    QString btnVer(int clave, int numDoc);
    bool btnDescargar(int clave, int numDoc);
    bool Suprimir(int clave, int numDoc);

    // The private folder of the working copies (created on first use).
    QString carpetaTrabajo();

private:
    SlotDocumento* slot(int numDoc);
    bool escribe(const QString& sql, const QVariantList& valores, const QString& que);
    bool insertaFila(int numDoc, int clave, const QVariantList& extra, const QString& columnas);
    void quitaCopia(int clave, int numDoc);
    void mensaje(const QString& text);
    void error(const QString& text);

    core::CoreServices& m_s;
    std::unique_ptr<QTemporaryDir> m_tmp;
};

} // namespace tarvex::employees
