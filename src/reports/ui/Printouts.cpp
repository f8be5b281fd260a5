/*
 * Prepares and runs the application's printed reports. Each action fills named data sets of the
 * report engine with SQL statements or tables and then calls run. run loads the template,
 * refreshes the mail data and variables in previewEvent, prepares the report, and shows it in a
 * preview or passes it to the viewer hook. The data sets keep their contents in the engine between
 * actions, so reopen and openAllContacts reuse whatever statement an earlier action left. When
 * set, optional hooks (viewer, designer, grid asker, variables, mail source, download location,
 * device reread) take the place of dialogs and sources.
 */
#include "Printouts.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "IniFile.h"
#include "LabelGridDialog.h"
#include "LabelSheet.h"
#include "ListQueryModel.h"
#include "ReportDesigner.h"
#include "ReportDownload.h"
#include "ReportFolders.h"
#include "ReportList.h"
#include "ReportPreview.h"
#include "TextContext.h"

#include <QDir>
#include <QFileInfo>

VORNIK_TEXT_CONTEXT("Printouts")

namespace {
// Names of the data sets that templates refer to; each action fills the same names, replacing what
// earlier actions left.
const QString AdresarSet = QStringLiteral("adresardataset");
const QString AdresarSeznamSet = QStringLiteral("adresarseznamdataset");
const QString DeviceSet = QStringLiteral("devicedataset");
const QString LoanSet = QStringLiteral("loandataset");
const QString ThingsSet = QStringLiteral("loanthings");
} // namespace

Printouts::Printouts(DataModule& dm, QObject* parent) : QObject(parent), m_dm(dm), m_engine(dm.db())
{
    setObjectName(QStringLiteral("frxReport1"));
}

Printouts::~Printouts() = default;

// The loans list model becomes the data set loansdataset.
void Printouts::setLoansList(ListQueryModel* list)
{
    m_engine.setList(QStringLiteral("loansdataset"), list);
}

// The devices list model becomes a data set; the callback is kept so that later reports can reread
// that list.
void Printouts::setDevicesList(ListQueryModel* list, std::function<void()> reread)
{
    m_engine.setList(QStringLiteral("devicesdataset"), list);
    m_rereadDevices = std::move(reread);
}

// The configured reports folder when one is set, otherwise the AppPaths default. The language and
// reviews folders are derived from it with the current language code.
QString Printouts::reportsFolder() const
{
    const QString folder = m_dm.globals().reportsFolder;
    return folder.isEmpty() ? AppPaths::reportsFolder() : AppPaths::withSlash(folder);
}

QString Printouts::languageFolder() const
{
    return ReportFolders::languageFolder(reportsFolder(), m_dm.languageCode());
}

QString Printouts::reviewsFolder() const
{
    return ReportFolders::reviewsFolder(reportsFolder(), m_dm.languageCode());
}

QString Printouts::downloadLocation() const
{
    // A download-location hook takes precedence. Otherwise the value comes from the setup section
    // of the ini file in the settings folder, and a file that cannot be loaded gives an empty
    // location.
    if (m_downloadLocation)
        return m_downloadLocation().trimmed();
    QString folder = m_dm.globals().settingsFolder;
    if (folder.isEmpty())
        folder = AppPaths::settingsFolder();
    IniFile ini;
    if (!ini.load(AppPaths::withSlash(folder) + QStringLiteral("vornik.ini")))
        return QString();
    return ini.value(QStringLiteral("setup"), QStringLiteral("sestavyurlle")).trimmed();
}

QString Printouts::ownerEmail(qint64 contactid)
{
    const QString email = m_dm.db()
                              .scalar(QStringLiteral("select email from contacts where contactid=:pid"),
                                      {{QStringLiteral("pid"), contactid}})
                              .toString();
    // A value without '@' gives an empty address, so the mail data then has no recipient.
    return email.contains(QLatin1Char('@')) ? email : QString();
}

void Printouts::setVariables()
{
    // Without a variables hook, the three variables are set from a default-constructed Variables.
    const Variables v = m_variables ? m_variables() : Variables();
    m_engine.setVariable(QStringLiteral("firm"), v.firm);
    m_engine.setVariable(QStringLiteral("address"), v.address);
    m_engine.setVariable(QStringLiteral("shop"), v.shop);
}

Printouts::Mail Printouts::previewEvent()
{
    if (m_mailSource) {
        const MailSource source = m_mailSource();
        // m_mail is replaced only when the devices list has rows; otherwise the mail data of the
        // previous report is kept and returned again.
        if (source.devicesListHasRows) {
            try {
                m_mail = {ownerEmail(source.ownerId), source.deviceName};
            } catch (const DbError&) {
                // A failed address lookup keeps the device name with an empty recipient instead of
                // stopping the report.
                m_mail = {QString(), source.deviceName};
            }
        }
    }
    // The temporary reports folder is created, if it is missing, before every preview.
    QDir().mkpath(AppPaths::tempFolder() + QStringLiteral("reports"));
    setVariables();
    return m_mail;
}

bool Printouts::run(const QString& path)
{
    QString error;
    // The template is loaded first, so a template that fails to load stops the action before any
    // mail lookup or query runs.
    if (!m_engine.load(path, &error)) {
        m_dm.reportError(error);
        return false;
    }
    const Mail mail = previewEvent();
    std::shared_ptr<PreparedReport> report;
    try {
        // A DbError while preparing is reported, and no preview is shown.
        report = m_engine.prepare();
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return false;
    }
    // When a viewer hook is set, it receives the report and the mail data instead of the modal
    // preview opening.
    if (m_viewer) {
        m_viewer(*report, mail);
    } else {
        ReportPreview preview(m_dm, report, mail, m_parent);
        preview.exec();
    }
    return true;
}

void Printouts::showMissing(const QString& text)
{
    m_dm.dialogs().error(m_dm.lex(Lexicon::Error), text);
}

void Printouts::openAllContacts()
{
    // The first use sets the statement for all contacts. Later uses reopen the set with whatever
    // statement it has, which may be the ordered one set by an overview.
    if (m_engine.statement(AdresarSeznamSet).isEmpty())
        m_engine.setStatement(AdresarSeznamSet, QStringLiteral("select * from contacts"));
    else
        m_engine.reopen(AdresarSeznamSet);
}

void Printouts::loanCardReport(const QString& templateName, qint64 loanId, qint64 customerId)
{
    const QString path = languageFolder() + templateName;
    if (!QFileInfo::exists(path)) {
        showMissing(m_dm.lex(15) + QLatin1Char(' ') + path);
        return;
    }
    try {
        // A customer id below 0 becomes 0; for example, -1 selects contactid=0.
        m_engine.setStatement(
            AdresarSet, QStringLiteral("select * from contacts where contactid=%1").arg(qMax<qint64>(customerId, 0)));
        setLoanSets(loanId);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    // run's result is not used here, because run has already shown its own errors.
    run(path);
}

// Both sets take the loan id through the bound parameter :pid.
void Printouts::setLoanSets(qint64 loanId)
{
    const Database::Params id = {{QStringLiteral("pid"), loanId}};
    m_engine.setStatement(LoanSet, QStringLiteral("select * from loans where id=:pid"), id);
    m_engine.setStatement(ThingsSet, QStringLiteral("select * from loanthings where borrowedid=:pid"), id);
}

QString Printouts::ownReportPath(const QString& listFile, int index)
{
    // The index picks an entry of the list file in the language folder. An invalid entry gives an
    // empty path with no message; a missing file gives a warning and an empty path.
    const ReportList::Entry entry = ReportList::entryAt(languageFolder() + listFile, index);
    if (!entry.valid())
        return QString();
    const QString path = languageFolder() + entry.file;
    if (!QFileInfo::exists(path)) {
        showMissing(m_dm.lex(Lexicon::Warning) + path + QLatin1Char('!'));
        return QString();
    }
    return path;
}

void Printouts::ownLoanReport(const QString& path, qint64 loanId, qint64 customerId)
{
    try {
        // Order: the customer, the device list reread through the hook, the loan and its things,
        // then all contacts.
        m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=:pownerid"),
                              {{QStringLiteral("pownerid"), customerId}});
        if (m_rereadDevices)
            m_rereadDevices();
        setLoanSets(loanId);
        openAllContacts();
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    run(path);
}

QString Printouts::overviewPath(const QString& listFile, int index)
{
    // Works like ownReportPath, but uses the reviews folder and a different missing-file message.
    const ReportList::Entry entry = ReportList::entryAt(reviewsFolder() + listFile, index);
    if (!entry.valid())
        return {};
    const QString path = reviewsFolder() + entry.file;
    if (!QFileInfo::exists(path)) {
        showMissing(m_dm.lex(99) + QLatin1Char(' ') + path + QLatin1Char('!'));
        return {};
    }
    return path;
}

void Printouts::loanOverview(int index, bool listHasRows, qint64 loanId, qint64 customerId)
{
    const QString path = overviewPath(QStringLiteral("lreviews.txt"), index);
    if (path.isEmpty())
        return;
    try {
        // When the list has no rows, id 0 is used for both the loan and its things.
        const QString k = listHasRows ? QString::number(loanId) : QStringLiteral("0");
        m_engine.setStatement(LoanSet, QStringLiteral("select * from loans where id=") + k);
        m_engine.setStatement(ThingsSet, QStringLiteral("select * from loanthings where borrowedid=") + k);
        m_engine.setStatement(AdresarSeznamSet, QStringLiteral("select * from contacts order by contactid"));
        // When the list has no rows, the single-contact set is reopened with its previous
        // statement. A customer id below 1 becomes 0.
        if (listHasRows)
            m_engine.setStatement(
                AdresarSet,
                QStringLiteral("select * from contacts where contactid=%1").arg(customerId < 1 ? 0 : customerId));
        else
            m_engine.reopen(AdresarSet);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    run(path);
}

void Printouts::deviceOverview(int index, bool listHasRows, qint64 devicenumber, qint64 ownerId)
{
    const QString path = overviewPath(QStringLiteral("dreviews.txt"), index);
    if (path.isEmpty())
        return;
    try {
        const QString number = listHasRows ? QString::number(devicenumber) : QStringLiteral("0");
        m_engine.setStatement(DeviceSet, QStringLiteral("select * from devices where devicenumber=") + number);
        m_engine.setStatement(AdresarSeznamSet, QStringLiteral("select * from contacts order by contactid"));
        // Any owner id below 1, such as 0 or -1, uses the limit-1 statement. When the list has no
        // rows, the single-contact set is reopened with its previous statement.
        if (listHasRows)
            // The first contact.
            m_engine.setStatement(
                AdresarSet, ownerId < 1 ? QStringLiteral("select * from contacts limit 1")
                                        : QStringLiteral("select * from contacts where contactid=%1").arg(ownerId));
        else
            m_engine.reopen(AdresarSet);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    run(path);
}

QString Printouts::deviceCardTemplate()
{
    // The device-card template is looked up for the current language. If it is missing, the user
    // is asked whether to download it; a declined question or a failed download gives an empty
    // path.
    const QString path = ReportFolders::deviceCardPath(reportsFolder(), m_dm.languageCode());
    if (QFileInfo::exists(path))
        return path;
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question),
                            m_dm.lex(15) + QLatin1Char(' ') + path + QLatin1Char(' ') + m_dm.lex(16)))
        return QString();
    QString error;
    // The file is fetched from the device-card address under the download location straight to the
    // path looked up above.
    if (!ReportDownload::fetch(ReportFolders::deviceCardUrl(downloadLocation()), path, &error)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(17));
        return QString();
    }
    return path;
}

void Printouts::deviceReport(const QString& path, qint64 devicenumber, qint64 ownerId)
{
    try {
        // Here the ids are bound as parameters instead of being written into the statement text.
        m_engine.setStatement(DeviceSet, QStringLiteral("select * from devices where devicenumber=:pdevicenumber"),
                              {{QStringLiteral("pdevicenumber"), devicenumber}});
        m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=:pownerid"),
                              {{QStringLiteral("pownerid"), ownerId}});
        // The device list is reread through the hook only after all the data sets have been set.
        openAllContacts();
        if (m_rereadDevices)
            m_rereadDevices();
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    run(path);
}

void Printouts::contactReport(qint64 contactid)
{
    const QString path = languageFolder() + QStringLiteral("clientcard.fr3");
    // A missing client card ends the action with no message, unlike the other reports.
    if (!QFileInfo::exists(path))
        return;
    try {
        m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=:pid"),
                              {{QStringLiteral("pid"), contactid}});
        m_engine.setStatement(AdresarSeznamSet, QStringLiteral("select * from contacts"));
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    run(path);
}

QString Printouts::chooseTemplate()
{
    // The file dialog starts in the reports folder if it exists, otherwise in the program folder.
    const QString folder = QFileInfo::exists(reportsFolder()) ? reportsFolder() : AppPaths::programFolder();
    return m_dm.dialogs().openFileName(tx("upravit, přidat tiskové sestavy"), folder, tx("tiskové sestavy (*.fr3)"));
}

void Printouts::designDeviceSide(bool listHasRows, qint64 devicenumber, qint64 ownerId)
{
    try {
        // Without list rows, the contact and device sets select id 0.
        if (!listHasRows) {
            m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=0"));
            m_engine.setStatement(DeviceSet, QStringLiteral("select * from devices where devicenumber=0"));
        } else {
            m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=%1").arg(ownerId));
            m_engine.setStatement(DeviceSet,
                                  QStringLiteral("select * from devices where devicenumber=%1").arg(devicenumber));
        }
        // The label sheet shows the current device in the designer.
        m_engine.setTable(LabelSheet::DataSet,
                          LabelSheet::rows(m_dm.db(), listHasRows ? QList<qint64>{devicenumber} : QList<qint64>{}));
        openAllContacts();
    } catch (const DbError&) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(63));
        return;
    }
    openDesigner();
}

void Printouts::openDesigner()
{
    // A cancelled file choice ends the action. The variables are set before the designer opens.
    const QString path = chooseTemplate();
    if (path.isEmpty())
        return;
    setVariables();
    if (m_designer) {
        m_designer(path);
        return;
    }
    ReportDesigner designer(m_dm, *this, m_parent);
    // The modal designer runs only when the file has opened.
    if (designer.openFile(path))
        designer.exec();
}

void Printouts::designLoanSide(bool loansHaveRows, qint64 loanId, qint64 customerId, bool devicesHaveRows,
                               qint64 devicenumber)
{
    try {
        // Without loan rows, the contact and things sets select id 0; the loan and device sets
        // fall back to 0 in the same way through their flags.
        if (!loansHaveRows) {
            m_engine.setStatement(AdresarSet, QStringLiteral("select * from contacts where contactid=0"));
            m_engine.setStatement(ThingsSet, QStringLiteral("select * from loanthings where borrowedid=0"));
        } else {
            m_engine.setStatement(AdresarSet,
                                  QStringLiteral("select * from contacts where contactid=%1").arg(customerId));
            m_engine.setStatement(ThingsSet,
                                  QStringLiteral("select * from loanthings where borrowedid=%1").arg(loanId));
        }
        m_engine.setStatement(LoanSet,
                              QStringLiteral("select * from loans where id=%1").arg(loansHaveRows ? loanId : 0));
        m_engine.setStatement(
            DeviceSet,
            QStringLiteral("select * from devices where devicenumber=%1").arg(devicesHaveRows ? devicenumber : 0));
        m_engine.setTable(LabelSheet::DataSet,
                          LabelSheet::rows(m_dm.db(), devicesHaveRows ? QList<qint64>{devicenumber} : QList<qint64>{}));
        openAllContacts();
    } catch (const DbError& e) {
        // Here the database message is shown first, followed by the fixed one.
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), e.message());
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(63));
        return;
    }
    openDesigner();
}

void Printouts::serviceLabelSheet(const QList<qint64>& devicenumbers)
{
    // With an empty selection, nothing is printed.
    if (devicenumbers.isEmpty()) {
        m_dm.dialogs().information(m_dm.lex(Lexicon::Information),
                                   tx("Není vybráno žádné zařízení, štítky se netisknou. Označte v seznamu "
                                      "zařízení, pro která se mají štítky vytisknout."));
        return;
    }
    const QString path = languageFolder() + LabelSheet::TemplateName;
    ReportTemplate sheet;
    // A template that exists but cannot be read is reported the same way as a missing one.
    if (!QFileInfo::exists(path) || !ReportTemplate::load(path, &sheet, nullptr)) {
        showMissing(m_dm.lex(15) + QLatin1Char(' ') + path);
        return;
    }
    // The sheet's full size in mm from the template's page size and orientation with zero margins;
    // for example, A4 portrait gives 210 × 297.
    const QSizeF page =
        QPageLayout(sheet.pageSize, sheet.orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    const QString extraIni = AppPaths::extraIni();
    // The grid stored in the extra ini file is the starting value offered to the user.
    const LabelGrid remembered = LabelGrid::load(extraIni);
    std::optional<LabelGrid> grid;
    // A grid-asker hook replaces the dialog; an empty result, like a cancelled dialog, ends the
    // action.
    if (m_gridAsker) {
        grid = m_gridAsker(remembered, page);
    } else {
        LabelGridDialog dialog(m_dm, remembered, page, m_parent);
        if (dialog.exec() == QDialog::Accepted)
            grid = dialog.grid();
    }
    if (!grid)
        return;
    QString error;
    if (!LabelGrid::store(extraIni, *grid, &error))
        m_dm.reportError(error); // the print goes on; only the grid is not remembered
    try {
        // The device rows are read only after a grid has been chosen, and the grid reaches the
        // engine just before run.
        m_engine.setTable(LabelSheet::DataSet, LabelSheet::rows(m_dm.db(), devicenumbers));
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    m_engine.setLabelGrid(*grid);
    run(path);
}
