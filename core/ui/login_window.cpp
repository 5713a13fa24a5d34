/*
 * Gathers the connection data of one company and hands it to the login flow, which does the
 * testing and connecting. The fields are typed in or filled from the company list, a side panel
 * that a button folds out. The table is filled in the order of m_companies->rows(), so a table row
 * number is also an index into those rows. m_editing mutes the selection signal while code changes
 * the table. m_companies stays null when there is no list to open, which the list commands test
 * before they use it.
 */
#include "core/ui/login_window.h"

#include "core/logic/connection.h"
#include "core/ui/main_window.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/password_box.h"
#include "platform/ui/seams.h"
#include "shared/secrets.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::core {

namespace {
// Widths of the window with the company list folded away and folded out. The left panel keeps the
// first in both cases, so the list gets 700 - 328 = 372 pixels.
constexpr int kAnchoCerrado = 328;
constexpr int kAnchoAbierto = 700;
// The columns of the company list, in their order.
enum { kColId, kColDb, kColServidor, kColUsuario, kColPassword, kColEmpresa };
// What the password column shows for a row with a stored password.
const QString kPasswordOculto = QStringLiteral("********");
}

// Takes the widgets from construye(), then the rows of the company list, then the start values of
// the flow. The flow's values come last and replace the defaults "sysdba" and "localhost" of
// construye(), even by empty text. `main` must not be null: the hooks use it without a test.
LoginWindow::LoginWindow(CoreServices& services, MainWindow* main)
    : QDialog(main), m_services(services), m_main(main)
{
    setObjectName(QStringLiteral("TfrmPassword"));
    setWindowTitle(QStringLiteral("Tarvex 3"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    LoginFlow::Hooks hooks;
    // The hooks keep the bare pointer to the main window. It stays valid because that window is
    // the parent of this dialog and so outlives it.
    hooks.status = [main](int panel, const QString& text) { main->setStatusText(panel, text); };
    hooks.aplicaVisibilidad = [main](const RibbonVisibility& v) { main->aplicaVisibilidad(v); };
    m_flow = std::make_unique<LoginFlow>(services.connection, services.audit, services.config, services.secrets,
                                         services.clock, services.boxes, services.exit, hooks);
    construye();

    // The company list.
    const QString file = QDir(services.state.sRutaPrograma).filePath(QStringLiteral("Empresas.db"));
    // Driver and file are both needed. Without either the message appears and m_companies stays
    // null, but a login with typed fields is still possible.
    if (CompanyList::driverAvailable() && QFileInfo::exists(file)) {
        m_companies = std::make_unique<CompanyList>(services.log, services.secrets.claveBaseDatos);
        m_companies->open(file);
        llenaLista();
    } else {
        services.boxes.show(this, kCaptionTarvex, QStringLiteral("La aplicación no ha sido correctamente instalada fala: sqlite3.dll"),
                            ui::MsgIcon::Error);
    }

    const LoginFields f = m_flow->inicial();
    edUserName->setText(f.userName);
    edPassword->setText(f.password);
    edServer->setText(f.server);
    edDataBase->setText(f.dataBase);
    cbGuardarPassword->setChecked(f.guardarPassword);
    edPassword->setFocus();
    edPassword->deselect();
}

LoginWindow::~LoginWindow() = default;

// Creates the widgets and lays them out. It has to run before anything fills the table or the
// fields, because their pointers are null until then.
void LoginWindow::construye()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLogin"));
    left->setFixedWidth(kAnchoCerrado);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(14, 12, 14, 12);

    auto* header = new QHBoxLayout;
    auto* logo = new QLabel(left);
    logo->setPixmap(QIcon(QStringLiteral(":/icons/system-lock-screen.png")).pixmap(32, 32));
    header->addWidget(logo);
    auto* title = new QLabel(QStringLiteral("Tarvex 3"), left);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    header->addWidget(title, 1);
    lv->addLayout(header);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    edUserName = new QLineEdit(QStringLiteral("sysdba"), left);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    form->addRow(QStringLiteral("Usuario:"), edUserName);

    auto* pwRow = new QHBoxLayout;
    edPassword = new QLineEdit(left);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    ui::mascaraPassword(edPassword);
    pwRow->addWidget(edPassword, 1);
    pwRow->addWidget(ui::botonVerPassword(edPassword, QIcon(QStringLiteral(":/icons/system-search.png")),
                                          QStringLiteral("Mantenga oprimido para ver el password"), left));
    form->addRow(QStringLiteral("Password:"), pwRow);

    edServer = new QLineEdit(QStringLiteral("localhost"), left);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setFocusPolicy(Qt::ClickFocus);   // skipped by the Tab key
    form->addRow(QStringLiteral("Servidor:"), edServer);

    auto* dbRow = new QHBoxLayout;
    edDataBase = new QLineEdit(left);
    edDataBase->setObjectName(QStringLiteral("edDataBase"));
    edDataBase->setMaxLength(255);
    dbRow->addWidget(edDataBase, 1);
    auto* buscar = new QToolButton(left);
    buscar->setObjectName(QStringLiteral("btnBuscarDataBase"));
    buscar->setText(QStringLiteral("…"));
    buscar->setToolTip(QStringLiteral("Seleccionar el archivo de la base de datos"));
    connect(buscar, &QToolButton::clicked, this, [this] {
        // The file dialog starts in the folder of the path now in the field.
        const QString f = m_services.dialogs.openFile(this, QStringLiteral("DB"), QFileInfo(edDataBase->text()).absolutePath(),
                                                      QStringLiteral("Firebird DataBase (*.fdb);;All files (*.*)"));
        // An empty result leaves the field as it was.
        if (!f.isEmpty())
            edDataBase->setText(QDir::toNativeSeparators(f));
    });
    dbRow->addWidget(buscar);
    form->addRow(QStringLiteral("DB:"), dbRow);

    cbGuardarPassword = new QCheckBox(QStringLiteral("Guardar Password:"), left);
    cbGuardarPassword->setObjectName(QStringLiteral("cbGuardarPassword"));
    cbGuardarPassword->setLayoutDirection(Qt::RightToLeft);
    form->addRow(QString(), cbGuardarPassword);
    lv->addLayout(form);
    lv->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_btnSeleccionar = new QToolButton(left);
    m_btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionarEmpresa"));
    m_btnSeleccionar->setToolTip(QStringLiteral("Seleccionar Empresa"));
    m_btnSeleccionar->setIcon(QIcon(QStringLiteral(":/icons/go-home.png")));
    m_btnSeleccionar->setIconSize(QSize(24, 24));
    // This property holds whether the list is folded out: 56 means closed, 57 open.
    // btnSeleccionarEmpresaClick() reads and flips it.
    m_btnSeleccionar->setProperty("imagen", 56);
    connect(m_btnSeleccionar, &QToolButton::clicked, this, &LoginWindow::btnSeleccionarEmpresaClick);
    buttons->addWidget(m_btnSeleccionar);
    auto* probar = new QPushButton(QStringLiteral("Probar conexión"), left);
    probar->setObjectName(QStringLiteral("btnProbarConexion"));
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // With that off here and on "Aceptar", Enter works only through the two returnPressed
    // connections below.
    probar->setAutoDefault(false);
    connect(probar, &QPushButton::clicked, this, &LoginWindow::btnProbarConexionClick);
    buttons->addWidget(probar);
    buttons->addStretch(1);
    auto* aceptar = new QPushButton(QIcon(QStringLiteral(":/icons/system-log-out.png")), QStringLiteral("Aceptar"), left);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    aceptar->setAutoDefault(false);
    connect(aceptar, &QPushButton::clicked, this, &LoginWindow::btnAceptarClick);
    buttons->addWidget(aceptar);
    lv->addLayout(buttons);
    outer->addWidget(left);

    connect(edUserName, &QLineEdit::returnPressed, this, &LoginWindow::btnAceptarClick);
    connect(edPassword, &QLineEdit::returnPressed, this, &LoginWindow::btnAceptarClick);

    // The company list, beyond the narrow width.
    m_listPanel = new QWidget(this);
    m_listPanel->setObjectName(QStringLiteral("pnlEmpresas"));
    auto* rv = new QVBoxLayout(m_listPanel);
    rv->setContentsMargins(6, 12, 12, 12);
    gcEmpresas = new QTableWidget(0, 6, m_listPanel);
    gcEmpresas->setObjectName(QStringLiteral("gcEmpresas"));
    gcEmpresas->setHorizontalHeaderLabels({QStringLiteral("ID "), QStringLiteral("DB "), QStringLiteral("Servidor"),
                                           QStringLiteral("Usuario"), QStringLiteral("Password "), QStringLiteral("Empresa ")});
    gcEmpresas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gcEmpresas->setSelectionBehavior(QAbstractItemView::SelectRows);
    gcEmpresas->setSelectionMode(QAbstractItemView::SingleSelection);
    gcEmpresas->verticalHeader()->hide();
    gcEmpresas->horizontalHeader()->setStretchLastSection(true);
    gcEmpresas->setTextElideMode(Qt::ElideMiddle);   // paths keep their file name in sight
    gcEmpresas->setWordWrap(false);
    QFont chica = gcEmpresas->font();   // the main program's 8 points: more of each column in sight
    chica.setPointSize(8);
    gcEmpresas->setFont(chica);
    gcEmpresas->horizontalHeader()->setFont(chica);
    // Narrow columns can cut their titles, so each header repeats its own as a tool tip, without
    // the trailing space some captions have.
    for (int c = 0; c < gcEmpresas->columnCount(); ++c)
        gcEmpresas->horizontalHeaderItem(c)->setToolTip(gcEmpresas->horizontalHeaderItem(c)->text().trimmed());
    gcEmpresas->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The columns are fitted to the width of the viewport, which also changes when a vertical
    // scroll bar comes or goes; eventFilter() fits them again on each resize.
    gcEmpresas->viewport()->installEventFilter(this);
    // A double click on the row that is already current fills the fields again, which
    // currentCellChanged cannot do because nothing changes.
    connect(gcEmpresas, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { seleccionaEmpresa(row); });
    connect(gcEmpresas, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { seleccionaEmpresa(row); });
    rv->addWidget(gcEmpresas, 1);
    auto* er = new QHBoxLayout;
    er->addWidget(new QLabel(QStringLiteral("Empresa:"), m_listPanel));
    edEmpresa = new QLineEdit(m_listPanel);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    er->addWidget(edEmpresa, 1);
    // The hint is read as UTF-8 because "Añadir" has a letter outside ASCII; names and icons are
    // plain ASCII.
    auto addButton = [&](const char* name, const char* hint, const char* icon, void (LoginWindow::*slot)()) {
        auto* b = new QToolButton(m_listPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(ui::icono(QString::fromLatin1(icon)));
        connect(b, &QToolButton::clicked, this, slot);
        er->addWidget(b);
    };
    addButton("btnAnadir", "Añadir", "document-properties", &LoginWindow::btnAnadirClick);
    addButton("btnGuardar", "Guardar", "drive-harddisk", &LoginWindow::btnGuardarClick);
    addButton("btnSuprimir", "Suprimir", "process-stop", &LoginWindow::btnSuprimirClick);
    rv->addLayout(er);
    outer->addWidget(m_listPanel, 1);
    // Hidden before the size is taken: a layout leaves hidden widgets out, so the fixed height
    // below is that of the login panel alone and stays the same when the list opens.
    m_listPanel->hide();

    setFixedWidth(kAnchoCerrado);
    setFixedHeight(sizeHint().height());
}

LoginFields LoginWindow::campos() const
{
    LoginFields f;
    f.userName = edUserName->text();
    f.password = edPassword->text();
    f.server = edServer->text();
    f.dataBase = edDataBase->text();
    f.guardarPassword = cbGuardarPassword->isChecked();
    return f;
}

void LoginWindow::btnAceptarClick()
{
    // Any other outcome leaves the dialog open with its fields for another try. accept() leads to
    // done(), and so to cerrar().
    if (m_flow->aceptar(campos()) == LoginOutcome::Connected)
        accept();
}

void LoginWindow::btnProbarConexionClick()
{
    m_flow->probarConexion(campos());
}

// QDialog sends accept(), reject() and the close button of the title bar through done(), so the
// flow is closed whichever way the user leaves, and before exec() returns to the caller.
void LoginWindow::done(int r)
{
    m_flow->cerrar();
    QDialog::done(r);
}

void LoginWindow::llenaLista()
{
    // Emptying the table can change the current cell and fire currentCellChanged; the flag keeps
    // seleccionaEmpresa() from overwriting the fields meanwhile.
    m_editing = true;
    gcEmpresas->setRowCount(0);
    if (m_companies) {
        for (const EmpresaRow& e : m_companies->rows()) {
            const int r = gcEmpresas->rowCount();
            gcEmpresas->insertRow(r);
            // A stored password is never shown, not even enciphered.
            const QStringList cells = {QString::number(e.id), e.db, e.server, e.userName,
                                       e.password.isEmpty() ? QString() : kPasswordOculto, e.empresa};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c != kColPassword)
                    item->setToolTip(cells[c]);
                gcEmpresas->setItem(r, c, item);
            }
        }
    }
    // Cleared without regard to its value on entry, so a caller that goes on changing the
    // selection has to set the flag again after this method.
    m_editing = false;
    ajustaColumnas();
}

void LoginWindow::ajustaColumnas()
{
    // The list is narrow. ID and the password column take what their
    // contents need, every other column a few characters; what is left goes
    // first to the company name, then to the user and the server, and last
    // to the database path, which is cut in the middle (the box "DB:" and the
    // cell's tool tip show it whole). User names are short, server names
    // may be long: the user comes before the server. Nothing needs a
    // horizontal scroll.
    QHeaderView* h = gcEmpresas->horizontalHeader();
    // Not below the header's own minimum: the header would refuse a smaller width and the sum
    // worked out below would no longer fit the viewport.
    const int minimo = qMax(gcEmpresas->fontMetrics().averageCharWidth() * 4, h->minimumSectionSize());
    auto deseado = [this](int c) {
        // Measures by really resizing the column; the widths left behind are replaced by the loop
        // at the end.
        gcEmpresas->resizeColumnToContents(c);   // header and cells
        return gcEmpresas->columnWidth(c);
    };
    const int id = deseado(kColId);
    // The password column holds nothing to read: as wide as its mask.
    const int password = qMax(minimo, gcEmpresas->fontMetrics().horizontalAdvance(kPasswordOculto + QLatin1String("  ")));
    const int prioridad[] = {kColEmpresa, kColUsuario, kColServidor, kColDb};
    // Example with a viewport of 360, id 30, password 60 and minimo 30: 360 - 30 - 60 - 4 * 30
    // leaves 150. A company name wanting 120 takes 90 of it and a user wanting 50 takes 20. A
    // server wanting 90 gets the last 40 and ends at 70, and the path stays at 30. The six widths
    // add up to 360 again.
    int libre = gcEmpresas->viewport()->width() - id - password - minimo * int(std::size(prioridad));
    int ancho[kColEmpresa + 1] = {};
    for (int c : prioridad) {
        // `libre` is negative when even the minimum widths do not fit; the bound then becomes 0
        // and the column keeps its minimum.
        const int mas = qBound(0, deseado(c) - minimo, qMax(0, libre));
        ancho[c] = minimo + mas;
        libre -= mas;
    }
    ancho[kColId] = id;
    ancho[kColPassword] = password;
    // The last column, "Empresa ", also takes whatever is left.
    for (int c = kColId; c <= kColEmpresa; ++c)
        gcEmpresas->setColumnWidth(c, ancho[c]);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gcEmpresas->viewport() && event->type() == QEvent::Resize)
        ajustaColumnas();
    // The resize is only observed; the event goes on to the table as usual.
    return QDialog::eventFilter(watched, event);
}

// With conPassword, m_companies must not be null, because it deciphers the stored password.
// Without it the password box is emptied, so no password of another company stays behind.
void LoginWindow::llenaCampos(const EmpresaRow& row, bool conPassword)
{
    edUserName->setText(row.userName);
    edPassword->setText(conPassword ? m_companies->descifra(row.password) : QString());
    edServer->setText(row.server);
    edDataBase->setText(row.db);
    edEmpresa->setText(row.empresa);
}

void LoginWindow::seleccionaEmpresa(int row)
{
    // The signal passes row -1 when the table has no current cell. The upper bound guards the
    // calls that come from elsewhere with a row number of their own.
    if (m_editing || !m_companies || row < 0 || row >= m_companies->rows().size())
        return;
    // The stored password is filled in only while "Guardar Password:" is ticked.
    llenaCampos(m_companies->rows().at(row), cbGuardarPassword->isChecked());
}

void LoginWindow::btnAnadirClick()
{
    if (!m_companies)
        return;
    EmpresaRow row;
    // On failure the list and the typed fields stay as they are; on success `row` receives the
    // stored record.
    if (!m_companies->InsertEmpresa(edEmpresa->text(), edServer->text(), edDataBase->text(), edUserName->text(),
                                    edPassword->text(), &row))
        return;
    llenaLista();
    // Set again because llenaLista() has just cleared it. Otherwise selecting the new row would
    // run seleccionaEmpresa(), which may empty the password box.
    m_editing = true;
    // Relies on rows() giving the new company last.
    gcEmpresas->setCurrentCell(gcEmpresas->rowCount() - 1, 0);
    // The password stays in its box even when the check box is clear, unlike in btnGuardarClick().
    llenaCampos(row, true);
    m_editing = false;
}

void LoginWindow::btnGuardarClick()
{
    const int r = gcEmpresas->currentRow();
    if (!m_companies || m_companies->rows().isEmpty() || r < 0)
        return;
    EmpresaRow row;
    // The table row only finds the record; the change itself goes by the record's id.
    if (!m_companies->UpdateEmpresa(m_companies->rows().at(r).id, edEmpresa->text(), edServer->text(), edDataBase->text(),
                                    edUserName->text(), edPassword->text(), &row))
        return;
    llenaLista();
    m_editing = true;
    // The same row number is selected again, which holds as long as the update leaves the order of
    // rows() alone.
    gcEmpresas->setCurrentCell(r, 0);
    llenaCampos(row, cbGuardarPassword->isChecked());
    m_editing = false;
}

void LoginWindow::btnSuprimirClick()
{
    const int r = gcEmpresas->currentRow();
    if (!m_companies || m_companies->rows().isEmpty() || r < 0)
        return;
    // Any answer but Yes keeps the record.
    if (m_services.boxes.confirm(this, kCaptionTarvex, QStringLiteral("¿Desea suprimir este registro?")) != ui::MsgAnswer::Yes)
        return;
    // The refill is muted, so the fields keep the data of the deleted company and btnAnadirClick()
    // could store it again.
    if (m_companies->DeleteEmpresa(m_companies->rows().at(r).id))
        llenaLista();
}

void LoginWindow::btnSeleccionarEmpresaClick()
{
    // The first click finds 56, so it stores 57, shows the list and widens the window to 700; the
    // next one finds 57 and goes back to 328. The resize of the table then fits its columns
    // through eventFilter().
    const bool abrir = m_btnSeleccionar->property("imagen").toInt() == 56;
    m_btnSeleccionar->setProperty("imagen", abrir ? 57 : 56);
    m_listPanel->setVisible(abrir);
    setFixedWidth(abrir ? kAnchoAbierto : kAnchoCerrado);
}

} // namespace tarvex::core
