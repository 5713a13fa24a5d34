#pragma once
// User-defined queries (`Consultas`): the library of saved queries, their
// save and delete, and the run of one query into memory. Only the login
// "sysdba" (any letter case) edits SQL. A query runs only when the engine
// prepares it as a single SELECT, in a read-only transaction
// (shared/db/read_only_select.h), so no saved or typed text can change the
// database.
#include "shared/db/read_only_select.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::dialogs {
struct PickerDef;
}

namespace tarvex::admin {

inline const QString kCaptionConsultas = QStringLiteral("Tarvex");
inline const QString kConsultaCancelada = QStringLiteral("Consulta cancelada por el usuario");
inline const QString kTituloExportConsultas = QStringLiteral("Tarvex Consultas Personalizadas");

// The opener of the saved-query picker "Seleccionar Consultas" (option
// "ConsultasPersonalizadas").
class TraeConsultaTarget {
public:
    virtual ~TraeConsultaTarget() = default;
    virtual void TraeConsulta(int clave) = 0;
};

// The picker of saved queries: key, description and report file of the rows
// whose description holds the typed text (any letter case), by key.
const dialogs::PickerDef& seleccionarConsultasDef();

// The message of a query stopped at its row limit.
QString textoLimite(qsizetype renglones);
// The message of a query stopped because its rows held more than `bytes`
// (`renglones` were kept).
QString textoLimiteMemoria(qint64 bytes, qsizetype renglones);

class ConsultasController {
public:
    ConsultasController(core::CoreServices& services, QWidget* owner = nullptr);

    // The window's state: the key of the query it holds (0: none) and
    // whether it is a query not saved yet.
    int ClaveConsulta = 0;
    bool bNuevo = true;
    QString descripcion;
    QString reportFile;
    QString sql;

    // How the window waits for a query: runs `trabajo` (on a thread of its
    // own) while it shows the rows read so far (`leidos`) and offers to stop
    // it (`cancela`, callable from the window's thread). Without one the
    // query runs in the caller's thread.
    std::function<void(const std::function<void()>& trabajo, const std::function<void()>& cancela,
                       const std::function<qsizetype()>& leidos)>
        espera;
    // The most rows a query brings in.
    qsizetype maxRenglones = db::kMaxRenglonesConsulta;
    // The most bytes its rows may hold.
    qint64 maxBytes = db::kMaxBytesConsulta;

    // The login, lower-cased, is "sysdba".
    bool puedeEditarSql() const;

    // Table names of the database, without names holding a double quote.
    QStringList TraeEstructura();
    static QString generaConsulta(const QString& tabla);

    // Empties the held query (key 0, texts cleared); bNuevo is untouched.
    void Nuevo();
    // "Nuevo": Nuevo(), bNuevo true, the key proposed by UltimaClave().
    void btnNuevo();
    int UltimaClave();
    bool ExisteConsulta(int clave);
    // Loads a saved query (the picker calls it); a missing key shows
    // "Esta Consulta no ha sido registrada" and leaves the window empty.
    void TraeConsulta(int clave);
    // What the window does after the picker closed.
    void despuesDeSeleccionar();

    // "Guardar" and "Suprimir" with their refusals and messages.
    bool Guardar();
    bool Suprimir();

    // "Ejecutar Consulta": the texts refused before the database sees them
    // (revisaTexto, then one too long or nested too deep, whose message says
    // what it found and the limit), then the engine's own check. Answers
    // true with `resultado` filled when there are rows; every refusal and
    // failure is shown. A query with more
    // rows than `maxRenglones`, or rows that would hold more than
    // `maxBytes`, keeps the first ones and says so; one the
    // user stopped shows that it was cancelled.
    bool Ejecuta(db::SelectResult& resultado);

    // "Imprimir" (`imprimir` true) and "Diseñar" with the result's row count:
    // no rows shows "No hay datos en la consulta"; printing without a
    // template file shows "¡No se ha definido un Reporte!".
    bool revisaImpresion(int filas, bool imprimir) const;
    // The designer's first text for a query without a template file: the
    // description as title and one line per row with the result's fields.
    static QByteArray plantillaInicial(const QStringList& campos);

    // The refusal of the typed text alone (empty: the database decides).
    static QString revisaTexto(const QString& sql);

private:
    void aviso(const QString& text) const;
    void error(const QString& message) const;

    core::CoreServices& m_services;
    QWidget* m_owner;
};

} // namespace tarvex::admin
