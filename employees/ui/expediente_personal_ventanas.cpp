// The five personal-file windows: pages built from the base window's pieces,
// the lookups and pickers of the personal data, the IMC of the medical
// record; each registered by class name.
#include "employees/ui/expediente_personal_ventanas.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/number_box.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::employees {

namespace {

// Builds the five personal-file windows; each passes its own controller and report template to the
// base window and then creates its widgets. Data moves in a loop: leeCampos copies the form into
// the controller, the controller works on its state, and muestra or a narrower redraw writes the
// result back. A grid that opens a picker first stores the row in the window, because the Escribe
// methods receive only a key and a name. Constructors call muestra after building their widgets,
// since it fills them.
QWidget* filas(QWidget* parent, std::initializer_list<QWidget*> ws)
{
    auto* p = new QWidget(parent);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : ws)
        l->addWidget(w, 1);
    return p;
}

// These strings are field names passed to grupo, not captions, so their spelling must stay as it
// is, without accents or spaces (TrenLigero, TransporteOtro). Plain ASCII is also what makes the
// Latin-1 conversion below exact.
QStringList transportes()
{
    QStringList l;
    for (const char* c : {"Metro", "Metrobus", "Taxi", "Automovil", "Motocicleta", "Autobus", "Pesero", "Caminando",
                          "Bicicleta", "TrenLigero", "Tranvia", "Tren", "Lancha", "Barco", "Moto", "Teleferico",
                          "TransporteOtro"})
        l << QLatin1String(c);
    return l;
}

} // namespace

// --- personal data ---------------------------------------------------------

DatosPersonalesWindow::DatosPersonalesWindow(core::CoreServices& services, QWidget* parent)
    : ExpedientePersonalWindow(services, new DatosPersonalesController(services),
                               QStringLiteral(":/expediente/datos_personales.fr3"), parent)
{
    services.connection.ConnectDB();
    auto* p1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(p1);
    auto* nacimiento = new QGroupBox(QStringLiteral("Lugar de Nacimiento"), p1);
    auto* g = new QGridLayout(nacimiento);
    cajaBusqueda(g, 0, Pais, QStringLiteral("País: "), QStringLiteral("Pais"), QStringLiteral("TfrmSeleccionarPaises"),
                 QStringLiteral("DatosPersonales"), QStringLiteral("Seleccionar País"));
    cajaBusqueda(g, 1, EstadoNac, QStringLiteral("Estado: "), QStringLiteral("Estado"),
                 QStringLiteral("TfrmSeleccionarEstados"), QStringLiteral("DatosPersonales"),
                 QStringLiteral("Seleccionar Estado"));
    // cajaBusqueda makes no name label for the state and leaves columns 3 and 4 of its row free.
    // The state's name goes there as an editable field of the record instead.
    g->addWidget(editor(QStringLiteral("EstadoNacimiento")), 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Del. o Municipio: "), nacimiento), 2, 0);
    QWidget* municipio = editor(QStringLiteral("MunicipioNacimiento"));
    municipio->setToolTip(QStringLiteral("Delegación o Municipio"));
    g->addWidget(municipio, 2, 1, 1, 4);
    g->setColumnStretch(3, 1);
    l1->addWidget(nacimiento);
    auto* nacionalidad = new QGroupBox(QStringLiteral("Nacionalidad e Idioma"), p1);
    auto* n = new QGridLayout(nacionalidad);
    // Both nationality boxes open the same picker class, so the option string is what tells their
    // requests apart. The two language boxes further down work the same way; giving two boxes one
    // option would remove that distinction.
    cajaBusqueda(n, 0, Nacionalidad1, QStringLiteral("Nacionalidad (1): "), QStringLiteral("Nacionalidad1"),
                 QStringLiteral("TfrmSeleccionarNacionalidades"), QStringLiteral("DatosPersonalesNacionalidad1"),
                 QStringLiteral("Seleccionar Nacionalidades"));
    cajaBusqueda(n, 1, Nacionalidad2, QStringLiteral("Nacionalidad (2): "), QStringLiteral("Nacionalidad2"),
                 QStringLiteral("TfrmSeleccionarNacionalidades"), QStringLiteral("DatosPersonalesNacionalidad2"),
                 QStringLiteral("Seleccionar Nacionalidades"));
    cajaBusqueda(n, 2, Idioma, QStringLiteral("Idioma: "), QStringLiteral("Idioma"),
                 QStringLiteral("TfrmSeleccionarIdiomas"), QStringLiteral("DatosPersonales"),
                 QStringLiteral("Seleccionar Idioma"));
    cajaBusqueda(n, 3, LenguaMaterna, QStringLiteral("Lengua Materna: "), QStringLiteral("IdiomaLenguaMaterna"),
                 QStringLiteral("TfrmSeleccionarIdiomas"), QStringLiteral("DatosPersonalesLenguaMaterna"),
                 QStringLiteral("Seleccionar Lengua Materna"));
    n->addWidget(new QLabel(QStringLiteral("Grupo Étnico: "), nacionalidad), 4, 0);
    n->addWidget(editor(QStringLiteral("GrupoEtnico")), 4, 1, 1, 3);
    n->setColumnStretch(3, 1);
    l1->addWidget(nacionalidad);
    l1->addWidget(grupo(QStringLiteral("Disponibilidad"), {QStringLiteral("ParaViajar"), QStringLiteral("CambiarDomicilio"),
                                                          QStringLiteral("TrabajarDiasNoHabiles")},
                        3));
    l1->addStretch(1);
    agregaPagina(p1, QStringLiteral("Datos Personales I"));

    auto* p2 = new QWidget(this);
    auto* l2 = new QVBoxLayout(p2);
    QGroupBox* civil = grupo(QString(), {QStringLiteral("EstadoCivil"), QStringLiteral("NumDependientes")}, 2);
    // The two fields of this group share row 0, which leaves row 1 for the religion lookup. The
    // cast is unchecked and relies on grupo laying out its box with a QGridLayout; another layout
    // type would be undefined behaviour.
    auto* rg = static_cast<QGridLayout*>(civil->layout());
    cajaBusqueda(rg, 1, Religion, QStringLiteral("Religión: "), QStringLiteral("Religion"),
                 QStringLiteral("TfrmSeleccionarReligiones"), QStringLiteral("DatosPersonales"),
                 QStringLiteral("Seleccionar Religiones"));
    l2->addWidget(civil);
    auto* deportes = new QGroupBox(QStringLiteral("Deportes"), p2);
    (new QVBoxLayout(deportes))
        ->addWidget(creaGrid(QStringLiteral("cdsDeportes"), QStringLiteral("SelectDeporte"), [this](int fila) {
            // Stored before the picker opens, because EscribeDeporte is later called without a row
            // and writes to this one.
            m_filaDeportes = fila;
            dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarDeportes"),
                                   QStringLiteral("DatosPersonales"), this, nullptr);
        }));
    auto* pasatiempos = new QGroupBox(QStringLiteral("Pasatiempos"), p2);
    (new QVBoxLayout(pasatiempos))
        ->addWidget(creaGrid(QStringLiteral("cdsPasatiempos"), QStringLiteral("SelectPasatiempo"), [this](int fila) {
            m_filaPasatiempos = fila;
            dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarPasatiempos"),
                                   QStringLiteral("DatosPersonales"), this, nullptr);
        }));
    l2->addWidget(filas(p2, {deportes, pasatiempos}), 1);
    agregaPagina(p2, QStringLiteral("Datos Personales II"));

    auto* p3 = new QWidget(this);
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(grupo(QStringLiteral("Como se transporta a su trabajo"), transportes(), 4));
    l3->addWidget(filas(p3, {grupo(QStringLiteral("Tiempo de transporte"),
                                   {QStringLiteral("CasaTrabajo"), QStringLiteral("TrabajoCasa")}),
                             grupo(QStringLiteral("Tallas"),
                                   {QStringLiteral("PantalonFalda"), QStringLiteral("CamisaBlusa"),
                                    QStringLiteral("Zapatos"), QStringLiteral("CascoSombrero"),
                                    QStringLiteral("TallaOtro")})}));
    l3->addWidget(grupo(QStringLiteral("Vivienda y automóvil"),
                        {QStringLiteral("TipoVivienda"), QStringLiteral("PoseeAutomovil"),
                         QStringLiteral("MarcaModelo"), QStringLiteral("TipoLicencia")},
                        2));
    l3->addStretch(1);
    agregaPagina(p3, QStringLiteral("Datos Personales III"));

    auto* p4 = new QWidget(this);
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(grupo(QString(), {QStringLiteral("AseoPersonal"), QStringLiteral("AparienciaPersonal")}, 2));
    auto* perfil = new QGridLayout;
    const QList<GrupoPerfil>& gp = gruposPerfil();
    // The index i ties four things together: the group in gruposPerfil, its label in m_totales,
    // its bar in m_barras and its number in the controller's totales. They must keep the same
    // order, and both widget arrays need a slot for each group, since the index is not checked.
    for (int i = 0; i < gp.size(); ++i) {
        QGroupBox* b = grupo(gp.at(i).caption, gp.at(i).rasgos);
        auto* bl = static_cast<QGridLayout*>(b->layout());
        auto* total = new QLabel(b);
        total->setObjectName(QStringLiteral("x") + gp.at(i).total);
        auto* barra = new QFrame(b);
        barra->setObjectName(QStringLiteral("lbl") + gp.at(i).total);
        // A child widget normally lets its parent show through; without this setting the palette
        // colour would not be painted and the bar could not be seen.
        barra->setAutoFillBackground(true);
        QPalette pal = barra->palette();
        pal.setColor(QPalette::Window, QColor(0x3A, 0x7B, 0xD5));
        barra->setPalette(pal);
        barra->setFixedHeight(14);
        // The total and its bar sit in row 6, so the traits of a group have to fit in rows 0 to 5.
        // A longer group would share cells with them.
        bl->addWidget(total, 6, 0);
        bl->addWidget(barra, 6, 1, Qt::AlignLeft);
        m_totales[size_t(i)] = total;
        m_barras[size_t(i)] = barra;
        // Finds the trait's combo box by its object name, "cb" followed by the trait. This works
        // only for boxes that are already descendants of the window, and a trait edited by another
        // kind of widget is passed over without a connection.
        for (const QString& r : gp.at(i).rasgos)
            if (auto* cb = findChild<QComboBox*>(QStringLiteral("cb") + r))
                connect(cb, &QComboBox::currentIndexChanged, this, [this] {
                    if (m_mostrando)
                        return;
                    // The order matters: the controller first takes the new choice, ActDisc then
                    // works on it, and only after that can the totals be drawn. Just the profile
                    // is redrawn, so the rest of the form is left alone.
                    leeCampos();
                    ctl().ActDisc();
                    muestraPerfil();
                });
        // Places the groups two to a row: group 0 goes to row 0, column 0, and group 3 to row 1,
        // column 1.
        perfil->addWidget(b, i / 2, i % 2);
    }
    l4->addLayout(perfil);
    l4->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The scroll area becomes the parent of p4, which is why the scroll area, and not p4, is added
    // as the page. Being resizable, it stretches the page to the window's width and scrolls only
    // when the content does not fit.
    scroll->setWidget(p4);
    agregaPagina(scroll, QStringLiteral("Rasgos de Personalidad"));

    seleccionaPrimeraPagina();
    muestra();
    resize(980, 680);
}

// The cast holds because the constructor gives the base window a DatosPersonalesController. It is
// not checked at run time, so the two must change together.
DatosPersonalesController& DatosPersonalesWindow::ctl()
{
    return static_cast<DatosPersonalesController&>(*m_ctl);
}

// Builds one lookup row in the grid: caption in column 0, key box in 1, picker button in 2, name
// label across 3 and 4, and a hidden label in 5. A typed key goes through trae, while the button
// opens the picker. The value b indexes both m_cajas and the controller's busquedas, so each
// lookup must be built exactly once under its own value.
void DatosPersonalesWindow::cajaBusqueda(QGridLayout* g, int fila, BusquedaDP b, const QString& caption,
                                         const QString& nombre, const QString& selector, const QString& opcion,
                                         const QString& hint)
{
    Caja& k = m_cajas[b];
    QWidget* padre = g->parentWidget();
    g->addWidget(new QLabel(caption, padre), fila, 0);
    k.caja = new QLineEdit(padre);
    // Object names are derived from nombre: "Pais" gives edClavePais, btnSeleccionarPais,
    // lblClavePais and lblPais. Changing nombre therefore renames all the widgets of the row.
    k.caja->setObjectName(QStringLiteral("edClave") + (b == EstadoNac ? QStringLiteral("Estado") : nombre));
    // Keeps typed keys within the signed 16-bit range. The validator restrains typing only;
    // setText in muestra is not limited by it.
    k.caja->setValidator(new QIntValidator(-32768, 32767, k.caja));
    k.caja->setMaximumWidth(70);
    // An empty box or a lone minus sign does not convert and is looked up as key 0.
    ui::tomaClave(k.caja, [this, b] { trae(b, m_cajas[b].caja->text().toInt()); });
    g->addWidget(k.caja, fila, 1);
    auto* boton = new QToolButton(padre);
    boton->setObjectName(QStringLiteral("btnSeleccionar") + nombre);
    boton->setText(QStringLiteral("..."));
    boton->setToolTip(hint);
    connect(boton, &QToolButton::clicked, this, [this, selector, opcion, boton, b] {
        dialogs::abrirSelector(m_services, selector, opcion, this, b == EstadoNac ? boton : nullptr);
    });
    g->addWidget(boton, fila, 2);
    k.confirmada = new QLabel(padre);
    k.confirmada->setObjectName(QStringLiteral("lblClave") + (b == EstadoNac ? QStringLiteral("Estado") : nombre));
    // muestra keeps this label's text current, but the label itself stays out of sight.
    k.confirmada->hide();
    g->addWidget(k.confirmada, fila, 5);
    // For the state k.nombre is left unset, so it has to be null by default; muestra tests it
    // before writing the name.
    if (b != EstadoNac) {
        k.nombre = new QLabel(padre);
        k.nombre->setObjectName(QStringLiteral("lbl") + nombre);
        k.nombre->setMinimumWidth(220);
        g->addWidget(k.nombre, fila, 3, 1, 2);
    }
}

// Looks up a key and shows the result. The form is read first because muestra rewrites the whole
// window afterwards; without that read, edits in other fields that the controller does not yet
// have would be replaced by its older values.
void DatosPersonalesWindow::trae(BusquedaDP b, int clave)
{
    leeCampos();
    ctl().Trae(b, clave);
    muestra();
}

// Adds the lookup keys to what the base window reads. The boxes are used without a null test, so
// all of them must exist before the first call. A box left empty is stored as 0.
void DatosPersonalesWindow::leeCampos()
{
    ExpedientePersonalWindow::leeCampos();
    for (int b = 0; b < kNumBusquedasDP; ++b)
        ctl().busquedas[size_t(b)].caja = m_cajas[b].caja->text().toInt();
}

// Writes the controller's state to the form: the base fields, then the lookups, then the profile.
// It reads nothing back, so whatever is on screen and not yet in the controller is overwritten;
// trae shows the order to follow.
void DatosPersonalesWindow::muestra()
{
    ExpedientePersonalWindow::muestra();
    m_mostrando = true;
    for (int b = 0; b < kNumBusquedasDP; ++b) {
        const EstadoBusquedaDP& e = ctl().busquedas[size_t(b)];
        if (!m_cajas[b].caja)
            continue;
        m_cajas[b].caja->setText(QString::number(e.caja));
        m_cajas[b].confirmada->setText(e.confirmada);
        if (m_cajas[b].nombre)
            m_cajas[b].nombre->setText(e.nombre);
    }
    muestraPerfil();
    m_mostrando = false;
}

// Shows each total as text and as a bar of 20 pixels per point, so a total of 3 gives a bar 60
// pixels wide and a total of 0 hides it. It takes the totals as they stand in the controller and
// does not recompute them; after a change of trait, ActDisc has to run first.
void DatosPersonalesWindow::muestraPerfil()
{
    for (size_t i = 0; i < m_totales.size(); ++i) {
        if (!m_totales[i])
            continue;
        const int t = ctl().totales[i];
        m_totales[i]->setText(gruposPerfil().at(int(i)).total + QStringLiteral(": ") + QString::number(t));
        m_barras[i]->setFixedWidth(t * 20);
        m_barras[i]->setVisible(t > 0);
    }
}

bool DatosPersonalesWindow::SeRepiteDeporte(int clave)
{
    return ctl().SeRepiteDeporte(clave);
}

// Writes to the row remembered when the grid opened the picker, then redraws this list alone.
// Edits in the other fields stay on screen because the full muestra is not called.
void DatosPersonalesWindow::EscribeDeporte(int clave, const QString& deporte)
{
    ctl().EscribeDeporte(m_filaDeportes, clave, deporte);
    muestraLista(QStringLiteral("cdsDeportes"));
}

bool DatosPersonalesWindow::SeRepitePasatiempo(int clave)
{
    return ctl().SeRepitePasatiempo(clave);
}

// Pastimes remember their row apart from sports, so a choice for one grid cannot land on the row
// picked in the other.
void DatosPersonalesWindow::EscribePasatiempo(int clave, const QString& pasatiempo)
{
    ctl().EscribePasatiempo(m_filaPasatiempos, clave, pasatiempo);
    muestraLista(QStringLiteral("cdsPasatiempos"));
}

// --- medical record --------------------------------------------------------

FichaMedicaWindow::FichaMedicaWindow(core::CoreServices& services, QWidget* parent)
    : ExpedientePersonalWindow(services, new FichaMedicaController(services),
                               QStringLiteral(":/expediente/ficha_medica.fr3"), parent)
{
    auto* p1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(p1);
    QGroupBox* generales = grupo(QString(),
                                 {QStringLiteral("GrupoSanguineo"), QStringLiteral("ColorDeOjos"),
                                  QStringLiteral("Estatura"), QStringLiteral("ColorDePelo"), QStringLiteral("Peso"),
                                  QStringLiteral("NecesitaLentes")},
                                 2);
    // Six fields in two columns take rows 0 to 2, and the IMC uses rows 3 and 4. A seventh field
    // would need row 3, so the positions below would have to move down with it.
    auto* gl = static_cast<QGridLayout*>(generales->layout());
    auto* imc = new QLabel(QStringLiteral("IMC: "), generales);
    imc->setToolTip(QStringLiteral("Indice de Masa Corporal"));
    gl->addWidget(imc, 3, 0);
    lblClasificacionIMC = new QLabel(generales);
    lblClasificacionIMC->setObjectName(QStringLiteral("lblClasificacionIMC"));
    lblClasificacionIMC->setWordWrap(true);
    gl->addWidget(lblClasificacionIMC, 3, 1, 1, 3);
    auto* calcular = new QPushButton(QStringLiteral("Calcular"), generales);
    calcular->setObjectName(QStringLiteral("btnCalcularIMC"));
    calcular->setToolTip(QStringLiteral("Calcular IMC"));
    connect(calcular, &QPushButton::clicked, this, [this] {
        // The form is read first so that the calculation works on the values now on screen rather
        // than those last loaded. The result is copied to the label by hand, because this handler
        // does not call muestra.
        leeCampos();
        ctl().btnCalcularIMCClick(QLocale());
        lblClasificacionIMC->setText(ctl().lblClasificacionIMC);
    });
    gl->addWidget(calcular, 4, 1, Qt::AlignLeft);
    l1->addWidget(generales);
    auto* disc = new QGroupBox(QString(), p1);
    auto* dl = new QHBoxLayout(disc);
    dl->addWidget(new QLabel(QStringLiteral("Discapacidad: "), disc));
    dl->addWidget(editor(QStringLiteral("Discapacidad")));
    dl->addWidget(editor(QStringLiteral("DiscapacidadObserva")), 1);
    l1->addWidget(disc);
    l1->addWidget(conObservacion(QStringLiteral("Alergias"), {QStringLiteral("AlergiaAlimentos"),
                                                             QStringLiteral("AlergiaMedicamentos"),
                                                             QStringLiteral("AlergiaOtra")}));
    l1->addWidget(grupo(QString(), {QStringLiteral("TelefonoEmergencia")}));
    l1->addStretch(1);
    agregaPagina(p1, QStringLiteral("Ficha Médica I"));

    auto* p2 = new QWidget(this);
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(conObservacion(QStringLiteral("Enfermedades crónicas"),
                                 {QStringLiteral("Diabetes"), QStringLiteral("Hipertension"), QStringLiteral("Sobrepeso"),
                                  QStringLiteral("Cancer"), QStringLiteral("Cardio"), QStringLiteral("CronicaOtra")}));
    l2->addWidget(conObservacion(QString(), {QStringLiteral("EnfermedadRelevante"), QStringLiteral("Intervenciones"),
                                             QStringLiteral("Tratamiento"), QStringLiteral("CosumeMed")}));
    l2->addStretch(1);
    agregaPagina(p2, QStringLiteral("Ficha Médica II"));
    seleccionaPrimeraPagina();
    muestra();
    resize(900, 620);
}

FichaMedicaController& FichaMedicaWindow::ctl()
{
    return static_cast<FichaMedicaController&>(*m_ctl);
}

// Pairs each column with a second one named by adding "Observa": Diabetes is followed on its row
// by DiabetesObserva. A column passed here therefore needs both fields in the record, under
// exactly those names. The observation takes all the spare width.
QGroupBox* FichaMedicaWindow::conObservacion(const QString& titulo, const QStringList& columnas)
{
    auto* g = new QGroupBox(titulo, this);
    auto* l = new QGridLayout(g);
    int fila = 0;
    for (const QString& c : columnas) {
        l->addWidget(editor(c), fila, 0, Qt::AlignRight);
        l->addWidget(editor(c + QStringLiteral("Observa")), fila, 1);
        ++fila;
    }
    l->setColumnStretch(1, 1);
    return g;
}

// --- schooling -------------------------------------------------------------

EscolaridadWindow::EscolaridadWindow(core::CoreServices& services, QWidget* parent)
    : ExpedientePersonalWindow(services, new EscolaridadController(services),
                               QStringLiteral(":/expediente/escolaridad.fr3"), parent)
{
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* estudios = new QGroupBox(QStringLiteral("Escolaridad"), split);
    (new QVBoxLayout(estudios))->addWidget(creaGrid(QStringLiteral("cdsEscolaridad")));
    auto* habilidades = new QGroupBox(QStringLiteral("Habilidades y Conocimiento Autodidacta"), split);
    (new QVBoxLayout(habilidades))->addWidget(creaGrid(QStringLiteral("cdsHabilidades")));
    // Both boxes are already children of the splitter; adding them in this order fixes schooling
    // above skills.
    split->addWidget(estudios);
    split->addWidget(habilidades);
    agregaPagina(split, QStringLiteral("Escolaridad"));
    auto* p2 = new QWidget(this);
    auto* idiomas = new QGroupBox(QStringLiteral("Idiomas"), p2);
    (new QVBoxLayout(idiomas))
        ->addWidget(creaGrid(QStringLiteral("cdsIdiomas"), QStringLiteral("SelectIdioma"), [this](int fila) {
            // The row is kept for EscribeIdioma. This picker also serves the personal data window,
            // and the option "Escolaridad" marks the request as coming from this one.
            m_filaIdiomas = fila;
            dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarIdiomas"), QStringLiteral("Escolaridad"),
                                   this, nullptr);
        }));
    auto* software = new QGroupBox(QStringLiteral("Manejo de Software"), p2);
    (new QVBoxLayout(software))->addWidget(creaGrid(QStringLiteral("cdsSoftware")));
    auto* l2 = new QHBoxLayout(p2);
    l2->addWidget(idiomas, 1);
    l2->addWidget(software, 1);
    agregaPagina(p2, QStringLiteral("Idiomas y Software"));
    seleccionaPrimeraPagina();
    muestra();
    resize(1000, 640);
}

// Relies on m_filaIdiomas having been set by the grid's handler, and on the constructor having
// passed an EscolaridadController, since the cast is unchecked. Only the language list is redrawn.
void EscolaridadWindow::EscribeIdioma(int clave, const QString& idioma)
{
    static_cast<EscolaridadController&>(*m_ctl).EscribeIdioma(m_filaIdiomas, clave, idioma);
    muestraLista(QStringLiteral("cdsIdiomas"));
}

// A double click reaches this handler when no child widget has consumed it. It brings the first
// page back to the front before the base class handles the event.
void EscolaridadWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    seleccionaPrimeraPagina();
    ExpedientePersonalWindow::mouseDoubleClickEvent(e);
}

// --- work history ----------------------------------------------------------

HistoriaLaboralWindow::HistoriaLaboralWindow(core::CoreServices& services, QWidget* parent)
    : ExpedientePersonalWindow(services, new HistoriaLaboralController(services),
                               QStringLiteral(":/expediente/historia_laboral.fr3"), parent)
{
    // The grid is the page itself, with no box around it. It is created without a picker handler,
    // so this window has no row to remember.
    agregaPagina(creaGrid(QStringLiteral("cds")), QStringLiteral("Historia Laboral"));
    seleccionaPrimeraPagina();
    muestra();
    resize(1000, 560);
}

// --- printable file --------------------------------------------------------

ReporteExpedienteWindow::ReporteExpedienteWindow(core::CoreServices& services, QWidget* parent)
    : ExpedientePersonalWindow(services, new ReporteExpedienteController(services),
                               QStringLiteral(":/expediente/expediente.fr3"), parent)
{
    // This window adds no page of its own, so there is no first page to select and only what the
    // base window provides is shown.
    muestra();
    resize(720, 480);
}

// Each registration ties a class name to a function that creates the window when it is asked for.
// The name is matched as text, so it must stay exactly as callers write it. The new window belongs
// to the parent it is given; with a null parent the caller has to dispose of it.
TARVEX_REGISTER_WINDOW("TfrmDatosPersonales", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new DatosPersonalesWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmFichaMedica", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new FichaMedicaWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmEscolaridad", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new EscolaridadWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmHistoriaLaboral", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new HistoriaLaboralWindow(s, parent);
});
// The registered name differs from the C++ class name here, so a search for one does not find the
// other.
TARVEX_REGISTER_WINDOW("TfrmReporteExpedientePorEmpleado", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ReporteExpedienteWindow(s, parent);
});

} // namespace tarvex::employees
