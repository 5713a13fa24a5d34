// The scene-photo window and the terminals report, on the grid-report window.
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "terminals/logic/reportes_terminales.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSplitter>

namespace tarvex::terminals {

namespace {

// "Fotos de la Escena": the range boxes in the top panel, and the focused
// row's photo at full size in a side panel while "Foto Ampliada" is checked.
class TfrmReporteFotos : public gridreport::GridReportWindow {
public:
    // The base class receives the report definition; this constructor then adds the range boxes
    // and photo panel to the layout the base has built.
    TfrmReporteFotos(core::CoreServices& services, QWidget* parent)
        : gridreport::GridReportWindow(reporteFotos(), services, parent)
    {
        const QDate hoy = services.clock.now().date();
        // The range starts as the current day by the services' clock, from 00:00:00.001 to
        // 23:59:59.999.
        dtFechaINI = ui::campoFechaHora(this, QStringLiteral("dtFechaINI"), QDateTime(hoy, QTime(0, 0, 0, 1)));
        dtFechaFIN = ui::campoFechaHora(this, QStringLiteral("dtFechaFIN"), QDateTime(hoy, QTime(23, 59, 59, 999)));
        cbFotoAmpliada = new QCheckBox(QStringLiteral("Foto Ampliada"), this);
        cbFotoAmpliada->setObjectName(QStringLiteral("cbFotoAmpliada"));
        // Starting at 1 leaves the panel's first item where the base put it; the five widgets then
        // take positions 1 to 5 in reading order.
        int i = 1;
        topPanel()->insertWidget(i++, new QLabel(QStringLiteral("Del"), this));
        topPanel()->insertWidget(i++, dtFechaINI);
        topPanel()->insertWidget(i++, new QLabel(QStringLiteral("al"), this));
        topPanel()->insertWidget(i++, dtFechaFIN);
        topPanel()->insertWidget(i++, cbFotoAmpliada);
        gcRegistros->setRowHeight(80);

        auto* split = new QSplitter(Qt::Horizontal, this);
        // The splitter must take the grid's place while the grid is still in the layout. Adding
        // the grid to the splitter first would remove it from there, and replaceWidget() would
        // find nothing to replace.
        layout()->replaceWidget(gcRegistros, split);
        split->addWidget(gcRegistros);
        imgFoto = new QLabel(split);
        imgFoto->setObjectName(QStringLiteral("imgFoto"));
        imgFoto->setAlignment(Qt::AlignCenter);
        imgFoto->setMinimumWidth(260);
        split->addWidget(imgFoto);
        split->setStretchFactor(0, 1);
        imgFoto->hide();

        // The boxes are read when the report asks for its conditions, so each run uses the dates
        // then on screen.
        report().conditions = [this] {
            return condicionesReporteFotos(dtFechaINI->dateTime(), dtFechaFIN->dateTime(), this->services().state);
        };
        report().rango = [this] { return std::pair{dtFechaINI->date(), dtFechaFIN->date()}; };
        // The photo is redrawn on checking because muestraFoto() ignores row changes while the box
        // is off, and the label may still hold an earlier row's picture.
        connect(cbFotoAmpliada, &QCheckBox::toggled, this, [this](bool on) {
            imgFoto->setVisible(on);
            muestraFoto();
        });
        connect(gcRegistros, &grid::TarvexGrid::currentRowChanged, this, [this] { muestraFoto(); });
    }

    QDateTimeEdit* dtFechaINI = nullptr;
    QDateTimeEdit* dtFechaFIN = nullptr;
    QCheckBox* cbFotoAmpliada = nullptr;
    QLabel* imgFoto = nullptr;

private:
    // Does nothing while the panel is hidden, which avoids fetching pictures nobody sees. With no
    // current row the label gets a null pixmap and goes blank.
    void muestraFoto()
    {
        if (!cbFotoAmpliada->isChecked())
            return;
        const int fila = gcRegistros->currentSourceRow();
        const int col = gcRegistros->model().columnIndex(QStringLiteral("Foto"));
        const QPixmap px = fila < 0 ? QPixmap() : gcRegistros->model().picture(fila, col);
        imgFoto->setPixmap(px);
    }
};

} // namespace

// FormCreate() runs after the constructor, when the conditions and range callbacks are already
// set.
TARVEX_REGISTER_WINDOW("TfrmReporteFotos", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new TfrmReporteFotos(s, parent);
    w->FormCreate();
    return w;
});
TARVEX_REGISTER_WINDOW("TfraReporteEstaciones", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return gridreport::abreGridReport(reporteEstaciones(), s, parent);
});

} // namespace tarvex::terminals
