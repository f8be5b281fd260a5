/*
 * Builds the devices list by handing a DevicesModel to the shared ListView and ListFilters through
 * a ListDescription. The description's rowStatus callback reads a row's device number and
 * next-service day from the model, so the status line and the attachments flag follow whichever
 * row the view asks about. The view is created before the filters because the filters take it by
 * reference.
 */
#include "DevicesList.h"

#include "Clock.h"
#include "DataModule.h"
#include "DeviceFields.h"
#include "DeviceRecord.h"
#include "DeviceSearch.h"
#include "DeviceStatus.h"
#include "DevicesModel.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LoanColours.h"

DevicesList::DevicesList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu,
                         QObject* parent)
    : QObject(parent), m_dm(dm), m_model(new DevicesModel(dm.db(), this))
{
    m_model->setObjectName(QStringLiteral("ezquery"));

    ListDescription list;
    list.windowName = windowName;
    list.keyField = QStringLiteral("devicenumber");
    list.multiSelection = true;
    list.dateFields = DeviceFields::dateFields();
    list.filterKind = FilterFileKind::devices();
    list.defaultStatement = &Globals::devicesDefaultFilter;
    list.searchSource = &DeviceSearch::source;
    list.searchCaptionItem = Lexicon::SearchWordsCaption;
    list.searchPromptItem = Lexicon::SearchPrompt;
    list.missingFilterFileItem = Lexicon::DeviceFiltersMissing;
    // Called by the view with a row index; it captures this so it can reach m_model and m_dm.
    list.rowStatus = [this](const ListQueryModel&, int row) {
        RowStatus status;
        // A row without a number (a statement that leaves the key out) tells nothing.
        const qint64 number = m_model->numberAt(row);
        if (number <= 0)
            return status;
        status.hasAttachments = DeviceRegister::hasAttachments(m_dm.db(), number);
        status.text =
            deviceStatusLine(m_dm.lexicon(), m_model->dayAt(row, QStringLiteral("nextdate")), Clock::instance().now());
        return status;
    };
    m_view = new ListView(dm, grid, m_model, list, this);
    m_filters = new ListFilters(dm, *m_view, filtersMenu, this);
}

quint32 DevicesList::currentRowColour() const
{
    const int row = m_view->currentRow();
    // With no current row (-1) the colour is white, and the model is never asked for a row that
    // does not exist.
    return row < 0 ? LoanColours::White : m_model->rowColour(row);
}
