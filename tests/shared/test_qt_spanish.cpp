// Qt's own texts in Spanish once the programs' start-up has loaded them.
#include "platform/ui/qt_spanish.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// Button and action texts mark their shortcut letter with "&", and where it stands is of no
// interest here: "&Copiar" becomes "Copiar". The text is taken by value because remove changes it
// in place.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

TEST(QtSpanish, StandardButtonsDialogsAndContextMenusSpeakSpanish)
{
    QString error;
    // This comes before any widget is made, because Qt looks up such texts as it builds them. It
    // needs the QApplication to exist already.
    ASSERT_TRUE(tarvex::ui::cargaTextosQtEnEspanol(*qApp, &error)) << error.toStdString();

    QMessageBox box(QMessageBox::Information, QStringLiteral("Tarvex"), QStringLiteral("Texto"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Close);
    const std::pair<QMessageBox::StandardButton, const char*> buttons[] = {
        {QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}, {QMessageBox::Yes, "Sí"},
        {QMessageBox::No, "No"},      {QMessageBox::Close, "Cerrar"},
    };
    for (const auto& [which, text] : buttons)
        EXPECT_EQ(plain(box.button(which)->text()), QString::fromUtf8(text)) << text;

    QLineEdit edit;
    // The caller owns the menu this returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            actions << plain(a->text()).section(QLatin1Char('\t'), 0, 0);
    for (const char* text : {"Deshacer", "Copiar", "Pegar", "Seleccionar todo"})
        EXPECT_TRUE(actions.contains(QString::fromUtf8(text))) << actions.join(", ").toStdString();

    QFileDialog dialog(nullptr, QStringLiteral("Base de Datos"));
    // A native dialog would not be built from Qt widgets, and the search for buttons below would
    // not find its labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList labels;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        labels << plain(b->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Abrir"))) << labels.join(", ").toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Cancelar"))) << labels.join(", ").toStdString();
}

} // namespace
