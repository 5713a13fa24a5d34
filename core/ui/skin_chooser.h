#pragma once
#include <QDialog>

class QLabel;
class QListWidget;

namespace tarvex::ini {
class Configuracion;
}
namespace tarvex::ui {
class MessageBoxes;
}

namespace tarvex::core {

// "Seleccionar Skins": try the skins on every open window (double click) and
// keep one in Tarvex.ini ("Aceptar").
class SkinChooser : public QDialog {
    Q_OBJECT
public:
    SkinChooser(const ini::Configuracion& config, ui::MessageBoxes& boxes, QWidget* parent = nullptr);

    // Applies the skin of a row, as a double click does.
    void pruebaSkin(int row);
    void btnAceptarClick();
    QString skinSeleccionado() const;
    QListWidget* lista() const { return m_list; }

signals:
    void skinCambiado(const QString& name);

private:
    const ini::Configuracion& m_config;
    ui::MessageBoxes& m_boxes;
    QLabel* m_lblSkin = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace tarvex::core
