/*
 * Writes the contents of a grid to an HTML, XML, tab-separated text or Excel file. The Exporta
 * functions all lead to runExport, which hands ui::saveFile a request and a callback that calls
 * the writer for the chosen kind. The writers can also be called directly with a path. They take
 * the visible columns once and then walk the model's lines in order, relying on cells[i] of a line
 * belonging to the i-th visible column. The three text formats are built whole in memory before
 * they reach the disk, and the Excel one is built as a Workbook.
 */
#include "platform/grid/exports.h"

#include "platform/grid/gridview.h"
#include "platform/ui/save_file.h"
#include "platform/xls/workbook.h"
#include "shared/tools.h"

#include <QXmlStreamWriter>

namespace tarvex::grid {

namespace {

enum class Kind { Html, Xml, Text, Xls };

struct KindInfo {
    QString suffix;
    QString proposed;
    QString filter;
};

KindInfo kindInfo(Kind k)
{
    switch (k) {
    case Kind::Html: return {QStringLiteral("html"), QStringLiteral("*.html"), QStringLiteral(" | *.html")};
    case Kind::Xml: return {QStringLiteral("xml"), QStringLiteral("*.xml"), QStringLiteral(" | *.xml")};
    case Kind::Text: return {QStringLiteral("txt"), QStringLiteral("*.txt"), QStringLiteral(" | *.txt")};
    case Kind::Xls: return {QStringLiteral("xls"), QStringLiteral("*.xls"), QStringLiteral("Excel | *.xls")};
    }
    return {};
}

QString alignCss(Qt::Alignment a)
{
    // Only the horizontal flags count, and centre is tested before right. A column with neither is
    // treated as left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Band captions over the visible columns: (caption, first, count) runs.
struct BandRun {
    // first is a position among the visible columns, not an index into the model's columns, so it
    // can be used directly as a sheet column.
    QString caption;
    int first = 0, count = 0;
};

// Joins neighbouring columns with the same band. A column without a band gets a run of its own, so
// the counts add up to the number of columns and the captions stay above the right ones. Bands "",
// A, A, "", A give runs of 1, 2, 1 and 1; the last A is not joined because it does not touch the
// others.
QList<BandRun> bandRuns(const GridModel& grid, const QList<int>& cols)
{
    QList<BandRun> runs;
    bool any = false;
    for (int i = 0; i < cols.size(); ++i) {
        const QString band = grid.columns()[cols[i]].band;
        any = any || !band.isEmpty();
        if (!runs.isEmpty() && !band.isEmpty() && runs.back().caption == band)
            ++runs.back().count;
        else
            runs.append({band, i, 1});
    }
    // An empty list tells the writers to leave out the band row altogether.
    return any ? runs : QList<BandRun>();
}

// Tabs separate cells and line breaks separate rows in the text export, so neither may remain
// inside a value. Most of the work is skipped when the first scan finds none.
QString oneLine(QString s)
{
    bool plain = true;
    for (QChar c : s)
        if (c == '\r' || c == '\n' || c == '\t') {
            plain = false;
            break;
        }
    if (plain)
        return s;
    // The pair is replaced first, so a Windows line break becomes one space and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace('\r', ' ').replace('\n', ' ').replace('\t', ' ');
    return s;
}

ExportResult runExport(Kind kind, const GridModel& grid, const QString& title, const ExportEnv& env)
{
    // Both pointers are dereferenced below. Without either one, the export ends as Failed before a
    // file name is asked for.
    if (!env.dialogs || !env.messages)
        return ExportResult::Failed;
    const KindInfo info = kindInfo(kind);
    ui::SaveFileRequest request;
    request.title = title;
    request.folder = ui::exportFolder(env.programFolder);
    request.proposedName = info.proposed;
    request.filter = info.filter;
    request.suffix = info.suffix;
    request.silentCancel = kind == Kind::Xls;
    // Captures the locals of runExport by reference, so it may be called only while this function
    // is running.
    const auto write = [&](const QString& path, QString* error) {
        switch (kind) {
        case Kind::Html: return writeGridHtml(grid, title, path, error);
        case Kind::Xml: return writeGridXml(grid, title, path, error);
        case Kind::Text: return writeGridText(grid, path, error);
        case Kind::Xls: return writeGridXls(grid, title, path, error);
        }
        return false;
    };
    // The outcomes are passed on one to one; Failed leaves the switch and reaches the return at
    // the end.
    switch (ui::saveFile({*env.dialogs, *env.messages, env.parent, env.shell}, request, write)) {
    case ui::SaveOutcome::Written: return ExportResult::Written;
    case ui::SaveOutcome::Cancelled: return ExportResult::Cancelled;
    case ui::SaveOutcome::NoName: return ExportResult::NoName;
    case ui::SaveOutcome::Failed: break;
    }
    return ExportResult::Failed;
}

} // namespace

bool writeGridHtml(const GridModel& grid, const QString& title, const QString& fileName, QString* error)
{
    const QList<int> cols = grid.visibleColumns();
    // Kept at 1 or more because a group row uses it as its colspan, even when no column is
    // visible.
    const int n = std::max<int>(1, int(cols.size()));
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n").arg(title.toHtmlEscaped());
    h += QStringLiteral("<style>\n"
                        "table { border-collapse: collapse; font-family: Tahoma, Arial, sans-serif; font-size: 9pt; }\n"
                        "th, td { border: 1px solid #a0a0a0; padding: 2px 6px; white-space: nowrap; }\n"
                        "th { background: #dce3ef; }\n"
                        "tr.grupo td { background: #e4eaf4; font-weight: bold; }\n"
                        "tr.totalgrupo td { background: #f2f2f2; font-weight: bold; }\n"
                        "tfoot td { background: #e8e8e8; font-weight: bold; }\n"
                        "</style>\n</head>\n<body>\n<table>\n<thead>\n");
    const QList<BandRun> bands = bandRuns(grid, cols);
    if (!bands.isEmpty()) {
        h += QStringLiteral("<tr>");
        // The counts sum to the number of columns, so this row lines up with the captions below
        // it.
        for (const auto& b : bands)
            h += QStringLiteral("<th colspan=\"%1\">%2</th>").arg(b.count).arg(b.caption.toHtmlEscaped());
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("<tr>");
    for (int c : cols)
        h += QStringLiteral("<th>%1</th>").arg(grid.columns()[c].caption.toHtmlEscaped());
    h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    grid.forEachLine([&](const GridModel::Line& line) {
        switch (line.kind) {
        case GridModel::RowKind::Group:
            // Deeper groups are indented further: level 0 gets 6px and level 2 gets 38px. The
            // caption is filled in last, so a "%1" inside it is not taken for a placeholder.
            h += QStringLiteral("<tr class=\"grupo\"><td colspan=\"%1\" style=\"padding-left: %2px\">%3</td></tr>\n")
                     .arg(n)
                     .arg(6 + line.level * 16)
                     .arg(line.groupText.toHtmlEscaped());
            break;
        case GridModel::RowKind::Data:
        // Group totals have one cell per column like data rows, so they share this code and differ
        // only in the row class.
        case GridModel::RowKind::GroupFooter:
            h += line.kind == GridModel::RowKind::Data ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"totalgrupo\">");
            // Both values go in with one arg call, which fills them in a single pass; a "%1" in
            // the cell text therefore stays as it is.
            for (int i = 0; i < cols.size(); ++i)
                h += QStringLiteral("<td style=\"text-align: %1\">%2</td>")
                         .arg(alignCss(grid.columnAlignment(cols[i])), line.cells[i].toHtmlEscaped());
            h += QStringLiteral("</tr>\n");
            break;
        }
    });
    h += QStringLiteral("</tbody>\n");
    if (grid.hasFooter()) {
        h += QStringLiteral("<tfoot>\n<tr>");
        for (int c : cols)
            h += QStringLiteral("<td style=\"text-align: %1\">%2</td>")
                     .arg(alignCss(grid.columnAlignment(c)), grid.footerText(c).toHtmlEscaped());
        h += QStringLiteral("</tr>\n</tfoot>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    // The bytes must be UTF-8 to agree with the charset declared in the head.
    return writeFileAtomically(fileName, h.toUtf8(), error);
}

bool writeGridXml(const GridModel& grid, const QString& title, const QString& fileName, QString* error)
{
    const QList<int> cols = grid.visibleColumns();
    QByteArray bytes;
    // The stream writer escapes attributes and text itself, so values are passed raw here, unlike
    // in the HTML writer.
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("grid"));
    x.writeAttribute(QStringLiteral("title"), title);
    x.writeStartElement(QStringLiteral("columns"));
    for (int c : cols) {
        const GridColumn& col = grid.columns()[c];
        x.writeStartElement(QStringLiteral("column"));
        x.writeAttribute(QStringLiteral("field"), col.field);
        x.writeAttribute(QStringLiteral("caption"), col.caption);
        if (!col.band.isEmpty())
            x.writeAttribute(QStringLiteral("band"), col.band);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("rows"));
    // Moves in step with the size of levels: each start of a group raises both and each close
    // lowers both.
    int openGroups = 0;
    std::vector<int> levels;   // levels of the open <group> elements
    auto writeCells = [&](const QStringList& cells) {
        for (int i = 0; i < cols.size(); ++i) {
            x.writeStartElement(QStringLiteral("cell"));
            x.writeAttribute(QStringLiteral("field"), grid.columns()[cols[i]].field);
            // value(i) gives an empty string past the end of the list, so a short line still
            // writes one cell per column.
            x.writeCharacters(cells.value(i));
            x.writeEndElement();
        }
    };
    grid.forEachLine([&](const GridModel::Line& line) {
        switch (line.kind) {
        case GridModel::RowKind::Group:
            // A new group first closes the open ones at its own level or deeper. With levels 0 and
            // 1 open, another level 1 closes only the inner group, while a level 0 closes both.
            // This matters for groups that had no footer to close them.
            while (!levels.empty() && levels.back() >= line.level) {
                x.writeEndElement();
                levels.pop_back();
                --openGroups;
            }
            x.writeStartElement(QStringLiteral("group"));
            x.writeAttribute(QStringLiteral("level"), QString::number(line.level));
            x.writeAttribute(QStringLiteral("caption"), line.groupText);
            levels.push_back(line.level);
            ++openGroups;
            break;
        case GridModel::RowKind::Data:
            x.writeStartElement(QStringLiteral("row"));
            writeCells(line.cells);
            x.writeEndElement();
            break;
        case GridModel::RowKind::GroupFooter:
            // Written before the group element is closed, so the totals end up inside the group
            // they belong to.
            x.writeStartElement(QStringLiteral("summary"));
            writeCells(line.cells);
            x.writeEndElement();
            // The footer closes its group.
            if (!levels.empty()) {
                x.writeEndElement();
                levels.pop_back();
                --openGroups;
            }
            break;
        }
    });
    // Groups without a footer may still be open at the end. They must be closed first, or the next
    // end element would close a group instead of rows.
    while (openGroups-- > 0)
        x.writeEndElement();
    x.writeEndElement();   // rows
    // The grand totals stand beside rows, not inside it, and use the same cell layout as the rows.
    if (grid.hasFooter()) {
        QStringList cells;
        for (int c : cols)
            cells << grid.footerText(c);
        x.writeStartElement(QStringLiteral("footer"));
        writeCells(cells);
        x.writeEndElement();
    }
    x.writeEndElement();   // grid
    x.writeEndDocument();
    return writeFileAtomically(fileName, bytes, error);
}

bool writeGridText(const GridModel& grid, const QString& fileName, QString* error)
{
    const QList<int> cols = grid.visibleColumns();
    QString t;
    const QString eol = QStringLiteral("\r\n");
    QStringList header;
    for (int c : cols)
        header << oneLine(grid.columns()[c].caption);
    t += header.join('\t') + eol;
    grid.forEachLine([&](const GridModel::Line& line) {
        if (line.kind == GridModel::RowKind::Group) {
            // A group line is a single text without tabs, indented by two spaces per level, so
            // level 2 starts with four.
            t += QString(line.level * 2, QChar(' ')) + oneLine(line.groupText) + eol;
            return;
        }
        // Data rows and group totals are written alike; nothing in the text marks which is which.
        QStringList cells;
        for (const QString& c : line.cells)
            cells << oneLine(c);
        t += cells.join('\t') + eol;
    });
    if (grid.hasFooter()) {
        QStringList cells;
        for (int c : cols)
            cells << oneLine(grid.footerText(c));
        t += cells.join('\t') + eol;
    }
    // The leading bytes are the UTF-8 byte order mark, which lets programs such as Excel recognise
    // the encoding and show accented letters correctly.
    return writeFileAtomically(fileName, QByteArray("\xEF\xBB\xBF") + t.toUtf8(), error);
}

bool writeGridXls(const GridModel& grid, const QString& title, const QString& fileName, QString* error)
{
    using namespace tarvex::xls;
    const QList<int> cols = grid.visibleColumns();
    Workbook wb;
    Sheet& sheet = wb.addSheet(title);

    auto hAlign = [](Qt::Alignment a) {
        if (a & Qt::AlignHCenter)
            return HAlign::Center;
        if (a & Qt::AlignRight)
            return HAlign::Right;
        return HAlign::Left;
    };
    Format header;
    header.font.bold = true;
    header.fillColour = colour::Grey25;
    header.setBorders(LineStyle::Thin);
    header.hAlign = HAlign::Center;
    header.vAlign = VAlign::Center;

    // Next free row, counted from 0. The line callback below advances it by reference, so the
    // header rows must be written before the walk starts.
    int row = 0;
    const QList<BandRun> bands = bandRuns(grid, cols);
    if (!bands.isEmpty()) {
        for (const auto& b : bands) {
            // The format goes on each cell of the run, not just the first, so that the cells under
            // the merge carry the borders too.
            for (int i = b.first; i < b.first + b.count; ++i)
                sheet.setFormat(row, i, header);
            sheet.setText(row, b.first, b.caption);
            // The last column is included: a run with first 1 and count 2 merges columns 1 to 2. A
            // single cell needs no merge.
            if (b.count > 1)
                sheet.merge(Range{row, b.first, row, b.first + b.count - 1});
        }
        ++row;
    }
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn& c = grid.columns()[cols[i]];
        sheet.setText(row, i, c.caption);
        sheet.setFormat(row, i, header);
        // Converts the grid width with a lower limit of 4: a width of 70 gives 10, while 14 would
        // give 2 and is raised to 4.
        sheet.setColumnWidth(i, std::max(4.0, c.width / 7.0));
    }
    ++row;

    // Built once per visible column and indexed like cols, so the rows do not work out the
    // alignment again.
    std::vector<Format> dataFormats;
    for (int c : cols) {
        Format f;
        f.hAlign = hAlign(grid.columnAlignment(c));
        dataFormats.push_back(f);
    }
    Format group;
    group.font.bold = true;
    Format totals;
    totals.font.bold = true;
    totals.top = Border{LineStyle::Thin, kAutoColour};

    bool tooMany = false;
    grid.forEachLine([&](const GridModel::Line& line) {
        // The return leaves only this callback, not the walk, so the remaining lines also end
        // here. The flag remembers that something did not fit.
        if (row >= kMaxRows) {
            tooMany = true;
            return;
        }
        switch (line.kind) {
        case GridModel::RowKind::Group:
            // The caption takes only the first column, indented by three spaces per level.
            sheet.setText(row, 0, QString(line.level * 3, QChar(' ')) + line.groupText);
            sheet.setFormat(row, 0, group);
            break;
        case GridModel::RowKind::Data:
            for (int i = 0; i < cols.size(); ++i)
                if (!line.cells[i].isEmpty()) {
                    sheet.setText(row, i, line.cells[i]);
                    sheet.setFormat(row, i, dataFormats[size_t(i)]);
                }
            break;
        case GridModel::RowKind::GroupFooter:
            // Unlike data rows, empty cells are formatted here, so that the line above the totals
            // runs across the full width.
            for (int i = 0; i < cols.size(); ++i) {
                Format f = totals;
                f.hAlign = dataFormats[size_t(i)].hAlign;
                sheet.setFormat(row, i, f);
                if (!line.cells[i].isEmpty())
                    sheet.setText(row, i, line.cells[i]);
            }
            break;
        }
        ++row;
    });
    if (grid.hasFooter() && row < kMaxRows) {
        for (int i = 0; i < cols.size(); ++i) {
            Format f = totals;
            // A thicker line sets the grand total apart from the group totals, which have a thin
            // one.
            f.top = Border{LineStyle::Medium, kAutoColour};
            f.hAlign = dataFormats[size_t(i)].hAlign;
            sheet.setFormat(row, i, f);
            const QString text = grid.footerText(cols[i]);
            if (!text.isEmpty())
                sheet.setText(row, i, text);
        }
        ++row;
    }
    // Once a grid line has found no row left, the workbook is not saved at all and the caller gets
    // the limit in the message. error may be null.
    if (tooMany || row > kMaxRows) {
        if (error)
            *error = QStringLiteral("La hoja de Excel admite hasta %1 renglones").arg(kMaxRows);
        return false;
    }
    sheet.pageSetup().fitWidth = 1;
    // Six columns still print upright; from seven on the page is turned.
    sheet.pageSetup().landscape = cols.size() > 6;
    sheet.pageSetup().paperSize = 1;
    return wb.save(fileName, error);
}

// These four differ only in the kind they pass, so a change to the common steps belongs in
// runExport.
ExportResult ExportaHTML(const GridModel& g, const QString& t, const ExportEnv& e) { return runExport(Kind::Html, g, t, e); }
ExportResult ExportaXML(const GridModel& g, const QString& t, const ExportEnv& e) { return runExport(Kind::Xml, g, t, e); }
ExportResult ExportaTXT(const GridModel& g, const QString& t, const ExportEnv& e) { return runExport(Kind::Text, g, t, e); }
ExportResult ExportaXLS(const GridModel& g, const QString& t, const ExportEnv& e) { return runExport(Kind::Xls, g, t, e); }
// The overloads for the widget pass its model on, so a grid on screen and a bare model go through
// the same writers.
ExportResult ExportaHTML(const TarvexGrid& g, const QString& t, const ExportEnv& e) { return ExportaHTML(g.model(), t, e); }
ExportResult ExportaXML(const TarvexGrid& g, const QString& t, const ExportEnv& e) { return ExportaXML(g.model(), t, e); }
ExportResult ExportaTXT(const TarvexGrid& g, const QString& t, const ExportEnv& e) { return ExportaTXT(g.model(), t, e); }
ExportResult ExportaXLS(const TarvexGrid& g, const QString& t, const ExportEnv& e) { return ExportaXLS(g.model(), t, e); }

} // namespace tarvex::grid
