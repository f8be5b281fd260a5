#pragma once

#include "GridCsv.h"
#include "ListDescription.h"

#include <QObject>
#include <QString>
#include <QVariant>

class DataModule;
class ListQueryModel;
class QAction;
class QLabel;
class QTableView;
class QTimer;

// A list window's grid over its model: the status line panel and attachments icon of the current row,
// sorting by a title click, the column layout commands and the permanent deletion of a row, configured by a
// ListDescription. Every statement the list opens goes through open(), which reports a statement the database
// refuses and leaves the list empty until the next one is accepted.
class ListView : public QObject
{
    Q_OBJECT
public:
    // The grid belongs to the window; the model is the list's own and is shown in the grid.
    ListView(DataModule& dm, QTableView* grid, ListQueryModel* model, ListDescription description,
             QObject* parent = nullptr);

    ListQueryModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    const ListDescription& description() const { return m_description; }
    // The panel of the status line and the attachments action the list keeps up to date.
    void setStatusLabel(QLabel* label) { m_status = label; }
    void setAttachmentsAction(QAction* action) { m_attachments = action; }

    // Replaces the list statement and opens it; the list then stands on its first row. False (after the
    // error was shown) when the database refused it.
    bool open(const QString& sql);
    // Runs the statement again and stands on the same row key (else on the same row number).
    bool refresh();
    QString statement() const;
    // Forgets the rows and ends reading, before the connection changes hands.
    void clear();

    int rowCount() const;
    // The current row; the first row when none is chosen; -1 for an empty list.
    int currentRow() const;
    // The key of the current row; 0 for an empty list.
    qint64 currentKey() const;
    QVariant currentValue(const QString& field) const;
    // The keys of the selected rows in ascending order; the current row's alone when none is selected.
    QList<qint64> selectedKeys() const;
    // Makes the row with that key current when the list holds it (reading further rows as needed).
    bool positionOn(qint64 key);
    void setCurrentRow(int row);

    // The status line and the attachments icon for the current row; nothing changes for an empty list.
    void updateRowStatus();
    void showStatus(const QString& text);
    QString statusText() const;
    bool attachmentsIconShown() const { return m_attachmentsShown; }

    void sortByColumn(int column);
    void deleteCurrent();
    // "výchozí šířka sloupců" and "výběr sloupců" of the grid's pop-up menu.
    void resetColumnWidths();
    void chooseColumns();
    QAction* columnWidthsAction() const { return m_widthsAction; }
    QAction* chooseColumnsAction() const { return m_chooseAction; }

    // The shown columns in grid order with their titles, as the CSV export writes them.
    QList<GridCsv::Column> shownColumns() const;
    // Every column in grid order, hidden ones included, with its title (the import window's mapping rows).
    QList<GridCsv::Column> gridColumns() const;

    bool restoreLayout();
    void saveLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportRefusal();
    void scheduleLayoutSave();

    DataModule& m_dm;
    QTableView* m_grid;
    ListQueryModel* m_model;
    ListDescription m_description;
    QLabel* m_status = nullptr;
    QAction* m_attachments = nullptr;
    QAction* m_widthsAction = nullptr;
    QAction* m_chooseAction = nullptr;
    QTimer* m_layoutTimer = nullptr;
    bool m_applyingLayout = false;
    bool m_layoutRestored = false;
    bool m_attachmentsShown = false;
};
