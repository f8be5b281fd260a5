#pragma once

#include "LabelGrid.h"
#include "ReportEngine.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DataModule;
class ListQueryModel;
class QWidget;

// The printouts of the program on the report engine the data module's windows share: finding templates and reporting
// missing ones, the download offer, filling the data sets each printout fills, the variables and the preview event, and
// showing the preview.
class Printouts : public QObject
{
    Q_OBJECT
public:
    struct Variables
    {
        QString firm;    // nazevfirmyle
        QString address; // adresafirmyle
        QString shop;    // provozovnale
    };
    // What the preview event takes from the devices list and the device card: whether the devices list
    // has rows, and then the owner and the device name of the card (when open) or of the list's current row.
    struct MailSource
    {
        bool devicesListHasRows = false;
        qint64 ownerId = 0;
        QString deviceName;
    };
    // The mail export's recipient and subject.
    struct Mail
    {
        QString address;
        QString subject;
    };
    // Shows a prepared report; the preview window by default, tests put their own in place.
    using Viewer = std::function<void(PreparedReport& report, const Mail& mail)>;

    explicit Printouts(DataModule& dm, QObject* parent = nullptr);
    ~Printouts() override;

    ReportEngine& engine() { return m_engine; }
    void setVariablesSource(std::function<Variables()> source) { m_variables = std::move(source); }
    // Where the report download location comes from; without one it is read from the saved "vornik.ini".
    void setDownloadLocationSource(std::function<QString()> source) { m_downloadLocation = std::move(source); }
    void setMailSource(std::function<MailSource()> source) { m_mailSource = std::move(source); }
    void setViewer(Viewer viewer) { m_viewer = std::move(viewer); }
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    // The lists whose current statements are "loansdataset" and "devicesdataset".
    void setLoansList(ListQueryModel* list);
    void setDevicesList(ListQueryModel* list, std::function<void()> reread = {});

    QString reportsFolder() const;
    QString languageFolder() const;
    QString reviewsFolder() const;
    // The report download location: key "sestavyurlle" of section "setup" in "vornik.ini" (the maker's host is
    // not known, so it is a setting).
    QString downloadLocation() const;

    // The e-mail address of a contact for report e-mails (`getmaildleid`): its `email` when it holds "@".
    QString ownerEmail(qint64 contactid);
    // Sets the variables, runs the preview event and shows the template at the path.
    // Failures of the data or the template reach the general error report; false then.
    bool run(const QString& path);

    // Loan sheet and protocol after the card's save.
    void loanCardReport(const QString& templateName, qint64 loanId, qint64 customerId);
    // Own report lists: the template of the line with that index in the language folder's list file. Empty when
    // there is no such line (nothing happens) or when the template is missing (lexicon item 2 + path + "!").
    QString ownReportPath(const QString& listFile, int index);
    // The data sets of one loan and its items (loandataset, loanthings). Throws DbError.
    void setLoanSets(qint64 loanId);
    // Own loan report after the card's save.
    void ownLoanReport(const QString& path, qint64 loanId, qint64 customerId);
    // The main window's and the devices list's overviews.
    void loanOverview(int index, bool listHasRows, qint64 loanId, qint64 customerId);
    void deviceOverview(int index, bool listHasRows, qint64 devicenumber, qint64 ownerId);
    // "devicecard.fr3" with the download offer; empty when the user declined or the download failed.
    QString deviceCardTemplate();
    // Device card report and own device reports after the card's save.
    void deviceReport(const QString& path, qint64 devicenumber, qint64 ownerId);
    // The contact card's "clientcard.fr3" after its save; nothing when the template is missing.
    void contactReport(qint64 contactid);
    // "upravit, přidat tiskové sestavy": the data, the file choice and the designer.
    void designDeviceSide(bool listHasRows, qint64 devicenumber, qint64 ownerId);
    void designLoanSide(bool loansHaveRows, qint64 loanId, qint64 customerId, bool devicesHaveRows,
                        qint64 devicenumber);
    // Opens the designer on a template file (tests replace it).
    using Designer = std::function<void(const QString& path)>;
    void setDesigner(Designer designer) { m_designer = std::move(designer); }

    // The devices' label sheet ("servicelabels.fr3"): nothing without devices, the missing template reported as
    // the loan sheet's, then the grid asked for (and remembered in extra.ini) and the labels shown in the preview.
    void serviceLabelSheet(const QList<qint64>& devicenumbers);
    // Asks for the grid of a label sheet on a page of that size (mm); empty when cancelled. The dialog by default,
    // tests put their own in place.
    using GridAsker = std::function<std::optional<LabelGrid>(const LabelGrid& remembered, const QSizeF& pageMm)>;
    void setGridAsker(GridAsker asker) { m_gridAsker = std::move(asker); }

private:
    void setVariables();
    Mail previewEvent();
    void showMissing(const QString& text);
    // The template of an overview chosen by its line in the list file; empty (after the message) when missing.
    QString overviewPath(const QString& listFile, int index);
    void openAllContacts();
    QString chooseTemplate();
    // After the designer's data sets are filled: the template file chosen, then the designer on it.
    void openDesigner();

    DataModule& m_dm;
    ReportEngine m_engine;
    std::function<Variables()> m_variables;
    std::function<QString()> m_downloadLocation;
    std::function<MailSource()> m_mailSource;
    std::function<void()> m_rereadDevices;
    Viewer m_viewer;
    Designer m_designer;
    GridAsker m_gridAsker;
    Mail m_mail;
    QWidget* m_parent = nullptr;
};
