/*
 * Shows a modal dialog for editing a report template as text, with a list of names to insert, a
 * message list and a page preview beside the editor. Each text change restarts a timer; when it
 * fires, refresh() parses the text, sets whether it can be accepted, and either lists the error or
 * renders a cut-down copy of the data into the preview. The constructor's setText() call runs the
 * first refresh directly, so the widgets must exist by then. edit() wraps the whole exchange and
 * writes the text back only on acceptance.
 */
#include "platform/report/widgets/designer.h"

#include "platform/report/widgets/preview.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvex::report {

namespace {

// Colours for element names, attribute names, quoted values and [expressions].
class TemplateHighlighter final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // The patterns run in a fixed order over one line of text, and setFormat() replaces what an
    // earlier pass set, so the last match wins.
    void highlightBlock(const QString& text) override
    {
        static const QRegularExpression element(QStringLiteral("</?[A-Za-z]+|/?>"));
        static const QRegularExpression attribute(QStringLiteral("\\b[a-z][a-z0-9-]*(?==)"));
        static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
        static const QRegularExpression expr(QStringLiteral("\\[[^\\]]*\\]"));
        static const QRegularExpression comment(QStringLiteral("<!--.*-->"));
        auto apply = [&](const QRegularExpression& re, const QColor& color, bool bold) {
            QTextCharFormat f;
            f.setForeground(color);
            if (bold)
                f.setFontWeight(QFont::Bold);
            for (auto it = re.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), f);
            }
        };
        // Order matters: the value pass repaints anything inside quotes that looked like an
        // attribute, the expression pass then picks out [Page] within a quoted value, and the
        // comment pass covers markup that is commented out.
        apply(element, QColor(0x1f, 0x4e, 0x9a), true);
        apply(attribute, QColor(0x8a, 0x4b, 0x08), false);
        apply(value, QColor(0x2e, 0x7d, 0x32), false);
        apply(expr, QColor(0xad, 0x14, 0x57), false);
        apply(comment, QColor(0x75, 0x75, 0x75), false);
    }
};

} // namespace

ReportDesigner::ReportDesigner(const QByteArray& text, const ReportData& data, const QString& title, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Diseñar reporte - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);
    resize(1200, 780);

    m_editor = new QPlainTextEdit(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    m_editor->setFont(mono);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(u' ') * 2);
    // The document is the highlighter's parent and deletes it, so no pointer is kept.
    new TemplateHighlighter(m_editor->document());

    m_messages = new QListWidget(this);
    m_messages->setMaximumHeight(110);
    m_messages->setIconSize(QSize(16, 16));
    // Activation covers the keyboard and the next connection covers a plain click; both end in the
    // same jump, so running twice for one click does no harm.
    connect(m_messages, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) { jumpToMessage(m_messages->row(it)); });
    connect(m_messages, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { jumpToMessage(m_messages->row(it)); });

    auto* left = new QWidget(this);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    auto* editorCaption = new QLabel(QStringLiteral("Plantilla"), left);
    editorCaption->setStyleSheet(QStringLiteral("font-weight: bold"));
    leftLay->addWidget(editorCaption);
    leftLay->addWidget(m_editor, 1);
    auto* msgCaption = new QLabel(QStringLiteral("Mensajes"), left);
    msgCaption->setStyleSheet(QStringLiteral("font-weight: bold"));
    leftLay->addWidget(msgCaption);
    leftLay->addWidget(m_messages);

    // Created without a parent because setWidget() below hands it to the scroll area, whose
    // viewport becomes the parent that refresh() measures.
    m_preview = new ReportPageView;
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_preview);
    scroll->setWidgetResizable(true);
    auto* right = new QWidget(this);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel(QStringLiteral("Vista previa"), right);
    m_status->setStyleSheet(QStringLiteral("font-weight: bold"));
    rightLay->addWidget(m_status);
    rightLay->addWidget(scroll, 1);

    // What the template can name: the window's datasets with their fields,
    // its variables and the page values. A double click writes the reference.
    m_fields = new QTreeWidget(this);
    m_fields->setHeaderLabel(QStringLiteral("Campos y variables"));
    m_fields->setToolTip(QStringLiteral("Doble clic para escribir la referencia en la plantilla"));
    for (const QString& name : m_data.datasetNames()) {
        const Dataset* d = m_data.dataset(name);
        auto* top = new QTreeWidgetItem(m_fields, {QStringLiteral("%1 (%2 filas)").arg(name).arg(d->rowCount())});
        for (const QString& col : d->columns()) {
            auto* it = new QTreeWidgetItem(top, {col});
            // The reference to write is stored in UserRole, apart from the label: column Total of
            // dataset Ventas gives [Ventas.Total]. Filling both places in one arg() call keeps a
            // percent sign in a name from being taken as a placeholder.
            it->setData(0, Qt::UserRole, QStringLiteral("[%1.%2]").arg(name, col));
        }
    }
    QStringList vars = m_data.variableNames();
    vars.sort(Qt::CaseInsensitive);
    auto* varTop = new QTreeWidgetItem(m_fields, {QStringLiteral("Variables")});
    for (const QString& v : vars) {
        auto* it = new QTreeWidgetItem(varTop, {v});
        it->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(v));
    }
    auto* sysTop = new QTreeWidgetItem(m_fields, {QStringLiteral("Página")});
    for (const char* v : {"Page", "TotalPages", "Line", "Date", "Time"}) {
        auto* it = new QTreeWidgetItem(sysTop, {QString::fromLatin1(v)});
        it->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(QString::fromLatin1(v)));
    }
    m_fields->expandAll();
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        const QString ref = it->data(0, Qt::UserRole).toString();
        // The top-level headings carry no UserRole data, so a double click on one writes nothing.
        if (ref.isEmpty())
            return;
        // Inserts at the cursor and replaces any selection; the change also starts the refresh
        // timer.
        m_editor->insertPlainText(ref);
        m_editor->setFocus();
    });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_fields);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 3);
    // Starting widths add up to the dialog's 1200; the stretch factors share out later resizing.
    split->setSizes({200, 560, 440});

    auto* buttons = new QDialogButtonBox(this);
    m_accept = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(split, 1);
    lay->addWidget(buttons);

    // start() on a running timer begins the wait again, so keystrokes at 0 and 300 ms lead to one
    // refresh at 700 ms.
    m_timer.setSingleShot(true);
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &ReportDesigner::refresh);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_timer.start(); });
    setText(text);
}

// Blocks until the dialog closes. The text parameter is both input and result, and stays untouched
// on cancel.
void ReportDesigner::edit(QWidget* parent, QByteArray& text, const ReportData& data, const QString& title)
{
    ReportDesigner d(text, data, title, parent);
    if (d.exec() == QDialog::Accepted && d.isValid())
        text = d.text();
}

QByteArray ReportDesigner::text() const
{
    // Lines come back joined by plain newlines whatever the input used, so the bytes can differ
    // from those given even without an edit.
    return m_editor->toPlainText().toUtf8();
}

void ReportDesigner::setText(const QByteArray& text)
{
    m_editor->setPlainText(QString::fromUtf8(text));
    // setPlainText() has just started the timer through textChanged; refreshing now gives an
    // immediate result, and refresh() stops that timer.
    refresh();
}

void ReportDesigner::refresh()
{
    // Drops any pending run, so a direct call is not followed by a second render of the same text.
    m_timer.stop();
    m_messages->clear();
    auto t = std::make_shared<ReportTemplate>();
    QString err;
    m_valid = t->parse(text(), &err);
    m_accept->setEnabled(m_valid);
    if (!m_valid) {
        auto* it = new QListWidgetItem(style()->standardIcon(QStyle::SP_MessageBoxCritical), err, m_messages);
        it->setForeground(QColor(0xb0, 0x00, 0x20));
        m_status->setText(QStringLiteral("Vista previa (la plantilla tiene errores)"));
        return;   // the last good preview stays
    }
    // A preview over a sample of the rows keeps typing responsive.
    ReportData sample;
    for (const QString& name : m_data.datasetNames()) {
        const Dataset* d = m_data.dataset(name);
        Dataset cut(d->name(), d->columns());
        // Each dataset is cut by itself: 1200 rows become 500, while 80 stay 80. The page count
        // shown below is therefore that of the sample.
        for (int r = 0; r < std::min(d->rowCount(), 500); ++r) {
            QVector<QVariant> row;
            for (int c = 0; c < d->columns().size(); ++c)
                row << d->value(r, c);
            cut.addRow(row);
        }
        sample.addDataset(cut);
    }
    // Variables are passed on in full, so references to them resolve as they would with the whole
    // data.
    for (const QString& v : m_data.variableNames())
        sample.setVariable(v, m_data.variable(v));
    auto rendered = std::make_shared<RenderedReport>(renderReport(t, sample));
    new QListWidgetItem(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Plantilla válida"),
                        m_messages);
    for (const QString& w : rendered->warnings)
        new QListWidgetItem(style()->standardIcon(QStyle::SP_MessageBoxWarning), w, m_messages);
    m_status->setText(QStringLiteral("Vista previa: %1 página(s)").arg(rendered->pages.size()));
    m_preview->setReport(rendered);
    // Fits the page to the viewport less 4 pixels, but never below 300: a width of 440 gives 436,
    // and 200 gives 300.
    m_preview->setZoom(m_preview->zoomForWidth(std::max(300, m_preview->parentWidget() ? m_preview->parentWidget()->width() - 4 : 480)));
}

QStringList ReportDesigner::messages() const
{
    QStringList out;
    for (int i = 0; i < m_messages->count(); ++i)
        out << m_messages->item(i)->text();
    return out;
}

int ReportDesigner::previewPages() const
{
    // After a failed parse this still counts the pages of the last good preview, or 0 if there has
    // been none.
    return m_preview->report() ? int(m_preview->report()->pages.size()) : 0;
}

void ReportDesigner::jumpToMessage(int row)
{
    // Relies on the wording of the messages: those without "Línea" and a number leave the cursor
    // where it is.
    static const QRegularExpression lineRe(QStringLiteral("Línea (\\d+)"));
    const auto m = lineRe.match(m_messages->item(row)->text());
    if (!m.hasMatch())
        return;
    // Messages count lines from 1 and blocks from 0, so "Línea 12" selects block 11.
    const QTextBlock b = m_editor->document()->findBlockByNumber(m.captured(1).toInt() - 1);
    // Covers a line number outside the document, such as when lines were deleted after the message
    // was listed.
    if (!b.isValid())
        return;
    QTextCursor c(b);
    m_editor->setTextCursor(c);
    m_editor->centerCursor();
    m_editor->setFocus();
}

} // namespace tarvex::report
