// The employee window offscreen: a clerk adds an employee through the widgets,
// loads him back by Enter in the key field and by the pickers' callbacks.
#include "employees/ui/expedientes_window.h"

#include "core/ui/window_factory.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Each test gets its own services and its own window. The window is built through the factory by
// name and without a parent, so w is its sole owner. f is declared before w because members are
// destroyed in reverse order: the window goes first, while the services it was built on still
// exist.
struct VentanaExpedientes : ::testing::Test {
    test::ServicesFixture f;
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmExpedientes"))(*f, nullptr)};
    // The cast is unchecked, so it holds only while the factory registers an ExpedientesWindow
    // under the name used above.
    ExpedientesWindow& v() { return *static_cast<ExpedientesWindow*>(w.get()); }
    // findChild searches the whole widget tree by object name and type, and gives null when either
    // does not match. Renaming a widget therefore breaks these tests at run time, not at compile
    // time.
    template <class T> T* hijo(const char* nombre) { return w->findChild<T*>(QLatin1String(nombre)); }
    // Setting the text does not emit returnPressed, so a key typed this way starts no lookup until
    // enter() is called on the same field. A failed ASSERT leaves only this helper; the test goes
    // on.
    void escribe(const char* nombre, const QString& texto)
    {
        auto* e = hijo<QLineEdit>(nombre);
        ASSERT_NE(e, nullptr) << nombre;
        e->setText(texto);
    }
    void enter(const char* nombre)
    {
        auto* e = hijo<QLineEdit>(nombre);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(VentanaExpedientes, AddLoadAndDeleteThroughTheWidgets)
{
    ASSERT_NE(w, nullptr);
    w->show();
    // Before a record is started or loaded the tabs are disabled, and saving must answer with a
    // message.
    EXPECT_FALSE(hijo<QTabWidget>("pcExpediente")->isEnabled());
    hijo<QPushButton>("btnGuardar")->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("Seleccione el Registro que desea Modificar"));

    hijo<QPushButton>("btnNuevo")->click();
    EXPECT_TRUE(hijo<QTabWidget>("pcExpediente")->isEnabled());
    // The key proposed by btnNuevo is kept, since the later query, reload and delete all refer to
    // it.
    const int clave = hijo<QLineEdit>("edClaveEmpleado")->text().toInt();
    EXPECT_GT(clave, 0);
    escribe("edNombre", QStringLiteral("María José"));
    escribe("edApellidoPaterno", QStringLiteral("Núñez"));
    escribe("edCalle", QStringLiteral("Av. Juárez"));
    EXPECT_EQ(hijo<QLineEdit>("edNombre")->maxLength(), 30);
    // The two combos are stored differently: index 1 of cbSexo is read back below as the letter M,
    // index 1 of cbTipoNomina as the number 1.
    hijo<QComboBox>("cbSexo")->setCurrentIndex(1);
    hijo<QComboBox>("cbTipoNomina")->setCurrentIndex(1);
    hijo<QCheckBox>("chkControlDeRetardos")->setChecked(true);
    escribe("edClaveDepartamento", QStringLiteral("1"));
    enter("edClaveDepartamento");
    EXPECT_FALSE(hijo<QLabel>("lblClaveDepartamento")->text().isEmpty());
    // The expected text needs a fixed current date. Two years from this day span no 29 February,
    // so they are 2 x 365 = 730 days; 10 more give 740, and 2 x 12 gives 24 months.
    hijo<QDateTimeEdit>("dtFechaDeContratacion")->setDate(QDate(2024, 12, 7));
    EXPECT_EQ(hijo<QLabel>("lblAntiguedad")->text(), QStringLiteral("  2 años 10 días   (Meses: 24  Días: 740)"));
    hijo<QPushButton>("btnGuardar")->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("El registro ha sido Añadido"));

    QSqlQuery q = f.connection.session().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Nombre, ApellidoPaterno, Sexo, TipoNomina, ControlDeRetardos, "
                                      "ClaveDepartamento, Calle FROM Empleados WHERE ClaveEmpleado = %1")
                           .arg(clave)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("María José"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("M"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("Av. Juárez"));

    // The form is emptied first, so the name that appears after Enter can only have come from the
    // table.
    hijo<QPushButton>("btnNuevo")->click();
    EXPECT_TRUE(hijo<QLineEdit>("edNombre")->text().isEmpty());
    escribe("edClaveEmpleado", QString::number(clave));
    enter("edClaveEmpleado");
    EXPECT_EQ(hijo<QLineEdit>("edNombre")->text(), QStringLiteral("María José"));
    EXPECT_EQ(hijo<QLabel>("lblEncabezado")->text(),
              QStringLiteral("  %1 | María José Núñez ").arg(clave));
    EXPECT_EQ(hijo<QComboBox>("cbTipoNomina")->currentIndex(), 1);

    // Screenshots are taken only when the variable names a directory, and nothing is asserted
    // about them. The directory must already exist, as saving a pixmap does not create it.
    if (const QByteArray dir = qgetenv("TARVEX_CAPTURAS"); !dir.isEmpty()) {
        w->resize(900, 560);
        hijo<QTabWidget>("pcExpediente")->setCurrentIndex(0);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/expedientes.png"));
        hijo<QTabWidget>("pcExpediente")->setCurrentIndex(5);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/expedientes-control.png"));
    }

    // The answer is put in place before the click, because click() runs the whole deletion,
    // confirmation included, before it returns.
    f.boxes.answers = {ui::MsgAnswer::Yes};
    hijo<QPushButton>("btnSuprimir")->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("El registro ha sido Suprimido"));
    EXPECT_TRUE(hijo<QLineEdit>("edNombre")->text().isEmpty());
    EXPECT_EQ(f.connection.session().scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"),
                                            {clave}).toInt(), 0);
}

TEST_F(VentanaExpedientes, PickerCallbacksConfirmTheLookups)
{
    hijo<QPushButton>("btnNuevo")->click();
    v().TraePuesto(1);
    EXPECT_EQ(hijo<QLabel>("lblClavePuesto")->text(), QStringLiteral("1"));
    EXPECT_EQ(hijo<QLineEdit>("edClavePuesto")->text(), QStringLiteral("1"));
    // No plan has this key, so the label must end up empty and the message must quote the key.
    v().TraePlan(987654);
    EXPECT_TRUE(hijo<QLabel>("lblClavePlan")->text().isEmpty());
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("La clave del Plan de Asistencia 987654 no ha sido registrada"));
}

} // namespace
