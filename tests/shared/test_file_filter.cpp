#include "platform/ui/desktop_seams.h"

#include <gtest/gtest.h>

using tarvex::ui::qtFileFilter;

TEST(QtFileFilter, PairsBecomeQtEntries)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        // The grid exports' filters.
        {" | *.html", "*.html (*.html)"},
        {"Excel | *.xls", "Excel (*.xls)"},
        // Several types, several patterns of one type.
        {"Excel|*.xls|Texto|*.txt", "Excel (*.xls);;Texto (*.txt)"},
        {"Imágenes|*.jpg;*.bmp; *.png", "Imágenes (*.jpg *.bmp *.png)"},
        // A description left without its pattern is taken as one.
        {"Excel|*.xls|*.*", "Excel (*.xls);;*.* (*.*)"},
        // A pair without a pattern is dropped.
        {"Excel|*.xls|Nada| ", "Excel (*.xls)"},
        {"|", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

TEST(QtFileFilter, QtFormPassesUnchanged)
{
    for (const char* f : {"", "Archivos PDF (*.pdf)", "Firebird DataBase (*.fdb);;All files (*.*)", "*.fr3 (*.fr3)"})
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(f)), QString::fromUtf8(f));
}
