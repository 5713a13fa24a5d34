#pragma once
// The import from a database of version 2.5 ("Importar Datos de Tarvex 2.5")
// without widgets: a connection of its own to the older database, the check
// that it is one (its Empresa table has the column Licencia), and the copies
// of four catalogues into the company database, updating rows whose key
// exists and inserting the others. Nothing is written into the older
// database; the settings are not stored.
#include "payroll/logic/conexion_firebird.h"
#include "shared/db/session.h"

#include <QString>
#include <functional>

class QWidget;

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::payroll {

enum class Catalogo25 { Puestos, Sucursales, Departamentos, CentrosDeCosto };

class Importar25 {
public:
    explicit Importar25(core::CoreServices& services);
    Importar25(const Importar25&) = delete;
    Importar25& operator=(const Importar25&) = delete;

    QWidget* parent = nullptr;
    // pnlStatus.
    std::function<void(const QString&)> status;

    // The designed defaults of the connection boxes.
    ConexionFirebird conexionInicial() const;

    // "Conectar": checks the path, closes the connection and opens the
    // database of the boxes; false after a reported failure.
    bool btnProbarConexionClick(const ConexionFirebird& conexion);
    // Open already: true. Otherwise connects with the boxes and checks the
    // database (closed again when it is not one of version 2.5).
    bool ConnectDB(const ConexionFirebird& conexion);
    bool ValidaTarvex25();
    bool conectado() const { return m_25.isOpen(); }
    const QString& lblDBConexion() const { return m_lblDBConexion; }

    // One catalogue button. False when nothing or not everything was copied
    // (the reason was shown; source rows without a key are refused and
    // named, each with its number, once the others are copied).
    bool copia(Catalogo25 catalogo, const ConexionFirebird& conexion);

private:
    void muestra(const QString& texto, bool error = false);

    core::CoreServices& m_s;
    db::Session m_25;
    QString m_lblDBConexion;
};

} // namespace tarvex::payroll
