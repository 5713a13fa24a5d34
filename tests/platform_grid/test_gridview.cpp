#include "platform/grid/gridview.h"
#include "tests/platform_grid/grid_fixture.h"

#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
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

    // Double click on a data row reports its source row; group rows do not.
    QSignalSpy spy(&grid, &TarvexGrid::rowDoubleClicked);
    const QModelIndex first = grid.model().index(0, 2, grid.model().index(1, 0));
    view->scrollTo(first);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);   // Nuñez Tapia, fifth loaded row
    const QPoint groupRow = view->visualRect(grid.model().index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, groupRow);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, groupRow);
    EXPECT_EQ(spy.count(), 1);

    // The look of a grouped grid with bands and footers, kept for review
    // when TARVEX_SCREENSHOT_DIR is set.
    const QImage shot = grid.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("grid.png")));
}
