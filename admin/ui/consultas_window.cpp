/*
 * Lets a user write, store, run, print and export custom SQL queries from one window. The
 * controller holds the current query's key, description, SQL and template path; leeControles
 * copies the boxes into it before an action, and muestraControles copies it back when the query
 * changes. A run takes the SQL through the controller, which hands the work to esperaConsulta on a
 * second thread, and the rows end up in the grid. Reports and exports then work from what the grid
 * holds, without running the query again, so the lower panel stays disabled until a first run
 * succeeds.
 */
#include "admin/ui/consultas_window.h"

#include "admin/ui/sql_editor.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "platform/report/widgets/designer.h"
#include "platform/report/widgets/preview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"
#include "shared/tools.h"
#include "shared/version.h"

#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

// Q_INIT_RESOURCE declares an external function, so it cannot be used inside a namespace; that is
// why this wrapper stands before tarvex::admin opens. Without the call, icons linked in from a
// static library may not be registered, and the ":/icons/..." paths would give empty images.
static void initConsultasIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::admin {

namespace {

// The button is made without a parent; adding it to the layout of pnlInferior gives it one, and
// with it an owner.
QToolButton* botonInferior(const QString& text, const QString& icon)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setIcon(ui::icono(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// The data rows the grid shows, in display order (its filter applied).
void filasVisibles(const grid::GridModel& m, const QModelIndex& parent, QList<int>& rows)
{
    // Groups are walked in place, so their rows keep the order seen on screen; row kinds other
    // than Data and Group add nothing. What is collected is the source row, not the position: a
    // group holding source rows 4 and 1, followed by a plain row 0, gives 4, 1, 0.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        const auto kind = grid::GridModel::RowKind(m.data(i, grid::GridModel::RowKindRole).toInt());
        if (kind == grid::GridModel::RowKind::Data)
            rows << m.data(i, grid::GridModel::SourceRowRole).toInt();
        else if (kind == grid::GridModel::RowKind::Group)
            filasVisibles(m, i, rows);
    }
}

} // namespace

ConsultasWindow::ConsultasWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services, this)
{
    initConsultasIcons();
    setObjectName(QStringLiteral("TfrmConsultasPersonalizadas"));
    setWindowTitle(QStringLiteral("Consultas Personalizadas"));
    // The window is created with new and deletes itself on closing, so nobody may keep using a
    // pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);

    btnNuevo = new QPushButton(QIcon(QStringLiteral(":/icons/window-new.png")), QStringLiteral("Nuevo (Ctrl+U)"));
    btnGuardar = new QPushButton(QIcon(QStringLiteral(":/icons/document-properties.png")),
                                 QStringLiteral("Guardar (Ctrl+G)"));
    btnSuprimir = new QPushButton(QIcon(QStringLiteral(":/icons/process-stop.png")),
                                  QStringLiteral("Suprimir (Ctrl+Supr)"));
    lblClaveConsulta = new QLabel;
    lblClaveConsulta->setObjectName(QStringLiteral("lblClaveConsulta"));
    lblClaveConsulta->setMinimumWidth(60);
    lblClaveConsulta->setFrameShape(QFrame::StyledPanel);
    edDescripcionConsulta = new QLineEdit;
    // The limit also cuts text set from code, so a longer stored description would be shown, and
    // read back by leeControles, with 99 characters.
    edDescripcionConsulta->setMaxLength(99);
    sbSeleccionaConsultas = new QPushButton(QIcon(QStringLiteral(":/icons/system-search.png")),
                                            QStringLiteral("Seleccionar Consultas"));
    bbEjecutar = new QPushButton(QIcon(QStringLiteral(":/icons/go-down.png")), QStringLiteral("Ejecutar Consulta"));
    for (QPushButton* b : {btnNuevo, btnGuardar, btnSuprimir, sbSeleccionaConsultas, bbEjecutar})
        b->setAutoDefault(false);

    mmSQL = new SqlEditor;
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    // With this policy the editor emits customContextMenuRequested instead of opening its standard
    // menu; menuEditor depends on that signal.
    mmSQL->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlEstructura = new QWidget;
    pnlEstructura->setObjectName(QStringLiteral("pnlEstructura"));
    lbTablas = new QListWidget;
    btnSeleccionaTablasYCampos = new QPushButton(QStringLiteral("Generar Consulta"));
    auto* estructura = new QVBoxLayout(pnlEstructura);
    estructura->setContentsMargins(0, 0, 0, 0);
    estructura->addWidget(lbTablas, 1);
    estructura->addWidget(btnSeleccionaTablasYCampos);

    cxGrid = new grid::TarvexGrid;
    cxGrid->setObjectName(QStringLiteral("cxGrid"));

    pnlInferior = new QWidget;
    pnlInferior->setObjectName(QStringLiteral("pnlInferior"));
    btnExportaXML = botonInferior(QStringLiteral("Exporta XML"), QStringLiteral("x-office-document"));
    btnExportaTXT = botonInferior(QStringLiteral("Exporta TXT"), QStringLiteral("accessories-text-editor"));
    btnExportaHTML = botonInferior(QStringLiteral("Exporta HTML"), QStringLiteral("applications-office"));
    btnImprimir = botonInferior(QStringLiteral("Imprimir"), QStringLiteral("document-print-preview"));
    mnuImprimir = new QMenu(btnImprimir);
    btnImprimir->setMenu(mnuImprimir);
    // The button has no click action of its own: a press opens the menu at once, and the work
    // hangs on its two actions.
    btnImprimir->setPopupMode(QToolButton::InstantPopup);
    btnSeleccionarArchivo = new QPushButton(QIcon(QStringLiteral(":/icons/document-open.png")),
                                            QStringLiteral("Seleccionar Archivo"));
    btnSeleccionarArchivo->setAutoDefault(false);
    lblReportFile = new QLabel;
    lblReportFile->setObjectName(QStringLiteral("lblReportFile"));
    auto* inferior = new QHBoxLayout(pnlInferior);
    inferior->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{btnExportaXML, btnExportaTXT, btnExportaHTML, btnImprimir,
                                                      btnSeleccionarArchivo})
        inferior->addWidget(w);
    inferior->addWidget(lblReportFile, 1);
    // Printing and exporting need a result in the grid. bbEjecutarClick enables the panel after
    // the first successful run, and a later failed run leaves it enabled.
    pnlInferior->setEnabled(false);

    // Top: the record's buttons, the query's key and description, then the
    // editor beside the structure, then the grid.
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnNuevo);
    botones->addWidget(btnGuardar);
    botones->addWidget(btnSuprimir);
    botones->addStretch(1);
    auto* registro = new QHBoxLayout;
    registro->addWidget(new QLabel(QStringLiteral("Clave:")));
    registro->addWidget(lblClaveConsulta);
    registro->addSpacing(12);
    registro->addWidget(new QLabel(QStringLiteral("Descripción")));
    registro->addWidget(edDescripcionConsulta, 1);
    registro->addWidget(sbSeleccionaConsultas);
    registro->addWidget(bbEjecutar);

    auto* editor = new QWidget;
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(2);
    editorLayout->addWidget(mmSQL, 1);
    editorLayout->addWidget(mmSQL->footer());
    auto* arriba = new QSplitter(Qt::Horizontal);
    arriba->addWidget(editor);
    arriba->addWidget(pnlEstructura);
    arriba->setStretchFactor(0, 3);
    arriba->setStretchFactor(1, 1);
    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(arriba);
    vertical->addWidget(cxGrid);
    vertical->setStretchFactor(0, 1);
    vertical->setStretchFactor(1, 2);

    auto* v = new QVBoxLayout(this);
    v->addLayout(botones);
    v->addLayout(registro);
    v->addWidget(vertical, 1);
    v->addWidget(pnlInferior);
    resize(1000, 640);

    // The controller calls back here while a query runs, so it needs no knowledge of dialogs or
    // threads. The callback must be set before the first Ejecuta. It captures this window, which
    // owns the controller, so it does not outlive what it points to.
    m_ctl.espera = [this](const std::function<void()>& trabajo, const std::function<void()>& cancela,
                          const std::function<qsizetype()>& leidos) { esperaConsulta(trabajo, cancela, leidos); };

    connect(btnNuevo, &QPushButton::clicked, this, &ConsultasWindow::btnNuevoClick);
    connect(btnGuardar, &QPushButton::clicked, this, &ConsultasWindow::btnGuardarClick);
    connect(btnSuprimir, &QPushButton::clicked, this, &ConsultasWindow::btnSuprimirClick);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+U")), this, [this] { btnNuevoClick(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this, [this] { btnGuardarClick(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Del")), this, [this] { btnSuprimirClick(); });
    connect(sbSeleccionaConsultas, &QPushButton::clicked, this, &ConsultasWindow::sbSeleccionaConsultasClick);
    connect(bbEjecutar, &QPushButton::clicked, this, [this] { bbEjecutarClick(); });
    connect(btnSeleccionaTablasYCampos, &QPushButton::clicked, this,
            &ConsultasWindow::btnSeleccionaTablasYCamposClick);
    connect(btnSeleccionarArchivo, &QPushButton::clicked, this, &ConsultasWindow::btnSeleccionarArchivoClick);
    connect(btnExportaXML, &QToolButton::clicked, this, [this] { btnExportaXMLClick(); });
    connect(btnExportaTXT, &QToolButton::clicked, this, [this] { btnExportaTXTClick(); });
    connect(btnExportaHTML, &QToolButton::clicked, this, [this] { btnExportaHTMLClick(); });
    connect(mnuImprimir->addAction(QStringLiteral("Imprimir")), &QAction::triggered, this,
            &ConsultasWindow::mnuImprimirClick);
    connect(mnuImprimir->addAction(QStringLiteral("Diseñar")), &QAction::triggered, this,
            &ConsultasWindow::mnuDisenarReporteClick);
    connect(mmSQL, &QWidget::customContextMenuRequested, this, &ConsultasWindow::menuEditor);

    // FormCreate
    if (!m_ctl.puedeEditarSql()) {
        // The read-only state is also what mnuAbrirClick tests before it loads a file into the
        // editor. Code can still set the text of a read-only editor, so stored queries are shown
        // to these users as well.
        mmSQL->setReadOnly(true);
        pnlEstructura->hide();
    }
    lbTablas->addItems(m_ctl.TraeEstructura());
    // The window opens on an empty new query. The flag is set before Nuevo, and muestraControles
    // comes last because it shows whatever the controller then holds.
    m_ctl.bNuevo = true;
    m_ctl.Nuevo();
    muestraControles();
}

// Must run before a controller call that uses the description, SQL or template path; otherwise
// that call works on the values of the last copy. The key and the bNuevo flag are not read here,
// since they belong to the controller and the label only displays them.
void ConsultasWindow::leeControles()
{
    m_ctl.descripcion = edDescripcionConsulta->text();
    m_ctl.sql = mmSQL->toPlainText();
    m_ctl.reportFile = lblReportFile->text();
}

// Overwrites the boxes, so edits not yet copied by leeControles are lost, and setPlainText also
// clears the editor's undo history. Key 12 with bNuevo false shows "12"; the same key with bNuevo
// true shows nothing.
void ConsultasWindow::muestraControles()
{
    // A new query shows no key until it is saved.
    lblClaveConsulta->setText(m_ctl.ClaveConsulta > 0 && !m_ctl.bNuevo ? QString::number(m_ctl.ClaveConsulta)
                                                                       : QString());
    edDescripcionConsulta->setText(m_ctl.descripcion);
    lblReportFile->setText(m_ctl.reportFile);
    mmSQL->setPlainText(m_ctl.sql);
    actualizaMenuImprimir();
}

void ConsultasWindow::actualizaMenuImprimir()
{
    // Printing and designing act on a loaded query only.
    const bool cargada = !m_ctl.bNuevo && m_ctl.ClaveConsulta > 0;
    for (QAction* a : mnuImprimir->actions())
        a->setEnabled(cargada);
}

void ConsultasWindow::TraeConsulta(int clave)
{
    m_ctl.TraeConsulta(clave);
    muestraControles();
    // muestraControles leaves the label blank while bNuevo is set, so the key is written again
    // here whenever the controller has one above 0. The print menu keeps the state that
    // muestraControles gave it.
    if (m_ctl.ClaveConsulta > 0)
        lblClaveConsulta->setText(QString::number(m_ctl.ClaveConsulta));
}

void ConsultasWindow::btnNuevoClick()
{
    m_ctl.btnNuevo();
    muestraControles();
    edDescripcionConsulta->setFocus();
}

void ConsultasWindow::btnGuardarClick()
{
    leeControles();
    m_ctl.Guardar();
    // Only the key label and the menu are refreshed, so what the user typed stays in the boxes
    // whether or not the save went through. The label follows the controller's key alone, without
    // looking at bNuevo.
    lblClaveConsulta->setText(m_ctl.ClaveConsulta > 0 ? QString::number(m_ctl.ClaveConsulta) : QString());
    actualizaMenuImprimir();
}

void ConsultasWindow::btnSuprimirClick()
{
    leeControles();
    // When the deletion is refused or fails, the boxes are left as they were, with any unsaved
    // edits.
    if (m_ctl.Suprimir())
        muestraControles();
}

void ConsultasWindow::sbSeleccionaConsultasClick()
{
    dialogs::abrirSelector(m_services, seleccionarConsultasDef(), QStringLiteral("ConsultasPersonalizadas"), this,
                           sbSeleccionaConsultas);
    // Runs once the picker call has returned; the menu is refreshed after it, so that it reflects
    // the key and flag the controller ends up with.
    m_ctl.despuesDeSeleccionar();
    actualizaMenuImprimir();
}

// Returns only when the work has ended, so the caller can use its result at once. The work runs on
// the second thread while cancela and leidos are called from the window's thread, so those two
// must be able to run alongside it. An exception leaving trabajo would end the program, because
// nothing catches it on that thread.
void ConsultasWindow::esperaConsulta(const std::function<void()>& trabajo, const std::function<void()>& cancela,
                                     const std::function<qsizetype()>& leidos)
{
    // The query runs on a thread of its own; the window stays responsive and
    // a long query can be stopped. The dialog shows only when the query
    // takes a while.
    const QString ejecutando = QStringLiteral("Ejecutando la consulta...");
    // A range of 0 to 0 gives a busy bar with no percentage, since the total number of rows is not
    // known beforehand.
    QProgressDialog dlg(ejecutando, QStringLiteral("Cancelar"), 0, 0, this);
    dlg.setWindowTitle(kCaptionConsultas);
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(400);
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
    QEventLoop loop;
    std::atomic<bool> terminada{false};
    bool cancelando = false;
    // Cancelling only asks the query to stop. The loop goes on until the work really returns,
    // because the thread still uses objects that live in this call. The flag keeps the timer from
    // putting the row count back over the cancelling text.
    connect(&dlg, &QProgressDialog::canceled, &loop, [&] {
        cancelando = true;
        dlg.setLabelText(QStringLiteral("Cancelando la consulta..."));
        cancela();
    });
    QTimer avance;
    connect(&avance, &QTimer::timeout, &loop, [&] {
        if (!cancelando)
            dlg.setLabelText(ejecutando + QStringLiteral("\n") + QLocale(QLocale::Spanish, QLocale::Mexico).toString(leidos())
                             + QStringLiteral(" renglones leídos"));
    });
    // The count is refreshed four times a second, and only while the loop below runs, since timers
    // need an event loop.
    avance.start(250);
    std::thread hilo([&] {
        trabajo();
        terminada = true;
        // The quit is queued to the thread that owns the loop. If the work ends after the test
        // below but before exec starts, the event is waiting and exec ends as soon as it handles
        // it; a direct call at that moment would be lost and the window would wait for ever.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A query that has already finished skips the loop. Its queued quit is then dropped when the
    // loop object is destroyed.
    if (!terminada)
        loop.exec();
    // The thread must be joined before the loop and the flag leave scope, as its last step still
    // touches the loop. Destroying a joinable std::thread would also end the program.
    hilo.join();
}

bool ConsultasWindow::bbEjecutarClick()
{
    leeControles();
    db::SelectResult r;
    // Columns tell the two false outcomes apart: a result with 3 columns and 0 rows clears the old
    // rows from the grid, while one without columns leaves the grid untouched.
    if (!m_ctl.Ejecuta(r)) {
        // The grid keeps what it showed; a query without rows empties it.
        if (r.rows.empty() && !r.columns.isEmpty())
            cxGrid->model().clear();
        return false;
    }
    // The query's column name serves as both arguments, and datosReporte later uses the field as
    // the name of the report's field. An alias in the SQL therefore reaches the templates too.
    QList<grid::GridColumn> columns;
    for (const QString& c : r.columns)
        columns.append(grid::GridColumn(c, c));
    cxGrid->setColumns(columns);
    // The rows are moved, not copied, so r.rows must not be read after this. The columns go in
    // first, and widths are fitted last because they depend on the contents.
    cxGrid->model().setRows(std::move(r.rows));
    for (int i = 0; i < columns.size(); ++i)
        cxGrid->view()->resizeColumnToContents(i);
    pnlInferior->setEnabled(true);
    return true;
}

void ConsultasWindow::btnSeleccionaTablasYCamposClick()
{
    // With no table selected nothing happens. Otherwise the generated query replaces the whole
    // editor text and is not run.
    if (QListWidgetItem* item = lbTablas->currentItem())
        mmSQL->setPlainText(ConsultasController::generaConsulta(item->text()));
}

void ConsultasWindow::btnSeleccionarArchivoClick()
{
    // The label is cleared before the dialog opens, so cancelling the choice leaves the query
    // without a template. The stored query changes only when it is saved.
    lblReportFile->clear();
    const QString archivo = m_services.dialogs.openFile(
        this, QStringLiteral("Seleccionar Archivo"),
        QDir(m_services.log.programFolder()).filePath(QStringLiteral("Reportes")),
        QStringLiteral("Reportes (*.fr4 *.fr3)"));
    if (!archivo.isEmpty())
        lblReportFile->setText(QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()));
}

// Builds the report's data from the grid, so a printout follows the user's filter and order: with
// 100 rows loaded and 20 passing the filter, the report gets 20.
report::ReportData ConsultasWindow::datosReporte() const
{
    const grid::GridModel& m = cxGrid->model();
    QStringList nombres;
    for (const grid::GridColumn& c : m.columns())
        nombres << c.field;
    report::Dataset filas(QStringLiteral("frxDBDataset"), nombres);
    QList<int> visibles;
    filasVisibles(m, QModelIndex(), visibles);
    for (int r : visibles) {
        // Values are matched to the dataset's names by position, so they must be added in the same
        // column order as nombres.
        QVector<QVariant> values;
        for (int c = 0; c < nombres.size(); ++c)
            values << m.value(r, c);
        filas.addRow(values);
    }
    report::ReportData d;
    d.addDataset(filas);
    const core::LoginState& st = m_services.state;
    d.setVariable(QStringLiteral("Empresa"), st.sRFC + QLatin1Char(' ') + st.sRazonSocial);
    d.setVariable(QStringLiteral("Version"), VersionPrograma());
    d.setVariable(QStringLiteral("DataBaseName"), m_services.connection.session().settings().database);
    d.setVariable(QStringLiteral("UserName"), st.sUserName);
    // The variable exists for templates that mention it, but it is left empty so that no password
    // reaches a report.
    d.setVariable(QStringLiteral("Password"), QString());
    d.setVariable(QStringLiteral("DescripcionConsulta"), edDescripcionConsulta->text());
    return d;
}

void ConsultasWindow::mnuImprimirClick()
{
    leeControles();
    if (!m_ctl.revisaImpresion(cxGrid->model().sourceRowCount(), true))
        return;
    auto t = std::make_shared<report::ReportTemplate>();
    QString err;
    if (!t->load(m_ctl.reportFile.trimmed(), &err)) {
        m_services.boxes.show(this, QStringLiteral("Tarvex ¡Error!"), report::rejectionMessage(err), ui::MsgIcon::Error);
        return;
    }
    report::RenderOptions opt;
    opt.now = m_services.clock.now();
    const report::RenderedReport r = report::renderReport(t, datosReporte(), opt);
    const QString titulo = edDescripcionConsulta->text();
    // A hook, when set, takes the place of the preview dialog. The checks, the loading and the
    // rendering have already run by then, so it receives the finished report.
    if (previewHook) {
        previewHook(r, titulo);
        return;
    }
    report::ReportPreview preview(std::make_shared<const report::RenderedReport>(r), titulo, m_services.dialogs,
                                  m_services.boxes, this,
                                  QDir(m_services.log.programFolder()).filePath(QStringLiteral("Exportaciones")));
    preview.exec();
}

void ConsultasWindow::mnuDisenarReporteClick()
{
    leeControles();
    if (!m_ctl.revisaImpresion(cxGrid->model().sourceRowCount(), false))
        return;
    QString archivo = m_ctl.reportFile.trimmed();
    QByteArray texto;
    if (!archivo.isEmpty()) {
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly))
            texto = f.read(qint64(4) << 20);
    }
    // A starting template is built from the grid's columns when the query names no file, or when
    // its file cannot be opened or is empty.
    if (texto.isEmpty()) {
        QStringList campos;
        for (const grid::GridColumn& c : cxGrid->model().columns())
            campos << c.field;
        texto = ConsultasController::plantillaInicial(campos);
    }
    const QByteArray antes = texto;
    const report::ReportData data = datosReporte();
    const QString titulo = edDescripcionConsulta->text();
    if (designHook)
        designHook(texto, data, titulo);
    else
        report::ReportDesigner::edit(this, texto, data, titulo);
    // Compared with the text the designer started from, including a generated one. With a file
    // named and no change, nothing is written; with no file named, the user is asked where to save
    // even an unchanged starting template.
    if (texto == antes && !archivo.isEmpty())
        return;
    // The design goes to the query's template file (asked for when the query
    // names none), which the label then shows.
    if (archivo.isEmpty()) {
        archivo = m_services.dialogs.saveFile(this, QStringLiteral("Diseñar"),
                                              QDir(m_services.log.programFolder()).filePath(QStringLiteral("Reportes")),
                                              QStringLiteral("Consulta.fr4"), QStringLiteral("Reportes (*.fr4 *.fr3)"),
                                              QStringLiteral("fr4"));
        if (archivo.isEmpty())
            return;
    }
    QString err;
    if (!writeFileAtomically(archivo, texto, &err)) {
        m_services.boxes.show(this, QStringLiteral("Tarvex ¡Error!"),
                              QStringLiteral("Error al actualizar los datos \r\r") + err, ui::MsgIcon::Error);
        return;
    }
    // Reached only after a successful write, so the label does not name a file that failed to
    // save. The query itself keeps the path only once it is saved.
    lblReportFile->setText(QDir::toNativeSeparators(archivo));
}

// Bundles what the three exports share. It holds pointers to the services and to this window, so
// it is built afresh for each call and not stored.
grid::ExportEnv ConsultasWindow::exportEnv()
{
    return grid::ExportEnv{m_services.log.programFolder(), &m_services.dialogs, &m_services.boxes, &m_services.shell,
                           this};
}

grid::ExportResult ConsultasWindow::btnExportaXMLClick()
{
    return grid::ExportaXML(*cxGrid, kTituloExportConsultas, exportEnv());
}

grid::ExportResult ConsultasWindow::btnExportaTXTClick()
{
    return grid::ExportaTXT(*cxGrid, kTituloExportConsultas, exportEnv());
}

grid::ExportResult ConsultasWindow::btnExportaHTMLClick()
{
    return grid::ExportaHTML(*cxGrid, kTituloExportConsultas, exportEnv());
}

void ConsultasWindow::mnuAbrirClick()
{
    const QString archivo = m_services.dialogs.openFile(this, QStringLiteral("Abrir..."), QString(),
                                                        QStringLiteral("sql (*.sql)"));
    if (archivo.isEmpty()) {
        m_services.boxes.show(this, kCaptionConsultas, QStringLiteral("Seleccione un archivo válido"),
                              ui::MsgIcon::None);
        return;
    }
    // Only the administrator's editor takes SQL from a file.
    if (mmSQL->isReadOnly())
        return;
    QFile f(archivo);
    // Reads at most 4 << 20 = 4,194,304 bytes as UTF-8, the encoding mnuGuardarComoClick writes. A
    // file that cannot be opened leaves the editor as it was.
    if (f.open(QIODevice::ReadOnly))
        mmSQL->setPlainText(QString::fromUtf8(f.read(qint64(4) << 20)));
}

void ConsultasWindow::mnuGuardarComoClick()
{
    const QString archivo = m_services.dialogs.saveFile(this, QStringLiteral("Guardar como..."), QString(),
                                                        QStringLiteral("Consulta.sql"), QStringLiteral("sql (*.sql)"),
                                                        QStringLiteral("sql"));
    if (archivo.isEmpty()) {
        m_services.boxes.show(this, kCaptionConsultas, QStringLiteral("Seleccione un archivo válido"),
                              ui::MsgIcon::None);
        return;
    }
    QString err;
    if (!writeFileAtomically(archivo, mmSQL->toPlainText().toUtf8(), &err))
        m_services.boxes.show(this, QStringLiteral("Tarvex ¡Error!"),
                              QStringLiteral("Error al actualizar los datos \r\r") + err, ui::MsgIcon::Error);
}

void ConsultasWindow::menuEditor(const QPoint& pos)
{
    QMenu menu(this);
    SqlHighlighter* h = mmSQL->highlighter();
    // One routine serves the four colour entries: the pointer to member picks which format of the
    // highlighter to change. An invalid colour means the dialog was cancelled.
    const auto color = [this, h](QTextCharFormat SqlHighlighter::*formato) {
        const QColor inicial = (h->*formato).foreground().color();
        const QColor c = QColorDialog::getColor(inicial, this);
        if (c.isValid()) {
            (h->*formato).setForeground(c);
            // Text already in the editor keeps its old format until it is highlighted again.
            h->rehighlight();
        }
    };
    connect(menu.addAction(QStringLiteral("Fuente...")), &QAction::triggered, this, [this, h] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, mmSQL->font(), this);
        if (!ok)
            return;
        mmSQL->setFont(f);
        // The highlighter's formats get the family and size too, so that coloured text follows the
        // editor's new font.
        for (QTextCharFormat* fmt : {&h->comandos, &h->cadenas, &h->texto, &h->comentarios}) {
            fmt->setFontFamilies({f.family()});
            fmt->setFontPointSize(f.pointSizeF());
        }
        h->rehighlight();
    });
    connect(menu.addAction(QStringLiteral("Color Fondo...")), &QAction::triggered, this, [this] {
        QPalette p = mmSQL->palette();
        const QColor c = QColorDialog::getColor(p.color(QPalette::Base), this);
        if (c.isValid()) {
            p.setColor(QPalette::Base, c);
            mmSQL->setPalette(p);
        }
    });
    connect(menu.addAction(QStringLiteral("Color Comandos...")), &QAction::triggered, this,
            [color] { color(&SqlHighlighter::comandos); });
    connect(menu.addAction(QStringLiteral("Color Cadenas...")), &QAction::triggered, this,
            [color] { color(&SqlHighlighter::cadenas); });
    connect(menu.addAction(QStringLiteral("Color Texto...")), &QAction::triggered, this,
            [color] { color(&SqlHighlighter::texto); });
    connect(menu.addAction(QStringLiteral("Color Comentarios...")), &QAction::triggered, this,
            [color] { color(&SqlHighlighter::comentarios); });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Abrir...")), &QAction::triggered, this, &ConsultasWindow::mnuAbrirClick);
    connect(menu.addAction(QStringLiteral("Guardar como...")), &QAction::triggered, this,
            &ConsultasWindow::mnuGuardarComoClick);
    // The signal gives a position inside the editor, while exec wants screen coordinates. It
    // returns once the menu closes, so the menu can live on the stack.
    menu.exec(mmSQL->mapToGlobal(pos));
}

// Registers the window under the same name the constructor sets as its object name; keep the two
// equal. The factory only creates the window, and showing it is left to the caller.
TARVEX_REGISTER_WINDOW("TfrmConsultasPersonalizadas", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ConsultasWindow(s, parent);
});

} // namespace tarvex::admin
