#pragma once
// The connection to the CONTPAQi Nóminas database through ODBC (Qt's QODBC
// driver over unixODBC: FreeTDS for SQL Server), separate from the company
// connection and never written to: the connection string with its password
// kept out of sight, the table list and whole tables read into memory.
#include "payroll/logic/tabla_origen.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class QWidget;

namespace tarvex::ui {
class MessageBoxes;
}

namespace tarvex::payroll {

inline const QString kSinConexion = QStringLiteral("Sin conexión");
inline const QString kConectado = QStringLiteral("Conectado");
inline const QString kGenereCadena = QStringLiteral("¡Genere una Cadena de Conexión!");
inline const QString kErrorConectarse = QStringLiteral("¡ Error al conectarse !\r\r");
inline const QString kNoHayConexion = QStringLiteral("No se ha establecido una conexión");
inline const QString kTablaNoValida = QStringLiteral("Seleccione una tabla válida");

// The parts of an ODBC connection string the string dialog edits.
struct PartesCadena {
    QString driver = QStringLiteral("FreeTDS");
    QString servidor;
    QString puerto;
    QString baseDeDatos;
    QString usuario;
    QString password;
};

// "DRIVER={..};SERVER=..;PORT=..;DATABASE=..;UID=..;PWD=..": every value
// braced when it holds a ';', a brace or blanks at its ends, so no typed
// value can add a key of its own. Empty parts are left out.
QString armaCadena(const PartesCadena& p);
// The parts of a string (keys in any case; SERVER also from "Server" or
// "Data Source", DATABASE from "Initial Catalog", UID from "User ID",
// PWD from "Password"); unknown keys are ignored.
PartesCadena leeCadena(const QString& cadena);
// The string with the value of every PWD or Password key (any case) replaced
// by asterisks of the same length.
QString cadenaOculta(const QString& cadena);
// The text with every appearance of the string's password replaced by
// asterisks, for messages that might quote it.
QString sinPassword(const QString& texto, const QString& cadena);

// Shows why Conectar failed: a missing string as a notice, any other
// failure as an error.
void muestraFalloConexion(const QString& mensaje, ui::MessageBoxes& boxes, QWidget* parent);

// A table read whole: its column names and rows.
using TablaContpaqi = TablaOrigen;

class ConexionContpaqi {
public:
    ConexionContpaqi();
    ~ConexionContpaqi();
    ConexionContpaqi(const ConexionContpaqi&) = delete;
    ConexionContpaqi& operator=(const ConexionContpaqi&) = delete;

    // The string in use and what the edit shows (the masked form).
    const QString& sConnectionString() const { return m_cadena; }
    void setConnectionString(const QString& cadena) { m_cadena = cadena; }
    QString textoEdit() const { return cadenaOculta(m_cadena); }
    // Text typed into the edit: it becomes the string, unless it is still
    // the masked form of the string in use. A password key whose value is
    // still the asterisks of the password in use keeps that password, so
    // the masked string can be edited (another key added or changed).
    void editTecleado(const QString& texto);

    // Connects with the string; false and the message to show in *mensaje.
    // A failed connection leaves the link closed and the table list as it was.
    bool Conectar(QString* mensaje);
    void cierra();
    bool conectado() const;
    const QStringList& tablas() const { return m_tablas; }

    // The named table (one of tablas(), any case) read whole; nullopt and
    // the message to show in *mensaje.
    std::optional<TablaContpaqi> abreTabla(const QString& nombre, QString* mensaje);

private:
    QString m_nombre;      // Qt connection name
    QString m_cadena;
    QStringList m_tablas;
    bool m_abierta = false;
};

} // namespace tarvex::payroll
