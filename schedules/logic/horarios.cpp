// Schedule rules and the Horarios catalogue controller.
#include "schedules/logic/horarios.h"

#include "attendance/engine/tipo_horario.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::schedules {

using catalogue::CatalogueDef;
using catalogue::CatalogueField;
using catalogue::FieldKind;

// Turns the values of a schedule window into a row of Horarios and back, and rejects values that
// do not fit together. HorarioEditor is the state in between: editorDeFila fills it from a stored
// row, checaHorario judges it and filaHorario derives what is stored. HorariosController ties
// these to the generic catalogue through its overrides, which load, reset, check and read that one
// editor. columnasHorario fixes a single column order for the query, the field definitions and the
// saved values, so the three stay in step.
QStringList tiposHorario()
{
    return engine::nombresTipoHorario();
}

QStringList numRegistros()
{
    // The position is one less than the stored Registros, so a caller has to add or subtract one,
    // unlike the type list, whose index is stored as it is.
    return {QStringLiteral("Con un registro"), QStringLiteral("Con dos registros")};
}

// Turn length, lunch length, type, exit tolerance and minimum stay are left alone, so they carry
// over from the schedule last loaded. With the margins set here the longest turn that still passes
// ChecaHorasMaximas is 1440 - 90 - 240 = 1110 minutes, or 18 h 30 min.
void HorarioEditor::nuevo()
{
    entrada = QTime(8, 0);
    entradaComida = QTime(14, 0);
    entradaAntes = 90;
    entradaDespues = 120;
    salidaAntes = 5;
    salidaDespues = 240;
    entradaComidaAntes = 5;
    entradaComidaDespues = 10;
    salidaComidaAntes = 5;
    salidaComidaDespues = 10;
    tolerancia = 10;
}

// Each entry holds a pointer to member, so one table reads and writes whichever HorarioEditor it
// is applied to. Only int members fit that pointer type, which leaves out the times and the flags.
// The limits bound one value at a time; relations between values are the work of checaHorario,
// which does not consult this table.
const QList<CampoHorario>& camposHorario()
{
    // Limits of the editors; the upper bounds of the minutes before the entry
    // and after the exit are one day, which the twenty-four-hour check narrows.
    static const QList<CampoHorario> campos = {
        {"Tipo", &HorarioEditor::tipo, 0, 3},
        {"HorasTurno", &HorarioEditor::horasTurno, 0, 24},
        {"MinutosTurno", &HorarioEditor::minutosTurno, 0, 59},
        {"EntradaAntes", &HorarioEditor::entradaAntes, 1, 1440},
        {"EntradaDespues", &HorarioEditor::entradaDespues, 1, 180},
        {"SalidaAntes", &HorarioEditor::salidaAntes, 0, 180},
        {"SalidaDespues", &HorarioEditor::salidaDespues, 1, 1440},
        {"HorasComida", &HorarioEditor::horasComida, 0, 6},
        {"MinutosComida", &HorarioEditor::minutosComida, 0, 59},
        {"EntradaComidaAntes", &HorarioEditor::entradaComidaAntes, 1, 60},
        {"EntradaComidaDespues", &HorarioEditor::entradaComidaDespues, 1, 60},
        {"SalidaComidaAntes", &HorarioEditor::salidaComidaAntes, 1, 60},
        {"SalidaComidaDespues", &HorarioEditor::salidaComidaDespues, 1, 60},
        {"Tolerancia", &HorarioEditor::tolerancia, 0, 1440},
        {"ToleranciaSalida", &HorarioEditor::toleranciaSalida, 0, 1440},
        {"HorarioDeComidaAbiertoHora", &HorarioEditor::comidaAbiertaHora, 1, 6},
        {"HorarioDeComidaAbiertoMinutos", &HorarioEditor::comidaAbiertaMinutos, 0, 59},
        {"EstanciaMinimaHoras", &HorarioEditor::estanciaHoras, 0, 18},
        {"EstanciaMinimaMinutos", &HorarioEditor::estanciaMinutos, 0, 59},
        {"EstanciaMinimaHorasCA", &HorarioEditor::estanciaHorasCA, 0, 12},
        {"EstanciaMinimaMinutosCA", &HorarioEditor::estanciaMinutosCA, 0, 59},
        {"Registros", &HorarioEditor::registros, 1, 2},
    };
    return campos;
}

// Exactly 1440 still passes. The defaults give 90 + 660 + 240 = 990; a turn of 19 hours with the
// same margins gives 1470 and fails.
bool ChecaHorasMaximas(const HorarioEditor& e)
{
    return e.entradaAntes + e.turno() + e.salidaDespues <= 1440;
}

// Returns the first failure, so the order decides which message the user sees. A result with the
// Information icon blocks the save just like an Error one, because revisaRegistro only looks at
// whether there is a result.
std::optional<Rechazo> checaHorario(const HorarioEditor& e)
{
    const QString tarvex = QStringLiteral("Tarvex");
    // Comes before the type test, so the day limit holds for every type, including those whose
    // margins filaHorario stores as zero.
    if (!ChecaHorasMaximas(e))
        return Rechazo{kErrorHorasPorDia, QStringLiteral("Tarvex ¡Error!"), ui::MsgIcon::Error};
    // The remaining checks compare margins with a planned turn and lunch, which only Normal
    // stores.
    if (e.tipo != Normal)
        return std::nullopt;
    const int t = e.turno();
    // Has to precede the comparisons below: with a turn of zero, any entry margin of zero or more
    // would satisfy >= and the user would be told to adjust the wrong value.
    if (t == 0)
        return Rechazo{QStringLiteral("Error: El número de horas y minutos no puede ser cero"), tarvex, ui::MsgIcon::Error};
    // The margin must end before the turn does. With a turn of 120 minutes the default of 120 is
    // refused and 119 passes.
    if (e.entradaDespues >= t)
        return Rechazo{QStringLiteral("Error: Ajuste el límite al Entrar"), tarvex, ui::MsgIcon::Error};
    if (e.salidaAntes >= t)
        return Rechazo{QStringLiteral("Ajuste el límite antes de Salir"), tarvex, ui::MsgIcon::Error};
    // A tolerance may equal the whole turn, unlike the margins above, which must stay below it.
    if (e.tolerancia > t)
        return Rechazo{QStringLiteral("La tolerancia antes de Entrar es excesiva, le sugerimos ajustarla"), tarvex,
                       ui::MsgIcon::Information};
    if (e.toleranciaSalida > t)
        return Rechazo{QStringLiteral("La tolerancia después de Salir es excesiva, le sugerimos ajustarla"), tarvex,
                       ui::MsgIcon::Information};
    const int l = e.comida();
    // A lunch of zero minutes means no planned lunch, so its margins are not compared; otherwise
    // even the default margins would block a schedule without lunch. With a lunch of 10 minutes,
    // an entry margin of 10 is refused.
    if (l > 0) {
        if (e.entradaComidaDespues >= l)
            return Rechazo{QStringLiteral("Error: Ajuste el límite al Entrar de la Comida"), tarvex, ui::MsgIcon::Error};
        if (e.salidaComidaAntes >= l)
            return Rechazo{QStringLiteral("Ajuste el límite antes de Salir de la Comida"), tarvex, ui::MsgIcon::Error};
    }
    return std::nullopt;
}

// The names are pasted into the SELECT of TraeHorario and serve as keys in filaHorario and
// editorDeFila, so they must match the table and those literals exactly. DescripcionHorario has to
// stay first, because valoresGuardados takes the description from panel value 0.
const QStringList& columnasHorario()
{
    static const QStringList cols = {
        QStringLiteral("DescripcionHorario"),  QStringLiteral("Tipo"),
        QStringLiteral("Fecha"),               QStringLiteral("Entrada"),
        QStringLiteral("Salida"),              QStringLiteral("EntradaComida"),
        QStringLiteral("SalidaComida"),        QStringLiteral("EntradaAntes"),
        QStringLiteral("EntradaDespues"),      QStringLiteral("SalidaAntes"),
        QStringLiteral("SalidaDespues"),       QStringLiteral("EntradaComidaAntes"),
        QStringLiteral("EntradaComidaDespues"), QStringLiteral("SalidaComidaAntes"),
        QStringLiteral("SalidaComidaDespues"), QStringLiteral("Tolerancia"),
        QStringLiteral("ToleranciaSalida"),    QStringLiteral("HorarioDeComidaAbierto"),
        QStringLiteral("HorarioDeComidaAbiertoHora"), QStringLiteral("HorarioDeComidaAbiertoMinutos"),
        QStringLiteral("MinutosPorTrabajar"),  QStringLiteral("MinutosParaComida"),
        QStringLiteral("SalidaAutomatica"),    QStringLiteral("EstanciaMinima"),
        QStringLiteral("Registros")};
    return cols;
}

namespace {

// Minutes from `desde` to `hasta` on one date, moving `hasta` to the next day
// when it is not later (`igualSiguiente`) or earlier than `desde`.
int minutosEntre(const QDate& dia, const QTime& desde, const QTime& hasta, bool igualSiguiente)
{
    // The date only gives both times a common day to be subtracted on. From 22:00 to 06:00 the end
    // moves to the next day and the result is 480.
    const QDateTime a(dia, desde);
    QDateTime b(dia, hasta);
    // Equal times are ambiguous: the turn passes true and gets 1440, a full day, while the lunch
    // passes false and gets 0, no lunch.
    if (hasta < desde || (igualSiguiente && hasta == desde))
        b = b.addDays(1);
    return int(a.msecsTo(b) / 60000);
}

} // namespace

// Takes the description and the moment as arguments because the editor holds neither. It does not
// check anything: the values are expected to have passed checaHorario.
QVariantMap filaHorario(const HorarioEditor& e, const QString& descripcion, const QDateTime& ahora)
{
    const bool normal = e.tipo == Normal;
    const QTime cero(0, 0);
    QVariantMap f;
    f[QStringLiteral("DescripcionHorario")] = descripcion;
    f[QStringLiteral("Tipo")] = e.tipo;
    f[QStringLiteral("Fecha")] = ahora;
    // Rebuilding the time from hour and minute drops seconds, so the differences computed further
    // down are whole minutes.
    const QTime entrada = normal ? QTime(e.entrada.hour(), e.entrada.minute()) : cero;
    // The exit wraps at midnight: an entry at 22:00 with a turn of 480 minutes stores 06:00, and
    // only MinutosPorTrabajar shows that it falls on the next day.
    const QTime salida = normal ? QTime(e.salida().hour(), e.salida().minute()) : cero;
    const QTime entradaComida = normal ? QTime(e.entradaComida.hour(), e.entradaComida.minute()) : cero;
    const QTime salidaComida = normal ? QTime(e.salidaComida().hour(), e.salidaComida().minute()) : cero;
    f[QStringLiteral("Entrada")] = entrada;
    f[QStringLiteral("Salida")] = salida;
    f[QStringLiteral("EntradaComida")] = entradaComida;
    f[QStringLiteral("SalidaComida")] = salidaComida;
    f[QStringLiteral("EntradaAntes")] = normal ? e.entradaAntes : 0;
    f[QStringLiteral("EntradaDespues")] = normal ? e.entradaDespues : 0;
    f[QStringLiteral("SalidaAntes")] = normal ? e.salidaAntes : 0;
    f[QStringLiteral("SalidaDespues")] = normal ? e.salidaDespues : 0;
    f[QStringLiteral("EntradaComidaAntes")] = normal ? e.entradaComidaAntes : 0;
    f[QStringLiteral("EntradaComidaDespues")] = normal ? e.entradaComidaDespues : 0;
    f[QStringLiteral("SalidaComidaAntes")] = normal ? e.salidaComidaAntes : 0;
    f[QStringLiteral("SalidaComidaDespues")] = normal ? e.salidaComidaDespues : 0;
    f[QStringLiteral("Tolerancia")] = normal ? e.tolerancia : 0;
    f[QStringLiteral("ToleranciaSalida")] = normal ? e.toleranciaSalida : 0;
    // The open-lunch values are stored for every type, not only for Normal.
    f[QStringLiteral("HorarioDeComidaAbierto")] = e.comidaAbierta ? 1 : 0;
    f[QStringLiteral("HorarioDeComidaAbiertoHora")] = e.comidaAbiertaHora;
    f[QStringLiteral("HorarioDeComidaAbiertoMinutos")] = e.comidaAbiertaMinutos;
    const QDate hoy = ahora.date();
    // Measured between the stored times instead of copied from the turn, so the minutes agree with
    // Entrada and Salida. A turn of zero would come out as 1440 here, which is one more reason for
    // checaHorario to refuse it.
    f[QStringLiteral("MinutosPorTrabajar")] = normal ? minutosEntre(hoy, entrada, salida, true) : 0;
    f[QStringLiteral("MinutosParaComida")] = normal ? minutosEntre(hoy, entradaComida, salidaComida, false) : 0;
    f[QStringLiteral("SalidaAutomatica")] = e.salidaAutomatica ? 1 : 0;
    // Two editor groups share this column and the type picks the one that counts. For
    // ControlDeAsistencia, 2 hours and 30 minutes in the CA group store 150, and whatever the
    // other group holds is ignored.
    f[QStringLiteral("EstanciaMinima")] = e.tipo == ControlDeAsistencia ? e.estanciaHorasCA * 60 + e.estanciaMinutosCA
                                                                          : e.estanciaHoras * 60 + e.estanciaMinutos;
    f[QStringLiteral("Registros")] = e.registros == 2 ? 2 : 1;
    return f;
}

// Inverse of filaHorario for the values the editor holds. Salida and SalidaComida are not read,
// since the editor derives them from start and length; the description and Fecha are not part of
// it.
HorarioEditor editorDeFila(const QVariantMap& fila)
{
    // A missing column or a null gives 0 instead of an error.
    auto entero = [&fila](const char* col) { return fila.value(QString::fromLatin1(col)).toInt(); };
    HorarioEditor e;
    e.tipo = entero("Tipo");
    e.entrada = fila.value(QStringLiteral("Entrada")).toTime();
    e.entradaComida = fila.value(QStringLiteral("EntradaComida")).toTime();
    e.entradaAntes = entero("EntradaAntes");
    e.entradaDespues = entero("EntradaDespues");
    e.salidaAntes = entero("SalidaAntes");
    e.salidaDespues = entero("SalidaDespues");
    e.entradaComidaAntes = entero("EntradaComidaAntes");
    e.entradaComidaDespues = entero("EntradaComidaDespues");
    e.salidaComidaAntes = entero("SalidaComidaAntes");
    e.salidaComidaDespues = entero("SalidaComidaDespues");
    e.tolerancia = entero("Tolerancia");
    e.toleranciaSalida = entero("ToleranciaSalida");
    // Hours and minutes are split from the total: 690 becomes 11 and 30. A row of another type
    // than Normal stores 0, so changing it to Normal requires entering a turn before it can be
    // saved.
    const int turno = entero("MinutosPorTrabajar");
    e.horasTurno = turno / 60;
    e.minutosTurno = turno % 60;
    const int comida = entero("MinutosParaComida");
    e.horasComida = comida / 60;
    e.minutosComida = comida % 60;
    e.salidaAutomatica = entero("SalidaAutomatica") == 1;
    const int estancia = entero("EstanciaMinima");
    // The row does not say which group the minutes came from, so both receive them and filaHorario
    // chooses again by type when saving.
    e.estanciaHoras = e.estanciaHorasCA = estancia / 60;
    e.estanciaMinutos = e.estanciaMinutosCA = estancia % 60;
    // Any value but 1 reads as two punches, so a null becomes 2.
    e.registros = entero("Registros") == 1 ? 1 : 2;
    e.comidaAbierta = entero("HorarioDeComidaAbierto") == 1;
    e.comidaAbiertaHora = entero("HorarioDeComidaAbiertoHora");
    e.comidaAbiertaMinutos = entero("HorarioDeComidaAbiertoMinutos");
    return e;
}

// Describes the table to the generic catalogue. The fields follow columnasHorario, and
// valoresGuardados returns its values in this same order.
CatalogueDef horariosDef()
{
    CatalogueDef d;
    d.windowClass = QStringLiteral("TfraHorarios");
    d.caption = QStringLiteral("Horarios");
    d.right = 18;
    d.table = QStringLiteral("Horarios");
    d.keyColumn = QStringLiteral("ClaveHorario");
    d.keyCaption = QStringLiteral("Clave Horario");
    d.keyEditName = QStringLiteral("edClaveHorario");
    d.keyLabelName = QStringLiteral("lblClaveHorario");
    for (const QString& col : columnasHorario()) {
        CatalogueField f;
        f.column = col;
        // Columns are unlisted unless a branch below says otherwise; only the description does,
        // the rest being edited through HorarioEditor.
        f.listed = false;
        if (col == QLatin1String("DescripcionHorario")) {
            f.caption = QStringLiteral("Descripción");
            f.label = QStringLiteral("Descripción: ");
            f.editName = QStringLiteral("edDescripcionHorario");
            f.maxLength = 100;
            f.listed = true;
        } else if (col == QLatin1String("Fecha")) {
            f.kind = FieldKind::DateTime;
        } else if (col == QLatin1String("Entrada") || col == QLatin1String("Salida") || col == QLatin1String("EntradaComida")
                   || col == QLatin1String("SalidaComida")) {
            f.kind = FieldKind::Time;
        } else {
            // Everything not named above is an integer, flags included, so a new column of another
            // kind needs its own branch.
            f.kind = FieldKind::Integer;
        }
        d.fields << f;
    }
    d.conceptoAlta = 11;
    d.conceptoCambio = 12;
    d.conceptoBaja = 13;
    d.referenciaClave = QStringLiteral("Clave:");
    d.altaSinReferencia = true;
    d.exportTitle = QStringLiteral("Tarvex Horarios");
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Horario oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el Horario, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el Horario, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el Horario que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El Horario ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el Horario, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió el Horario de la DB!");
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Horarios");
    d.logLista = {QStringLiteral("Tarvex"), QStringLiteral("Error al leer la tabla de Horarios")};
    d.logConsulta = {QStringLiteral("Horarios"), QStringLiteral("Error al leer la tabla Horarios")};
    d.logAlta = {QStringLiteral("Horarios"), QStringLiteral("Error al actualizar el Horario en la DB")};
    d.logCambio = {QStringLiteral("Horarios"), QStringLiteral("Error al modificar el Horario en la DB")};
    d.logBaja = {QStringLiteral("Horarios"), QStringLiteral("Error al suprimir el Horario")};
    return d;
}

// The clock is kept by reference and must outlive the controller.
HorariosController::HorariosController(catalogue::CatalogueEnv env, const ui::Clock& clock, QObject* parent)
    : CatalogueController(horariosDef(), std::move(env), parent), m_clock(clock)
{
}

// The editor is replaced only after a complete read, so a failure leaves it as it was.
bool HorariosController::TraeHorario(int clave)
{
    const QString sql = QStringLiteral("SELECT ") + columnasHorario().join(QStringLiteral(", "))
                        + QStringLiteral(" FROM Horarios WHERE ClaveHorario = ?");
    QVariantMap fila;
    QString err;
    bool ok = false;
    {
        QSqlQuery q;
        if (env().session.select(q, sql, {clave}, &err)) {
            ok = true;
            if (q.next()) {
                // Values are taken by position, which works because the SELECT was joined from
                // this same list.
                for (int c = 0; c < columnasHorario().size(); ++c)
                    fila[columnasHorario()[c]] = q.value(c);
            }
            // next() returns false both for no row and for a failed fetch; only lastError tells
            // them apart.
            if (q.lastError().isValid()) {
                ok = false;
                err = db::errorText(q);
            }
        }
    }
    if (!ok) {
        logError(def().logConsulta, err);
        return false;
    }
    // A missing row is not logged, unlike a failed read.
    if (fila.isEmpty())
        return false;
    editor = editorDeFila(fila);
    return true;
}

void HorariosController::despuesDeRefrescar()
{
    // The result is not needed: read errors are already logged, and without a row the editor keeps
    // its values.
    TraeHorario(panel().claveEdit);
}

void HorariosController::despuesDeNuevo()
{
    editor.nuevo();
}

bool HorariosController::revisaRegistro()
{
    // Tests the editor only; the key and the description are not looked at here.
    const std::optional<Rechazo> r = checaHorario(editor);
    if (!r)
        return true;
    env().boxes.show(env().owner, r->caption, r->texto, r->icono);
    return false;
}

QVariantList HorariosController::valoresGuardados() const
{
    // The clock is read once, so Fecha and the date used for the minute differences come from the
    // same moment.
    const QVariantMap fila = filaHorario(editor, panel().valores.value(0).toString(), m_clock.now());
    QVariantList out;
    // Walking the definition's fields, not the map, matters because QVariantMap sorts its keys
    // alphabetically.
    for (const catalogue::CatalogueField& f : def().fields)
        out << fila.value(f.column);
    return out;
}

} // namespace tarvex::schedules
