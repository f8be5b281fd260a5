/*
 * Saves and restores a table view's column layout by column name. capture walks the header in
 * visual order, recording name, visibility and width; apply matches stored entries to the model's
 * columns by name, moves the matched sections to the front in stored order, then sets their widths
 * and hiding. save and resetWidths load the store, combine the capture with the stored list
 * through GridLayoutStore::merged and write it back, while restore leaves the view untouched when
 * nothing is stored. widenToTitles runs at the end of apply and through keepTitlesWhole's
 * connections, and only ever makes columns wider.
 */
#include "GridLayout.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

QString GridLayout::columnName(const QAbstractItemModel* model, int section)
{
    // The UserRole name comes first because it does not change with the language, so a layout
    // saved in one language still matches in another.
    const QString own = model->headerData(section, Qt::Horizontal, Qt::UserRole).toString();
    if (!own.isEmpty())
        return own;
    if (const auto* query = qobject_cast<const QSqlQueryModel*>(model)) {
        const QString field = query->record().fieldName(section);
        if (!field.isEmpty())
            return field;
    }
    // Last resort: the visible title, which may be translated.
    return model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

QList<GridColumn> GridLayout::capture(const QTableView* view)
{
    QList<GridColumn> columns;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return columns;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumn column;
        column.name = columnName(model, logical);
        // A column with no name could never be matched on restore, so it is not captured.
        if (column.name.isEmpty())
            continue;
        column.visible = !header->isSectionHidden(logical);
        column.width = column.visible ? header->sectionSize(logical) : 0; // a hidden section reports no size
        columns << column;
    }
    return columns;
}

void GridLayout::apply(QTableView* view, const QList<GridColumn>& columns)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QHeaderView* header = view->horizontalHeader();
    const int count = header->count();
    QStringList names;
    // Names by logical index, so matching does not depend on the current visual order.
    for (int logical = 0; logical < count; ++logical)
        names << columnName(model, logical);

    // used stops one model column from matching two stored entries; when names repeat, each stored
    // entry takes the next free column of that name.
    QList<bool> used(count, false);
    QList<int> order;
    QList<const GridColumn*> matched(count, nullptr);
    for (const GridColumn& column : columns) {
        for (int logical = 0; logical < count; ++logical) {
            if (!used[logical] && names[logical].compare(column.name, Qt::CaseInsensitive) == 0) {
                used[logical] = true;
                matched[logical] = &column;
                order << logical;
                break;
            }
        }
    }
    // Unmatched sections follow in their current visual order. Example: stored [b, a], model
    // columns a, b, c (logical 0, 1, 2) shown as c, a, b; matching gives order [1, 0] and the loop
    // appends 2, giving [1, 0, 2].
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!used[logical])
            order << logical;
    }
    // Each step brings the wanted section to position target; sections already placed sit before
    // target and are not shifted. Continuing the example from c, a, b: b moves from 2 to 0 giving
    // b, c, a; a moves from 2 to 1 giving b, a, c; c is already at 2.
    for (int target = 0; target < count; ++target) {
        const int from = header->visualIndex(order[target]);
        if (from != target)
            header->moveSection(from, target);
    }
    bool anyVisible = false;
    for (int logical = 0; logical < count; ++logical) {
        const GridColumn* column = matched[logical];
        if (!column) {
            anyVisible = anyVisible || !header->isSectionHidden(logical);
            continue;
        }
        // A stored width of 0 (a column hidden when captured, or reset) keeps the section's
        // current width.
        if (column->width > 0)
            header->resizeSection(logical, column->width); // kept for later even when the section is hidden
        header->setSectionHidden(logical, !column->visible);
        anyVisible = anyVisible || column->visible;
    }
    // A grid without a single column could not even be given its columns back by the column chooser.
    if (!anyVisible) {
        // Every section is shown again rather than guessing which one to show.
        for (int logical = 0; logical < count; ++logical)
            header->setSectionHidden(logical, false);
    }
    // Stored widths may come from another language and be narrower than the current titles.
    widenToTitles(view);
}

void GridLayout::widenToTitles(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        // What the header needs for the title itself, sort mark and margins included.
        const int needed = header->sectionSizeHint(logical);
        // Only widens: a column already wider than its title keeps its width.
        if (needed > 0 && header->sectionSize(logical) < needed)
            header->resizeSection(logical, needed);
    }
}

void GridLayout::keepTitlesWhole(QTableView* view)
{
    // The column count changes when the model's columns arrive or change, and the new sections are
    // then widened to their titles.
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, view,
                     [view] { widenToTitles(view); });
    if (QAbstractItemModel* model = view->model()) {
        // Only the model set at the time of this call is connected, which is why it has to be set
        // first.
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, [view](Qt::Orientation orientation) {
            if (orientation == Qt::Horizontal)
                widenToTitles(view);
        });
    }
}

bool GridLayout::save(const QTableView* view, const QString& windowName, const QString& gridName, QString* error,
                      const QString& storePath)
{
    // The whole file is loaded and only this grid's entry replaced, so layouts of other grids in
    // the file are kept.
    GridLayoutStore store(storePath);
    store.load();
    store.setColumns(windowName, gridName, GridLayoutStore::merged(capture(view), store.columns(windowName, gridName)));
    return store.save(error);
}

bool GridLayout::restore(QTableView* view, const QString& windowName, const QString& gridName, const QString& storePath)
{
    GridLayoutStore store(storePath);
    store.load();
    const QList<GridColumn> columns = store.columns(windowName, gridName);
    // Nothing stored: false, and the view keeps its present layout.
    if (columns.isEmpty())
        return false;
    apply(view, columns);
    return true;
}

bool GridLayout::resetWidths(QTableView* view, const QString& windowName, const QString& gridName, QString* error,
                             const QString& storePath)
{
    // Columns are fitted first, so the capture below records the fitted widths.
    view->resizeColumnsToContents();
    GridLayoutStore store(storePath);
    store.load();
    QList<GridColumn> columns = GridLayoutStore::merged(capture(view), store.columns(windowName, gridName));
    for (GridColumn& column : columns) {
        if (!column.visible)
            column.width = 0; // back to the default width when it is shown again
    }
    store.setColumns(windowName, gridName, columns);
    return store.save(error);
}
