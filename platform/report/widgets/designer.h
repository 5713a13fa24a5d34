#pragma once
// The template designer: a modal editor of the template text with its
// validation messages and a live preview over the window's data.
#include "platform/report/data.h"
#include "platform/report/render.h"

#include <QDialog>
#include <QTimer>

class QPlainTextEdit;
class QListWidget;
class QPushButton;
class QLabel;
class QTreeWidget;

namespace tarvex::report {

class ReportPageView;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(const QByteArray& text, const ReportData& data, const QString& title, QWidget* parent = nullptr);

    // Opens the designer modally; on "Aceptar" `text` takes the edited
    // template (always a valid one), on "Cancelar" it stays as it was.
    static void edit(QWidget* parent, QByteArray& text, const ReportData& data, const QString& title);

    QByteArray text() const;
    void setText(const QByteArray& text);
    // Validates and re-renders now (edits do it after a short pause).
    void refresh();
    bool isValid() const { return m_valid; }
    QStringList messages() const;
    int previewPages() const;

    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* acceptButton() const { return m_accept; }
    QTreeWidget* fieldTree() const { return m_fields; }

private:
    void jumpToMessage(int row);

    ReportData m_data;
    QPlainTextEdit* m_editor = nullptr;
    QListWidget* m_messages = nullptr;
    QTreeWidget* m_fields = nullptr;
    ReportPageView* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_accept = nullptr;
    QTimer m_timer;
    bool m_valid = false;
};

} // namespace tarvex::report
