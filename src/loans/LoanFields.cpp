#include "LoanFields.h"

#include "LoanRecord.h"

namespace LoanFields {

using S = Saving;

const QList<Field>& all()
{
    static const QList<Field> fields = {
        {"id", &LoanRecord::id, false, 111, true, S::Never},
        {"datefrom", &LoanRecord::datefrom, true, 112, true, S::AsTyped},
        {"dateto", &LoanRecord::dateto, true, 113, true, S::AsTyped},
        {"customer", &LoanRecord::customer, false, 114, true, S::AsTyped},
        {"customerid", &LoanRecord::customerid, false, -1, false, S::AsTyped},
        {"things", &LoanRecord::things, false, -1, true, S::AsTyped},
        {"advance", &LoanRecord::advance, false, 115, true, S::AsTyped},
        {"price", &LoanRecord::price, false, 116, true, S::AsTyped},
        {"returned", &LoanRecord::returned, true, 117, true, S::AsTyped},
        {"statusbefore", &LoanRecord::statusbefore, false, 118, true, S::Trimmed},
        {"statusafter", &LoanRecord::statusafter, false, 119, true, S::Trimmed},
        {"accessories", &LoanRecord::accessories, false, 120, true, S::Trimmed},
        {"person1", &LoanRecord::person1, false, 121, true, S::AsTyped},
        {"person2", &LoanRecord::person2, false, 122, true, S::AsTyped},
        {"note", &LoanRecord::note, false, 123, true, S::Trimmed},
        {"mileage0", &LoanRecord::mileage0, false, -1, false, S::AsTyped},
        {"mileage", &LoanRecord::mileage, false, -1, false, S::AsTyped},
        {"counter", &LoanRecord::counter, false, -1, false, S::Never},
        {"ownnumber", &LoanRecord::ownnumber, false, 111, false, S::AsTyped},
        {"loanlog", &LoanRecord::loanlog, false, -1, false, S::AsTyped},
    };
    return fields;
}

const Field* find(const QString& name)
{
    for (const Field& field : all()) {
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
    result[0] = firstField;
    return result;
}

QStringList dateFields()
{
    QStringList result;
    for (const Field& field : all()) {
        if (field.date)
            result << QLatin1String(field.name);
    }
    return result;
}

int titleItem(const QString& field)
{
    const Field* f = find(field);
    return f ? f->titleItem : -1;
}

} // namespace LoanFields
