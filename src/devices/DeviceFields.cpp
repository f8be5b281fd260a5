/*
 * Describes each column of the devices table in one static list, and derives from it the names,
 * date columns, hidden columns and titles through ColumnTable. The grid and the card read and
 * write values through this list. normalized() turns a value read from the database into the plain
 * value the card works with, based on the column's kind. Column order here is the table order,
 * which every derived list keeps.
 */
#include "DeviceFields.h"

#include "ColumnTable.h"
#include "DayNumber.h"

namespace DeviceFields {

namespace {
// Has to match the context given to QT_TRANSLATE_NOOP in all(), or title() finds no translation
// for the titles.
constexpr const char* Context = "DeviceFields";
} // namespace

// Built once on first call and kept for the program's life, so the references handed out stay
// valid.
const QList<Column>& all()
{
    using K = Kind;
    // alertdays and defaultdate have empty titles and are neither shown nor saved, so the card's
    // save leaves them as they are in the database. devicenumber is the only other column that is
    // not saved.
    static const QList<Column> columns = {
        {"devicenumber", QT_TRANSLATE_NOOP("DeviceFields", "číslo zařízení"), K::Key, true, false},
        {"active", QT_TRANSLATE_NOOP("DeviceFields", "aktivní"), K::Boolean, false, true},
        {"devicename", QT_TRANSLATE_NOOP("DeviceFields", "název"), K::Text, true, true},
        {"devicetype", QT_TRANSLATE_NOOP("DeviceFields", "typ"), K::Text, true, true},
        {"invnumber", QT_TRANSLATE_NOOP("DeviceFields", "inventární číslo"), K::Text, true, true},
        {"serialnumber", QT_TRANSLATE_NOOP("DeviceFields", "sériové číslo"), K::Text, true, true},
        {"owner", QT_TRANSLATE_NOOP("DeviceFields", "vlastník"), K::Text, true, true},
        {"ownerid", QT_TRANSLATE_NOOP("DeviceFields", "číslo vlastníka"), K::Integer, false, true},
        {"operatorm", QT_TRANSLATE_NOOP("DeviceFields", "pracovník"), K::Text, false, true},
        {"technician", QT_TRANSLATE_NOOP("DeviceFields", "technik servisu"), K::Text, false, true},
        {"location", QT_TRANSLATE_NOOP("DeviceFields", "umístění"), K::Text, true, true},
        {"workroom", QT_TRANSLATE_NOOP("DeviceFields", "pracoviště"), K::Text, true, true},
        {"accessory", QT_TRANSLATE_NOOP("DeviceFields", "příslušenství"), K::Text, true, true},
        {"evidencedate", QT_TRANSLATE_NOOP("DeviceFields", "v evidenci od"), K::Date, true, true},
        {"saledate", QT_TRANSLATE_NOOP("DeviceFields", "datum prodeje"), K::Date, true, true},
        {"setupdate", QT_TRANSLATE_NOOP("DeviceFields", "zprovozněno"), K::Date, true, true},
        {"warrantydate", QT_TRANSLATE_NOOP("DeviceFields", "záruka do"), K::Date, true, true},
        {"decommission", QT_TRANSLATE_NOOP("DeviceFields", "vyřazeno"), K::Date, true, true},
        {"nextdate", QT_TRANSLATE_NOOP("DeviceFields", "příští servis"), K::Date, true, true},
        {"alertdays", "", K::Integer, false, false},
        {"category", QT_TRANSLATE_NOOP("DeviceFields", "kategorie"), K::Text, true, true},
        {"intervaldays", QT_TRANSLATE_NOOP("DeviceFields", "servisní interval"), K::Integer, true, true},
        {"tariff", QT_TRANSLATE_NOOP("DeviceFields", "paušál"), K::Real, false, true},
        {"internalnote", QT_TRANSLATE_NOOP("DeviceFields", "interní poznámka"), K::Text, false, true},
        {"internallog", QT_TRANSLATE_NOOP("DeviceFields", "log"), K::Text, false, true},
        {"note", QT_TRANSLATE_NOOP("DeviceFields", "poznámka"), K::Text, true, true},
        {"defaultdate", "", K::Date, false, false},
        {"price", QT_TRANSLATE_NOOP("DeviceFields", "cena"), K::Real, true, true},
    };
    return columns;
}

const Column* find(const QString& name)
{
    return ColumnTable::find(all(), name);
}

QStringList names()
{
    return ColumnTable::names(all());
}

// These are the Date-kind columns: the six dates from evidencedate to nextdate, plus defaultdate.
// DeviceRegister::create fills the same seven when it inserts a device.
QStringList dateFields()
{
    return ColumnTable::names(all(), [](const Column& column) { return column.kind == Kind::Date; });
}

QStringList hiddenByDefault()
{
    return ColumnTable::hiddenByDefault(all());
}

QString title(const QString& field)
{
    return ColumnTable::title(all(), Context, field);
}

// Each kind is mapped to one Qt type, so the card's controls and the save always receive the same
// type for a column.
QVariant normalized(Kind kind, const QVariant& value)
{
    switch (kind) {
    case Kind::Key:
    case Kind::Integer:
        // NULL becomes 0 rather than staying NULL, so an empty number field shows and saves as 0.
        return value.isNull() ? qint64(0) : value.toLongLong();
    case Kind::Boolean:
        // Any nonzero integer counts as true; NULL counts as false.
        return !value.isNull() && value.toInt() != 0;
    case Kind::Real:
        return value.isNull() ? 0.0 : value.toDouble();
    case Kind::Date: {
        // For example, NULL gives DayNumber::Empty, and a stored 45000.5 stays 45000.5 as long as
        // DayNumber::isValid accepts it.
        const double day = value.isNull() ? DayNumber::Empty : value.toDouble();
        // A damaged column (NaN, far out of range) names no date either.
        return DayNumber::isValid(day) ? day : DayNumber::Empty;
    }
    case Kind::Text:
        break;
    }
    // Text, and any kind not handled above, arrives here; NULL becomes an empty string, so text
    // read back is never NULL.
    return value.isNull() ? QString() : value.toString();
}

} // namespace DeviceFields
