#pragma once

#include "RowBlock.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class Database;
class QSqlDatabase;
class RowReader;

// A read-only grid over any select statement. A statement opens with its first page; right after (or as soon
// as a caller needs more) the list takes a snapshot of the whole result on its own session and knows its
// number of rows, so the scroll bar is true and any row -- the last one too -- is read at once, a block of
// rows at a time. Only a few blocks are kept, so a list of a hundred thousand rows costs little memory. The
// shown columns are a fixed list of field names, which keeps a grid's column layout stable across
// statements; fields a statement does not return show empty. A statement the database refuses leaves an
// empty list and an error text; the next accepted statement fills the list again.
//
// The list's own session (a second connection of the same login) serves the list only: the program's own
// statements and transactions go on meanwhile, and the list holds no lock and no open transaction between
// two reads. A session the server dropped is opened again and the read tried once more.
class ListQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        RawValueRole = Qt::UserRole + 1, // the value as the database returned it
        FieldNameRole = Qt::UserRole + 2 // the column's field name (also Qt::UserRole on the horizontal header)
    };

    explicit ListQueryModel(Database& db, QObject* parent = nullptr);
    ~ListQueryModel() override;

    // The shown columns by field name, in order; an empty list shows every field of the result.
    void setColumns(const QStringList& fields);
    QStringList columns() const { return m_columns; }
    // Fields holding day numbers: shown as dates, blank when empty (below 10).
    void setDateFields(const QSet<QString>& fields) { m_dateFields = fields; }
    // Rows of the first page and of each block read later; from the next statement on.
    void setFetchSize(int rows) { m_fetchSize = qMax(1, rows); }

    // Runs a statement and shows its first rows; false when the database refuses it (errorString()).
    bool setStatement(const QString& sql);
    // Runs the current statement again.
    bool refresh() { return setStatement(m_statement); }
    // Forgets the rows, ends reading and closes the list's own session: call it before the connection
    // changes database or a maintenance step needs the database to itself.
    void clear();
    QString statement() const { return m_statement; }
    QString errorString() const { return m_error; }
    bool isOpen() const { return m_open; }

    // Every field of the current result, in result order (the columns a search looks in).
    QStringList resultFields() const { return m_fields; }
    int fieldIndex(const QString& field) const { return int(m_fields.indexOf(field)); }
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int resultField) const;
    // The first row whose field equals the value, reading further rows as needed; -1 when none.
    int findRow(const QString& field, const QVariant& value);
    // Makes every row of the result reachable (rowCount() is then the number of rows of the statement).
    void fetchAll();
    // Reads the current statement's rows once from first to last, a block at a time, without keeping them: for
    // work that goes through every row (an export, a printout). Stops early when visit returns false. False
    // with errorString() when reading fails.
    using Visit = std::function<bool(const RowBlock& rows)>;
    bool forEachRow(const Visit& visit);
    // Whether a field of the current result holds text (a title click sorts it in Czech order).
    bool isTextField(const QString& field) const { return m_textFields.contains(field); }
    // The statement re-sorted by a title click on the field, text in Czech order without regard to case.
    QString statementSortedBy(const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    // Tells the views that every title changed (after the language changed).
    void retitle();
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

signals:
    // Reading further rows failed; the rows read so far stay.
    void fetchFailed(const QString& message);

protected:
    virtual QVariant rowBackground(int row) const;
    virtual QVariant rowForeground(int row) const;
    virtual QString columnTitle(const QString& field) const { return field; }
    QString displayText(int row, int resultField) const;

private:
    struct Block
    {
        RowBlock rows;
        quint64 used = 0;
    };

    void stopReading();
    void closeSession();
    QSqlDatabase listConnection();
    bool sessionLost();
    bool openReader(RowBlock* firstRows);
    bool takeSnapshot(int* rows);
    const Block* blockOf(int row);
    void reportLater(const QString& message);
    void mapColumns();
    QString fieldOfColumn(int column) const;

    Database& m_db;
    QString m_readerName;
    QStringList m_columns;
    QSet<QString> m_dateFields;
    int m_fetchSize = 256;
    int m_blockSize = 256; // m_fetchSize when the statement opened

    QString m_statement;
    QString m_error;
    bool m_open = false;
    bool m_complete = true;  // the number of rows is known
    bool m_snapshot = false; // rows past the first page are read from the reader's snapshot
    bool m_readFailed = false;
    int m_generation = 0;
    std::unique_ptr<RowReader> m_reader;
    QStringList m_fields;
    QSet<QString> m_textFields;
    QVector<int> m_columnFields; // shown column -> result field, -1 when the result lacks it
    // Blocks of m_fetchSize rows, a bounded number of them. Reading a cell is logically const, so the cache
    // changes behind const methods.
    mutable QHash<int, Block> m_blocks;
    mutable quint64 m_uses = 0;
    int m_rows = 0;
};
