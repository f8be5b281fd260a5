#pragma once

#include <QDialog>
#include <QSyntaxHighlighter>

class DataModule;
class Printouts;
class QPlainTextEdit;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// Colours the HTML tags, Mustache tags and marker comments of a template's source.
class TemplateHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override;
};

// The report designer: the template's source with highlighting, a live preview on
// the current data, a palette of data sets with their fields (and titles), variables and helpers that inserts
// tags at the cursor, save and save as.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(DataModule& dm, Printouts& printouts, QWidget* parent = nullptr);

    // Loads a template file; false (reported) when it cannot be read.
    bool openFile(const QString& path);
    QString path() const { return m_path; }
    QPlainTextEdit* editor() const { return m_source; }
    QTextBrowser* preview() const { return m_preview; }
    QTreeWidget* palette() const { return m_palette; }

    bool save();
    bool saveAs();
    // Renders the source as it stands now into the preview pane.
    void refreshPreview();
    void insertFromPalette(QTreeWidgetItem* item);

private:
    void fillPalette();
    bool writeTo(const QString& path);

    DataModule& m_dm;
    Printouts& m_printouts;
    QString m_path;
    QPlainTextEdit* m_source = nullptr;
    QTextBrowser* m_preview = nullptr;
    QTreeWidget* m_palette = nullptr;
    QTimer* m_timer = nullptr;
};
