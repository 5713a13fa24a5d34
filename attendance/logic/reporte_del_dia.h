#pragma once
// "Asistencia del Día": how many employees were expected today on a normal
// turn, how many arrived, how many have not and how many can no longer
// arrive on time, and the employees of three of these groups. "Today" is the
// database server's date and time stamp, read once per refresh. Before his
// hiring date an employee is not expected, so never missing.
#include "core/logic/login_state.h"
#include "dialogs/logic/employee_filter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::attendance {

// The four counters in order "Por asistir", "Ya llegaron", "No han
// llegado", "Ya no llegaron"; a counter that could not be read (or that
// comes after one that failed) is nullopt.
using ContadoresDia = std::array<std::optional<int>, 4>;

enum class ListaDia { YaLlegaron, NoHanLlegado, YaNoLlegaron };

// The filters of the three lists.
struct FiltroDia {
    int fClaveEmpleado = 0;   // 1 or more: only that employee
    dialogs::FiltroEmpleados filtro;
};

// Rows of one list: field names (the grid binds its columns by them) and
// values.
struct FilasDia {
    QStringList campos;
    std::vector<QVariantList> filas;
    QVariant valor(int fila, const QString& campo) const { return filas[size_t(fila)].value(campos.indexOf(campo)); }
};

// Field names of a list, in the grid's order: visible ones first, then the
// hidden ones (weekday, the four mark statuses, the slot types, NumAsistencia).
const QStringList& camposListaDia(ListaDia lista);
// Captions of the visible fields, in order.
const QStringList& titulosListaDia(ListaDia lista);
int visiblesListaDia(ListaDia lista);
QString tituloExportacion(ListaDia lista);
QString nombreLista(ListaDia lista);   // the page caption

class ReporteDelDia {
public:
    ReporteDelDia(db::Session& session, const core::LoginState& login, const TextLog& log);

    // The server's current time stamp (invalid and logged when unreadable).
    QDateTime momentoServidor();
    // The four counters at `ahora` (today is its date).
    ContadoresDia Generales(const QDateTime& ahora);
    // A list at `ahora`; nullopt on a read error (logged); an empty list is
    // an empty FilasDia.
    std::optional<FilasDia> OpenDataRegistros(ListaDia lista, const QDateTime& ahora, const FiltroDia& f);

private:
    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
};

} // namespace tarvex::attendance
