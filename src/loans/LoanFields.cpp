/*
 * Holds the one table describing each column of `loans`, and derives from it the name lists,
 * default grid columns, date fields and grid titles the rest of the program asks for. Every lookup
 * walks the table in order, so the order of its entries is at once the table order, the grid's
 * default order and the search order.
 */
#include "LoanFields.h"

#include "Lexicon.h"
#include "LoanRecord.h"

namespace LoanFields {

using S = Saving;

const QList<Field>& all()
{
    // Built once on first use; find returns pointers into it that stay valid for the program's
    // lifetime. Both `id` and `counter` are Never, yet createLoan still writes `counter`.
    static const QList<Field> fields = {
        {"id", &LoanRecord::id, false, Lexicon::LoanNumberTitle, true, S::Never, ""},
        {"datefrom", &LoanRecord::datefrom, true, Lexicon::DateFromTitle, true, S::AsTyped, "datefromzdtp"},
        {"dateto", &LoanRecord::dateto, true, Lexicon::DateToTitle, true, S::AsTyped, "datetozdtp"},
        {"customer", &LoanRecord::customer, false, Lexicon::CustomerTitle, true, S::AsTyped, "customerzle"},
        {"customerid", &LoanRecord::customerid, false, -1, false, S::AsTyped, "customerzb"},
        {"things", &LoanRecord::things, false, -1, true, S::AsTyped, ""},
        {"advance", &LoanRecord::advance, false, Lexicon::AdvanceTitle, true, S::AsTyped, "advancezjvs"},
        {"price", &LoanRecord::price, false, Lexicon::PriceTitle, true, S::AsTyped, "pricezjvs"},
        {"returned", &LoanRecord::returned, true, Lexicon::ReturnedTitle, true, S::AsTyped, "returnedzdtp"},
        {"statusbefore", &LoanRecord::statusbefore, false, Lexicon::StatusBeforeTitle, true, S::Trimmed,
         "statusbeforezcb"},
        {"statusafter", &LoanRecord::statusafter, false, Lexicon::StatusAfterTitle, true, S::Trimmed, "statusafterzcb"},
        {"accessories", &LoanRecord::accessories, false, Lexicon::AccessoriesTitle, true, S::Trimmed, "accessorieszle"},
        {"person1", &LoanRecord::person1, false, Lexicon::Person1Title, true, S::AsTyped, "person1zcb"},
        {"person2", &LoanRecord::person2, false, Lexicon::Person2Title, true, S::AsTyped, "person2zcb"},
        {"note", &LoanRecord::note, false, Lexicon::NoteTitle, true, S::Trimmed, "notezm"},
        {"mileage0", &LoanRecord::mileage0, false, -1, false, S::AsTyped, "mileage0zjvs"},
        {"mileage", &LoanRecord::mileage, false, -1, false, S::AsTyped, "mileagezjvs"},
        {"counter", &LoanRecord::counter, false, -1, false, S::Never, ""},
        {"ownnumber", &LoanRecord::ownnumber, false, Lexicon::LoanNumberTitle, false, S::AsTyped, "cislozapujckyl"},
        {"loanlog", &LoanRecord::loanlog, false, -1, false, S::AsTyped, "logre"},
    };
    return fields;
}

const Field* find(const QString& name)
{
    for (const Field& field : all()) {
        // Linear search by exact, case-sensitive name; an unknown name gives nullptr.
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

QStringList names()
{
    QStringList result;
    for (const Field& field : all())
        result << QLatin1String(field.name);
    return result;
}

QStringList gridColumns(const QString& firstField)
{
    QStringList result;
    for (const Field& field : all()) {
        if (field.onGrid)
            result << QLatin1String(field.name);
    }
    // The first on-grid entry is `id`; passing "ownnumber" gives ownnumber, datefrom, dateto,
    // customer and the rest without a duplicate, because ownnumber itself is not on the grid.
    result[0] = firstField;
    return result;
}

QStringList dateFields()
{
    QStringList result;
    for (const Field& field : all()) {
        // Gives datefrom, dateto and returned.
        if (field.date)
            result << QLatin1String(field.name);
    }
    return result;
}

int titleItem(const QString& field)
{
    const Field* f = find(field);
    // -1 both for a field without a title and for an unknown name.
    return f ? f->titleItem : -1;
}

} // namespace LoanFields
