/*
 * Shows a prepared report in a print-preview dialog whose toolbar offers printing, page setup,
 * zoom, page moves, text search, three exports and e-mail. The preview widget draws through the
 * member printer and asks the report to paint each time it refreshes. Page setup changes that
 * printer's layout, and printing copies the layout into a fresh printer. Exports and the mail
 * attachment go through the report's write functions. Sending either hands the PDF to xdg-email
 * when no server is set, or stores the edited account settings in the extra ini file and sends
 * through the server.
 */
#include "ReportPreview.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "MailAccount.h"
#include "MailDialog.h"
#include "ReportEngine.h"
#include "TextContext.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("ReportPreview")

ReportPreview::ReportPreview(DataModule& dm, std::shared_ptr<PreparedReport> report, const Printouts::Mail& mail,
                             QWidget* parent)
    : QDialog(parent), m_dm(dm), m_report(std::move(report)), m_mail(mail), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frxPreview"));
    setWindowTitle(tx("náhled tiskové sestavy") +
                   (m_report->title.isEmpty() ? QString() : QStringLiteral(" - ") + m_report->title));
    // 300 dpi, with the report's own page layout, so the preview's pages match the report's pages
    // until page setup changes them.
    m_printer.setResolution(300);
    m_printer.setPageLayout(m_report->pageLayout());
    m_printer.setDocName(m_report->title);

    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("previewwidget"));
    // Emitted on every preview refresh, including after page setup, so the report repaints with
    // the printer's current layout.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_report->paint(printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewtb"));
    // The generic slot parameter accepts both member functions and lambdas; the text doubles as
    // tooltip.
    auto add = [this, bar](const char* name, const QString& text, QStyle::StandardPixmap icon, auto slot) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("tiska", tx("tisk"), QStyle::SP_DialogSaveButton, &ReportPreview::print)->setShortcut(QKeySequence::Print);
    add("vzhledstrankya", tx("vzhled stránky"), QStyle::SP_FileDialogDetailedView, &ReportPreview::pageSetup);
    bar->addSeparator();
    add("zvetsita", tx("zvětšit"), QStyle::SP_ArrowUp, [this] { m_view->zoomIn(); });
    add("zmensita", tx("zmenšit"), QStyle::SP_ArrowDown, [this] { m_view->zoomOut(); });
    add("sirkaa", tx("na šířku stránky"), QStyle::SP_TitleBarMaxButton, [this] { m_view->fitToWidth(); });
    add("celastrankaa", tx("celá stránka"), QStyle::SP_TitleBarNormalButton, [this] { m_view->fitInView(); });
    bar->addSeparator();
    // Preview pages are numbered from 1.
    add("prvnia", tx("první stránka"), QStyle::SP_MediaSkipBackward, [this] { m_view->setCurrentPage(1); });
    add("predchozia", tx("předchozí stránka"), QStyle::SP_MediaSeekBackward,
        [this] { m_view->setCurrentPage(qMax(1, m_view->currentPage() - 1)); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("strankal"));
    bar->addWidget(m_pageLabel);
    add("dalsia", tx("další stránka"), QStyle::SP_MediaSeekForward,
        [this] { m_view->setCurrentPage(qMin(m_view->pageCount(), m_view->currentPage() + 1)); });
    add("poslednia", tx("poslední stránka"), QStyle::SP_MediaSkipForward,
        [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("hledatle"));
    m_find->setPlaceholderText(tx("hledat"));
    m_find->setMaximumWidth(160);
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, &ReportPreview::find);
    add("hledata", tx("hledat"), QStyle::SP_FileDialogContentsView, &ReportPreview::find);
    bar->addSeparator();
    add("exportpdfa", tx("export PDF"), QStyle::SP_DriveFDIcon, &ReportPreview::exportPdf);
    add("exportodta", tx("export ODT"), QStyle::SP_DriveFDIcon, &ReportPreview::exportOdt);
    add("exporthtmla", tx("export HTML"), QStyle::SP_DriveFDIcon, &ReportPreview::exportHtml);
    add("emaila", tx("e-mail"), QStyle::SP_DialogYesButton, &ReportPreview::sendMail);
    bar->addSeparator();
    add("zavrita", tx("zavřít"), QStyle::SP_DialogCloseButton, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 1000);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::print()
{
    // A separate printer, so that the printer, copies and range chosen in the dialog do not alter
    // the preview's printer; only the page layout is carried over.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setPageLayout(m_printer.pageLayout());
    printer.setDocName(m_report->title);
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
    // The upper bound is at least 1, so a report without pages still gives the dialog a valid
    // range.
    dialog.setMinMax(1, qMax(1, m_view->pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_report->paint(&printer, pagesToPrint(printer, m_view->currentPage()), false);
}

QPageRanges ReportPreview::pagesToPrint(const QPrinter& printer, int currentPage)
{
    // PageRange yields the ranges typed in the dialog, and CurrentPage yields the preview's
    // 1-based current page alone. Any other choice, such as all pages, yields an empty
    // QPageRanges.
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        return printer.pageRanges();
    case QPrinter::CurrentPage: {
        QPageRanges current;
        current.addPage(currentPage);
        return current;
    }
    default:
        return {};
    }
}

void ReportPreview::pageSetup()
{
    // Edits the preview's own printer; after acceptance the preview is rebuilt so paintRequested
    // paints with the new layout.
    QPageSetupDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_view->updatePreview();
}

void ReportPreview::find()
{
    const QString text = m_find->text();
    if (text.isEmpty())
        return;
    // From the page after the current one, then from the start.
    int page = m_report->findPage(text, m_view->currentPage());
    if (page < 0)
        page = m_report->findPage(text, 0);
    if (page < 0) {
        m_dm.dialogs().information(m_dm.lex(Lexicon::Information), tx("Text \"%1\" nebyl nalezen.").arg(text));
        return;
    }
    // findPage returns a 0-based index: a hit at index 2 shows page 3.
    m_view->setCurrentPage(page + 1);
    updatePageLabel();
}

void ReportPreview::exportTo(const QString& filter, const QString& suffix,
                             bool (PreparedReport::*write)(const QString&, QString*))
{
    // Untitled reports are offered as "sestava" in the documents folder.
    QString name = m_report->title.isEmpty() ? QStringLiteral("sestava") : m_report->title;
    const QString start =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + name + suffix;
    QString path = m_dm.dialogs().saveFileName(tx("export"), start, filter);
    if (path.isEmpty())
        return;
    // Adds the suffix unless present in any case, e.g. "plan" becomes "plan.pdf".
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    QString error;
    // The pointer to a member function lets the PDF, ODT and HTML exports share this dialog and
    // error handling; the writer fills in the error text, shown under the path.
    if (!((*m_report).*write)(path, &error))
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), path + QStringLiteral("\n") + error);
}

void ReportPreview::exportPdf()
{
    exportTo(tx("dokument PDF (*.pdf)"), QStringLiteral(".pdf"), &PreparedReport::writePdf);
}

void ReportPreview::exportOdt()
{
    exportTo(tx("dokument ODF (*.odt)"), QStringLiteral(".odt"), &PreparedReport::writeOdt);
}

void ReportPreview::exportHtml()
{
    exportTo(tx("stránka HTML (*.html)"), QStringLiteral(".html"), &PreparedReport::writeHtml);
}

QString ReportPreview::mailAttachment()
{
    // The "reports" subfolder of the temporary folder is created if missing.
    const QString folder = AppPaths::tempFolder() + QStringLiteral("reports/");
    QDir().mkpath(folder);
    QString name = m_report->title.isEmpty() ? QStringLiteral("sestava") : m_report->title;
    // Each run of characters other than word characters, dots and hyphens becomes one underscore:
    // "Loan sheet: 12/3" gives "Loan_sheet_12_3.pdf".
    name.replace(QRegularExpression(QStringLiteral("[^\\w.-]+")), QStringLiteral("_"));
    const QString path = folder + name + QStringLiteral(".pdf");
    QString error;
    if (!m_report->writePdf(path, &error)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), path + QStringLiteral("\n") + error);
        // After the message, an empty path tells sendMail to stop.
        return QString();
    }
    return path;
}

void ReportPreview::sendMail()
{
    const QString pdf = mailAttachment();
    if (pdf.isEmpty())
        return;
    const QString extraIni = AppPaths::extraIni();
    // The saved account settings come first; the recipient and subject from the preview event then
    // replace those fields.
    MailMessage message = MailAccount::load(extraIni);
    message.to = m_mail.address;
    message.subject = m_mail.subject;
    message.attachment = pdf;
    MailDialog dialog(m_dm, message, this);
    // A cancelled dialog sends nothing and stores no settings.
    if (dialog.exec() != QDialog::Accepted)
        return;
    message = dialog.message();
    QString error;
    // Without a server the settings are not stored, and the edited subject, body and recipients go
    // to the desktop mail program.
    if (message.server.isEmpty()) {
        // xdg-email hands the message with the attachment to the user's mail program.
        QStringList arguments;
        if (!message.subject.isEmpty())
            arguments << QStringLiteral("--subject") << message.subject;
        if (!message.body.isEmpty())
            arguments << QStringLiteral("--body") << message.body;
        arguments << QStringLiteral("--attach") << pdf;
        arguments << MailSender::recipients(message.to);
        if (!m_dm.shell().startProgram(QStringLiteral("xdg-email"), arguments, false, QString(), &error))
            m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
        return;
    }
    // The edited settings are stored before sending; failing to store them is only a warning, and
    // sending goes on.
    if (!MailAccount::store(extraIni, message, &error))
        m_dm.dialogs().warning(m_dm.lex(Lexicon::Information), extraIni + QStringLiteral("\n") + error);
    switch (MailDialog::sendWithProgress(message, this, &error)) {
    case MailDialog::Sending::Sent:
        m_dm.dialogs().information(m_dm.lex(Lexicon::Information), tx("E-mail byl odeslán na %1.").arg(message.to));
        break;
    case MailDialog::Sending::Failed:
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             tx("E-mail se nepodařilo odeslat.") + QStringLiteral("\n") + error);
        break;
    // The user stopped the sending, so no message follows.
    case MailDialog::Sending::Cancelled:
        break;
    }
}
