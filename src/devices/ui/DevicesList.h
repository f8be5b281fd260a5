#pragma once

#include <QObject>

class DataModule;
class DevicesModel;
class ListFilters;
class ListView;
class QMenu;
class QTableView;

// The devices list: the shared list view and filters configured for table `devices` (columns, colours by the
// days to the next service, status line, several rows selectable for the label tool).
class DevicesList : public QObject
{
    Q_OBJECT
public:
    DevicesList(DataModule& dm, QTableView* grid, const QString& windowName, QMenu* filtersMenu,
                QObject* parent = nullptr);

    ListView& view() const { return *m_view; }
    ListFilters& filters() const { return *m_filters; }
    DevicesModel* model() const { return m_model; }

    // The colour of the current row (white for an empty list), for the card's status shape.
    quint32 currentRowColour() const;

private:
    DataModule& m_dm;
    DevicesModel* m_model;
    ListView* m_view;
    ListFilters* m_filters;
};
