/*
 * Lists one employee's punches between two dates in a grid. The opener fills the employee labels
 * and the dates before showing the dialog; the first show reads the list and only then starts
 * listening to the date fields, whose changes read it again. OpenData replaces the whole grid on
 * each read, using the key label and both dates as its input.
 */
#include "attendance/ui/checadas_empleado_dialog.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "shared/textlog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::attendance {

ChecadasEmpleadoDialog::ChecadasEmpleadoDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_logic(services.connection.session(), services.log)
{
    setWindowTitle(QStringLiteral("Registros"));
    resize(560, 360);
    auto* lay = new QVBoxLayout(this);
    auto* fila1 = new QHBoxLayout;
    lblClaveEmpleado = new QLabel(this);
    lblNombre = new QLabel(this);
    fila1->addWidget(new QLabel(QStringLiteral("Empleado: "), this));
    fila1->addWidget(lblClaveEmpleado);
    fila1->addWidget(lblNombre, 1);
    lay->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    dtFechaINI = ui::campoFecha(this, QString());
    dtFechaFIN = ui::campoFecha(this, QString());
    fila2->addWidget(new QLabel(QStringLiteral("Del  "), this));
    fila2->addWidget(dtFechaINI);
    fila2->addWidget(new QLabel(QStringLiteral("al "), this));
    fila2->addWidget(dtFechaFIN);
    fila2->addStretch(1);
    lay->addLayout(fila2);
    cxChecadas = new grid::TarvexGrid(this);
    preparaGridChecadas(cxChecadas);
    lay->addWidget(cxChecadas, 1);
}

// Rows reach the model as plain value lists without field names, so the column order here has to
// stay in step with the order in which the rows are built.
void preparaGridChecadas(grid::TarvexGrid* g)
{
    grid::GridColumn fecha(QStringLiteral("Fecha"), QStringLiteral("Fecha"), grid::EditItem::Date);
    grid::GridColumn hora(QStringLiteral("Hora"), QStringLiteral("Hora"), grid::EditItem::Time);
    grid::GridColumn tipo(QStringLiteral("DescripcionTipoChecada"), QStringLiteral("Tipo Checada"), grid::EditItem::LabelLeft);
    tipo.width = 150;
    grid::GridColumn status(QStringLiteral("Status"), QStringLiteral("Status"), grid::EditItem::Label);
    grid::GridColumn num(QStringLiteral("NumChecada"), QStringLiteral("Núm. Checada"), grid::EditItem::Label);
    grid::GridColumn id(QStringLiteral("ID"), QStringLiteral("Clave Empleado"));
    id.visible = false;
    g->setColumns({fecha, hora, tipo, status, num, id});
    // Header clicks must not reorder the list; the rows stay as the query delivered them.
    g->view()->setSortingEnabled(false);
}

// False means the read failed, and the grid is then emptied rather than left with rows of another
// range. A range without punches is still true.
bool ChecadasEmpleadoDialog::OpenData()
{
    // Avoids repainting between the old and new rows. There must be no return before updates are
    // enabled again, or the grid would stay frozen.
    cxChecadas->setUpdatesEnabled(false);
    auto filas = m_logic.OpenData(lblClaveEmpleado->text(), dtFechaINI->date(), dtFechaFIN->date());
    cxChecadas->model().setRows(filas ? std::move(*filas) : std::vector<QVariantList>{});
    cxChecadas->setUpdatesEnabled(true);
    return filas.has_value();
}

void ChecadasEmpleadoDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs on the first show only; connecting again on a later one would make each date change
    // read the list twice.
    if (m_conectado)
        return;
    if (m_services.connection.ConnectDB())
        OpenData();
    // Only now: the opener's setting of the dates must not read the list twice.
    connect(dtFechaINI, &QDateEdit::dateChanged, this, &ChecadasEmpleadoDialog::fechaCambiada);
    connect(dtFechaFIN, &QDateEdit::dateChanged, this, &ChecadasEmpleadoDialog::fechaCambiada);
    // Set even if the connection failed, since fechaCambiada tries to connect again by itself.
    m_conectado = true;
}

void ChecadasEmpleadoDialog::fechaCambiada()
{
    // Keeps the range from being inverted by moving the end: with 5 to 8, changing the start to 10
    // gives 10 to 10, and an end set before the start jumps back to it.
    if (dtFechaINI->date() > dtFechaFIN->date()) {
        // Without the blocker, setDate would emit dateChanged and enter this method again, reading
        // the list twice.
        const QSignalBlocker b(dtFechaFIN);
        dtFechaFIN->setDate(dtFechaINI->date());
    }
    if (m_services.connection.ConnectDB())
        OpenData();
}

} // namespace tarvex::attendance
