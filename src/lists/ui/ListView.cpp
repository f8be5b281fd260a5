/*
 * Ties a table grid to its ListQueryModel for one list window. It opens, refreshes and sorts
 * statements, keeps a current row and its status line, deletes rows, and keeps the header's column
 * order and widths in the stored grid layout. A title click asks the model for the statement
 * re-sorted by that field and opens it. Opening selects the first row; refreshing returns to the
 * previously current key when possible. Nothing is saved until restoreLayout has run, and
 * m_applyingLayout stops the resizes made during a restore or a width reset from each triggering a
 * save.
 */
#include "ListView.h"
#include "TextContext.h"

#include "Clock.h"
#include "ColumnChooser.h"
#include "DataModule.h"
#include "GridLayout.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"
#include "Users.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>

VORNIK_TEXT_CONTEXT("ListView")

namespace {
// While the mouse drags a title, moves and resizes arrive many times a second; the layout is written when the
// button is let go (or the drag rests), not for every step.
constexpr int LayoutSaveDelayMs = 300;
constexpr int RowHeight = 17;
constexpr int DefaultColumnWidth = 100;
} // namespace

ListView::ListView(DataModule& dm, QTableView* grid, ListQueryModel* model, ListDescription description,
                   QObject* parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_model(model), m_description(std::move(description))
{
    connect(&dm.language(), &LanguageEngine::languageChanged, m_model, &ListQueryModel::retitle);
    // Fetch failures arrive by signal, not as a return value, and are shown through the data
    // module's error report.
    connect(m_model, &ListQueryModel::fetchFailed, this, [this](const QString& message) { m_dm.reportError(message); });

    m_grid->setModel(m_model);
    GridLayout::keepTitlesWhole(m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(m_description.multiSelection ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false); // a title click rewrites the statement instead
    // Minimum and default are both RowHeight, so every row starts at that height and cannot be
    // made shorter.
    m_grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);

    // An invalid current index is ignored, so the status line keeps its last text instead of being
    // recomputed for no row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    updateRowStatus();
            });
    // A click on the row that is already current changes no current row, so the click updates the
    // status itself.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { updateRowStatus(); });
    connect(header, &QHeaderView::sectionClicked, this, &ListView::sortByColumn);

    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setSingleShot(true);
    m_layoutTimer->setInterval(LayoutSaveDelayMs);
    connect(m_layoutTimer, &QTimer::timeout, this, &ListView::saveLayout);
    connect(header, &QHeaderView::sectionMoved, this, &ListView::scheduleLayoutSave);
    connect(header, &QHeaderView::sectionResized, this, &ListView::scheduleLayoutSave);
    // The filter on the header's viewport sees the mouse release that ends a drag; see
    // eventFilter.
    header->viewport()->installEventFilter(this);

    m_widthsAction = new QAction(tx("výchozí šířka sloupců"), m_grid);
    m_widthsAction->setObjectName(QStringLiteral("vchozkasloupc1"));
    connect(m_widthsAction, &QAction::triggered, this, &ListView::resetColumnWidths);
    m_chooseAction = new QAction(tx("výběr sloupců"), m_grid);
    m_chooseAction->setObjectName(QStringLiteral("vbrsloupc1"));
    connect(m_chooseAction, &QAction::triggered, this, &ListView::chooseColumns);
    // The titles offer the column commands too: that is where a user looks for them.
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    header->addAction(m_widthsAction);
    header->addAction(m_chooseAction);
}

QString ListView::statement() const
{
    return m_model->statement();
}

bool ListView::open(const QString& sql)
{
    const bool ok = m_model->setStatement(sql);
    if (!ok) {
        reportRefusal();
        return false;
    }
    // After a new statement the first row becomes current; an empty result sets no row.
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
    return true;
}

bool ListView::refresh()
{
    // The key and the row number are taken before the refresh replaces the rows.
    const qint64 id = currentKey();
    const int row = currentRow();
    if (!m_model->refresh()) {
        reportRefusal();
        return false;
    }
    if (m_model->rowCount() == 0)
        return true;
    // Example: row 5 with key 42 was current; if 42 is gone and 3 rows remain, qBound makes row 2
    // current. With no current row before, id is 0 and row is -1, so row 0 is chosen.
    if (id == 0 || !positionOn(id))
        setCurrentRow(qBound(0, row, m_model->rowCount() - 1));
    return true;
}

void ListView::reportRefusal()
{
    // Without a connection there is nothing the user could mend here; the start-up has said why already.
    if (m_dm.db().isOpen())
        m_dm.reportError(m_model->errorString());
}

void ListView::clear()
{
    m_model->clear();
}

int ListView::rowCount() const
{
    return m_model->rowCount();
}

// When the grid has no valid current index but the model has rows, row 0 is returned, so callers
// get a row whenever one exists; -1 only for an empty model.
int ListView::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid() && current.row() < m_model->rowCount())
        return current.row();
    return m_model->rowCount() > 0 ? 0 : -1;
}

qint64 ListView::currentKey() const
{
    const int row = currentRow();
    // 0 stands for "no row"; a null or non-numeric key also gives 0 through toLongLong.
    return row < 0 ? 0 : m_model->value(row, m_description.keyField).toLongLong();
}

QVariant ListView::currentValue(const QString& field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

QList<qint64> ListView::selectedKeys() const
{
    QList<qint64> keys;
    // Keys of whole selected rows, sorted ascending: selecting keys 9 then 3 gives [3, 9]. With
    // nothing selected, the current row's key is the only one.
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        keys << m_model->value(index.row(), m_description.keyField).toLongLong();
    std::sort(keys.begin(), keys.end());
    if (keys.isEmpty() && currentRow() >= 0)
        keys << currentKey();
    return keys;
}

bool ListView::positionOn(qint64 key)
{
    const int row = m_model->findRow(m_description.keyField, key);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void ListView::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The first column the user sees, so the view does not scroll sideways to a hidden one.
    const QHeaderView* header = m_grid->horizontalHeader();
    // If every section is hidden, column stays 0.
    int column = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            column = logical;
            break;
        }
    }
    const QModelIndex index = m_model->index(row, column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void ListView::updateRowStatus()
{
    const int row = currentRow();
    if (row < 0 || !m_description.rowStatus)
        return;
    RowStatus status;
    // rowStatus may throw DbError; the error is reported and the icon and status line keep their
    // previous state.
    try {
        status = m_description.rowStatus(*m_model, row);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    // Recorded even when there is no attachments action to update.
    m_attachmentsShown = status.hasAttachments;
    if (m_attachments) {
        const QStyle* style = QApplication::style();
        m_attachments->setIcon(
            style->standardIcon(status.hasAttachments ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
        m_attachments->setProperty("hasAttachments", status.hasAttachments);
    }
    // A row with nothing to tell clears the line rather than leaving it describing another row.
    showStatus(status.text.value_or(QString()));
}

void ListView::showStatus(const QString& text)
{
    if (m_status)
        m_status->setText(text);
}

QString ListView::statusText() const
{
    return m_status ? m_status->text() : QString();
}

void ListView::sortByColumn(int column)
{
    // FieldNameRole gives the column's field name, not its title. A column without one, or an
    // empty statement, makes the click do nothing.
    const QString field = m_model->headerData(column, Qt::Horizontal, ListQueryModel::FieldNameRole).toString();
    if (field.isEmpty() || statement().trimmed().isEmpty())
        return;
    open(m_model->statementSortedBy(field));
}

void ListView::deleteCurrent()
{
    // Restricted users, lists without deletion and empty lists get no deletion.
    if (!m_description.deleteRow || Users::isRestricted(m_dm.globals().userType) || m_model->rowCount() == 0)
        return;
    const int row = currentRow();
    // deleteRow asks and deletes; false, whether declined or failed, leaves the list as it was.
    if (!m_description.deleteRow(*m_model, row))
        return;
    // Example: deleting row 4 of five leaves rows 0 to 3, and qMin(4, 3) makes row 3 current.
    if (!m_model->refresh()) {
        reportRefusal();
        return;
    }
    // The row that took the deleted row's place becomes current.
    if (m_model->rowCount() > 0)
        setCurrentRow(qMin(row, m_model->rowCount() - 1));
}

void ListView::resetColumnWidths()
{
    // The timer is stopped and m_applyingLayout is set, so the resizes below schedule no saves;
    // one save at the end writes the result.
    m_layoutTimer->stop();
    m_applyingLayout = true;
    QHeaderView* header = m_grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, DefaultColumnWidth);
    m_applyingLayout = false;
    saveLayout();
}

void ListView::chooseColumns()
{
    // The layout is saved only when the dialog was accepted, which ColumnChooser::accept allows
    // only with at least one column checked.
    ColumnChooser chooser(
        m_grid, m_dm.dialogs(),
        {m_dm.lex(Lexicon::ChooseColumns), m_dm.lex(Lexicon::Warning), m_dm.lex(Lexicon::OneColumnRequired)},
        m_grid->window());
    if (chooser.exec() == QDialog::Accepted)
        saveLayout();
}

// Field name and title of each visible column, in the order the user sees them; gridColumns below
// lists hidden ones too.
QList<GridCsv::Column> ListView::shownColumns() const
{
    QList<GridCsv::Column> columns;
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns.append({m_model->headerData(logical, Qt::Horizontal, ListQueryModel::FieldNameRole).toString(),
                        m_model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()});
    }
    return columns;
}

QList<GridCsv::Column> ListView::gridColumns() const
{
    QList<GridCsv::Column> columns;
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        columns.append({m_model->headerData(logical, Qt::Horizontal, ListQueryModel::FieldNameRole).toString(),
                        m_model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()});
    }
    return columns;
}

bool ListView::restoreLayout()
{
    m_applyingLayout = true;
    // False from restore is taken as a first start with no stored layout.
    const bool restored = GridLayout::restore(m_grid, m_description.windowName, m_grid->objectName());
    // A first start has no layout yet: dates with their times would not fit the default width, and titles of
    // an empty list are no measure of what comes.
    if (!restored) {
        // Columns first fit their contents, then each is widened to at least the default width or,
        // for a date field, the width of a sample date-time in the locale's format plus a 16-pixel
        // margin. A column that is already wider keeps its width.
        m_grid->resizeColumnsToContents();
        QHeaderView* header = m_grid->horizontalHeader();
        const QLocale locale = Clock::instance().locale();
        const QString sampleDate =
            locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), LocaleFormats::dateTime(locale));
        const int dateWidth = m_grid->fontMetrics().horizontalAdvance(sampleDate) + 16;
        for (int i = 0; i < header->count(); ++i) {
            const QString field = m_grid->model()->headerData(i, Qt::Horizontal, Qt::UserRole).toString();
            const bool date = m_description.dateFields.contains(field);
            header->resizeSection(i, qMax(header->sectionSize(i), date ? dateWidth : DefaultColumnWidth));
        }
    }
    m_applyingLayout = false;
    // From here on, header moves and resizes are saved.
    m_layoutRestored = true;
    return restored;
}

void ListView::scheduleLayoutSave()
{
    // Before the stored layout is applied, the grid's own defaults must not overwrite it.
    if (m_applyingLayout || !m_layoutRestored)
        return;
    // With a button held (a drag), each step restarts the timer and the save waits; with no button
    // down, the change is saved at once.
    if (QApplication::mouseButtons() != Qt::NoButton)
        m_layoutTimer->start();
    else
        saveLayout();
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    // A release while a save is pending ends the wait instead of letting the delay run out.
    if (event->type() == QEvent::MouseButtonRelease && m_layoutTimer->isActive())
        QTimer::singleShot(0, this, &ListView::saveLayout); // after the header has taken the release
    // The event is always passed on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}

void ListView::saveLayout()
{
    // Stopping the timer keeps a direct save from being followed by a second one when the timer
    // fires.
    m_layoutTimer->stop();
    if (!m_layoutRestored)
        return;
    QString error;
    if (!GridLayout::save(m_grid, m_description.windowName, m_grid->objectName(), &error))
        m_dm.reportError(error);
}
