// The shared date box and number boxes as a clerk types into them; a
// message of many lines still fits the screen.
#include "platform/ui/date_edit.h"
#include "platform/ui/desktop_seams.h"
#include "platform/ui/number_box.h"
#include "platform/ui/sin_foto.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>

using namespace tarvex;

namespace {

// The point of the text box over character `pos` of the shown text.
QPoint sobreCaracter(QDateTimeEdit* box, int pos)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    const QFontMetrics fm(edit->font());
    const QString text = edit->text();
    const int x = fm.horizontalAdvance(text.left(pos)) + fm.horizontalAdvance(text.mid(pos, 1)) / 2;
    return QPoint(edit->textMargins().left() + edit->contentsMargins().left() + 2 + x, edit->height() / 2);
}

TEST(CajaFecha, OneClickAndDigitsWriteThatPart)
{
    struct Case {
        int caracter;          // clicked over this character of "17/12/2026"
        const char* tecleo;
        QDate esperada;
    };
    const Case cases[] = {
        {0, "05", QDate(2026, 12, 5)},     // day
        {1, "09", QDate(2026, 12, 9)},
        {4, "03", QDate(2026, 3, 17)},     // month
        {8, "2025", QDate(2025, 12, 17)},  // year
        {0, "0501", QDate(2026, 1, 5)},    // day, then on into the month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.caracter) + " " + c.tecleo);
        QWidget w;
        QDateEdit* box = ui::campoFecha(&w, QStringLiteral("dtFecha"), QDate(2026, 12, 17));
        box->resize(140, 26);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_EQ(edit->text(), QStringLiteral("17/12/2026"));
        QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, c.caracter));
        QTest::keyClicks(box, QString::fromLatin1(c.tecleo));   // keys go to the box, as they do with focus
        EXPECT_EQ(box->date().toString(Qt::ISODate).toStdString(), c.esperada.toString(Qt::ISODate).toStdString());
    }
}

TEST(CajaFecha, ArrowsCalendarAndTimeKeepWorking)
{
    QWidget w;
    QDateEdit* box = ui::campoFecha(&w, QStringLiteral("dtFecha"), QDate(2026, 12, 17));
    box->resize(140, 26);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QLineEdit* edit = box->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, 0));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->date(), QDate(2026, 12, 18));
    EXPECT_TRUE(box->calendarPopup());
    box->calendarWidget()->setSelectedDate(QDate(2026, 2, 1));
    emit box->calendarWidget()->clicked(QDate(2026, 2, 1));
    EXPECT_EQ(box->date(), QDate(2026, 2, 1));

    QDateTimeEdit* hora = ui::campoFechaHora(&w, QStringLiteral("dtHora"), QDateTime(QDate(2026, 12, 17), QTime(8, 30)));
    hora->resize(200, 26);
    hora->show();
    QLineEdit* editHora = hora->findChild<QLineEdit*>();
    QTest::mouseClick(editHora, Qt::LeftButton, {}, sobreCaracter(hora, 12));   // the hour
    QTest::keyClicks(hora, QStringLiteral("09"));
    EXPECT_EQ(hora->dateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
}

// A forgotten 19:00 exit is typed, not reached with the arrows.
TEST(CajaHora, OneClickAndDigitsWriteThatPart)
{
    struct Case {
        int caracter;          // clicked over this character of "08:00"
        const char* tecleo;
        QTime esperada;
    };
    const Case cases[] = {
        {0, "19", QTime(19, 0)},    // hour
        {1, "07", QTime(7, 0)},
        {3, "45", QTime(8, 45)},    // minutes
        {0, "0730", QTime(7, 30)},  // hour, then on into the minutes
        {0, "1959", QTime(19, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.caracter) + " " + c.tecleo);
        QWidget w;
        QTimeEdit* box = ui::campoHora(&w, QStringLiteral("dtHora"), QTime(8, 0));
        box->resize(100, 26);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_EQ(edit->text(), QStringLiteral("08:00"));
        QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, c.caracter));
        QTest::keyClicks(box, QString::fromLatin1(c.tecleo));
        EXPECT_EQ(box->time().toString().toStdString(), c.esperada.toString().toStdString());
    }
    // Arrows keep working; the format asked for is the one shown.
    QWidget w;
    QTimeEdit* box = ui::campoHora(&w, QStringLiteral("dtHora"), QTime(8, 0, 15), QStringLiteral("HH:mm:ss"));
    box->resize(120, 26);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(box->objectName(), QStringLiteral("dtHora"));
    QTest::mouseClick(box->findChild<QLineEdit*>(), Qt::LeftButton, {}, sobreCaracter(box, 0));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->time(), QTime(9, 0, 15));
}

TEST(CajaNumero, RefusesLettersAndSigns)
{
    const struct {
        const char* tecleo;
        const char* queda;
    } cases[] = {{"abc", ""}, {"12a3", "123"}, {"-5", "5"}, {" 7", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tecleo);
        QLineEdit box;
        ui::soloNumeros(&box);
        QTest::keyClicks(&box, QString::fromLatin1(c.tecleo));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.queda));
    }
}

} // namespace

namespace {

// The "no photo" picture: the size asked for, only greys (never a colour
// that reads as an error), and its caption below the silhouette.
TEST(SinFoto, GreySilhouetteOfTheSizeAskedFor)
{
    for (const QSize size : {QSize(150, 180), QSize(110, 130), QSize(40, 40)}) {
        SCOPED_TRACE(size.width());
        const QImage img = ui::sinFoto(size).toImage();
        ASSERT_EQ(img.size(), size);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                ASSERT_TRUE(std::abs(c.red() - c.green()) <= 2 && std::abs(c.green() - c.blue()) <= 2)
                    << x << "," << y;
            }
    }
}

} // namespace

TEST(CajaMensaje, ManyLinesGoToTheDetailsAndTheBoxFitsTheScreen)
{
    QStringList lineas{QStringLiteral("No se importaron estos renglones:"), QString()};
    for (int i = 2; i < 2002; ++i)
        lineas << QStringLiteral("Renglón %1: sin ClaveEmpleado ni RFC").arg(i);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvex"), QString(), QMessageBox::Ok);
    ui::ponTextoCaja(box, lineas.join(QLatin1Char('\r')));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_LE(box.height(), 768 - 80);
    EXPECT_TRUE(box.text().startsWith(QStringLiteral("No se importaron estos renglones:\n\nRenglón 2:")));
    EXPECT_TRUE(box.text().endsWith(QStringLiteral("… y 1979 líneas más en los detalles"))) << box.text().toStdString();
    EXPECT_EQ(box.detailedText().split(QLatin1Char('\n')), lineas);

    // A short message is shown as it is.
    QMessageBox corta(QMessageBox::Warning, QStringLiteral("Tarvex"), QString(), QMessageBox::Ok);
    ui::ponTextoCaja(corta, QStringLiteral("Uno\rDos"));
    EXPECT_EQ(corta.text(), QStringLiteral("Uno\rDos"));
    EXPECT_TRUE(corta.detailedText().isEmpty());
}
