/*
 * A table model that shows the rows of one SQL statement, read in blocks on its own database
 * connection. setStatement() opens a reader and shows the first block at once, then a zero-delay
 * timer calls fetchAll(), whose fetchMore() takes a snapshot to learn the full row count. From
 * then on blockOf() reads further blocks from the snapshot on demand and keeps up to 64 of them,
 * dropping the least recently used. A generation counter makes timers left from an earlier
 * statement do nothing, and each reading path reopens a session the server dropped once before
 * giving up. forEachRow() reads the whole result through a reader of its own.
 */
#include "ListQueryModel.h"
#include "TextContext.h"

#include "Clock.h"
#include "Database.h"
#include "DayNumber.h"
#include "Dialect.h"
#include "LocaleFormats.h"
#include "RowReader.h"
#include "TitleSort.h"

#include <QBrush>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

VORNIK_TEXT_CONTEXT("ListQueryModel")

namespace {

// Decides right alignment in data(): only these numeric types count.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The connection name holds the object's address in hex, so two live models never share a session.
ListQueryModel::ListQueryModel(Database& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_readerName(QStringLiteral("list-%1").arg(quintptr(this), 0, 16))
{
}

ListQueryModel::~ListQueryModel()
{
    // The reader goes before the session it works on is closed.
    stopReading();
    closeSession();
}

void ListQueryModel::closeSession()
{
    m_reader.reset(); // it works on the session
    if (QSqlDatabase::contains(m_readerName)) {
        // database(name, false) fetches the connection without opening it; it is closed before
        // being removed.
        QSqlDatabase::database(m_readerName, false).close();
        QSqlDatabase::removeDatabase(m_readerName);
    }
}

void ListQueryModel::setColumns(const QStringList& fields)
{
    beginResetModel();
    m_columns = fields;
    mapColumns();
    endResetModel();
}

void ListQueryModel::mapColumns()
{
    // With no columns chosen every result field is a column, in result order; otherwise each
    // chosen field maps to its index, -1 when the result lacks it.
    m_columnFields.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_fields.size(); ++i)
            m_columnFields << i;
        return;
    }
    for (const QString& field : m_columns)
        m_columnFields << int(m_fields.indexOf(field));
}

QString ListQueryModel::fieldOfColumn(int column) const
{
    if (!m_columns.isEmpty())
        return m_columns.value(column);
    return m_fields.value(column);
}

QSqlDatabase ListQueryModel::listConnection()
{
    if (!m_db.isOpen()) // mends a dropped connection first
        return m_db.connection();
    QSqlDatabase main = m_db.connection();
    // An in-memory database (no database of ours chosen) exists only on its own connection.
    if (main.databaseName() == QLatin1String(":memory:"))
        return main;
    if (QSqlDatabase::contains(m_readerName)) {
        bool same;
        {
            // This copy of the reader connection lives only inside the block, so it is gone before
            // closeSession() removes the connection.
            const QSqlDatabase reader = QSqlDatabase::database(m_readerName, false);
            // The session is reused only while it points at the same database, host, port and user
            // as the main connection; any difference closes it and clones a new one.
            same = reader.isOpen() && reader.driverName() == main.driverName() &&
                   reader.databaseName() == main.databaseName() && reader.hostName() == main.hostName() &&
                   reader.port() == main.port() && reader.userName() == main.userName();
        }
        if (same)
            return QSqlDatabase::database(m_readerName, false);
        closeSession();
    }
    QSqlDatabase reader = QSqlDatabase::cloneDatabase(main, m_readerName);
    if (!reader.open()) {
        m_error = DbError::textOf(reader.lastError());
        // Returned closed with m_error set, so the caller's isOpen() check reports it.
        return reader;
    }
    try {
        m_db.dialect().prepareSession(reader);
    } catch (const DbError& e) {
        m_error = e.message();
        // A session the dialect could not prepare is closed, so callers treat it as not open.
        reader.close();
    }
    return reader;
}

bool ListQueryModel::sessionLost()
{
    // With no session of its own the list is worth retrying only when the main connection itself
    // is closed.
    if (!QSqlDatabase::contains(m_readerName))
        return !m_db.isOpen();
    QSqlDatabase session = QSqlDatabase::database(m_readerName, false);
    // A cheap query tells a live session from one the server dropped; a failed probe closes the
    // session so the next listConnection() clones a new one.
    if (session.isOpen() && QSqlQuery(session).exec(QStringLiteral("select 1")))
        return false;
    closeSession();
    return true;
}

bool ListQueryModel::openReader(RowBlock* firstRows)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_error.clear();
        QSqlDatabase session = listConnection();
        if (!session.isOpen()) {
            if (m_error.isEmpty())
                m_error = tx("Spojení s databází není otevřené.");
            return false;
        }
        m_reader = RowReader::create(session, m_statement);
        if (m_reader->open(m_blockSize, &m_fields, &m_textFields, firstRows, &m_error))
            return true;
        // Fields and the first block are reset so a failed attempt leaves nothing half-filled.
        m_reader.reset();
        m_fields.clear();
        m_textFields.clear();
        *firstRows = RowBlock();
        // A session the server dropped (a restart) is opened again once; a refused statement stays refused.
        if (!sessionLost())
            return false;
    }
    return false;
}

bool ListQueryModel::setStatement(const QString& sql)
{
    beginResetModel();
    stopReading();
    // A new generation makes any pending timer of the previous statement do nothing.
    ++m_generation;
    m_rows = 0;
    m_fields.clear();
    m_textFields.clear();
    m_statement = sql;
    m_error.clear();
    m_open = false;
    m_blockSize = m_fetchSize;

    RowBlock first;
    if (openReader(&first)) {
        m_open = true;
        m_rows = first.rowCount();
        // A short first block means the result is complete: with a block size of 100, 60 rows need
        // no more fetching, while exactly 100 still calls for the snapshot to count them.
        m_complete = m_rows < m_blockSize;
        m_blocks.insert(0, Block{first, ++m_uses});
    }
    // Mapped after the reader filled m_fields, so chosen columns find their indexes in the new
    // result.
    mapColumns();
    endResetModel();
    if (m_open && !m_complete) {
        // The first page is on the screen before the whole result is counted.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                fetchAll();
        });
    }
    return m_open;
}

void ListQueryModel::clear()
{
    beginResetModel();
    ++m_generation;
    stopReading();
    closeSession();
    m_rows = 0;
    m_fields.clear();
    m_textFields.clear();
    m_open = false;
    mapColumns();
    endResetModel();
}

void ListQueryModel::stopReading()
{
    // Marking the result complete stops canFetchMore(), and clearing the blocks drops every cached
    // row.
    m_complete = true;
    m_snapshot = false;
    m_readFailed = false;
    if (m_reader)
        m_reader->close();
    m_reader.reset();
    m_blocks.clear();
}

bool ListQueryModel::takeSnapshot(int* rows)
{
    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A reader is made only when none is left, for example after sessionLost() released it.
        if (!m_reader) {
            m_error.clear();
            const QSqlDatabase session = listConnection();
            if (!session.isOpen()) {
                if (m_error.isEmpty())
                    m_error = error.isEmpty() ? tx("Spojení s databází není otevřené.") : error;
                return false;
            }
            m_reader = RowReader::create(session, m_statement);
        }
        if (m_reader->snapshot(rows, &error))
            return true;
        // A session the server dropped is opened again once (sessionLost() lets go of the reader).
        if (!sessionLost())
            break;
    }
    m_error = error;
    return false;
}

QString ListQueryModel::statementSortedBy(const QString& field) const
{
    // Text fields are ordered through the dialect's textOrder; other fields by sortedStatement()'s
    // default.
    if (!isTextField(field))
        return sortedStatement(m_statement, field);
    const Dialect& dialect = m_db.dialect();
    return sortedStatement(m_statement, field,
                           [&dialect](const QString& f, const QString& dir) { return dialect.textOrder(f, dir); });
}

const ListQueryModel::Block* ListQueryModel::blockOf(int row)
{
    // With a block size of 500, row 1234 is in block 2, rows 1000 to 1499, at offset 234 as
    // value() computes it.
    const int index = row / m_blockSize;
    auto it = m_blocks.find(index);
    if (it != m_blocks.end()) {
        it->used = ++m_uses;
        return &*it;
    }
    // Before the snapshot only block 0, read when the statement was set, is in the cache.
    if (!m_snapshot || !m_reader)
        return nullptr;
    Block block{RowBlock(), ++m_uses};
    QString error;
    bool ok = m_reader->read(index * m_blockSize, m_blockSize, &block.rows, &error);
    if (!ok && sessionLost()) {
        // The snapshot went with the session: take it again on a new one and read on from it.
        int rows = 0;
        ok = takeSnapshot(&rows) && m_reader->read(index * m_blockSize, m_blockSize, &block.rows, &error);
        // A different row count on the new snapshot means the shown rows no longer match, so the
        // list is refreshed once the current call is over.
        if (ok && rows != m_rows)
            QTimer::singleShot(0, this, [this, generation = m_generation] {
                if (generation == m_generation)
                    refresh();
            });
        if (!ok && !m_error.isEmpty())
            error = m_error;
    }
    if (!ok) {
        reportLater(error);
        return nullptr;
    }
    constexpr int KeptBlocks = 64;
    // At 64 blocks the one with the smallest use counter, the least recently used, is dropped
    // before the new one is added.
    if (m_blocks.size() >= KeptBlocks) {
        auto oldest = m_blocks.begin();
        for (auto b = m_blocks.begin(); b != m_blocks.end(); ++b) {
            if (b->used < oldest->used)
                oldest = b;
        }
        m_blocks.erase(oldest);
    }
    return &*m_blocks.insert(index, block);
}

void ListQueryModel::reportLater(const QString& message)
{
    // A cell is read while the grid paints: the message waits until painting is over, and comes once.
    if (m_readFailed)
        return;
    // stopReading() clears the flag, so until the next statement one read failure is reported.
    m_readFailed = true;
    m_error = message;
    QTimer::singleShot(0, this, [this, message] { emit fetchFailed(message); });
}

QVariant ListQueryModel::value(int row, int resultField) const
{
    if (row < 0 || row >= m_rows || resultField < 0 || resultField >= m_fields.size())
        return {};
    // blockOf() fills the block cache, hence the const_cast in this const reader.
    const Block* block = const_cast<ListQueryModel*>(this)->blockOf(row);
    return block ? block->rows.value(row % m_blockSize, resultField) : QVariant();
}

QVariant ListQueryModel::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

int ListQueryModel::findRow(const QString& field, const QVariant& wanted)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return -1;
    // All rows are counted first so the scan covers the whole result; the first row whose value
    // compares equal wins.
    fetchAll();
    for (int row = 0; row < m_rows; ++row) {
        if (value(row, f) == wanted)
            return row;
    }
    return -1;
}

bool ListQueryModel::forEachRow(const Visit& visit)
{
    if (!m_open)
        return false;
    // Its own reader, so the list's snapshot and blocks stay as they are; a thousand rows a block keeps the
    // engine's round trips few and the memory small.
    constexpr int BlockRows = 4096;
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_error.clear();
        const QSqlDatabase session = listConnection();
        if (!session.isOpen()) {
            if (m_error.isEmpty())
                m_error = tx("Spojení s databází není otevřené.");
            return false;
        }
        // Retrying after rows went to the visitor would hand them over twice, so a retry happens
        // only while visited is false.
        bool visited = false;
        const auto reader = RowReader::create(session, m_statement);
        if (reader->readAll(
                BlockRows,
                [&](const RowBlock& rows) {
                    visited = true;
                    return visit(rows);
                },
                &m_error))
            return true;
        // A session the server dropped is opened again once, unless rows were handed over already.
        if (visited || !sessionLost())
            return false;
    }
    return false;
}

void ListQueryModel::fetchAll()
{
    // fetchMore() marks the result complete before anything else, so this loop runs its body at
    // most once.
    while (canFetchMore())
        fetchMore();
}

int ListQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ListQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columnFields.size());
}

bool ListQueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_open && !m_complete;
}

void ListQueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Set first so a failed snapshot is not tried again by every later canFetchMore().
    m_complete = true;
    int rows = 0;
    if (!takeSnapshot(&rows)) {
        emit fetchFailed(m_error); // the first page stays
        return;
    }
    m_snapshot = true;
    // The first page was read apart from the snapshot: rows with equal sort values, or rows another
    // workstation changed meanwhile, may stand differently in it.
    m_blocks.clear();
    const int shown = m_rows;
    // The row count moves to the snapshot's, inserting or removing the rows past the shorter of
    // the two.
    if (rows > shown) {
        beginInsertRows(QModelIndex(), shown, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < shown) {
        beginRemoveRows(QModelIndex(), rows, shown - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // Rows present before and after may now hold other values, so all of them are repainted.
    if (qMin(rows, shown) > 0 && !m_columnFields.isEmpty())
        emit dataChanged(index(0, 0), index(qMin(rows, shown) - 1, int(m_columnFields.size()) - 1));
}

QString ListQueryModel::displayText(int row, int resultField) const
{
    const QVariant v = value(row, resultField);
    if (v.isNull())
        return {};
    // value() returned a non-null value, so resultField is within m_fields.
    if (m_dateFields.contains(m_fields.at(resultField))) {
        bool ok = false;
        const double day = v.toDouble(&ok);
        // A value that is not a number, or is the empty day number, shows as blank.
        if (!ok || DayNumber::isEmpty(day))
            return {};
        const QLocale locale = Clock::instance().locale();
        const QDateTime dateTime = DayNumber::toDateTime(day);
        // As the desktop shows a date-time value: the time only when there is one.
        QString text = locale.toString(dateTime.date(), LocaleFormats::shortDate(locale));
        if (dateTime.time() != QTime(0, 0))
            text += QLatin1Char(' ') + locale.toString(dateTime.time(), LocaleFormats::longTime(locale));
        return text;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QLocale locale = Clock::instance().locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

QVariant ListQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columnFields.size())
        return {};
    const int field = m_columnFields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field < 0 ? QString() : displayText(index.row(), field);
    case Qt::BackgroundRole:
        return rowBackground(index.row());
    case Qt::ForegroundRole:
        return rowForeground(index.row());
    case Qt::TextAlignmentRole: {
        const QVariant v = value(index.row(), field);
        // Numbers align right except in date fields, whose day numbers are shown as dates.
        if (isNumber(v) && !m_dateFields.contains(m_fields.value(field)))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case RawValueRole:
        return value(index.row(), field);
    case FieldNameRole:
        return fieldOfColumn(index.column());
    default:
        return {};
    }
}

QVariant ListQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnFields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnTitle(fieldOfColumn(section));
    // Qt::UserRole too: the grid layout store keys columns by it, so a layout survives a change of language.
    if (role == FieldNameRole || role == Qt::UserRole)
        return fieldOfColumn(section);
    return {};
}

Qt::ItemFlags ListQueryModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant ListQueryModel::rowBackground(int) const
{
    return {};
}

QVariant ListQueryModel::rowForeground(int) const
{
    return {};
}

void ListQueryModel::retitle()
{
    // Asks views to re-read every column title, for example once columnTitle() gives other text.
    if (!m_columnFields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columnFields.size()) - 1);
}
