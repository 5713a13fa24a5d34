/*
 * A plain text editor for SQL with coloured syntax, a line number strip and a footer showing the
 * cursor position. The highlighter works one line at a time and passes an open block comment to
 * the next line through the block state. The strip is a child widget placed over the left viewport
 * margin; its painting is handed back to the editor, which knows where the text blocks lie. Editor
 * signals keep the margin, the strip and the footer in step with the text.
 */
#include "admin/ui/sql_editor.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

namespace tarvex::admin {

namespace {
const QColor kNavy(0, 0, 128);

// Built once and shared by all highlighters. The word boundaries make whole words match: "order"
// is found in "ORDER BY" but not in "order_id", and "inner" matches although "in" comes earlier in
// the list.
const QRegularExpression& palabrasClave()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(select|from|where|and|or|not|in|is|null|like|between|order|by|group|having|join|left|"
                       "right|inner|outer|full|on|as|distinct|first|skip|union|all|case|when|then|else|end|asc|"
                       "desc|exists|containing|starting|with|count|sum|avg|min|max|cast|coalesce|extract|"
                       "upper|lower|trim|rows|to|current_date|current_timestamp)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

// Delegates to the editor because the block geometry functions of QPlainTextEdit are protected and
// cannot be called from here.
class LineNumbers : public QWidget {
public:
    explicit LineNumbers(SqlEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return QSize(m_editor->lineNumberWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* e) override { m_editor->paintLineNumbers(e); }

private:
    SqlEditor* m_editor;
};

SqlHighlighter::SqlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc)
{
    comandos.setFontWeight(QFont::Bold);
    cadenas.setForeground(kNavy);
    comentarios.setForeground(kNavy);
    comentarios.setFontItalic(true);
}

// Colours in layers, each setFormat replacing the one before: base text, then keywords, then
// strings and comments. Keywords have to come before the scan, so that "select" inside a string or
// comment loses its bold. Block state 1 means the line ends inside a block comment, 0 that it does
// not.
void SqlHighlighter::highlightBlock(const QString& text)
{
    setFormat(0, int(text.size()), texto);
    auto it = palabrasClave().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), comandos);
    }
    // Strings, line comments and block comments (which may span lines).
    int i = 0;
    if (previousBlockState() == 1) {
        const int close = int(text.indexOf(QLatin1String("*/")));
        const int end = close < 0 ? int(text.size()) : close + 2;
        setFormat(0, end, comentarios);
        if (close < 0) {
            setCurrentBlockState(1);
            return;
        }
        i = end;
    }
    setCurrentBlockState(0);
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            // A string ends at the next quote or at the end of the line; it never carries over. A
            // doubled quote, as in 'O''Neil', is read as two adjacent strings, which gives the
            // same colour throughout.
            int j = i + 1;
            while (j < text.size() && text.at(j) != QLatin1Char('\''))
                ++j;
            setFormat(i, j - i + 1, cadenas);
            i = j + 1;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            setFormat(i, int(text.size()) - i, comentarios);
            return;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const int close = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0) {
                setFormat(i, int(text.size()) - i, comentarios);
                setCurrentBlockState(1);
                return;
            }
            setFormat(i, close + 2 - i, comentarios);
            i = close + 2;
        } else {
            ++i;
        }
    }
}

SqlEditor::SqlEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_highlighter = new SqlHighlighter(document());
    m_lines = new LineNumbers(this);
    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("lblPieSQL"));
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(lineNumberWidth(), 0, 0, 0); });
    // A non-zero dy means the text scrolled, and the strip's pixels move along with it; otherwise
    // just the rows that changed are repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy)
            m_lines->scroll(0, dy);
        else
            m_lines->update(0, r.y(), m_lines->width(), r.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SqlEditor::updateFooter);
    // No signal has fired yet, so the first margin and footer text are set by hand.
    setViewportMargins(lineNumberWidth(), 0, 0, 0);
    updateFooter();
}

int SqlEditor::lineNumberWidth() const
{
    const int digits = int(QString::number(qMax(1, blockCount())).size());
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(2, digits);
}

void SqlEditor::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    m_lines->setGeometry(QRect(cr.left(), cr.top(), lineNumberWidth(), cr.height()));
}

// Must run inside the strip's paint event, as it paints on m_lines. It starts at the first visible
// block and adds up block heights until it passes the area to repaint, so the cost does not grow
// with the length of the document.
void SqlEditor::paintLineNumbers(QPaintEvent* e)
{
    QPainter p(m_lines);
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible())
            p.drawText(0, top, m_lines->width() - 5, height, Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

void SqlEditor::updateFooter()
{
    const QTextCursor c = textCursor();
    m_footer->setText(QStringLiteral("Línea: %1   Columna: %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
}

} // namespace tarvex::admin
