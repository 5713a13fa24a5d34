/*
 * Lets the user try skins live and then store one. The label holds the choice: it starts as the
 * current skin, a double click changes it and applies that skin at once, and the accept button
 * hands its text to the configuration. Until then nothing is stored here.
 */
#include "core/ui/skin_chooser.h"

#include "platform/ini/configuracion.h"
#include "platform/ui/seams.h"
#include "platform/ui/skins.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex::core {

SkinChooser::SkinChooser(const ini::Configuracion& config, ui::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_config(config), m_boxes(boxes)
{
    setObjectName(QStringLiteral("TfrmSelectSkins"));
    setWindowTitle(QStringLiteral("Seleccionar Skins"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Skin seleccionado:"), this));
    m_lblSkin = new QLabel(ui::currentSkin(), this);
    m_lblSkin->setObjectName(QStringLiteral("lblSkin"));
    QFont bold = m_lblSkin->font();
    bold.setBold(true);
    m_lblSkin->setFont(bold);
    top->addWidget(m_lblSkin, 1);
    v->addLayout(top);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("cxListBoxSkins"));
    m_list->addItems(ui::skinNames());
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { pruebaSkin(m_list->row(it)); });
    v->addWidget(m_list, 1);
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    connect(aceptar, &QPushButton::clicked, this, &SkinChooser::btnAceptarClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(aceptar);
    v->addLayout(bottom);
    resize(280, 360);
}

void SkinChooser::pruebaSkin(int row)
{
    // A row outside the list, such as -1, yields null and leaves label and skin unchanged.
    QListWidgetItem* it = m_list->item(row);
    if (!it)
        return;
    // The label changes before the signal goes out, so a slot that calls skinSeleccionado()
    // already gets the new name.
    m_lblSkin->setText(it->text());
    ui::applySkin(it->text());
    emit skinCambiado(it->text());
}

QString SkinChooser::skinSeleccionado() const
{
    return m_lblSkin->text();
}

void SkinChooser::btnAceptarClick()
{
    // Stores the label's text, not the highlighted row: a row clicked only once is not saved.
    if (!m_config.guardaSkin(m_lblSkin->text()))
        m_boxes.show(this, QStringLiteral("TarvexDB"),
                     QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra"),
                     ui::MsgIcon::Error);
    // Closes even after a failed save; close() ends a modal run as Rejected, so the result code
    // does not tell whether the skin was stored.
    close();
}

} // namespace tarvex::core
