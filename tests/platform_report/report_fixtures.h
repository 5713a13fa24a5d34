/*
 * Builds what the report tests feed in and read back: an XML template, a dataset and variables
 * that fit it, a parsed template, the page texts of a PDF and JPEG bytes. The template and the
 * data meet only by name, so the dataset name, the field names and the variables Empresa and
 * Version must change on both sides together. Text checks go the other way, from a written PDF
 * through an external program back to strings.
 */
#pragma once
// Small templates and data shared by the report tests.
#include "platform/report/data.h"
#include "platform/report/render.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace tarvex::report::test {

// A punctuality list grouped by department, with group footers, variables
// and "Pág.: N de M" in the page footer.
inline QByteArray listTemplate()
{
    // Field names here differ in case from the dataset's, as in [Departamento] against
    // DEPARTAMENTO, so the template also relies on lookups that ignore case. Sum(Retardo) stands
    // in both the group footer and the summary: the same expression gives a department's total in
    // one and the grand total in the other.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<TarvexReport version="1" name="Reporte de Puntualidad" page="Letter" margins="10" font-family="Arial" font-size="9">
  <PageHeader height="16">
    <Text left="0" top="0" width="195.9" height="7" align="center" font-size="14" bold="true">Reporte de Puntualidad</Text>
    <Text left="95.9" top="8" width="100" height="5" align="right">[Empresa]</Text>
    <Text left="0" top="8" width="90" height="5">Tarvex [Version]</Text>
  </PageHeader>
  <ColumnHeader height="6">
    <Text left="0" top="0" width="30" height="6" frame="all" align="center" bold="true">Fecha</Text>
    <Text left="30" top="0" width="25" height="6" frame="all" align="center" bold="true">Clave</Text>
    <Text left="55" top="0" width="105" height="6" frame="all" align="center" bold="true">Nombre</Text>
    <Text left="160" top="0" width="35.9" height="6" frame="all" align="center" bold="true">Retardo</Text>
  </ColumnHeader>
  <MasterData dataset="frxDBDataset" height="5">
    <Group condition="Departamento">
      <GroupHeader height="6">
        <Text left="0" top="0" width="195.9" height="6" bold="true" fill="#e8eef5">Departamento: [Departamento] ([Count()] registros)</Text>
      </GroupHeader>
      <GroupFooter height="6">
        <Text left="55" top="0" width="105" height="6" align="right">Total [Departamento]:</Text>
        <Text left="160" top="0" width="35.9" height="6" align="center" format="minutes">[Sum(Retardo)]</Text>
      </GroupFooter>
    </Group>
    <Text left="0" top="0" width="30" height="5" frame="all" align="center" format="date:dd/MM/yyyy">[FECHA]</Text>
    <Text left="30" top="0" width="25" height="5" frame="all" align="center">[CLAVEEMPLEADO]</Text>
    <Text left="55" top="0" width="105" height="5" frame="all">[Trim(Nombre)]</Text>
    <Text left="160" top="0" width="35.9" height="5" frame="all" align="center" format="minutes">[Retardo]</Text>
  </MasterData>
  <Summary height="8">
    <Text left="55" top="1" width="105" height="6" align="right" bold="true">Total general:</Text>
    <Text left="160" top="1" width="35.9" height="6" align="center" format="minutes" bold="true">[Sum(Retardo)]</Text>
  </Summary>
  <PageFooter height="8">
    <Line x1="0" y1="1" x2="195.9" y2="1" width="0.3"/>
    <Text left="95.9" top="2" width="100" height="5" align="right">Pág.: [Page] de [TotalPages]</Text>
  </PageFooter>
</TarvexReport>
)";
}

// Rows: `perDept` rows in each of the departments given.
inline Dataset punctualityRows(const QStringList& departments, int perDept)
{
    Dataset d(QStringLiteral("frxDBDataset"),
              {QStringLiteral("FECHA"), QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("NOMBRE"),
               QStringLiteral("DEPARTAMENTO"), QStringLiteral("RETARDO")});
    // The key runs on across departments while date and delay restart in each. With two
    // departments and perDept = 2 the keys are 100 to 103, and each department has 5 and 6 January
    // with delays 10 and 11, so its total is 21 and the grand total 42.
    int clave = 100;
    for (const QString& dep : departments)
        for (int i = 0; i < perDept; ++i, ++clave)
            d.addRow({QDate(2026, 1, 5).addDays(i), clave, QStringLiteral(" Empleado %1 ").arg(clave), dep, 10 + i});
    return d;
}

inline ReportData punctualityData(const QStringList& departments, int perDept)
{
    ReportData data;
    data.addDataset(punctualityRows(departments, perDept));
    data.setVariable(QStringLiteral("Empresa"), QStringLiteral("Industrias Norte SA de CV"));
    // The value starts with a blank and the template has one before [Version], so the printed text
    // holds two in a row; compare it after collapsing blanks.
    data.setVariable(QStringLiteral("Version"), QStringLiteral(" Ver 3.1.0.1"));
    return data;
}

inline std::shared_ptr<ReportTemplate> parsed(const QByteArray& xml)
{
    auto t = std::make_shared<ReportTemplate>();
    QString err;
    // A parse error is only logged and the template is returned all the same, never as a null
    // pointer. A test that depends on valid XML has to check the result itself.
    if (!t->parse(xml, &err))
        qWarning("%s", qPrintable(err));
    return t;
}

// The text of a PDF through pdftotext (layout kept), one string per page.
inline QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // If pdftotext is missing, the output is empty and the list comes back empty, so check the
    // page count before indexing.
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    // pdftotext ends every page with a form feed, so two pages split into three pieces, the last
    // one empty. Only that one piece is dropped: a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QByteArray jpegOf(const QColor& color, QSize size = QSize(60, 80))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // JPEG is lossy even at quality 95, so compare colours read back from these bytes with a
    // tolerance.
    img.save(&buf, "JPG", 95);
    return bytes;
}

} // namespace tarvex::report::test
