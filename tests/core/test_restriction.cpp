// The refusal of a window that loads one employee to change him: the first
// restriction kind, in the order department, position, branch, cost centre,
// whose key differs from the employee's gives its message.
#include "core/logic/restriction.h"

#include <gtest/gtest.h>

using namespace tarvex;

TEST(Restriccion, FirstDifferingKindRefusesTheEmployee)
{
    struct Case {
        int usuario[4];    // department, position, branch, cost centre of the login
        int empleado[4];
        const char* rechazo;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {5, 6, 7, 8}, ""},
        {{5, 6, 7, 8}, {5, 6, 7, 8}, ""},
        {{5, 0, 0, 0}, {4, 6, 7, 8}, "Usted solo puede modificar empleados del Departamento 5"},
        {{0, 6, 0, 0}, {5, 0, 7, 8}, "Usted solo puede modificar modificar empleados del Puesto 6"},
        {{0, 0, 7, 0}, {5, 6, 1, 8}, "Usted solo puede modificar modificar empleados de la Sucursal 7"},
        {{0, 0, 0, 8}, {5, 6, 7, 0}, "Usted solo puede modificar modificar empleados del Centro de Costo 8"},
        // Department is asked first; a matching department lets the next kind decide.
        {{5, 6, 0, 0}, {4, 1, 7, 8}, "Usted solo puede modificar empleados del Departamento 5"},
        {{5, 6, 7, 8}, {5, 6, 7, 9}, "Usted solo puede modificar modificar empleados del Centro de Costo 8"},
    };
    for (const Case& c : cases) {
        core::LoginState l;
        l.iClaveDepartamentoUsuario = c.usuario[0];
        l.iClavePuestoUsuario = c.usuario[1];
        l.iClaveSucursalUsuario = c.usuario[2];
        l.iClaveCentroDeCostoUsuario = c.usuario[3];
        EXPECT_EQ(core::fueraDeRestriccion(l, c.empleado[0], c.empleado[1], c.empleado[2], c.empleado[3]),
                  QString::fromUtf8(c.rechazo))
            << c.rechazo;
    }
}
