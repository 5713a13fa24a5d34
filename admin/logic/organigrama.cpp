/*
 * Turns the flat list of departments into a chart stored as a vector of nodes that point to their
 * parent by index. NodosPadre reads the rows, then hands them to a Constructor, which draws from
 * each top department downwards, depth first. A department that no root leads to does not appear
 * in the chart. The set of drawn keys is shared by the roots, so a key gets at most one node.
 * Exporting is separate: the caller supplies the function that writes the picture.
 */
#include "admin/logic/organigrama.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/save_file.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace tarvex::admin {

namespace {

constexpr int kJerarquiaDependiente = 0;
constexpr int kJerarquiaMasAlta = 2;

struct Departamento {
    int clave = 0;
    QString descripcion;
    QString titular;
    int padre = 0;
    int jerarquia = 0;
    QColor color;
};

// Keeps references to the chart and the log, which must outlive it, but holds its own copy of the
// departments grouped by parent key. Within a group they keep the order of the list, here by
// department key.
class Constructor {
public:
    Constructor(Organigrama& chart, const QList<Departamento>& deptos, const TextLog& log)
        : m_chart(chart), m_log(log)
    {
        for (const Departamento& d : deptos)
            m_porPadre[d.padre].append(d);
    }

    // The node keeps the default parent -1, which puts it at the top level. A root already drawn
    // beneath an earlier one is skipped.
    void raiz(const Departamento& d)
    {
        if (yaDibujado(d))
            return;
        NodoOrganigrama n;
        n.clave = d.clave;
        n.texto = textoNodo(d.descripcion, d.titular);
        n.color = d.color;
        n.forma = FormaNodo::RectanguloRedondeado;
        n.ancho = 180;
        n.alto = 80;
        NodosHijo(d.clave, agrega(n));
    }

private:
    // A department reached a second time (a loop of parents, or a root that
    // also hangs under another department) is left where it was first drawn.
    bool yaDibujado(const Departamento& d)
    {
        if (!m_dibujados.contains(d.clave))
            return false;
        m_log.RegistraBitacoraArchivo(m_log.sello()
                                      + QStringLiteral("|Organigrama|Departamento repetido en la jerarquía|Clave: ")
                                      + QString::number(d.clave));
        return true;
    }

    // Marks the key before the caller goes on to the children, and that is what ends a loop: if 3
    // and 5 are each other's parent, 5 is drawn under 3 and the return to 3 is refused. Answers
    // the node's index, because a reference could become invalid when the vector grows.
    int agrega(const NodoOrganigrama& n)
    {
        m_dibujados.insert(n.clave);
        m_chart.nodos.push_back(n);
        return int(m_chart.nodos.size()) - 1;
    }

    void NodosHijo(int clave, int nodo)
    {
        const QList<Departamento> hijos = m_porPadre.value(clave);
        for (const Departamento& d : hijos) {
            if (yaDibujado(d))
                continue;
            NodoOrganigrama n;
            n.clave = d.clave;
            n.texto = textoNodo(d.descripcion.trimmed(), d.titular.trimmed());
            n.color = d.color;
            n.forma = FormaNodo::Rectangulo;
            n.ancho = 160;
            // With a root at index 0, a dependent child gets parent 0, while a child of another
            // hierarchy copies the root's own parent, -1, and so stands at the top level too. In
            // both cases its own children are then placed relative to its new index.
            if (d.jerarquia != kJerarquiaDependiente) {
                n.padre = m_chart.nodos[size_t(nodo)].padre;   // beside it
                n.alto = 60;
            } else {
                n.padre = nodo;   // below it
            }
            NodosHijo(d.clave, agrega(n));
        }
    }

    Organigrama& m_chart;
    const TextLog& m_log;
    QHash<int, QList<Departamento>> m_porPadre;
    QSet<int> m_dibujados;
};

} // namespace

// Scans the whole vector on each call, so the indexes come back in drawing order.
std::vector<int> Organigrama::hijos(int padre) const
{
    std::vector<int> r;
    for (size_t i = 0; i < nodos.size(); ++i)
        if (nodos[i].padre == padre)
            r.push_back(int(i));
    return r;
}

int Organigrama::indice(int clave) const
{
    for (size_t i = 0; i < nodos.size(); ++i)
        if (nodos[i].clave == clave)
            return int(i);
    return -1;
}

// The separator stays even when there is no head, so the text then ends in line breaks.
QString textoNodo(const QString& descripcion, const QString& titular)
{
    return descripcion + QStringLiteral("\n\r\n\r") + titular;
}

OrganigramaController::OrganigramaController(core::CoreServices& services) : m_services(services) {}

// The chart is replaced only after the read succeeded, which is how an error leaves the old one in
// place.
ResultadoOrganigrama OrganigramaController::NodosPadre(Organigrama& chart, QWidget* parent)
{
    if (!m_services.connection.ConnectDB())
        return ResultadoOrganigrama::Error;
    db::Session& s = m_services.connection.session();
    QSqlQuery q;
    QString err;
    // Every department in one read, with its head's full name (empty when
    // there is no head).
    if (!s.select(q,
                  QStringLiteral("SELECT D.ClaveDepartamento, D.DescripcionDepartamento, D.ClavePadre, "
                                 "D.Jerarquia, D.Red, D.Green, D.Blue, TRIM(")
                      + dialogs::fullNameExpr(QStringLiteral("E"))
                      + QStringLiteral(") FROM Departamentos D LEFT JOIN Empleados E "
                                       "ON E.ClaveEmpleado = D.Titular "
                                       "ORDER BY D.ClaveDepartamento"),
                  {}, &err)) {
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello()
                                               + QStringLiteral("|Organigrama|Error al leer la tabla|Error: |") + err);
        return ResultadoOrganigrama::Error;
    }
    QList<Departamento> deptos;
    while (q.next()) {
        Departamento d;
        d.clave = q.value(0).toInt();
        d.descripcion = q.value(1).toString();
        d.padre = q.value(2).toInt();
        d.jerarquia = q.value(3).toInt();
        // The mask keeps each part within 0 to 255, the range QColor accepts: a stored 300 becomes
        // 44, and NULL becomes 0.
        d.color = QColor(q.value(4).toInt() & 0xFF, q.value(5).toInt() & 0xFF, q.value(6).toInt() & 0xFF);
        d.titular = q.value(7).toString();
        deptos.append(d);
    }
    q.finish();

    chart = Organigrama{};
    Constructor c(chart, deptos, m_services.log);
    // Records whether a root was seen at all, so that an empty chart is explained to the user.
    bool raices = false;
    for (const Departamento& d : deptos) {
        if (d.jerarquia != kJerarquiaMasAlta)
            continue;
        raices = true;
        c.raiz(d);
    }
    if (!raices) {
        m_services.boxes.show(parent, QStringLiteral("Tarvex"), QStringLiteral("No hay departamentos con \"Más alta jerarquía\""),
                              ui::MsgIcon::None);
        return ResultadoOrganigrama::SinRaices;
    }
    return ResultadoOrganigrama::Dibujado;
}

QString OrganigramaController::exporta(QWidget* parent, const std::function<bool(const QString& archivo)>& escribe)
{
    ui::SaveFileRequest pedido;
    pedido.title = QStringLiteral("Tarvex 3 - Organigarma");
    pedido.folder = ui::exportFolder(m_services.log.programFolder());
    pedido.proposedName = QStringLiteral("Organigrama.bmp");
    pedido.filter = QStringLiteral(" (*.bmp)");
    pedido.suffix = QStringLiteral("bmp");
    // The message names the file only; the reason passed as second argument is not used.
    pedido.failureText = [](const QString& archivo, const QString&) {
        return QStringLiteral("No se pudo exportar el archivo ") + QDir::toNativeSeparators(archivo);
    };
    QString archivo;
    const ui::SaveOutcome r = ui::saveFile({m_services.dialogs, m_services.boxes, parent, &m_services.shell}, pedido,
                                           [&](const QString& a, QString*) { return escribe(a); }, &archivo);
    // The path is filled in separately from the outcome, so it is handed on only when the file was
    // really written.
    return r == ui::SaveOutcome::Written ? archivo : QString();
}

} // namespace tarvex::admin
