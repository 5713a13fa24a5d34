#include "payroll/logic/importar_hoja.h"

#include "core/logic/audit.h"
#include "employees/logic/usuario_terminal.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

namespace tarvex::payroll {

namespace {

const Celda kSinCelda;

const DefHoja kHojas[] = {
    {TipoHoja::Empleados, QStringLiteral("Empleados"),
     {"ClaveEmpleado", "RFC", "CURP", "Nombre", "ApellidoPaterno", "ApellidoMaterno", "ClaveDepartamento",
      "ClavePuesto", "ClavePlan", "Calle", "Colonia", "Municipio", "TelefonoCasa", "EMail", "FechaDeContratacion",
      "FechaDeNacimiento", "Sexo", "Salario", "SeguroSocial", "Relación", "Referencia"},
     3, QStringLiteral("Importó Empleados")},
    {TipoHoja::Departamentos, QStringLiteral("Departamentos"),
     {"Clave Numérica", "Descripción Departamento", "Clave Alfanumérica"}, 1, QStringLiteral("Importó Departamentos")},
    {TipoHoja::Puestos, QStringLiteral("Puestos"), {"Clave Numérica", "Descripción Puesto", "Clave Alfanumérica"}, 1,
     QStringLiteral("Importó Puestos")},
};

// The company table of a catalogue sheet and its three columns.
struct TablaCatalogo {
    const char* tabla;
    const char* clave;
    const char* descripcion;
    const char* corta;
};
TablaCatalogo tablaCatalogo(TipoHoja tipo)
{
    if (tipo == TipoHoja::Departamentos)
        return {"Departamentos", "ClaveDepartamento", "DescripcionDepartamento", "DescripcionDepartamentoCorta"};
    return {"Puestos", "ClavePuesto", "DescripcionPuesto", "DescripcionPuestoCorta"};
}

QString texto(const Celda& c) { return c ? *c : QString(); }

// A whole number, 0 when the cell holds none.
int entero(const Celda& c)
{
    bool ok = false;
    const int v = texto(c).trimmed().toInt(&ok);
    return ok ? v : 0;
}

int parte(const QString& s, int desde, int largo, int siNo)
{
    bool ok = false;
    const int v = s.mid(desde, largo).toInt(&ok);
    return ok ? v : siNo;
}

} // namespace

const DefHoja& defHoja(TipoHoja tipo) { return kHojas[int(tipo)]; }

std::optional<TipoHoja> hojaDeTexto(const QString& t)
{
    for (const DefHoja& d : kHojas)
        if (d.tab.compare(t, Qt::CaseInsensitive) == 0)
            return d.tipo;
    return std::nullopt;
}

const Celda& Hoja::celda(int fila, int columna) const
{
    if (fila < 0 || fila >= int(m_filas.size()) || columna < 0 || columna >= int(m_filas[size_t(fila)].size()))
        return kSinCelda;
    return m_filas[size_t(fila)][size_t(columna)];
}

void Hoja::pon(int fila, int columna, const Celda& valor)
{
    if (fila < 0 || fila >= kFilasHoja || columna < 0 || columna >= m_columnas)
        return;
    if (fila >= int(m_filas.size()))
        m_filas.resize(size_t(fila) + 1);
    auto& r = m_filas[size_t(fila)];
    if (columna >= int(r.size()))
        r.resize(size_t(columna) + 1);
    r[size_t(columna)] = valor;
}

void Hoja::pega(int fila, const std::vector<QStringList>& lineas, int columna)
{
    for (size_t i = 0; i < lineas.size(); ++i)
        for (int c = 0; c < lineas[i].size(); ++c)
            pon(fila + int(i), columna + c, lineas[i].at(c));
}

QDateTime fechaDeCelda(const Celda& c)
{
    if (!c)
        return QDateTime(QDate(1960, 1, 1), QTime(12, 0));
    const QString s = c->trimmed().isEmpty() ? QStringLiteral("01/01/1910") : *c;
    const QDate d(parte(s, 6, 4, 1910), parte(s, 3, 2, 1), parte(s, 0, 2, 1));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

ImportarHoja::ImportarHoja(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                           std::function<QDateTime()> ahora, std::function<void(const QString&)> status,
                           std::function<void(const QString&)> aviso)
    : m_session(session),
      m_log(log),
      m_audit(audit),
      m_ahora(std::move(ahora)),
      m_status(std::move(status)),
      m_aviso(std::move(aviso))
{
}

void ImportarHoja::GenerarClaves(Hoja& hoja)
{
    for (int i = 0; i < kClavesGeneradas; ++i)
        hoja.pon(i, 0, QString::number(i + 1));
}

bool ImportarHoja::ejecuta(const QString& sql, const QVariantList& valores, ResultadoHoja& r)
{
    QString error;
    if (m_session.execInTransaction(sql, valores, &error))
        return true;
    const QString m = QStringLiteral("Error al actualizar los datos \r\r") + error + QStringLiteral("\r\r") + sql;
    r.fallos << error;
    if (m_aviso)
        m_aviso(m);
    return false;
}

// The key found by a lookup; 0 when none, -1 when the read fails (logged).
int ImportarHoja::buscaClave(const QString& sql, const QVariant& valor)
{
    QString error;
    const QVariant v = m_session.scalar(sql, {valor}, &error);
    if (!error.isEmpty()) {
        m_log.error(QStringLiteral("Importar Datos"), QStringLiteral("Error al leer la tabla"), error);
        return -1;
    }
    return v.toInt();
}

ResultadoHoja ImportarHoja::importa(TipoHoja tipo, Hoja& hoja, NoRepetir noRepetir)
{
    ResultadoHoja r;
    const DefHoja& def = defHoja(tipo);
    for (int fila = 0; fila < kFilasHoja; ++fila) {
        if (!hoja.celda(fila, 0) || !hoja.celda(fila, def.requerida))
            break;
        ++r.leidas;
        r.status = QStringLiteral("%1/%1").arg(fila + 1);
        if (m_status)
            m_status(r.status);
        if (hoja.celda(fila, def.requerida)->trimmed().isEmpty()) {
            ++r.omitidas;
            continue;
        }
        const qsizetype fallos = r.fallos.size();
        const bool escrita = tipo == TipoHoja::Empleados ? empleado(hoja, fila, noRepetir, r)
                                                         : catalogo(tipo, hoja, fila, noRepetir, r);
        if (escrita)
            ++r.escritas;
        else if (r.fallos.size() > fallos)
            r.rechazos << QStringLiteral("Renglón %1: no se pudo guardar: %2").arg(fila + 2).arg(r.fallos.last());
    }
    m_audit.RegBitacora(kConceptoImportar, def.referencia);
    return r;
}

bool ImportarHoja::catalogo(TipoHoja tipo, Hoja& hoja, int fila, NoRepetir noRepetir, ResultadoHoja& r)
{
    const TablaCatalogo t = tablaCatalogo(tipo);
    const QString tabla = QLatin1String(t.tabla), clave = QLatin1String(t.clave),
                  desc = QLatin1String(t.descripcion), corta = QLatin1String(t.corta);
    const int k = entero(hoja.celda(fila, 0));
    const QString d = texto(hoja.celda(fila, 1)), c = texto(hoja.celda(fila, 2));
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?").arg(tabla, desc, corta, clave);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)").arg(tabla, clave, desc, corta);
    if (k > 0) {
        const int hay = buscaClave(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabla, clave), k);
        if (hay < 0)
            return false;
        return hay > 0 ? ejecuta(update, {d, c, k}, r) : ejecuta(insert, {k, d, c}, r);
    }
    QString porColumna;
    QString valor;
    if (noRepetir == NoRepetir::ClaveAlfanumerica) {
        if (c.trimmed().isEmpty()) {
            ++r.omitidas;
            return false;
        }
        porColumna = corta;
        valor = c;
    } else {
        porColumna = desc;
        valor = d;
    }
    int encontrada = buscaClave(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                    .arg(clave, tabla, porColumna),
                                valor);
    if (encontrada < 0)
        return false;
    bool ok;
    if (encontrada > 0) {
        ok = ejecuta(update, {d, c, encontrada}, r);
    } else {
        encontrada = m_session.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(clave, tabla)).toInt();
        ok = encontrada > 0 && ejecuta(insert, {encontrada, d, c}, r);
    }
    if (ok)
        hoja.pon(fila, 0, QString::number(encontrada));
    return ok;
}

bool ImportarHoja::empleado(Hoja& hoja, int fila, NoRepetir noRepetir, ResultadoHoja& r)
{
    auto t = [&](int col) { return texto(hoja.celda(fila, col)); };
    const int numeroFila = fila + 2;
    const QDateTime contratacion = fechaDeCelda(hoja.celda(fila, 14));
    const QDateTime nacimiento = fechaDeCelda(hoja.celda(fila, 15));
    for (const auto& [fecha, col] : {std::pair{contratacion, 14}, std::pair{nacimiento, 15}})
        if (!fecha.isValid()) {
            r.rechazos << QStringLiteral("Renglón %1: la fecha \"%2\" de %3 no es una fecha válida")
                              .arg(numeroFila)
                              .arg(t(col), defHoja(TipoHoja::Empleados).cabeceras.at(col));
            return false;
        }
    const QString sexoTexto = t(16);
    const QString sexo = sexoTexto.startsWith(QLatin1Char('F')) || sexoTexto.startsWith(QLatin1Char('M'))
        ? sexoTexto
        : QStringLiteral("M");
    const Celda& salarioCelda = hoja.celda(fila, 17);
    const double salario = salarioCelda && !salarioCelda->trimmed().isEmpty() ? ExtraeNumero(*salarioCelda) : 0.0;
    const QVariantList valores = {t(1),  t(2),  t(3),  t(4),         t(5),      entero(hoja.celda(fila, 6)),
                                  entero(hoja.celda(fila, 7)),       entero(hoja.celda(fila, 8)),
                                  t(9),  t(10), t(11), t(12),        t(13),     contratacion,
                                  nacimiento,   sexo,  salario,      t(18),     entero(hoja.celda(fila, 19)),
                                  t(20)};
    const QString update = QStringLiteral(
        "UPDATE Empleados SET RFC = ?, CURP = ?, Nombre = ?, ApellidoPaterno = ?, ApellidoMaterno = ?, "
        "ClaveDepartamento = ?, ClavePuesto = ?, ClavePlan = ?, Calle = ?, Colonia = ?, Municipio = ?, "
        "TelefonoCasa = ?, EMail = ?, FechaDeContratacion = ?, FechaDeNacimiento = ?, Sexo = ?, Salario = ?, "
        "SeguroSocial = ?, TipoRelacion = ?, Referencia = ? WHERE ClaveEmpleado = ?");
    const QString insert = QStringLiteral(
        "INSERT INTO Empleados (RFC, CURP, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, "
        "ClavePuesto, ClavePlan, Calle, Colonia, Municipio, TelefonoCasa, EMail, FechaDeContratacion, "
        "FechaDeNacimiento, Sexo, Salario, SeguroSocial, TipoRelacion, Referencia, ClaveEmpleado, Status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");

    int k = entero(hoja.celda(fila, 0));
    bool ok;
    if (k >= 1) {
        const int hay = buscaClave(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"), k);
        if (hay < 0)
            return false;
        ok = ejecuta(hay > 0 ? update : insert, valores + QVariantList{k}, r);
    } else {
        QString porColumna, valor;
        if (noRepetir == NoRepetir::ClaveAlfanumerica) {
            if (t(1).trimmed().isEmpty()) {
                ++r.omitidas;
                return false;
            }
            porColumna = QStringLiteral("RFC");
            valor = t(1);
        } else {
            porColumna = QStringLiteral("CURP");
            valor = t(2);
        }
        // A blank CURP matches nobody: the row is a new employee.
        k = valor.trimmed().isEmpty()
            ? 0
            : buscaClave(QStringLiteral("SELECT FIRST 1 ClaveEmpleado FROM Empleados WHERE %1 = ? ORDER BY ClaveEmpleado")
                             .arg(porColumna),
                         valor);
        if (k < 0)
            return false;
        if (k > 0) {
            ok = ejecuta(update, valores + QVariantList{k}, r);
        } else {
            k = m_session.scalar(QStringLiteral("SELECT COALESCE(MAX(ClaveEmpleado), 0) + 1 FROM Empleados")).toInt();
            ok = k > 0 && ejecuta(insert, valores + QVariantList{k}, r);
        }
        if (ok)
            hoja.pon(fila, 0, QString::number(k));
    }
    if (!ok)
        return false;
    employees::UsuarioTerminal usuario(m_session, m_log);
    bool leido = true;
    if (!usuario.ExisteID(k, &leido) && leido) {
        const QString nombre = QStringList{t(3).trimmed(), t(4).trimmed(), t(5).trimmed()}.join(QLatin1Char(' '));
        usuario.InsertUsuario(k, nombre, m_ahora());
    }
    return true;
}

void muestraRechazos(const ResultadoHoja& r, ui::MessageBoxes& boxes, QWidget* parent)
{
    if (r.rechazos.isEmpty())
        return;
    boxes.show(parent, QStringLiteral("Tarvex"),
               QStringLiteral("No se importaron estos renglones:\r\r") + r.rechazos.join(QStringLiteral("\r")),
               ui::MsgIcon::Warning);
}

} // namespace tarvex::payroll
