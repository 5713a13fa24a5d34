#pragma once
// A small grid of employees in two departments: minutes and amounts with
// group and grid totals, a date column and a null date.
#include "platform/grid/gridmodel.h"

#include <QDate>

namespace tarvex::test {

inline QList<grid::GridColumn> employeeColumns()
{
    using namespace tarvex::grid;
    GridColumn dep{QStringLiteral("Departamento"), QStringLiteral("Departamento")};
    dep.width = 110;
    GridColumn clave{QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave"), EditItem::Label};
    clave.footer = Summary::Count;
    clave.width = 60;
    GridColumn nombre{QStringLiteral("Nombre"), QStringLiteral("Nombre"), EditItem::LabelLeft};
    nombre.width = 160;
    GridColumn fecha{QStringLiteral("Fecha"), QStringLiteral("Fecha"), EditItem::Date};
    fecha.band = QStringLiteral("Asistencia");
    GridColumn minutos{QStringLiteral("Minutos"), QStringLiteral("Tiempo Laborado")};
    minutos.minutes = true;
    minutos.footer = Summary::Sum;
    minutos.groupFooter = Summary::Sum;
    minutos.band = QStringLiteral("Asistencia");
    GridColumn importe{QStringLiteral("Importe"), QStringLiteral("Importe"), EditItem::Currency2Decimales};
    importe.footer = Summary::Sum;
    importe.groupFooter = Summary::Sum;
    return {dep, clave, nombre, fecha, minutos, importe};
}

inline std::vector<QVariantList> employeeRows()
{
    return {
        {QStringLiteral("Ventas"), 3, QStringLiteral("Álvarez Ruiz"), QDate(2026, 12, 7), 75, 1234.5},
        {QStringLiteral("Almacén"), 1, QStringLiteral("Zamora Paz"), QDate(2026, 12, 8), 480, 100.0},
        {QStringLiteral("Ventas"), 2, QStringLiteral("Ibarra Sol"), QDate(2026, 12, 1), 30, -20.25},
        {QStringLiteral("Almacén"), 4, QStringLiteral("Benítez Luna"), QVariant(QMetaType(QMetaType::QDate)), 605, 0.0},
        {QStringLiteral("Ventas"), 5, QStringLiteral("Nuñez Tapia"), QDate(2026, 11, 30), 0, 1000000.0},
    };
}

// Grouped by department, sorted by key, as most windows show it.
inline void fillEmployeeGrid(grid::GridModel& model)
{
    model.setColumns(employeeColumns());
    model.setRows(employeeRows());
    model.setGrouping({0});
    model.sort(1, Qt::AscendingOrder);
}

// The grid above as lines of text: group rows as they read, data and
// footer rows as cells joined by "|".
inline QStringList gridLines(const grid::GridModel& model)
{
    QStringList out;
    model.forEachLine([&](const grid::GridModel::Line& l) {
        switch (l.kind) {
        case grid::GridModel::RowKind::Group: out << QStringLiteral("G%1 ").arg(l.level) + l.groupText; break;
        case grid::GridModel::RowKind::Data: out << QStringLiteral("D ") + l.cells.join('|'); break;
        case grid::GridModel::RowKind::GroupFooter: out << QStringLiteral("F ") + l.cells.join('|'); break;
        }
    });
    return out;
}

} // namespace tarvex::test
