#pragma once
// The company row (Empresa, ID 1): reading, the state lookup and saving, and
// the terminal kind kept in Tarvex.ini ("Tarvex", ADMS).
#include <QString>
#include <optional>

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::admin {

struct DatosEmpresa {
    QString razonSocial, rfc, solicitante, telefono1, eMail;
    QString calle, numeroExterior, numeroInterior, colonia, cp, localidad, municipio, entidad, ciudad;
    int claveEstado = 0;
    QString estado;   // "Estado (EA)" of the key; empty when none
    bool bitacora = false;
};

// Terminal kinds of the ADMS key: "Con ADMS", "Sin ADMS", "Ambas".
inline constexpr int kAdmsCon = 0;
inline constexpr int kAdmsSin = 1;
inline constexpr int kAdmsAmbas = 2;

class EmpresaController {
public:
    explicit EmpresaController(core::CoreServices& services);

    // The company row; nullopt when it does not exist or cannot be read (the
    // failure is logged as "|Empresa|Error" + message).
    std::optional<DatosEmpresa> TraeEmpresa();

    // "Estado (EA)" of a state key; nullopt when it is not registered.
    std::optional<QString> TraeEstado(int claveEstado);

    // Saves the row: the four identity texts cut to their column sizes and
    // trimmed, CURP emptied. The audit switch (the company's and the running
    // program's) and its audit rows change only after the update committed.
    bool UpdateEmpresa(const DatosEmpresa& d);

    // The terminal kind: ADMS of "Tarvex" when Tarvex.ini exists, else 0.
    int leeAdms() const;
    // Writes ADMS only when Tarvex.ini exists.
    void RegIni(int adms) const;

private:
    core::CoreServices& m_services;
};

} // namespace tarvex::admin
