/*
 * Lets the user type or paste rows into three grids and imports them into the company tables. Each
 * page pairs a grid with a Hoja, and the Hoja is the copy that counts: edits, pastes and generated
 * keys go into it, and the import reads it rather than the grid. After each change the grid is
 * brought up to date from the Hoja, in full after a paste and in column A alone after generating
 * keys or importing. Code that changes a Hoja must therefore refresh the grid too, or the user
 * sees old cells.
 */
#include "payroll/ui/importar_window.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "platform/grid/gridview.h"
#include "platform/ui/progreso.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::payroll {

namespace {

// Turns a zero-based column into its spreadsheet letter, so 0 gives A and 3 gives D. It yields a
// single character, so the range is 0 to 25.
QString letra(int columna) { return QString(QLatin1Char(char('A' + columna))); }

} // namespace

ImportarWindow::ImportarWindow(core::CoreServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Importar Datos"));
    auto* lay = new QVBoxLayout(this);
    auto* aviso = new QLabel(QStringLiteral("Los datos se deben introducir a partir de la celda 2A"), this);
    QFont f = aviso->font();
    f.setBold(true);
    aviso->setFont(f);
    lay->addWidget(aviso);
    tabs = new QTabWidget(this);
    // The loop index serves as TipoHoja, as position in m_paginas and as tab position, so the
    // three orders must agree. The Hoja gets its column count before construyePagina runs, because
    // that method already draws it.
    for (int i = 0; i < 3; ++i) {
        const auto tipo = TipoHoja(i);
        m_paginas[size_t(i)].hoja = Hoja(int(defHoja(tipo).cabeceras.size()));
        tabs->addTab(construyePagina(tipo), defHoja(tipo).tab);
    }
    lay->addWidget(tabs, 1);
    lblStatus = new QLabel(this);
    lblStatus->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblStatus);
}

ImportarWindow::~ImportarWindow() = default;

QWidget* ImportarWindow::construyePagina(TipoHoja tipo)
{
    Pagina& p = pagina(tipo);
    const DefHoja& def = defHoja(tipo);
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("El formato de fecha es: dd/MM/aaaa"), w));
    p.btnImportar = new QToolButton(w);
    p.btnImportar->setText(QStringLiteral("Importar"));
    p.btnGenerarClaves = new QToolButton(w);
    p.btnGenerarClaves->setText(QStringLiteral("Generar Claves"));
    arriba->addSpacing(12);
    arriba->addWidget(p.btnImportar);
    arriba->addWidget(p.btnGenerarClaves);
    auto* grupo = new QGroupBox(QStringLiteral("No Repetir"), w);
    // btnImportaClick moves the focus to this group to close an open cell editor, so the group
    // accepts focus itself.
    grupo->setFocusPolicy(Qt::StrongFocus);
    auto* g = new QHBoxLayout(grupo);
    p.rbClave = new QRadioButton(QStringLiteral("Clave Alfanumérica"), grupo);
    p.rbDescripcion = new QRadioButton(QStringLiteral("Descripción"), grupo);
    // Both buttons share one parent and exclude each other, so btnImportaClick needs to look at
    // rbDescripcion only.
    p.rbClave->setChecked(true);
    g->addWidget(p.rbClave);
    g->addWidget(p.rbDescripcion);
    arriba->addSpacing(12);
    arriba->addWidget(grupo);
    if (tipo == TipoHoja::Empleados) {
        arriba->addSpacing(12);
        arriba->addWidget(new QLabel(QStringLiteral("Relación:\r\n0 = Sindicalizado\r\n1 = Confianza\r\n2 = Externo\r\n3 = Otro"), w));
        arriba->addWidget(new QLabel(QStringLiteral("Sexo:\r\nF = Femenino\r\nM = Masculino"), w));
    }
    arriba->addStretch(1);
    lay->addLayout(arriba);

    p.sheet = new grid::TarvexGrid(w);
    QList<grid::GridColumn> cols;
    const QFontMetrics fm(font());
    for (int c = 0; c < def.cabeceras.size(); ++c) {
        grid::GridColumn gc(QStringLiteral("C%1").arg(c), def.cabeceras.at(c));
        // The band shows the column letter above the caption, so that users can match columns with
        // their spreadsheet: column 0 stands under A.
        gc.band = letra(c);
        gc.editable = true;
        gc.width = std::max(60, fm.horizontalAdvance(def.cabeceras.at(c)) + 24);
        cols << gc;
    }
    p.sheet->setColumns(cols);
    QTreeView* v = p.sheet->view();
    // Rows stay in sheet order, so a pasted block appears on consecutive lines just as it lies in
    // the Hoja.
    v->setSortingEnabled(false);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    muestraHoja(tipo);
    lay->addWidget(p.sheet, 1);

    connect(&p.sheet->model(), &grid::GridModel::cellEdited, this,
            [this, tipo](int fila, int columna, const QVariant& valor) {
                celdaEditada(tipo, fila, columna, valor.toString());
            });
    auto* pegar = new QShortcut(QKeySequence::Paste, v);
    // Limits the shortcut to the focused view and its children, so each of the three sheets
    // receives only its own paste.
    pegar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pegar, &QShortcut::activated, this,
            [this, tipo] { pega(tipo, QApplication::clipboard()->text()); });
    connect(p.btnImportar, &QToolButton::clicked, this, [this, tipo] { btnImportaClick(tipo); });
    connect(p.btnGenerarClaves, &QToolButton::clicked, this, [this, tipo] { btnGenerarClavesClick(tipo); });
    return w;
}

// Rebuilds the whole grid with exactly kFilasHoja rows. Rows the Hoja lacks appear empty, rows
// beyond the limit are not drawn, and missing cells stay null variants instead of becoming empty
// text.
void ImportarWindow::muestraHoja(TipoHoja tipo)
{
    Pagina& p = pagina(tipo);
    const int columnas = p.hoja.columnas();
    const QVariantList vacia(columnas);
    std::vector<QVariantList> filas(size_t(kFilasHoja), vacia);
    for (int f = 0; f < std::min(p.hoja.filas(), kFilasHoja); ++f)
        for (int c = 0; c < columnas; ++c)
            if (const Celda& x = p.hoja.celda(f, c))
                filas[size_t(f)][c] = *x;
    p.sheet->model().setRows(std::move(filas));
}

void ImportarWindow::celdaEditada(TipoHoja tipo, int fila, int columna, const QString& texto)
{
    Pagina& p = pagina(tipo);
    p.hoja.pon(fila, columna, texto);
    p.sheet->model().setValue(fila, columna, texto);
}

// Splits clipboard text into lines and tab-separated fields and stores them from the current cell
// on. For example, "1\tAna\r\n2\tLuis\r\n" becomes two lines of two fields each.
void ImportarWindow::pega(TipoHoja tipo, const QString& texto)
{
    Pagina& p = pagina(tipo);
    const QModelIndex actual = p.sheet->view()->currentIndex();
    // Without a current row or cell the indexes would be negative, so the paste then starts at row
    // 0, column 0.
    const int fila = std::max(0, p.sheet->currentSourceRow());
    const int columna = std::max(0, actual.isValid() ? actual.column() : 0);
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Removes one closing line break, which would otherwise add an empty line to the block.
    // Further blank lines before it are kept as rows.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    std::vector<QStringList> lineas;
    for (const QString& l : t.split(QLatin1Char('\n')))
        lineas.push_back(l.split(QLatin1Char('\t')));
    p.hoja.pega(fila, lineas, columna);
    muestraHoja(tipo);
    // muestraHoja has replaced all the rows, so the current row is set again to where the paste
    // began.
    p.sheet->setCurrentSourceRow(fila);
}

// Copies only column A back from the Hoja, for at most kFilasHoja rows, and leaves the other
// columns of the grid untouched. A missing cell is written as a null variant.
void ImportarWindow::muestraColumnaA(TipoHoja tipo, int filas)
{
    Pagina& p = pagina(tipo);
    for (int f = 0; f < std::min(filas, kFilasHoja); ++f) {
        const Celda& c = p.hoja.celda(f, 0);
        p.sheet->model().setValue(f, 0, c ? QVariant(*c) : QVariant());
    }
}

void ImportarWindow::btnGenerarClavesClick(TipoHoja tipo)
{
    ImportarHoja::GenerarClaves(pagina(tipo).hoja);
    muestraColumnaA(tipo, kClavesGeneradas);
}

void ImportarWindow::btnImportaClick(TipoHoja tipo)
{
    Pagina& p = pagina(tipo);
    // Leaving the sheet ends a cell edit in progress.
    p.rbClave->parentWidget()->setFocus();
    // Lets pending events run, so that a value from the closed editor reaches the Hoja through
    // celdaEditada before the import reads it.
    QApplication::processEvents();
    if (!m_services.connection.ConnectDB())
        return;
    // The session is fetched only after ConnectDB has succeeded. The callbacks capture this
    // window, and the importer itself lives no longer than this call.
    ImportarHoja imp(
        m_services.connection.session(), m_services.log, m_services.audit, [this] { return m_services.clock.now(); },
        [this](const QString& s) { lblStatus->setText(s); },
        [this](const QString& m) { m_services.boxes.show(this, QStringLiteral("Tarvex"), m, ui::MsgIcon::Error); });
    // The window answers between batches; a cancel keeps the batches already saved.
    ResultadoHoja r;
    {
        ui::Progreso progreso(this, QStringLiteral("Importando %1...").arg(defHoja(tipo).tab), 0);
        progreso.dialogo()->setWindowTitle(windowTitle());
        imp.setAvance(progreso.callback());
        r = imp.importa(tipo, p.hoja,
                        p.rbDescripcion->isChecked() ? NoRepetir::Descripcion : NoRepetir::ClaveAlfanumerica);
    }   // the progress closes before the rows not imported are shown
    muestraColumnaA(tipo, r.leidas);
    muestraRechazos(r, m_services.boxes, this);
}

} // namespace tarvex::payroll
