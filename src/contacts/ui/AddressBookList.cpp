/*
 * Wires a ContactsModel into the shared ListView and ListFilters for table contacts, and supplies
 * the row-status callback. Whenever the view asks for a row's status, the callback checks the
 * row's email and phone1 and stores the result in m_reachable. It then passes that result on
 * through m_changed and returns the blacklist warning and whether the contact has attachments. The
 * model is created in the initializer list because the view takes it in its constructor, and the
 * filters take the view.
 */
#include "AddressBookList.h"

#include "ContactChecks.h"
#include "ContactRecord.h"
#include "ContactSearch.h"
#include "ContactsModel.h"
#include "DataModule.h"
#include "ListFilters.h"
#include "ListView.h"

AddressBookList::AddressBookList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu,
                                 QObject* parent)
    : QObject(parent), m_dm(dm), m_model(new ContactsModel(dm.db(), this))
{
    m_model->setObjectName(QStringLiteral("adresarq"));

    ListDescription list;
    list.windowName = windowName;
    list.keyField = QStringLiteral("contactid");
    list.multiSelection = false; // "multiselectchb" switches it on when the window starts
    list.filterKind = FilterFileKind::contacts();
    list.defaultStatement = &Globals::contactsDefaultFilter;
    list.searchSource = &ContactSearch::source;
    list.searchCaptionItem = Lexicon::SearchWordsCaption;
    list.searchPromptItem = Lexicon::SearchAllPrompt;
    list.missingFilterFileItem = Lexicon::AddressFilterFileMissing;
    // Each call asks the database about attachments for the row's contact, so every status update
    // costs one query when the row has a number.
    list.rowStatus = [this](const ListQueryModel&, int row) {
        RowStatus status;
        m_reachable = {ContactChecks::isUsableEmail(m_model->value(row, QStringLiteral("email")).toString()),
                       ContactChecks::isUsableNumber(m_model->value(row, QStringLiteral("phone1")).toString())};
        if (m_changed)
            m_changed(m_reachable);
        status.text = m_model->isBlacklisted(row) ? m_dm.lex(Lexicon::BlacklistWarning) : QString();
        // A row without a number (a statement that leaves the key out) has no attachments to tell of.
        const qint64 number = m_model->numberAt(row);
        status.hasAttachments = number > 0 && ContactRegister::hasAttachments(m_dm.db(), number);
        return status;
    };
    m_view = new ListView(dm, grid, m_model, list, this);
    m_filters = new ListFilters(dm, *m_view, filtersMenu, this);
}
