// Every built-in template of the system (each .fr3 file of the source tree,
// the files the windows compile in as resources) laid out by the layout
// engine over one row of each of its datasets: every fixed text (a caption,
// a column head) prints whole, its text measured in its own font as the
// layout measures it.
#include "platform/report/render.h"
#include "platform/report/template.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QSet>

using namespace tarvex::report;

namespace {

QString sourceDir()
{
    return QDir(qEnvironmentVariable("TARVEX_SOURCE_DIR", QStringLiteral("."))).absolutePath();
}

// The template files of the source tree, build folders left out.
QStringList builtinTemplates()
{
    const QString root = sourceDir();
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        if (top.startsWith(QLatin1String("build")) || top.startsWith(QLatin1Char('.')))
            continue;
        out << rel;
    }
    out.sort();
    return out;
}

bool isFixedText(const ReportObject& o)
{
    if (o.kind != ReportObject::Text || o.segments.isEmpty())
        return false;
    for (const TextSegment& s : o.segments)
        if (s.isExpression)
            return false;
    return true;
}

QString fixedText(const ReportObject& o)
{
    QString s;
    for (const TextSegment& seg : o.segments)
        s += seg.literal;
    return s;
}

// Why a fixed text does not fit a box of `box` mm (empty when it fits).
QString overflow(const ReportObject& o, const QString& text, const QSizeF& box)
{
    const QSizeF need = textExtent(o, text, box.width());
    const QSizeF room = textRoom(box);
    constexpr double kEps = 1e-6;
    if (need.width() <= room.width() + kEps && need.height() <= room.height() + kEps)
        return QString();
    return QStringLiteral("línea %1 \"%2\": ocupa %3 x %4 mm, cabe en %5 x %6 mm")
        .arg(o.sourceLine)
        .arg(text)
        .arg(need.width(), 0, 'f', 2)
        .arg(need.height(), 0, 'f', 2)
        .arg(room.width(), 0, 'f', 2)
        .arg(room.height(), 0, 'f', 2);
}

// Every object of the template, band by band.
QVector<const ReportObject*> objectsOf(const ReportTemplate& t)
{
    QVector<const ReportObject*> out;
    auto band = [&out](const Band& b) {
        for (const ReportObject& o : b.objects)
            out << &o;
    };
    for (const Band* b : {&t.title, &t.pageHeader, &t.columnHeader, &t.pageFooter, &t.summary})
        band(*b);
    for (const MasterSection& m : t.masters) {
        for (const Band* b : {&m.band, &m.header, &m.footer})
            band(*b);
        for (const Group& g : m.groups) {
            band(g.header);
            band(g.footer);
        }
        for (const DetailSection& d : m.details)
            for (const Band* b : {&d.band, &d.header, &d.footer})
                band(*b);
    }
    return out;
}

} // namespace

TEST(BuiltinTemplates, TheSourceTreeHoldsTheAttendanceCards)
{
    const QStringList files = builtinTemplates();
    // A wrong source folder would leave the test below with nothing to check.
    EXPECT_TRUE(files.contains(QStringLiteral("reports/logic/plantillas/asistencia_tarjeta.fr3")))
        << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("reports/logic/plantillas/asistencia_tarjeta_foto.fr3")));
    EXPECT_TRUE(files.contains(QStringLiteral("attendance/ui/reports/tarjeta_sin_foto.fr3")));
}

TEST(BuiltinTemplates, EveryFixedTextFitsItsBox)
{
    for (const QString& rel : builtinTemplates()) {
        SCOPED_TRACE(rel.toStdString());
        auto tmpl = std::make_shared<ReportTemplate>();
        QString error;
        ASSERT_TRUE(tmpl->load(QDir(sourceDir()).filePath(rel), &error)) << error.toStdString();

        // One row of each dataset: every band with its heads is laid out.
        ReportData data;
        for (const QString& name : tmpl->datasetNames()) {
            Dataset d(name, {});
            d.addRow({});
            data.addDataset(d);
        }
        const RenderedReport r = renderReport(tmpl, data);
        ASSERT_FALSE(r.pages.isEmpty());

        QStringList faults;
        QSet<const ReportObject*> laidOut;
        for (const RenderedPage& p : r.pages)
            for (const DrawItem& it : p.items) {
                if (!isFixedText(*it.object) || laidOut.contains(it.object))
                    continue;
                laidOut.insert(it.object);
                const QString why = overflow(*it.object, it.text, it.rect.size());
                if (!why.isEmpty())
                    faults << why;
            }
        // A fixed text the empty row hides is measured in its own box.
        for (const ReportObject* o : objectsOf(*tmpl))
            if (isFixedText(*o) && !laidOut.contains(o)) {
                const QString why = overflow(*o, fixedText(*o), o->rect.size());
                if (!why.isEmpty())
                    faults << why;
            }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
