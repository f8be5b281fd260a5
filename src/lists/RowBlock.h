#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

// Rows of a result in one compact buffer: each value is a tag byte and its bytes (a number in 8 bytes, a text as
// its UTF-8), so a row of twenty values costs about what its data does, not twenty QVariants. A value is turned
// into a QVariant only when it is asked for.
class RowBlock
{
public:
    explicit RowBlock(int fieldCount = 0) : m_fields(fieldCount) {}

    int fieldCount() const { return m_fields; }
    int rowCount() const { return int(m_rowStart.size()); }
    bool isEmpty() const { return m_rowStart.isEmpty(); }
    // The value of a field of a row: qlonglong, double, QString, QByteArray or a null QVariant.
    QVariant value(int row, int field) const;
    // The bytes the block holds.
    qsizetype size() const { return m_data.size() + m_rowStart.size() * qsizetype(sizeof(quint32)); }
    void clear();

    // Writing: a row is begun, then its values are added in field order.
    void beginRow() { m_rowStart << quint32(m_data.size()); }
    void addNull() { m_data.append(char(Null)); }
    void addInteger(qint64 value);
    void addDouble(double value);
    void addText(const char* utf8, qsizetype size) { addBytes(Text, utf8, size); }
    void addBytes(const char* data, qsizetype size) { addBytes(Bytes, data, size); }
    void addVariant(const QVariant& value);

private:
    enum Tag : char
    {
        Null,
        Integer,
        Double,
        Text,
        Bytes
    };
    void addBytes(Tag tag, const char* data, qsizetype size);

    int m_fields;
    QByteArray m_data;
    QVector<quint32> m_rowStart;
};
