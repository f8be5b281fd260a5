/*
 * Builds the loans list from the shared list view and filters. The constructor fills a
 * ListDescription with the table's key, date fields, filter kind, default statement, search source
 * and prompts. It adds two callbacks that read the current row from the model, then creates the
 * view over the model and the filters over the view. searchByItems asks for words and opens the
 * view with a statement built by LoanSearch.
 */
#include "LoansList.h"

#include "DataModule.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LoanDeletion.h"
#include "LoanFields.h"
#include "LoanSearch.h"
#include "LoanStatus.h"
#include "LoansModel.h"

LoansList::LoansList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu, QObject* parent)
    : QObject(parent), m_dm(dm), m_model(new LoansModel(dm.db(), this))
{
    m_model->setObjectName(QStringLiteral("zjvquery"));
    m_model->setLexicon(&dm.lexicon());

    ListDescription list;
    list.windowName = windowName;
    list.keyField = QStringLiteral("id");
    list.dateFields = LoanFields::dateFields();
    list.filterKind = FilterFileKind::loans();
    list.defaultStatement = &Globals::loansDefaultFilter;
    list.searchSource = &LoanSearch::source;
    list.searchPromptItem = Lexicon::SearchInLoans;
    list.missingFilterFileItem = Lexicon::LoanFiltersMissing;
    // Status of a row: the loan's id with its dateto and returned days, read from m_model for that
    // row; the model passed in is not used.
    list.rowStatus = [this](const ListQueryModel&, int row) {
        return loanRowStatus(m_dm.db(), m_dm.lexicon(), m_model->idAt(row),
                             m_model->dayAt(row, QStringLiteral("dateto")),
                             m_model->dayAt(row, QStringLiteral("returned")));
    };
    // Deletion goes through LoanDeletion with the row's id and its ownnumber as text; its result
    // is what the view gets back.
    list.deleteRow = [this](const ListQueryModel&, int row) {
        return LoanDeletion::deleteCurrent(m_dm.db(), m_dm.dialogs(), m_dm.lexicon(), m_model->idAt(row),
                                           m_model->value(row, QStringLiteral("ownnumber")).toString());
    };
    m_view = new ListView(dm, grid, m_model, list, this);
    // The filters take the view by reference, so the view must be created first.
    m_filters = new ListFilters(dm, *m_view, filtersMenu, this);
}

void LoansList::setFirstColumnField(const QString& field)
{
    m_model->setFirstColumnField(field);
}

void LoansList::setColours(const LoanColours& colours)
{
    m_model->setColours(colours);
}

void LoansList::searchByItems()
{
    const auto text =
        m_dm.dialogs().inputText(m_dm.lex(Lexicon::SearchCaption), m_dm.lex(Lexicon::SearchByItemName), QString());
    // A dialog closed without text ends the search, and so does text that holds no words.
    if (!text)
        return;
    const QStringList words = SearchStatement::words(*text);
    if (words.isEmpty())
        return;
    QString sql;
    try {
        sql = LoanSearch::byItemsStatement(m_dm.db(), words);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    m_view->open(sql);
}
