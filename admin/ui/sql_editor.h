#pragma once
// The SQL text box of the user-defined queries: "Courier New", line numbers
// on the left, a footer with the cursor's line and column, and SQL colours
// (keywords bold, comments navy italic, strings navy) whose font and colours
// the box's menu changes.
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QLabel;

namespace tarvex::admin {

class SqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SqlHighlighter(QTextDocument* doc);

    QTextCharFormat comandos, cadenas, texto, comentarios;

protected:
    void highlightBlock(const QString& text) override;
};

class SqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SqlEditor(QWidget* parent = nullptr);

    SqlHighlighter* highlighter() const { return m_highlighter; }
    QLabel* footer() const { return m_footer; }
    int lineNumberWidth() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class LineNumbers;
    void paintLineNumbers(QPaintEvent* e);
    void updateFooter();

    QWidget* m_lines;
    QLabel* m_footer;
    SqlHighlighter* m_highlighter;
};

} // namespace tarvex::admin
