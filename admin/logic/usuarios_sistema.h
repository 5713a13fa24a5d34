#pragma once
// System users: the rights boxes and their string, the save refusals, the
// UsuariosSistema row and the Firebird server user with its grants.
#include "core/logic/restriction.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::admin {

// One right box of the system-user window: its position in the rights
// string, its tab and caption, and the group button ("Reportes" of a tab,
// "Resumenes") that toggles it; an empty group means its own image button.
struct CasillaTarvex {
    int posicion;
    QString pestana;
    QString caption;
    QString grupo;   // tab whose group button toggles the box; empty: none
};

// The boxes in the order the window shows them, and the tabs in order.
const QList<CasillaTarvex>& casillasTarvexs();
const QStringList& pestanasTarvexs();
// The caption of a tab's group button ("Reportes", or "Resumenes" on "Gerencial").
QString captionGrupo(const QString& pestana);

// The position of the "Usuarios" box, which follows the level box.
inline constexpr int kPosicionUsuarios = 55;

// The rights string (100 positions, "1" for each checked box) and back.
// Positions without a box are "0" and read by nobody.
QString EncodeTarvexs(const QSet<int>& marcadas);
QSet<int> DecodeTarvexs(const QString& tarvexs);
QSet<int> todasLasCasillas();

// True for the logins kept for the system ("user", "sysdba", "admin", ...),
// in any letter case.
bool loginReservado(const QString& login);

// The refusal of a save, in the order the window checks them; empty when
// the fields may be saved. `existe`: the login has a stored row, so empty
// password boxes keep its stored password.
QString rechazoGuardar(const QString& login, const QString& nombre, const QString& passwordA,
                       const QString& passwordB, bool existe);

// The login as the Firebird server knows it (trimmed, in capitals), written
// as a quoted identifier, and the statements on the server user. These
// statements take no parameters: the name and password go in quoted and
// escaped by the rules of the database's SQL. Never log their text.
QString usuarioServidor(const QString& login);
QString identificadorServidor(const QString& login);
QString sqlCreateUser(const QString& login, const QString& password);
QString sqlAlterUser(const QString& login, const QString& password);
QString sqlDropUser(const QString& login);
// The grants of a system user, one statement per table, none with the right
// to pass them on. Of the system users he reads his own row only, through
// the view UsuarioSistemaActual (`vistaPropia`); a database made before the
// view existed grants UsuariosSistema to read, as it always did.
QStringList sqlGrants(const QString& login, bool vistaPropia = true);

// A stored system user, as the window shows it (never the password).
struct UsuarioSistema {
    QString login;
    QString nombre, apellidoPaterno, apellidoMaterno;
    bool gestionaUsuarios = false;   // Nivel 1 "Administrador"
    QSet<int> tarvexs;               // checked boxes
    bool tarvexsValidos = true;      // false: the stored rights could not be read
    int claves[4] = {0, 0, 0, 0};    // department, position, branch, cost centre
};

// The order of the four restriction keys in UsuarioSistema::claves.
inline constexpr core::Organizacion kOrganizaciones[4] = {core::Organizacion::Departamento,
                                                          core::Organizacion::Puesto, core::Organizacion::Sucursal,
                                                          core::Organizacion::CentroDeCosto};

class UsuariosSistemaController {
public:
    explicit UsuariosSistemaController(core::CoreServices& services);

    // The row whose login equals `login` in any letter case; nullopt when
    // there is none or it cannot be read (logged). A rights text too short
    // to hold the string gives tarvexsValidos false.
    std::optional<UsuarioSistema> TraeUsuario(const QString& login);

    // The description of an organisation row; nullopt when the key is not
    // registered. Shows the messages of a key 0 and of an unknown key.
    std::optional<QString> TraeOrganizacion(core::Organizacion kind, int clave);

    // The stored form of a login, compared in any letter case (one row per
    // server user); nullopt when none or on a read error (logged).
    std::optional<QString> loginGuardado(const QString& login);
    bool ExisteLogin(const QString& login) { return loginGuardado(login).has_value(); }

    // The whole save: refusals (boxes), the row, the server user, the grants
    // and the reconnection. `panel` receives the texts of the message panel.
    // Answers true when the row and the server user were written.
    bool Guardar(const UsuarioSistema& u, const QString& passwordA, const QString& passwordB,
                 const std::function<void(const QString&)>& panel);

    // The deletion with its refusals and confirmation; true when deleted.
    bool Suprimir(const QString& login);

    // The row (one transaction each, audit 72/73/74 after the commit). An
    // empty password on update keeps the stored one.
    bool InsertUsuario(const UsuarioSistema& u, const QString& password);
    bool UpdateUsuario(const QString& loginGuardado, const UsuarioSistema& u, const QString& password);
    bool DeleteUsuario(const QString& loginGuardado);

    // The server user. ExisteUser: he holds at least one privilege.
    bool ExisteUser(const QString& login);
    bool CreateUsuario(const QString& login, const QString& password);
    bool AlterUsuario(const QString& login, const QString& password);
    bool DropUsuario(const QString& login);
    bool ExecCommand(const QString& login);

private:
    // The stored password of a row, deciphered; empty when none.
    QString passwordGuardado(const QString& loginGuardado);
    // Runs one server-user statement without parameters on a freshly opened
    // shared connection; a failure is logged under `area` with `mensaje`.
    // The statement text never reaches the log; the password is cut out of
    // the engine's message.
    bool ejecutaSinParametros(const QString& sql, const QString& password, const QString& area,
                              const QString& mensaje);
    void registraError(const QString& lineaSinSello) const;

    core::CoreServices& m_services;
};

} // namespace tarvex::admin
