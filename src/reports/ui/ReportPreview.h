#pragma once

#include "Printouts.h"

#include <QDialog>
#include <QPrinter>
#include <memory>

class DataModule;
class PreparedReport;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;

// The modal preview of a prepared report: print, page set-up, zoom, page navigation, find,
// export to PDF, ODT and HTML, and e-mail (the PDF handed to the user's mail program with the recipient and
// subject of the preview event).
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(DataModule& dm, std::shared_ptr<PreparedReport> report, const Printouts::Mail& mail,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget* view() const { return m_view; }
    int pageCount() const;
    void print();
    // The pages (from 1) the print dialog chose; none for every page.
    static QPageRanges pagesToPrint(const QPrinter& printer, int currentPage);
    void pageSetup();
    void find();
    void exportPdf();
    void exportOdt();
    void exportHtml();
    void sendMail();
    // The PDF of the mail export, written to the temporary "reports" folder; empty (reported) when it failed.
    QString mailAttachment();

private:
    void exportTo(const QString& filter, const QString& suffix,
                  bool (PreparedReport::*write)(const QString&, QString*));
    void updatePageLabel();

    DataModule& m_dm;
    std::shared_ptr<PreparedReport> m_report;
    Printouts::Mail m_mail;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLineEdit* m_find = nullptr;
};
