#pragma once

#include <QObject>
#include <functional>

class ContactsModel;
class DataModule;
class ListFilters;
class ListView;
class QMenu;
class QTableView;

// The address book's list: the shared list view and filters configured for table `contacts` (columns, blacklist
// colour, the blacklist warning in the status line, the attachments icon), and the current contact's e-mail and
// number checks for the messaging icons.
class AddressBookList : public QObject
{
    Q_OBJECT
public:
    // What the current row tells the messaging icons.
    struct Reachable
    {
        bool email = false;
        bool number = false;
    };

    AddressBookList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu,
                    QObject* parent = nullptr);

    ListView& view() const { return *m_view; }
    ListFilters& filters() const { return *m_filters; }
    ContactsModel* model() const { return m_model; }

    // Runs whenever the current row's state is refreshed (not for an empty list).
    void setReachableChanged(std::function<void(const Reachable&)> changed) { m_changed = std::move(changed); }
    const Reachable& reachable() const { return m_reachable; }

private:
    DataModule& m_dm;
    ContactsModel* m_model;
    ListView* m_view;
    ListFilters* m_filters;
    Reachable m_reachable;
    std::function<void(const Reachable&)> m_changed;
};
