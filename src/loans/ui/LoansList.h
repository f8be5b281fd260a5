#pragma once

#include "LoanColours.h"

#include <QObject>

class DataModule;
class ListFilters;
class ListView;
class LoansModel;
class QMenu;
class QTableView;

// The loans list of the main window: the shared list view and filters configured for table `loans` (columns,
// colours by the days left, status line, deletion with items and attachments), plus the search by items.
class LoansList : public QObject
{
    Q_OBJECT
public:
    // The grid's layout is kept under the window's name; the filters fill the menu.
    LoansList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu,
              QObject* parent = nullptr);

    ListView& view() const { return *m_view; }
    ListFilters& filters() const { return *m_filters; }
    LoansModel* model() const { return m_model; }

    // The first column shows `ownnumber` with own numbering, else `id`.
    void setFirstColumnField(const QString& field);
    void setColours(const LoanColours& colours);

    // "podle zapůjčených věcí": asks for words and lists the loans whose items hold every one.
    void searchByItems();

private:
    DataModule& m_dm;
    LoansModel* m_model;
    ListView* m_view;
    ListFilters* m_filters;
};
