// The document-type catalogue's description.
#include "employees/logic/tipo_documento.h"

namespace tarvex::employees {

// Builds the description that the keyed catalogue family needs to maintain the document types:
// table and key, one text field, window access right, audit concepts and the Spanish texts for the
// user and the log. Nothing here opens a table or a window; the function fills a local value and
// returns it, so each call gives an independent description.
catalogue::CatalogueDef tipoDocumentoDef()
{
    catalogue::CatalogueDef d;
    d.windowClass = QStringLiteral("TfrmTipoDocumento");
    d.caption = QStringLiteral("Tipos de Documentos");
    d.right = 81;
    d.table = QStringLiteral("TipoDocumento");
    d.keyColumn = QStringLiteral("ClaveDocumento");
    d.keyCaption = QStringLiteral("Clave");
    d.keyEditName = QStringLiteral("edClaveDocumento");
    d.keyLabelName = QStringLiteral("lblClaveDocumento");
    catalogue::CatalogueField descripcion;
    descripcion.column = QStringLiteral("Descripcion");
    descripcion.caption = QStringLiteral("Descripción");
    descripcion.label = QStringLiteral("Descripción: ");
    descripcion.editName = QStringLiteral("edDescripcion");
    descripcion.maxLength = 200;
    // The list stores a copy, so the field has to be complete before this line; a later change to
    // descripcion would not reach the definition.
    d.fields << descripcion;
    // Add, change and delete each carry their own number (79, 80 and 81), which keeps the three
    // writes apart in the audit.
    d.conceptoAlta = kConceptoAltaTipoDocumento;
    d.conceptoCambio = kConceptoCambioTipoDocumento;
    d.conceptoBaja = kConceptoBajaTipoDocumento;
    d.exportTitle = QStringLiteral("Tarvex Tipo de Documento");
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Tipo de Documento oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el Tipo de Documento, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el Tipo de Documento, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el tipo de documento que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El tipo de documento ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el Tipo de Documento, consulte la bitácora");
    // This text is one string with its own bars, while the log entries below are pairs of area and
    // message.
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Tipos de Documentos");
    d.logLista = {QStringLiteral("Tarvex"), QStringLiteral("Error al leer la tabla de Tipos de Documento")};
    d.logConsulta = {QStringLiteral("Tipo Documento"), QStringLiteral("Error al leer la tabla TipoDocumento")};
    d.logAlta = {QStringLiteral("Tipo Documento"), QStringLiteral("Error al actualizar el Tipo de Documento en la DB")};
    d.logCambio = {QStringLiteral("Tipo Documento"), QStringLiteral("Error al modificar el Tipo de Documento en la DB")};
    d.logBaja = {QStringLiteral("Tipo Documento"), QStringLiteral("Error al suprimir el Tipo de Documento")};
    return d;
}

} // namespace tarvex::employees
