// The shared date box and number boxes as a clerk types into them; a
// message of many lines still fits the screen.
#include "platform/ui/date_edit.h"
#include "platform/ui/desktop_seams.h"
#include "platform/ui/number_box.h"
#include "platform/ui/sin_foto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>
#include <QToolTip>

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

// Where the clerk leaves the cursor before typing a time.
enum class Inicio { Nada, Inicio, Fin, ClicHora, ClicMinutos, TodoSeleccionado, CincoRetrocesos, Suprimir, ClicMinutosYSuprimir };

const char* nombre(Inicio i)
{
    switch (i) {
    case Inicio::Nada: return "sin mover el cursor";
    case Inicio::Inicio: return "Inicio";
    case Inicio::Fin: return "Fin";
    case Inicio::ClicHora: return "clic en la hora";
    case Inicio::ClicMinutos: return "clic en los minutos";
    case Inicio::TodoSeleccionado: return "Ctrl+A";
    case Inicio::CincoRetrocesos: return "Fin y cinco retrocesos";
    case Inicio::Suprimir: return "Ctrl+A y Supr";
    case Inicio::ClicMinutosYSuprimir: return "clic en los minutos y Supr";
    }
    return "";
}

// Types `tecleo` into the box: '\b' is Backspace, '\x7f' Delete.
void teclea(QTimeEdit* box, const QString& tecleo)
{
    for (const QChar c : tecleo) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (c == QChar(0x7f))
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, QString(c));
    }
}

// A punch time is typed, whatever the cursor or the selection: four digits
// or "09:12" give that time; two digits after a click write the part
// clicked; what is not a time is refused with a tip and the box keeps what
// it showed.
TEST(CajaHora, WhatIsTypedIsTheTimeWhereverTheCursorIs)
{
    struct Case {
        Inicio inicio;
        const char* tecleo;
        QTime esperada;
        bool rechazada;   // the last key was refused and the tip says so
    };
    const Case cases[] = {
        {Inicio::Nada, "0803", QTime(8, 3), false},
        {Inicio::Inicio, "0803", QTime(8, 3), false},
        {Inicio::Fin, "0803", QTime(8, 3), false},
        {Inicio::TodoSeleccionado, "0803", QTime(8, 3), false},
        {Inicio::ClicHora, "0803", QTime(8, 3), false},
        {Inicio::ClicMinutos, "0912", QTime(9, 12), false},
        {Inicio::CincoRetrocesos, "0815", QTime(8, 15), false},
        {Inicio::Suprimir, "2359", QTime(23, 59), false},
        {Inicio::ClicMinutosYSuprimir, "0815", QTime(8, 15), false},
        {Inicio::TodoSeleccionado, "09:12", QTime(9, 12), false},
        {Inicio::ClicMinutos, "09:12", QTime(9, 12), false},
        {Inicio::Inicio, "9:05", QTime(9, 5), false},
        {Inicio::CincoRetrocesos, "19:30", QTime(19, 30), false},
        // Two digits write the part clicked or under the cursor.
        {Inicio::ClicMinutos, "45", QTime(7, 45), false},
        {Inicio::ClicHora, "19", QTime(19, 0), false},
        {Inicio::ClicMinutosYSuprimir, "30", QTime(7, 30), false},
        // Backspace takes back what was typed.
        {Inicio::TodoSeleccionado, "0804\b3", QTime(8, 3), false},
        {Inicio::ClicMinutos, "0912\b\b\b\b45", QTime(7, 45), false},
        {Inicio::Inicio, "09:1\b\b\b\b0803", QTime(8, 3), false},
        // Refused: the box keeps the time it showed before the key.
        {Inicio::TodoSeleccionado, "0803a", QTime(8, 3), true},
        {Inicio::TodoSeleccionado, "08031", QTime(8, 3), true},
        {Inicio::TodoSeleccionado, "0875", QTime(8, 7), true},
        {Inicio::TodoSeleccionado, "25", QTime(2, 0), true},
        {Inicio::ClicMinutos, "x", QTime(7, 0), true},
        {Inicio::ClicMinutos, "75", QTime(7, 7), true},
        {Inicio::Inicio, ":", QTime(7, 0), true},
        {Inicio::Inicio, "09::", QTime(9, 0), true},
        {Inicio::Fin, " ", QTime(7, 0), true},
        {Inicio::TodoSeleccionado, "09.12", QTime(9, 12), false},   // the dot refused, the digits go on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nombre(c.inicio)) + ", " + c.tecleo);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        QWidget w;
        QTimeEdit* box = ui::campoHora(&w, QStringLiteral("dtHora"), QTime(7, 0));
        box->resize(100, 26);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_EQ(edit->text(), QStringLiteral("07:00"));
        switch (c.inicio) {
        case Inicio::Nada:
            break;
        case Inicio::Inicio:
            QTest::keyClick(box, Qt::Key_Home);
            break;
        case Inicio::Fin:
            QTest::keyClick(box, Qt::Key_End);
            break;
        case Inicio::ClicHora:
            QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, 0));
            break;
        case Inicio::ClicMinutos:
            QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, 3));
            break;
        case Inicio::TodoSeleccionado:
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            break;
        case Inicio::CincoRetrocesos:
            QTest::keyClick(box, Qt::Key_End);
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(box, Qt::Key_Backspace);
            break;
        case Inicio::Suprimir:
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            break;
        case Inicio::ClicMinutosYSuprimir:
            QTest::mouseClick(edit, Qt::LeftButton, {}, sobreCaracter(box, 3));
            QTest::keyClick(box, Qt::Key_Delete);
            break;
        }
        teclea(box, QString::fromLatin1(c.tecleo));
        EXPECT_EQ(box->time().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString(),
                  c.esperada.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        // The box shows a whole time, never a half-typed text.
        EXPECT_EQ(edit->text().toStdString(), box->time().toString(QStringLiteral("HH:mm")).toStdString());
        if (c.rechazada) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text().toStdString(), "Hora no válida: escriba 0803 o 08:03");
        }
        // Enter keeps what was typed.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->time().toString().toStdString(), c.esperada.toString().toStdString());
    }
}

// A time typed over one holding seconds keeps none the box does not show;
// a box that shows seconds takes six digits.
TEST(CajaHora, TypedTimeHoldsOnlyWhatTheBoxShows)
{
    QWidget w;
    QTimeEdit* corta = ui::campoHora(&w, QStringLiteral("dtHora"), QTime(7, 0, 27, 450));
    QTimeEdit* larga = ui::campoHora(&w, QStringLiteral("dtHoraSeg"), QTime(7, 0, 27), QStringLiteral("HH:mm:ss"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(corta, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(corta, QStringLiteral("0803"));
    EXPECT_EQ(corta->time(), QTime(8, 3));
    QTest::keyClick(larga, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(larga, QStringLiteral("080315"));
    EXPECT_EQ(larga->time(), QTime(8, 3, 15));
    QTest::keyClick(larga, Qt::Key_Home);
    QTest::keyClicks(larga, QStringLiteral("9:05"));
    EXPECT_EQ(larga->time(), QTime(9, 5, 15));
}

// A pasted time is taken whole or not at all.
TEST(CajaHora, PastedTimeIsTakenWholeOrRefused)
{
    const struct {
        const char* pegado;
        QTime esperada;
    } cases[] = {{"09:12", QTime(9, 12)}, {" 0803 ", QTime(8, 3)}, {"+8:00", QTime(7, 0)}, {"24:00", QTime(7, 0)},
                 {"hora", QTime(7, 0)}, {"", QTime(7, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pegado);
        QWidget w;
        QTimeEdit* box = ui::campoHora(&w, QStringLiteral("dtHora"), QTime(7, 0));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::clipboard()->setText(QString::fromLatin1(c.pegado));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->time().toString().toStdString(), c.esperada.toString().toStdString());
    }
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
