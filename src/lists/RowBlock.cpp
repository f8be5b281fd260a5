/*
 * Writes and reads the packed row format. Each value is one tag byte followed by eight bytes for a
 * number, or by a four-byte length and the bytes for a text or byte array. Each row's start offset
 * is kept in m_rowStart. The add methods only append, so values must come in field order after
 * beginRow. value() finds a field by walking from the row's start over the fields before it.
 */
#include "RowBlock.h"

#include <cstring>

namespace {

// Uses memcpy rather than a cast because values follow a one-byte tag, so they sit at any offset
// and need not be aligned.
template <typename T> T readAt(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

void RowBlock::clear()
{
    // Keeps the memory: a reader refills the same block again and again.
    m_data.truncate(0);
    m_rowStart.resize(0);
}

void RowBlock::addInteger(qint64 value)
{
    m_data.append(char(Integer));
    m_data.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void RowBlock::addDouble(double value)
{
    m_data.append(char(Double));
    m_data.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void RowBlock::addBytes(Tag tag, const char* data, qsizetype size)
{
    const quint32 length = quint32(size);
    m_data.append(char(tag));
    m_data.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_data.append(data, size);
}

void RowBlock::addVariant(const QVariant& value)
{
    if (value.isNull()) {
        addNull();
        return;
    }
    // Truth values and every integer kind become Integer, so true reads back as 1. A value of any
    // other type is kept as its string in UTF-8, for example a date as its toString text.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        addInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        addDouble(value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        addBytes(bytes.constData(), bytes.size());
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        addText(text.constData(), text.size());
        return;
    }
    }
}

QVariant RowBlock::value(int row, int field) const
{
    if (row < 0 || row >= m_rowStart.size() || field < 0 || field >= m_fields)
        return {};
    const char* at = m_data.constData() + m_rowStart.at(row);
    const char* end = m_data.constData() + m_data.size();
    // Example: for a row holding Integer 5 then Text "ab", asking for field 1 skips one tag and
    // eight bytes, reads the Text tag, then reads its length 2.
    for (int f = 0;; ++f) {
        // Past the end of the buffer, the field reads as null.
        if (at >= end)
            return {};
        const Tag tag = Tag(*at++);
        qsizetype length = 0;
        switch (tag) {
        case Null:
            break;
        case Integer:
        case Double:
            length = 8;
            break;
        case Text:
        case Bytes:
            length = readAt<quint32>(at);
            at += sizeof(quint32);
            break;
        }
        if (f < field) {
            at += length;
            continue;
        }
        switch (tag) {
        case Null:
            return {};
        case Integer:
            return QVariant(qlonglong(readAt<qint64>(at)));
        case Double:
            return QVariant(readAt<double>(at));
        case Text:
            return QVariant(QString::fromUtf8(at, length));
        case Bytes:
            return QVariant(QByteArray(at, length));
        }
        return {};
    }
}
