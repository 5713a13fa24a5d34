#pragma once
// The organisation chart of the departments: roots are the departments of
// the highest hierarchy ("La más alta", 2); under each department hang the
// departments whose parent it is: a "Dependiente" one (0) below it, any other
// beside it at its own level. Built from one read of `Departamentos` with
// the heads' names; a department already drawn is never drawn again, so a
// loop of parents in old data ends.
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::admin {

enum class FormaNodo { RectanguloRedondeado, Rectangulo };

struct NodoOrganigrama {
    int clave = 0;
    QString texto;            // description, "\n\r\n\r", the head's name
    QColor color;             // Red, Green, Blue of the department
    FormaNodo forma = FormaNodo::Rectangulo;
    int ancho = 160;
    int alto = 80;
    int padre = -1;           // index of the parent node; -1 at the top level
};

struct Organigrama {
    std::vector<NodoOrganigrama> nodos;   // in the order they were added
    std::vector<int> hijos(int padre) const;   // indexes, in order; -1: top level
    int indice(int clave) const;               // -1 when not drawn
};

// Where a refresh ends.
enum class ResultadoOrganigrama { Dibujado, SinRaices, Error };

class OrganigramaController {
public:
    explicit OrganigramaController(core::CoreServices& services);

    // NodosPadre: reads the departments and builds the chart. No root shows
    // "No hay departamentos con "Más alta jerarquía"" and leaves it empty; a
    // read error is logged and keeps the chart as it was.
    ResultadoOrganigrama NodosPadre(Organigrama& chart, QWidget* parent = nullptr);

    // Exports the picture: the save dialog in "Exportaciones" (created when
    // missing; no name shows "Seleccione un Nombre de Archivo"), then
    // `escribe` writes it and it is opened. Answers the file written; empty
    // when none was chosen or the picture could not be written (shown).
    QString exporta(QWidget* parent, const std::function<bool(const QString& archivo)>& escribe);

private:
    core::CoreServices& m_services;
};

// The node text of a department: description, "\n\r\n\r", head's name.
QString textoNodo(const QString& descripcion, const QString& titular);

} // namespace tarvex::admin
