/*
 * The window turns a double click on a day cell into a punches dialog for that employee and date.
 * Each load passes its column list through a shared std::function to a lambda, which stores the
 * number of days and the first date and then gives the columns to the grid. diaDeColumna maps a
 * column to a date from those two values, so the mapping is empty until a load has run. The first
 * load comes from FormCreate, which has to follow the constructor.
 */
#include "reports/ui/asistencia_por_columna_window.h"

#include "attendance/ui/checadas_empleado_dialog.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTreeView>

namespace tarvex::reports {

namespace {

// Header captions on two lines when they do not fit on one (the day
// columns' long dates), in the header's 38 pixels.
class EncabezadoEnDosLineas : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_HeaderLabel) {
            if (const auto* h = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                painter->save();
                painter->setPen(h->palette.color(QPalette::ButtonText));
                // The text area loses 2 pixels at each side, so a 100 pixel section wraps its
                // caption at 96. Other header elements still go to the base style.
                painter->drawText(h->rect.adjusted(2, 0, -2, 0), int(h->textAlignment) | Qt::TextWordWrap, h->text);
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

AsistenciaPorColumnaWindow::AsistenciaPorColumnaWindow(core::CoreServices& services, QWidget* parent)
    : AsistenciaPorColumnaWindow(std::make_shared<std::function<void(const QList<grid::GridColumn>&)>>(), services,
                                 parent)
{
}

// The base class needs the callback before this object's body runs, so it gets a lambda over an
// empty shared function that the body fills. Calling it while still empty would throw
// std::bad_function_call.
AsistenciaPorColumnaWindow::AsistenciaPorColumnaWindow(
    std::shared_ptr<std::function<void(const QList<grid::GridColumn>&)>> columnas, core::CoreServices& services,
    QWidget* parent)
    : MarcoReporteWindow(miembroPorColumna([columnas](const QList<grid::GridColumn>& c) { (*columnas)(c); },
                                           &services.log),
                         services, parent)
{
    // Each load gives the columns of the range it read.
    *columnas = [this](const QList<grid::GridColumn>& c) {
        // Seven columns are not days: key and name in front, five after the days. A list of 14
        // columns therefore gives 7 days. The first date is kept here so that later edits of the
        // box do not shift the days of the rows shown.
        m_nDias = int(c.size()) - 7;
        lFecha = dtFechaINI->date();
        gcRegistros->setColumns(c);
    };
    setObjectName(QStringLiteral("TfrmReporteAsistenciaPorColumna"));
    gcRegistros->setRowHeight(32);
    gcRegistros->setHeaderHeight(38);
    QHeaderView* encabezado = gcRegistros->view()->header();
    encabezado->setTextElideMode(Qt::ElideNone);
    encabezado->setSectionsMovable(false);
    // QWidget::setStyle does not take ownership, so the header is made the parent and deletes the
    // style.
    auto* estilo = new EncabezadoEnDosLineas;
    estilo->setParent(encabezado);
    encabezado->setStyle(estilo);
    connect(gcRegistros, &grid::TarvexGrid::cellDoubleClicked, this,
            &AsistenciaPorColumnaWindow::gcAsistenciaDBTableViewCellDblClick);
    resize(1300, 600);
}

AsistenciaPorColumnaWindow::~AsistenciaPorColumnaWindow() = default;

QDate AsistenciaPorColumnaWindow::diaDeColumna(int columna) const
{
    // With 7 days from 1 March, column 2 is 1 March and column 8 is 7 March; column 1 gives k = -1
    // and column 9 gives k = 7, both invalid.
    const int k = columna - 2;
    return k >= 0 && k < m_nDias ? lFecha.addDays(k) : QDate();
}

std::unique_ptr<attendance::ChecadasEmpleadoDialog> AsistenciaPorColumnaWindow::dialogoChecadas(int sourceRow,
                                                                                                 int columna)
{
    const QDate dia = diaDeColumna(columna);
    const grid::GridModel& m = gcRegistros->model();
    if (!dia.isValid() || sourceRow < 0 || sourceRow >= m.sourceRowCount())
        return nullptr;
    auto d = std::make_unique<attendance::ChecadasEmpleadoDialog>(servicios(), this);
    d->lblClaveEmpleado->setText(QString::number(m.value(sourceRow, 0).toInt()));
    d->lblNombre->setText(QStringLiteral("  ") + m.value(sourceRow, 1).toString());
    d->dtFechaINI->setDate(dia);
    d->dtFechaFIN->setDate(dia);
    return d;
}

void AsistenciaPorColumnaWindow::gcAsistenciaDBTableViewCellDblClick(int sourceRow, int columna)
{
    // The unique_ptr deletes the dialog once exec returns, so closed dialogs do not pile up under
    // the parent window.
    if (auto d = dialogoChecadas(sourceRow, columna))
        d->exec();
}

TARVEX_REGISTER_WINDOW("TfrmReporteAsistenciaPorColumna", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new AsistenciaPorColumnaWindow(s, parent);
    w->FormCreate();
    return w;
});

} // namespace tarvex::reports
