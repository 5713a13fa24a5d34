#include "platform/grid/gridview.h"
#include "platform/grid/groupbox.h"
#include "tests/platform_grid/grid_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QToolButton>
#include <QPixmap>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QImage>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarvex::grid;

TEST(GridView, GroupsSpanExpandAndSortFromTheHeader)
{
    TarvexGrid grid;
    grid.resize(760, 320);
    grid.setColumns(tarvex::test::employeeColumns());
    grid.model().setRows(tarvex::test::employeeRows());
    grid.setGrouping({0});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    QTreeView* view = grid.view();
    const QModelIndex almacen = grid.model().index(0, 0);
    EXPECT_TRUE(view->isFirstColumnSpanned(0, QModelIndex()));
    EXPECT_TRUE(view->isExpanded(almacen));
    EXPECT_FALSE(view->isFirstColumnSpanned(0, almacen));
    EXPECT_EQ(view->columnWidth(2), 160);

    // A click on the "Clave" header sorts inside the groups; a second click
    // reverses the order.
    const QHeaderView* header = view->header();
    const QPoint clave(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, clave);
    const QModelIndex ventas = grid.model().index(1, 0);
    EXPECT_EQ(grid.model().data(grid.model().index(0, 1, ventas)).toString(), QStringLiteral("2"));
    EXPECT_TRUE(view->isExpanded(ventas));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, clave);
    EXPECT_EQ(grid.model().data(grid.model().index(0, 1, grid.model().index(1, 0))).toString(), QStringLiteral("5"));

    // Double click on a data row reports its source row (and the cell's
    // column); group rows do not.
    QSignalSpy spy(&grid, &TarvexGrid::rowDoubleClicked);
    QSignalSpy cells(&grid, &TarvexGrid::cellDoubleClicked);
    const QModelIndex first = grid.model().index(0, 2, grid.model().index(1, 0));
    view->scrollTo(first);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);   // Nuñez Tapia, fifth loaded row
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells.at(0).at(0).toInt(), 4);
    EXPECT_EQ(cells.at(0).at(1).toInt(), 2);
    const QPoint groupRow = view->visualRect(grid.model().index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, groupRow);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, groupRow);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(cells.count(), 1);

    // The look of a grouped grid with bands and footers, kept for review
    // when TARVEX_SCREENSHOT_DIR is set.
    const QImage shot = grid.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("grid.png")));
}

// A check-box column draws its box where the column's alignment puts it:
// centred by the check-box item, or as the window overrides it.
TEST(GridView, CheckBoxesFollowTheColumnAlignment)
{
    struct Case {
        const char* what;
        std::optional<Qt::Alignment> alignment;
    };
    const Case cases[] = {
        {"item default (centred)", std::nullopt},
        {"left", Qt::AlignLeft | Qt::AlignVCenter},
        {"right", Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const Case& c : cases) {
        TarvexGrid grid;
        grid.resize(400, 160);
        GridColumn col(QStringLiteral("Activo"), QStringLiteral("Activo"), EditItem::CheckBox);
        col.width = 150;
        col.alignment = c.alignment;
        GridColumn name(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
        grid.setColumns({col, name});
        grid.model().setRows({{1, QStringLiteral("Ana")}, {0, QStringLiteral("Luis")}});
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

        QTreeView* view = grid.view();
        const QImage img = view->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect cell = view->visualRect(grid.model().index(row, 0));
            ASSERT_TRUE(cell.isValid());
            // The box is shorter than the row: the cell's top line is background.
            const QRgb background = img.pixel(cell.center().x(), cell.top());
            int left = cell.right(), right = cell.left();
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (img.pixel(x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_LT(left, right) << c.what << ": no box drawn in row " << row;
            const int boxCentre = (left + right) / 2;
            if (!c.alignment)
                EXPECT_NEAR(boxCentre, cell.center().x(), 3) << c.what;
            else if (*c.alignment & Qt::AlignLeft)
                EXPECT_LT(left - cell.left(), 8) << c.what;
            else
                EXPECT_LT(cell.right() - right, 8) << c.what;
        }
    }
}

// A designed header height holds whatever the style would make of it, and
// the rows start below it.
TEST(GridView, HeaderHeightAsDesigned)
{
    TarvexGrid grid;
    grid.resize(500, 200);
    grid.setColumns(tarvex::test::employeeColumns());
    grid.model().setRows(tarvex::test::employeeRows());
    grid.setHeaderHeight(36);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.view()->header()->height(), 36);
    EXPECT_GE(grid.view()->viewport()->y(), 36);
    grid.setHeaderHeight(0);
    QApplication::processEvents();
    EXPECT_LT(grid.view()->header()->height(), 36);
}

namespace {

// The width a header caption needs: its widest line between the margins.
int anchoEncabezado(const QHeaderView* h, int logical)
{
    int linea = 0;
    for (const QString& l : h->model()->headerData(logical, Qt::Horizontal).toString().split(QLatin1Char('\n')))
        linea = std::max(linea, h->fontMetrics().horizontalAdvance(l));
    return linea + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

} // namespace

// A caption over short values may take two lines: the header breaks it at
// the blank nearest its middle (never at a leading or trailing blank) and
// the column is as wide as its widest line; the caption itself, which the
// exports write, stays on one line.
TEST(GridView, TwoLineCaptionsBreakNearTheMiddle)
{
    const struct {
        const char* caption;
        const char* header;
    } casos[] = {
        {"Clave Empleado", "Clave\nEmpleado"},
        {"Plan de Asistencia", "Plan de\nAsistencia"},
        {"Tipo de Verificación", "Tipo de\nVerificación"},
        {" Clave Empleado ", " Clave\nEmpleado "},
        {"Temperatura", "Temperatura"},
        {" IP ", " IP "},
    };
    QList<GridColumn> cols;
    for (const auto& c : casos) {
        GridColumn col{QStringLiteral("Campo"), QString::fromUtf8(c.caption), EditItem::Label};
        col.width = 20;
        col.twoLineCaption = true;
        cols << col;
    }
    TarvexGrid grid;
    grid.setColumns(cols);
    QHeaderView* h = grid.view()->header();
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].caption);
        EXPECT_EQ(grid.model().headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(casos[i].header));
        EXPECT_EQ(grid.model().columns()[i].caption, QString::fromUtf8(casos[i].caption));
        EXPECT_GE(h->sectionSize(i), anchoEncabezado(h, i));
        EXPECT_LT(h->sectionSize(i), anchoEncabezado(h, i) + 12) << "no room kept for a sort arrow it does not show";
    }
}

// A column whose text takes two lines breaks a long text at its blanks and
// the rows become two lines tall: the second line is drawn below the one a
// plain column centres in the same row. A grid without such a column keeps
// rows of one line.
TEST(GridView, TwoLineTextBreaksAtBlanksInRowsOfTwoLines)
{
    const QString texto = QStringLiteral("No registrado, consulte la bitácora");
    GridColumn dos{QStringLiteral("A"), QStringLiteral("Status"), EditItem::LabelLeft};
    dos.width = 130;
    dos.twoLineText = true;
    GridColumn una{QStringLiteral("B"), QStringLiteral("Otra"), EditItem::LabelLeft};
    una.width = 130;
    for (bool conDos : {true, false}) {
        SCOPED_TRACE(conDos ? "con una columna de dos líneas" : "sin ella");
        TarvexGrid grid;
        grid.setColumns(conDos ? QList<GridColumn>{dos, una} : QList<GridColumn>{una, una});
        grid.model().setRows({QVariantList{texto, texto}});
        grid.resize(400, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QTreeView* v = grid.view();
        const QFontMetrics fm(v->font());
        const QRect a = v->visualRect(v->model()->index(0, 0));
        const QRect b = v->visualRect(v->model()->index(0, 1));
        if (!conDos) {
            EXPECT_LT(a.height(), fm.height() + fm.lineSpacing());
            continue;
        }
        EXPECT_GE(a.height(), fm.height() + fm.lineSpacing());
        // Ink below the line box a centred single line fills.
        const QImage img = v->viewport()->grab().toImage();
        const auto tintaAbajo = [&](const QRect& r) {
            int n = 0;
            for (int y = r.center().y() + fm.height() / 2 + 1; y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += qGray(img.pixel(x, y)) < 100;
            return n;
        };
        EXPECT_GT(tintaAbajo(a), 0) << "the second line";
        EXPECT_EQ(tintaAbajo(b), 0) << "one line, cut";
    }
}

// Columns laid out before the grid takes its window's font are laid out
// again in that font (a wider default font left them too wide, a narrower
// one would cut their captions); a column the window sized keeps its width.
// Sorting a column makes room for the arrow beside its caption.
TEST(GridView, CaptionWidthsFollowTheFontAndTheSortArrow)
{
    GridColumn largo{QStringLiteral("A"), QStringLiteral("Descripción de la Terminal"), EditItem::Label};
    largo.width = 20;
    GridColumn medido{QStringLiteral("B"), QStringLiteral("Temperatura del Registro"), EditItem::Label};
    medido.width = 20;
    GridColumn ancho{QStringLiteral("C"), QStringLiteral("Serial"), EditItem::Label};
    ancho.width = 300;
    QWidget ventana;
    QFont grande = ventana.font();
    grande.setPointSize(16);
    ventana.setFont(grande);
    auto* grid = new TarvexGrid(&ventana);
    grid->setColumns({largo, medido, ancho});
    QHeaderView* h = grid->view()->header();
    const int enGrande = h->sectionSize(0);
    grid->view()->setColumnWidth(1, 250);   // sized by the window
    QFont chica = grande;
    chica.setPointSize(8);
    ventana.setFont(chica);
    QApplication::processEvents();
    EXPECT_LT(h->sectionSize(0), enGrande);
    EXPECT_GE(h->sectionSize(0), anchoEncabezado(h, 0));
    EXPECT_LT(h->sectionSize(0), anchoEncabezado(h, 0) + 12);
    EXPECT_EQ(h->sectionSize(1), 250);
    EXPECT_EQ(h->sectionSize(2), 300);
    ventana.setFont(grande);
    QApplication::processEvents();
    EXPECT_EQ(h->sectionSize(0), enGrande) << "captions cut in the larger font";

    ventana.setFont(chica);
    QApplication::processEvents();
    const int sinFlecha = h->sectionSize(0);
    h->setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_GT(h->sectionSize(0), sinFlecha);
    const int conFlecha = h->sectionSize(0);
    h->setSortIndicator(2, Qt::AscendingOrder);
    EXPECT_EQ(h->sectionSize(0), conFlecha);   // no column narrows by itself
    EXPECT_EQ(h->sectionSize(2), 300);
}

// A cell painted in its row's colours keeps them on the selected row, where
// the other cells take the selection's.
TEST(GridView, RowColoursHoldOnTheSelectedRow)
{
    TarvexGrid grid;
    grid.resize(400, 200);
    GridColumn texto{QStringLiteral("Texto"), QStringLiteral("Texto")};
    texto.backgroundRgb = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    GridColumn otro{QStringLiteral("Otro"), QStringLiteral("Otro")};
    QList<GridColumn> cols{texto, otro};
    for (const char* f : {"R", "G", "B"}) {
        GridColumn c{QString::fromLatin1(f), QString::fromLatin1(f)};
        c.visible = false;
        cols << c;
    }
    grid.setColumns(cols);
    grid.model().setRows({{QString(), QString(), 200, 30, 40}, {QString(), QString(), 200, 30, 40}});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model().index(0, 1));
    QApplication::processEvents();
    const QImage shot = grid.view()->viewport()->grab().toImage();
    // The style shades a selected or current row slightly.
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24;
    };
    const QColor coloured = shot.pixelColor(grid.view()->visualRect(grid.model().index(0, 0)).center());
    const QColor plain = shot.pixelColor(grid.view()->visualRect(grid.model().index(0, 1)).center());
    EXPECT_TRUE(near(coloured, QColor(200, 30, 40))) << coloured.name().toStdString();
    EXPECT_TRUE(near(plain, grid.view()->palette().color(QPalette::Active, QPalette::Highlight))) << plain.name().toStdString();
}

// Picture cells: drawn from their bytes, never written as text; a changed
// cell shows its new picture. Several rows can be selected and come back in
// the order they were picked; the shown rows follow the filter and the sort.
TEST(GridView, PictureCellsAndSelectedRows)
{
    auto png = [](QColor color, int w) {
        QImage img(w, 10, QImage::Format_RGB32);
        img.fill(color);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return bytes;
    };
    TarvexGrid g;
    g.setColumns({GridColumn(QStringLiteral("N"), QStringLiteral("N")),
                  GridColumn(QStringLiteral("Foto"), QStringLiteral("Foto"), EditItem::Image)});
    g.model().setRows({{3, png(Qt::red, 20)}, {1, QVariant()}, {2, png(Qt::blue, 30)}});
    GridModel& m = g.model();
    EXPECT_EQ(m.displayText(0, 1), QString());
    EXPECT_EQ(m.picture(0, 1).width(), 20);
    EXPECT_TRUE(m.picture(1, 1).isNull());
    m.setValue(0, 1, png(Qt::green, 40));
    EXPECT_EQ(m.picture(0, 1).width(), 40);
    EXPECT_EQ(m.index(0, 1).data(Qt::DecorationRole).value<QPixmap>().width(), 40);

    m.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(m.shownSourceRows(), (std::vector<int>{1, 2, 0}));
    m.setFilter([](const QVariantList& row) { return row[0].toInt() != 2; });
    EXPECT_EQ(m.shownSourceRows(), (std::vector<int>{1, 0}));
    m.clearFilter();

    g.setMultiSelection(true);
    EXPECT_TRUE(g.selectSourceRow(2));
    EXPECT_TRUE(g.selectSourceRow(0));
    EXPECT_EQ(g.selectedSourceRows(), (QList<int>{2, 0}));
    g.selectAllRows();
    EXPECT_EQ(g.selectedSourceRows().size(), 3);
}

// A header dropped into the group box groups the rows by its column (the
// group footers follow); the column's button in the box ungroups it.
TEST(GridView, GroupBoxGroupsByADroppedHeader)
{
    TarvexGrid grid;
    grid.resize(760, 320);
    QList<GridColumn> cols = tarvex::test::employeeColumns();
    cols[4].groupFooter = Summary::Sum;
    grid.setColumns(cols);
    grid.model().setRows(tarvex::test::employeeRows());
    grid.setGroupBoxVisible(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    GridGroupBox* box = grid.groupBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(grid.model().grouping().isEmpty());

    std::unique_ptr<QMimeData> mime(GridGroupBox::columnMime(0));
    QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    EXPECT_EQ(grid.model().grouping(), QList<int>{0});
    EXPECT_EQ(grid.model().rowCount(), 2);
    EXPECT_EQ(grid.model().data(grid.model().index(1, 0)).toString(), QStringLiteral("Departamento: Ventas"));
    EXPECT_TRUE(grid.view()->isExpanded(grid.model().index(0, 0)));
    // The same column again changes nothing; an unknown mime is refused.
    QApplication::sendEvent(box, &drop);
    EXPECT_EQ(grid.model().grouping(), QList<int>{0});
    QMimeData texto;
    texto.setText(QStringLiteral("0"));
    QDragEnterEvent otro(QPoint(10, 5), Qt::CopyAction, &texto, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &otro);
    EXPECT_FALSE(otro.isAccepted());

    QApplication::processEvents();
    const auto botones = box->findChildren<QToolButton*>();
    ASSERT_EQ(botones.size(), 1);
    EXPECT_TRUE(botones[0]->text().startsWith(QStringLiteral("Departamento")));
    botones[0]->click();
    EXPECT_TRUE(grid.model().grouping().isEmpty());
    EXPECT_EQ(grid.model().rowCount(), 5);
}

TEST(GridView, CellButtonsSignalTheirRowAndEditableColumnsOpenEditors)
{
    TarvexGrid grid;
    grid.resize(500, 240);
    GridColumn nombre(QStringLiteral("Nombre"), QStringLiteral("Nombre"), EditItem::LabelLeft);
    GridColumn dia(QStringLiteral("Dia"), QStringLiteral("Día"), EditItem::Label);
    dia.editable = true;
    GridColumn boton(QStringLiteral("Sel"), QStringLiteral("Sel."), EditItem::Button);
    boton.buttonText = QStringLiteral("...");
    grid.setColumns({nombre, dia, boton});
    grid.model().setRows({{QStringLiteral("Beta"), 2, QVariant()}, {QStringLiteral("Alfa"), 1, QVariant()}});
    grid.model().sort(0, Qt::AscendingOrder);   // the shown order differs from the loading order
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    QTreeView* view = grid.view();
    EXPECT_NE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QSignalSpy clics(&grid, &TarvexGrid::cellButtonClicked);
    // The first shown row is "Alfa", loaded second.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 2)).center());
    ASSERT_EQ(clics.size(), 1);
    EXPECT_EQ(clics[0][0].toInt(), 1);
    EXPECT_EQ(clics[0][1].toInt(), 2);
    // A click on a plain cell is no button click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(clics.size(), 1);

    // Only the editable column takes an editor; what is typed is signalled, not kept.
    EXPECT_FALSE(view->model()->flags(view->model()->index(0, 2)) & Qt::ItemIsEditable);
    QSignalSpy editados(&grid.model(), &GridModel::cellEdited);
    const QModelIndex celda = view->model()->index(0, 1);
    view->setCurrentIndex(celda);
    view->edit(celda);
    EXPECT_TRUE(view->indexWidget(celda) != nullptr || QApplication::focusWidget() != view);
    EXPECT_TRUE(view->model()->setData(celda, 7, Qt::EditRole));
    ASSERT_EQ(editados.size(), 1);
    EXPECT_EQ(editados[0][0].toInt(), 1);
    EXPECT_EQ(editados[0][2].toInt(), 7);
    EXPECT_EQ(grid.model().value(1, 1).toInt(), 1);

    // Without editable columns nothing opens an editor.
    grid.setColumns({nombre, boton});
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}
