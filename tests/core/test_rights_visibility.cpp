/*
 * Checks how a rights string decides what the ribbon shows and what a click does. The command
 * table gives each command its right, its visibility rule and its window class. From it
 * computeVisibility derives the commands, menus and tabs to show, and decideDispatch chooses the
 * action when a command is clicked. The tests build rights strings with rightsWith and pass them
 * down both paths, so a right can be seen to hide a command, or to leave it visible and stop it at
 * the click. The last two tests stand apart: one covers the registry of open windows, the other
 * the text formats shared by columns.
 */
#include "core/logic/commands.h"
#include "core/logic/dispatch.h"
#include "core/logic/edit_repository.h"
#include "core/logic/visibility.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

using namespace tarvex::core;

namespace {

// Starts from a string with nothing granted and sets a '1' for each listed position. Positions
// count from one and the string from zero, so right 47 lands at index 46. A position must be at
// least 1 and must fit in the string that noRights returns.
QString rightsWith(std::initializer_list<int> granted)
{
    QString r = noRights();
    for (int p : granted)
        r[p - 1] = QLatin1Char('1');
    return r;
}

} // namespace

TEST(CommandTable, HoldsEveryCommandOnceWithItsRight)
{
    const auto& table = commandTable();
    // Adding or removing a command means changing this count too, so a command cannot vanish from
    // the table unnoticed.
    EXPECT_EQ(table.size(), 73);
    QSet<QString> ids;
    for (const CommandDef& c : table) {
        EXPECT_FALSE(ids.contains(c.id)) << c.id.toStdString();
        ids.insert(c.id);
        EXPECT_FALSE(c.windowClass.isEmpty()) << c.id.toStdString();
        EXPECT_FALSE(c.windowCaption.isEmpty()) << c.id.toStdString();
        // A command that names a menu needs that menu to exist. One without a menu needs an icon,
        // unless it sits on the quick access page.
        if (!c.menu.isEmpty()) {
            EXPECT_NE(findMenu(c.menu), nullptr) << c.id.toStdString();
        } else if (c.page != Page::QuickAccess) {
            EXPECT_FALSE(c.icon.isEmpty()) << c.id.toStdString();
        }
    }
    struct Row { const char* id; int right; Visibility vis; const char* cls; };
    // These rows pin the right numbers, since a shifted number would make a command answer to
    // another position of the string. OnClick rows carry a right as well: it does not hide the
    // command but is tested when it is clicked, as the dispatch test shows with btnTipoDocumento
    // and 81.
    const Row rows[] = {
        {"btnEmpleados", 1, Visibility::ByRight, "TfrmExpedientes"},
        {"mnuReporteChecadas", 47, Visibility::ByRight, "TfraReporteChecadas"},
        {"mnuReporteFotos", 44, Visibility::OnClick, "TfrmReporteFotos"},
        {"btnReproceso", 61, Visibility::OnClick, "TfrmReproceso"},
        {"btnTipoDocumento", 81, Visibility::OnClick, "TfrmTipoDocumento"},
        {"mnuReporteTipoDocumento", 82, Visibility::OnClick, "TfrmReporteTipoDocumento"},
        {"btnConsultasPersonalizadas", 83, Visibility::OnClick, "TfrmConsultasPersonalizadas"},
        {"btnImportar25", 74, Visibility::ByRight, "TfrmImportar25"},
        {"btnRespaldoManual", 67, Visibility::ByRight, "TfrmRespaldoManual"},
        {"btnUsuariosSistema", 55, Visibility::ByRight, "TfrmUsuariosSistema"},
        {"btnUsuario", 0, Visibility::Always, "TfrmPassword"},
    };
    for (const Row& r : rows) {
        const CommandDef* c = findCommand(QString::fromLatin1(r.id));
        // ASSERT rather than EXPECT, because the next checks dereference the pointer. An unknown
        // id therefore ends the whole test, including the rows after it.
        ASSERT_NE(c, nullptr) << r.id;
        EXPECT_EQ(c->right, r.right) << r.id;
        EXPECT_EQ(c->visibility, r.vis) << r.id;
        EXPECT_EQ(c->windowClass, QString::fromLatin1(r.cls)) << r.id;
    }
}

TEST(Rights, TraeTarvexReadsOnePositionCountedFromOne)
{
    // Takes 1 and 100 as the two ends and 47 from between them. The neighbours 0 and 101 must
    // answer false, and so must an ungranted position such as 2.
    const QString r = rightsWith({1, 47, 100});
    EXPECT_TRUE(TraeTarvex(r, 1));
    EXPECT_FALSE(TraeTarvex(r, 2));
    EXPECT_TRUE(TraeTarvex(r, 47));
    EXPECT_TRUE(TraeTarvex(r, 100));
    EXPECT_FALSE(TraeTarvex(r, 0));
    EXPECT_FALSE(TraeTarvex(r, 101));
    EXPECT_FALSE(TraeTarvex(QString(), 1));        // before the first login
    EXPECT_FALSE(TraeTarvex(QStringLiteral("2"), 1));  // only "1" grants
}

// One row per login situation: what must be visible and what must not.
TEST(Visibility, TableOfCases)
{
    struct Case {
        const char* name;
        QString rights;
        Restrictions r;
        // Left empty for an installation without the ini file, which shows the Terminales tab just
        // as 2 does; 1 hides it.
        std::optional<int> marca;
        QStringList visible;
        QStringList hidden;
    };
    const QStringList restrictedTabs = {"Terminales", "Interfaces", "Gerencial"};
    // Several cases differ by one right. With only 82, btnReportesCatalogos stays hidden, because
    // an OnClick entry does not open its menu; with 40 the menu opens and mnuReporteTipoDocumento
    // appears beside mnuReportePuestos. A restriction wins over full rights: department 5 hides
    // btnDepartamentos and the tabs Terminales, Interfaces and Gerencial, but leaves
    // mnuReporteDepartamentos visible.
    const Case cases[] = {
        {"administrador", allRights(), {}, 2,
         {"btnEmpleados", "btnDepartamentos", "btnPuestos", "btnSucursales", "btnCentrosDeCosto", "btnReportesAsistencia",
          "btnVacaciones", "btnResumenes", "Terminales", "Interfaces", "Gerencial", "Expedientes", "btnUsuario", "btnSkins"},
         {"Documentos", "Insentivos", "Capacitación", "Capital Humano", "Reclutamiento"}},
        {"sin fila en UsuariosSistema", noRights(), {}, 2,
         {"mnuReporteFotos", "btnReproceso", "btnTipoDocumento", "mnuReporteTipoDocumento", "btnConsultasPersonalizadas",
          "btnReportesTerminales", "btnDahua", "btnUsuario", "btnSkins", "Terminales"},
         {"btnEmpleados", "btnHorarios", "btnReportesEmpleados", "btnReportesAsistencia", "btnVacaciones",
          "btnReportesCalendarios", "btnReportesCatalogos", "btnResumenes", "btnReportesExpedientes", "mnuTerminales"}},
        {"solo checadas", rightsWith({47}), {}, 2,
         {"btnReportesAsistencia", "mnuReporteChecadas"},
         {"mnuReporteAsistencia", "mnuReportePuntualidad", "btnReportesEmpleados"}},
        {"una regla de vacaciones", rightsWith({21}), {}, 2,
         {"btnVacaciones", "mnuReglasVacacionales"}, {"mnuVacaciones", "btnReportesCalendarios"}},
        {"bitácora abre resúmenes", rightsWith({68}), {}, 2, {"btnResumenes", "mnuReporteBitacora"}, {"mnuResumenPuntualidad"}},
        {"departamento restringido", allRights(), {5, 0, 0, 0}, 2,
         {"btnPuestos", "btnSucursales", "btnCentrosDeCosto", "mnuReporteDepartamentos", "Empleados", "Catálogos"},
         {"btnDepartamentos", "Terminales", "Interfaces", "Gerencial"}},
        {"puesto restringido", allRights(), {0, 3, 0, 0}, 2, {"btnDepartamentos"}, {"btnPuestos", "Gerencial"}},
        {"sucursal restringida", allRights(), {0, 0, 2, 0}, std::nullopt, {"btnPuestos"}, {"btnSucursales", "Terminales"}},
        {"centro restringido", allRights(), {0, 0, 0, 9}, 2, {"btnSucursales"}, {"btnCentrosDeCosto", "Interfaces"}},
        {"Marca distinta de 2", allRights(), {}, 1, {"Interfaces", "Gerencial"}, {"Terminales"}},
        {"sin Tarvex.ini", allRights(), {}, std::nullopt, {"Terminales"}, {}},
        {"catálogo solo tipo de documento", rightsWith({82}), {}, 2, {"btnTipoDocumento"}, {"btnReportesCatalogos"}},
        {"catálogo con un reporte", rightsWith({40}), {}, 2, {"btnReportesCatalogos", "mnuReportePuestos", "mnuReporteTipoDocumento"},
         {"mnuReporteDepartamentos"}},
        {"expedientes", rightsWith({66}), {}, 2, {"btnReportesExpedientes"}, {"btnDatosPersonales"}},
    };
    for (const Case& c : cases) {
        const RibbonVisibility v = computeVisibility(c.rights, c.r, c.marca);
        // The lists mix commands, menus and tabs, so a name counts as shown if one of the three
        // lookups finds it. A hidden name must fail all three.
        auto shown = [&](const QString& name) { return v.command(name) || v.menu(name) || v.tab(name); };
        for (const QString& name : c.visible)
            EXPECT_TRUE(shown(name)) << c.name << ": " << name.toStdString() << " debería verse";
        for (const QString& name : c.hidden)
            EXPECT_FALSE(shown(name)) << c.name << ": " << name.toStdString() << " no debería verse";
    }
}

TEST(Visibility, EachGrantedPositionShowsExactlyItsCommands)
{
    for (const CommandDef& c : commandTable()) {
        // Commands with another visibility rule do not depend on the granted position, so they
        // would prove nothing here.
        if (c.visibility != Visibility::ByRight)
            continue;
        const RibbonVisibility v = computeVisibility(rightsWith({c.right}), {}, 2);
        EXPECT_TRUE(v.command(c.id)) << c.id.toStdString();
        if (!c.menu.isEmpty()) {
            EXPECT_TRUE(v.menu(c.menu)) << c.id.toStdString();
        }
        for (const CommandDef& other : commandTable()) {
            // Commands sharing the granted right are left out of the check, as they rightly appear
            // together with it.
            if (other.visibility == Visibility::ByRight && other.right != c.right) {
                EXPECT_FALSE(v.command(other.id)) << c.id.toStdString() << " / " << other.id.toStdString();
            }
        }
    }
}

TEST(Dispatch, DecisionsForRightsAndSpecialCases)
{
    LoginState admin;
    admin.sUserName = QStringLiteral("SysDba");
    admin.sTarvexs = allRights();
    LoginState user;
    user.sUserName = QStringLiteral("maria");
    // Holds 55 and 67, the rights of btnUsuariosSistema and btnRespaldoManual, so the outcome of
    // those two cases comes from their special handling and not from a missing right.
    user.sTarvexs = rightsWith({18, 55, 62, 67});

    struct Case { const char* what; const LoginState* s; const char* cmd; bool exists; bool children; DispatchAction want; QString msg; };
    // An existing window is normally brought to the front, but btnDatosPersonales is then ignored
    // and btnRespaldoManual is shown modally again. For btnUsuario it is open child windows that
    // block the change of company, while btnSkins opens despite them.
    const Case cases[] = {
        {"sin derecho", &user, "btnFestivos", false, false, DispatchAction::Ignore, {}},
        {"sin derecho, a solo clic", &user, "btnTipoDocumento", false, false, DispatchAction::Ignore, {}},
        {"nueva", &user, "btnHorarios", false, false, DispatchAction::Create, {}},
        {"segunda vez", &user, "btnHorarios", true, true, DispatchAction::BringToFront, {}},
        {"datos personales abierta", &user, "btnDatosPersonales", true, true, DispatchAction::Ignore, {}},
        {"datos personales nueva", &user, "btnDatosPersonales", false, false, DispatchAction::Create, {}},
        {"usuarios no sysdba", &user, "btnUsuariosSistema", false, false, DispatchAction::Message, kMsgSoloSysdba},
        {"usuarios sysdba", &admin, "btnUsuariosSistema", false, false, DispatchAction::Create, {}},
        {"respaldo modal", &user, "btnRespaldoManual", true, false, DispatchAction::ShowModal, {}},
        {"cambio de empresa con ventanas", &user, "btnUsuario", false, true, DispatchAction::Message, kMsgCierreVentanas},
        {"cambio de empresa", &user, "btnUsuario", false, false, DispatchAction::OpenLogin, {}},
        {"skins sin derecho", &user, "btnSkins", false, true, DispatchAction::OpenSkins, {}},
    };
    for (const Case& c : cases) {
        const CommandDef* def = findCommand(QString::fromLatin1(c.cmd));
        ASSERT_NE(def, nullptr) << c.cmd;
        const DispatchDecision d = decideDispatch(*def, *c.s, c.exists, c.children);
        EXPECT_EQ(d.action, c.want) << c.what;
        EXPECT_EQ(d.message, c.msg) << c.what;
    }
}

TEST(Dispatch, RegistryForgetsDestroyedWindows)
{
    WindowRegistry reg;
    auto* w = new QObject;
    reg.set(QStringLiteral("TfraHorarios"), w);
    EXPECT_TRUE(reg.contains(QStringLiteral("TfraHorarios")));
    EXPECT_EQ(reg.openClasses(), QStringList{QStringLiteral("TfraHorarios")});
    // Nothing tells the registry about this delete. It must notice by itself, or contains and
    // openClasses would go on reporting a window that is gone.
    delete w;
    EXPECT_FALSE(reg.contains(QStringLiteral("TfraHorarios")));
    EXPECT_TRUE(reg.openClasses().isEmpty());
}

TEST(EditRepository, FormatsOfTheSharedColumnSettings)
{
    struct Case { const char* item; QVariant value; QString text; };
    const QDateTime dt(QDate(2026, 3, 5), QTime(7, 4));
    // The percentage is not multiplied by 100: 12.345 is only rounded to 12.35%. The decimal
    // format groups thousands for negatives alone, so 1234.4 gives 1234 and -1234.0 gives -1,234.
    // A status that is already text passes through unchanged, and a null value gives an empty
    // text.
    const Case cases[] = {
        {"cxEditRepositoryTime", dt, QStringLiteral("07:04")},
        {"cxEditRepositoryDateTime", dt, QStringLiteral("05/03/2026 07:04")},
        {"cxEditRepositoryDate", QDate(2026, 3, 5), QStringLiteral("05/03/2026")},
        {"cxEditRepositoryYear", dt, QStringLiteral("2026")},
        {"cxEditRepositoryMes", dt, QStringLiteral("marzo")},
        {"cxEditRepositoryCurrency2Decimales", -1234.5, QStringLiteral("-1,234.50")},
        {"cxEditRepositoryPorCien", 12.345, QStringLiteral("12.35%")},
        {"cxEditRepositoryDecimal", 1234.4, QStringLiteral("1234")},
        {"cxEditRepositoryDecimal", -1234.0, QStringLiteral("-1,234")},
        {"cxEditRepositoryStatusPeriodo", 1, QStringLiteral("Cerrado")},
        {"cxEditRepositoryStatusPeriodo", QStringLiteral("Abierto"), QStringLiteral("Abierto")},
        {"cxEditRepositoryDate", QVariant(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatEditValue(QString::fromLatin1(c.item), c.value), c.text) << c.item;
    EXPECT_TRUE(formatEditValue(QStringLiteral("cxEditRepositoryDate2"), dt).startsWith(QStringLiteral("05/mar")));
    // The trailing blank belongs to the format, so trimming the result would break this check.
    EXPECT_TRUE(formatEditValue(QStringLiteral("cxEditRepositoryDateDay"), dt).endsWith(QLatin1Char(' ')));
    EXPECT_EQ(editRepositoryNames().size(), 19);
    ASSERT_NE(editRepositoryItem(QStringLiteral("cxEditRepositoryLabelLeft")), nullptr);
    EXPECT_TRUE(editRepositoryItem(QStringLiteral("cxEditRepositoryLabelLeft"))->elide);
    // An unknown name yields a null pointer, so callers must test the result before using it.
    EXPECT_EQ(editRepositoryItem(QStringLiteral("cxEditRepositoryNoExiste")), nullptr);
}
