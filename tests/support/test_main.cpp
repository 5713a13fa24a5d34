#include <gtest/gtest.h>

#include <QApplication>

// Every test binary runs with a QApplication (offscreen platform, set by ctest)
// so that window tests and database tests share one main().
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
