// The import of the organisation catalogues from a version-2.5 database.
#include "payroll/logic/importar25.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "payroll/logic/filas_rechazadas.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <vector>

namespace tarvex::payroll {

namespace {

// ConnectDB shows its failures under this caption, while muestra uses core::kCaptionTarvex for the
// remaining messages.
const QString kCaptionError = QStringLiteral("TarvexDB");

// What copia needs to know of a catalogue, so that one routine serves the four. Table and column
// names go straight into the SQL text and therefore come from these constants, while row values
// are bound by position.
struct DefCatalogo {
    QString nombre;        // "Puestos": the catalogue's name in the messages
    QString fuente;        // the older database's statement
    QString clave;         // key column (same name in both databases)
    QString tabla;         // company table
    QStringList copiadas;  // columns copied as they are
    // Must have as many entries as valores, in the same order, because copia appends both lists
    // after the copied columns and binds by position.
    QStringList fijas;     // columns set to a fixed value ...
    QVariantList valores;  // ... these
    QString areaExiste;    // log area of a failed existence check
    QString prefijo;       // progress prefix ("" for positions)
    QString numero;        // the copied column that is a currency amount
};

// The company statements are built from the fields returned here. nombre is for messages and tabla
// for SQL, which is why they may differ, as in "Centros de Costo" and CentrosDeCosto.
DefCatalogo defCatalogo(Catalogo25 c)
{
    switch (c) {
    case Catalogo25::Puestos:
        return {QStringLiteral("Puestos"), QStringLiteral("Select * From Puestos Order By ClavePuesto"),
                QStringLiteral("ClavePuesto"), QStringLiteral("Puestos"),
                {QStringLiteral("DescripcionPuesto"), QStringLiteral("DescripcionPuestoCorta"), QStringLiteral("SalarioDiario")},
                {}, {},
                QStringLiteral("|Existe Puesto|Error al leer la tabla Puestos|Error: |"), QString(),
                QStringLiteral("SalarioDiario")};
    case Catalogo25::Sucursales:
        return {QStringLiteral("Sucursales"), QStringLiteral("Select * From Sucursales Order By ClaveSucursal"),
                QStringLiteral("ClaveSucursal"), QStringLiteral("Sucursales"),
                {QStringLiteral("DescripcionSucursal"), QStringLiteral("DescripcionSucursalCorta")},
                {}, {},
                QStringLiteral("|Existe Sucursal|Error al leer la tabla Sucursal|Error: |"),
                QStringLiteral("Sucursales: "), QString()};
    // The eight fixed columns pair one to one with the eight values, so Titular gets 0, Red 255
    // and FontRed 0. They are part of the UPDATE as well as the INSERT, so importing again resets
    // them on departments that already exist.
    case Catalogo25::Departamentos:
        return {QStringLiteral("Departamentos"),
                QStringLiteral("Select * From Departamentos Order By ClaveDepartamento"),
                QStringLiteral("ClaveDepartamento"), QStringLiteral("Departamentos"),
                {QStringLiteral("DescripcionDepartamento"), QStringLiteral("DescripcionDepartamentoCorta"),
                 QStringLiteral("CuentaContable"), QStringLiteral("ClavePadre")},
                {QStringLiteral("Titular"), QStringLiteral("Jerarquia"), QStringLiteral("Red"), QStringLiteral("Green"),
                 QStringLiteral("Blue"), QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")},
                {0, 0, 255, 255, 255, 0, 0, 0},
                QStringLiteral("|Existe Departamento|Error al leer la tabla Departamentos|Error: |"),
                QStringLiteral("Departamentos: "), QString()};
    case Catalogo25::CentrosDeCosto:
        return {QStringLiteral("Centros de Costo"),
                QStringLiteral("Select * From CentrosDeCosto Order By ClaveCentroDeCosto"),
                QStringLiteral("ClaveCentroDeCosto"), QStringLiteral("CentrosDeCosto"),
                {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("DescripcionCentroDeCostoCorta"),
                 QStringLiteral("CuentaContable")},
                {}, {},
                QStringLiteral("|Existe Centro de Costo|Error al leer la tabla Centro de Costo|Error: |"),
                QStringLiteral("Centros de Costo: "), QString()};
    }
    return {};
}

// Each Importar25 gets its own connection name, "tarvex-25-1" being the first, because Qt replaces
// a connection when another is added under the same name.
QString nombreConexion()
{
    static std::atomic<int> n{0};
    return QStringLiteral("tarvex-25-%1").arg(++n);
}

} // namespace

Importar25::Importar25(core::CoreServices& services) : m_s(services), m_25(nombreConexion()) {}

ConexionFirebird Importar25::conexionInicial() const
{
    return conexionPorOmision(m_s.secrets);
}

void Importar25::muestra(const QString& texto, bool error)
{
    m_s.boxes.show(parent, core::kCaptionTarvex, texto, error ? ui::MsgIcon::Error : ui::MsgIcon::None);
}

// The old connection has to be closed before ConnectDB is called, since ConnectDB answers true at
// once for an open one and would ignore the path just chosen. Trimming serves only the test for
// emptiness; the path itself is used as given.
bool Importar25::btnProbarConexionClick(const ConexionFirebird& conexion)
{
    if (conexion.dataBase.trimmed().isEmpty()) {
        muestra(QStringLiteral("Defina una archivo válido"), true);
        return false;
    }
    if (!QFileInfo::exists(conexion.dataBase)) {
        muestra(QStringLiteral("El archivo seleccionado no existe"), true);
        return false;
    }
    m_25.close();
    if (!ConnectDB(conexion))
        return false;
    m_lblDBConexion = QStringLiteral("Conectado a ") + conexion.dataBase;
    return true;
}

// The connection stays open only after ValidaTarvex25 accepts the database, so conectado() also
// means that the check was passed. A database that fails it is closed again, or the next call
// would take it as good.
bool Importar25::ConnectDB(const ConexionFirebird& conexion)
{
    if (m_25.isOpen())
        return true;
    QString error;
    if (!m_25.open(ajustesConexion(conexion), &error)) {
        m_s.boxes.show(parent, kCaptionError, QStringLiteral("Error al conectarse a la DB: ") + error, ui::MsgIcon::Error);
        return false;
    }
    if (ValidaTarvex25())
        return true;
    m_s.boxes.show(parent, kCaptionError, QStringLiteral("La DB seleccionada no es una DB de Tarvex 2.5"),
                   ui::MsgIcon::Error);
    m_25.close();
    return false;
}

// Needs an open connection. Only the column names matter, so an Empresa table without rows passes
// as long as it has Licencia. A failed read goes to the log and answers false, which ConnectDB
// reports as a database of another kind.
bool Importar25::ValidaTarvex25()
{
    QSqlQuery q;
    QString error;
    if (!m_25.select(q, QStringLiteral("Select First 1 * From Empresa "), {}, &error)) {
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() +
                                        QStringLiteral("|Importar Tarvex 2.5|Error al leer la tabla Empresa|Error: |") +
                                        error);
        return false;
    }
    return q.record().indexOf(QStringLiteral("Licencia")) >= 0;
}

// Works in two stages: the source is read and checked whole into filas, then each row is updated
// or inserted in the company database. Problems found while reading therefore leave the company
// tables untouched, whereas a write failure leaves the rows before it in place.
bool Importar25::copia(Catalogo25 catalogo, const ConexionFirebird& conexion)
{
    if (!ConnectDB(conexion)) {
        muestra(QStringLiteral("Seleccione una Base de Datos de Tarvex 2.5"));
        return false;
    }
    const DefCatalogo d = defCatalogo(catalogo);
    const QString areaFallo = QStringLiteral("|Importar de Tarvex 2.5|Error al leer la tabla ") + d.nombre +
                              QStringLiteral("|Error: |");
    // Source rows that cannot be copied, named when the copy ends.
    QStringList rechazadas;
    auto conRechazadas = [&](const QString& texto) {
        return rechazadas.isEmpty() ? texto
                                    : texto + QStringLiteral("\r\n\r\n") + textoFilasRechazadas(d.tabla, rechazadas);
    };
    auto falla = [&](const QString& error, int copiados, int total) {
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + areaFallo + error);
        // A total of 0 marks a failure while reading, when nothing was written. Otherwise copiados
        // is the index of the row that failed: index 4 of 10 rows gives "se copiaron 4 de 10",
        // followed by the rows refused earlier.
        muestra(total == 0 ? QStringLiteral("No se pudieron leer los %1 de la base de datos de Tarvex 2.5.\r\r%2")
                                 .arg(d.nombre, error)
                           : conRechazadas(QStringLiteral("No se completó la importación de %1: se copiaron %2 de %3.\r\r%4")
                                               .arg(d.nombre)
                                               .arg(copiados)
                                               .arg(total)
                                               .arg(error)),
                true);
        return false;
    };

    // The source rows, read whole before anything is written. A row without
    // a whole-number key is refused: as key 0 it would overwrite or invent
    // a catalogue entry.
    std::vector<QVariantList> filas;
    // Counts the refused rows too, which later tells an empty table from one whose rows were all
    // refused.
    int leidas = 0;
    {
        QSqlQuery q;
        QString error;
        if (!m_25.select(q, d.fuente, {}, &error))
            return falla(error, 0, 0);
        const QSqlRecord r = q.record();
        // Position 0 is the key and position i is copiadas[i - 1]; the loops below rely on this
        // shift. indexOf gives -1 for a missing column, which ends the copy before any row is
        // read.
        QList<int> cols{r.indexOf(d.clave)};
        for (const QString& c : d.copiadas)
            cols << r.indexOf(c);
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i] < 0)
                return falla(QStringLiteral("La tabla %1 no tiene la columna %2")
                                 .arg(d.tabla, i == 0 ? d.clave : d.copiadas[i - 1]),
                             0, 0);
        while (q.next()) {
            // Taken before the row is judged, so the number in a refusal is the row's place in the
            // source statement's order. If the third row is refused it is named "Fila 3", whatever
            // happened to the first two.
            const int indice = leidas++;
            const QVariant llave = q.value(cols[0]);
            bool entera = false;
            const int clave = llave.toInt(&entera);
            // Null is tested apart from the conversion because it has its own message; a text such
            // as "12A" fails the conversion and is quoted in the refusal.
            if (llave.isNull() || !entera) {
                rechazadas << filaRechazada(indice, llave.isNull()
                                                        ? QStringLiteral("%1 está vacía").arg(d.clave)
                                                        : QStringLiteral("%1 \"%2\" no es un número entero")
                                                              .arg(d.clave, llave.toString()));
                continue;
            }
            QVariantList f;
            f << clave;
            for (int i = 1; i < cols.size(); ++i) {
                const QVariant v = q.value(cols[i]);
                const QString& c = d.copiadas[i - 1];
                // The values keep the order of copiadas, as the statements bind them by position.
                // A null amount becomes 0.0 and a null ClavePadre becomes 0.
                if (c == d.numero)
                    f << v.toDouble();
                else if (c == QLatin1String("ClavePadre"))
                    f << v.toInt();
                else
                    f << (v.isNull() ? QString() : v.toString());
            }
            filas.push_back(f);
        }
    }
    const int total = int(filas.size());
    if (leidas == 0) {
        muestra(QStringLiteral("No hay %1 por Importar").arg(d.nombre));
        return false;
    }
    if (total == 0) {
        muestra(textoFilasRechazadas(d.tabla, rechazadas), true);
        return false;
    }

    db::Session& s = m_s.connection.session();
    QStringList columnas = d.copiadas + d.fijas;
    // The key comes last in both statements so that one value list fits either. For Sucursales
    // they end as "SET DescripcionSucursal = ?, DescripcionSucursalCorta = ? WHERE ClaveSucursal =
    // ?" and "VALUES (?, ?, ?)", the last mark being the key in each.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(d.tabla, columnas.join(QStringLiteral(" = ?, ")), d.clave);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4?)")
                               .arg(d.tabla, columnas.join(QStringLiteral(", ")), d.clave,
                                    QStringLiteral("?, ").repeated(columnas.size()));
    QString progreso;
    for (int i = 0; i < total; ++i) {
        const QVariantList& f = filas[size_t(i)];
        const int clave = f[0].toInt();
        QString error;
        const QVariant n = s.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.tabla, d.clave), {clave},
                                    &error);
        if (!n.isValid())
            m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + d.areaExiste + error);
        // Copied values, then fixed values, then the key: the order of the columns in both
        // statements.
        QVariantList valores = f.mid(1) + d.valores;
        valores << clave;
        if (!s.execInTransaction(n.isValid() && n.toInt() > 0 ? update : insert, valores, &error))
            return falla(error, i, total);
        progreso = d.prefijo + QStringLiteral("%1/%2").arg(i + 1).arg(total);
        if (status)
            status(progreso);
        // The loop holds the thread, so pending events, repaints among them, are handled here
        // between rows.
        QCoreApplication::processEvents();
    }
    // The running text for positions has no prefix, so it is added here: "12/12" ends as "Puestos:
    // 12/12 Fin". progreso is never empty at this point because a total of 0 returned earlier.
    if (status)
        status(catalogo == Catalogo25::Puestos ? QStringLiteral("Puestos: ") + progreso + QStringLiteral(" Fin")
                                               : progreso + QStringLiteral(" Fin"));
    // By now the accepted rows are all written; false only tells the caller that some source rows
    // were left out.
    if (!rechazadas.isEmpty()) {
        muestra(textoFilasRechazadas(d.tabla, rechazadas), true);
        return false;
    }
    return true;
}

} // namespace tarvex::payroll
