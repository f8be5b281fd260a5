/*
 * Holds the contact table's columns in their fixed order, each with a database name, a
 * translatable title, a kind and a flag. Lookups, name lists, default-hidden lists and titles are
 * all answered by ColumnTable over this one list. normalized turns a database value of a given
 * kind into a non-null value: 0 for numbers and an empty text for texts.
 */
#include "ContactFields.h"

#include "ColumnTable.h"

namespace ContactFields {

namespace {
// Must match the context in the QT_TRANSLATE_NOOP entries below, because title() looks the marked
// titles up under it.
constexpr const char* Context = "ContactFields";
} // namespace

const QList<Column>& all()
{
    using K = Kind;
    // Built once on the first call. QT_TRANSLATE_NOOP only marks the titles for extraction; they
    // are translated later through title().
    static const QList<Column> columns = {
        {"contactid", QT_TRANSLATE_NOOP("ContactFields", "číslo zákazníka"), K::Key, true},
        {"firm", QT_TRANSLATE_NOOP("ContactFields", "název zákazníka, firma"), K::Text, true},
        {"firstname", QT_TRANSLATE_NOOP("ContactFields", "křestní jméno"), K::Text, true},
        {"lastname", QT_TRANSLATE_NOOP("ContactFields", "příjmení"), K::Text, true},
        {"phone1", QT_TRANSLATE_NOOP("ContactFields", "telefon"), K::Text, true},
        {"phone2", QT_TRANSLATE_NOOP("ContactFields", "mobil"), K::Text, true},
        {"phone3", "", K::Text, false},
        {"email", "", K::Text, true},
        {"im", QT_TRANSLATE_NOOP("ContactFields", "im, voip, skype atd"), K::Text, false},
        {"www", "", K::Text, true},
        {"street", QT_TRANSLATE_NOOP("ContactFields", "ulice"), K::Text, true},
        {"city", QT_TRANSLATE_NOOP("ContactFields", "město, obec"), K::Text, true},
        {"postcode", QT_TRANSLATE_NOOP("ContactFields", "směrovací číslo"), K::Text, true},
        {"id", QT_TRANSLATE_NOOP("ContactFields", "ičo"), K::Text, true},
        {"vatid", QT_TRANSLATE_NOOP("ContactFields", "dičo"), K::Text, true},
        {"pico", "", K::Integer, false},
        {"note", QT_TRANSLATE_NOOP("ContactFields", "poznámka"), K::Text, true},
        {"item1", QT_TRANSLATE_NOOP("ContactFields", "údaj1"), K::Text, false},
        {"item2", QT_TRANSLATE_NOOP("ContactFields", "údaj2"), K::Text, false},
        {"item3", QT_TRANSLATE_NOOP("ContactFields", "údaj3"), K::Text, false},
        {"fee", QT_TRANSLATE_NOOP("ContactFields", "paušál, tarif"), K::Real, true},
        {"country", QT_TRANSLATE_NOOP("ContactFields", "země"), K::Text, true},
        {"contacttype", QT_TRANSLATE_NOOP("ContactFields", "typ kontaktu"), K::Text, true},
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

QStringList hiddenByDefault()
{
    return ColumnTable::hiddenByDefault(all());
}

QString title(const QString& field)
{
    return ColumnTable::title(all(), Context, field);
}

QVariant normalized(Kind kind, const QVariant& value)
{
    // Text kinds leave the switch and share the text handling below.
    switch (kind) {
    case Kind::Key:
    case Kind::Integer:
        // NULL becomes 0, and anything else goes through toLongLong; a value that does not convert
        // also yields 0.
        return value.isNull() ? qint64(0) : value.toLongLong();
    case Kind::Real:
        return value.isNull() ? 0.0 : value.toDouble();
    case Kind::Text:
        break;
    }
    // An empty text, never NULL: the card writes what it shows.
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace ContactFields
