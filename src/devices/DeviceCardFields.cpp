/*
 * Defines the device card's field table and the mandatory-field check built on it. all() holds one
 * row per card field, in card order, and find() looks a row up by its column name. firstMissing()
 * walks the separate checkOrder() list, looks each name up through find(), asks DeviceSettings
 * whether the field is mandatory and visible, and tests the value with passes(). The first failing
 * column is the result, so checkOrder decides which missing field is reported when several are.
 */
#include "DeviceCardFields.h"

#include "DeviceSettings.h"

#include <QCoreApplication>

namespace DeviceCardFields {

const QList<Field>& all()
{
    using C = Control;
    using T = Test;
    // Built once on the first call and kept for the program's life, so the pointers find() returns
    // stay valid. Each row gives, in the order of Field's members: column, control, caption, kind,
    // visibility key, mandatory key, colour key, autofill key, alwaysShown and test.
    static const QList<Field> fields = {
        {"active", "activechb", QT_TRANSLATE_NOOP("DeviceCard", "aktivní zařízení"), C::Check, "activechb", "",
         "actives", "", false, T::None},
        {"devicename", "devicenamecb", QT_TRANSLATE_NOOP("DeviceCard", "název zařízení"), C::Combo, "devicenamechb",
         "pdevicenamechb", "devicenames", "devicenamechbd", true, T::NotBlank},
        {"devicetype", "devicetypecb", QT_TRANSLATE_NOOP("DeviceCard", "typ zařízení"), C::Combo, "devicetypechb",
         "pdevicetypechb", "devicetypes", "devicetypechbd", false, T::NotBlank},
        {"invnumber", "invnumberle", QT_TRANSLATE_NOOP("DeviceCard", "inventární číslo"), C::Line, "invnumberchb",
         "pinvnumberchb", "invnumbers", "", false, T::NotBlank},
        {"serialnumber", "serialnumberle", QT_TRANSLATE_NOOP("DeviceCard", "sériové číslo"), C::Line, "serialnumberchb",
         "pserialnumberchb", "serialnumbers", "", false, T::NotBlank},
        {"owner", "ownerle", QT_TRANSLATE_NOOP("DeviceCard", "vlastník"), C::Line, "ownerchb", "pownerchb", "owners",
         "", false, T::NotBlank},
        {"operatorm", "operatormcb", QT_TRANSLATE_NOOP("DeviceCard", "pracovník"), C::Combo, "operatorchb",
         "poperatorchb", "operators", "operatormchbd", true, T::NotBlank},
        {"technician", "techniciancb", QT_TRANSLATE_NOOP("DeviceCard", "technik servisu"), C::Combo, "technicianchb",
         "ptechnicianchb", "technicians", "technicianchbd", true, T::NotBlank},
        {"location", "locationcb", QT_TRANSLATE_NOOP("DeviceCard", "umístění"), C::Combo, "locationchb", "plocationchb",
         "locations", "", false, T::NotBlank},
        {"workroom", "workroomcb", QT_TRANSLATE_NOOP("DeviceCard", "pracoviště/místo instalace"), C::Combo,
         "workroomchb", "pworkroomchb", "workroomchb", "workroomchbd", true, T::NotBlank},
        {"accessory", "accessoryle", QT_TRANSLATE_NOOP("DeviceCard", "příslušenství"), C::Line, "accessorychb",
         "paccessorychb", "accessorys", "", false, T::NotBlank},
        {"evidencedate", "evidencedatedtp", QT_TRANSLATE_NOOP("DeviceCard", "v evidenci od"), C::Date,
         "evidencedatechb", "", "evidencedates", "", false, T::None},
        {"saledate", "saledatedtp", QT_TRANSLATE_NOOP("DeviceCard", "datum prodeje"), C::Date, "saledatechb", "",
         "saledates", "", false, T::None},
        {"setupdate", "setupdatedtp", QT_TRANSLATE_NOOP("DeviceCard", "zprovozněno"), C::Date, "setupdatechb", "",
         "setupdates", "", false, T::None},
        {"warrantydate", "warrantydatedtp", QT_TRANSLATE_NOOP("DeviceCard", "záruka do"), C::Date, "warrantydatechb",
         "", "warrantydates", "", false, T::None},
        {"decommission", "decommissiondtp", QT_TRANSLATE_NOOP("DeviceCard", "datum vyřazení"), C::Date,
         "decommissionchb", "", "decommissions", "", false, T::None},
        {"nextdate", "nextdatedtp", QT_TRANSLATE_NOOP("DeviceCard", "příští servis"), C::Date, "nextdatechb", "",
         "nextdates", "", false, T::None},
        {"intervaldays", "intervaldayjvspine", QT_TRANSLATE_NOOP("DeviceCard", "servisní interval [dny]"), C::Whole,
         "intervaldayschb", "pintervaldayschb", "intervaldayss", "", true, T::Positive},
        {"category", "categorycb", QT_TRANSLATE_NOOP("DeviceCard", "kategorie"), C::Combo, "categorychb",
         "pcategorychb", "categorys", "categorychbd", false, T::NotBlank},
        {"tariff", "tariffjvspine", QT_TRANSLATE_NOOP("DeviceCard", "paušál na zařízení"), C::Decimal, "tariffchb",
         "ptariffchb", "tariff", "", false, T::NotZero},
        {"price", "pricejvspine", QT_TRANSLATE_NOOP("DeviceCard", "cena zařízení"), C::Decimal, "pricechb", "ppricechb",
         "prices", "", true, T::Positive},
        {"internalnote", "internalnotele", QT_TRANSLATE_NOOP("DeviceCard", "interní poznámka"), C::Line, "internalnote",
         "pinternalnote", "internalnotes", "", false, T::NotBlank},
        {"note", "notem", QT_TRANSLATE_NOOP("DeviceCard", "poznámka"), C::Memo, "notechb", "pnotechb", "notes", "",
         false, T::NotBlank},
    };
    return fields;
}

const Field* find(const QString& column)
{
    // A linear scan over the 23 rows, with an exact, case-sensitive match on the column name; an
    // unknown name gives nullptr.
    for (const Field& field : all()) {
        if (column == QLatin1String(field.column))
            return &field;
    }
    return nullptr;
}

QString caption(const Field& field)
{
    // The caption is stored untranslated through QT_TRANSLATE_NOOP, so it is translated here at
    // call time, in the language then loaded.
    return QCoreApplication::translate("DeviceCard", field.caption);
}

const QStringList& checkOrder()
{
    // Not the card's order. It lists exactly the 16 columns whose test is not None, so "active"
    // and the six date fields are never checked.
    static const QStringList order = {
        QStringLiteral("intervaldays"), QStringLiteral("price"),    QStringLiteral("technician"),
        QStringLiteral("devicename"),   QStringLiteral("owner"),    QStringLiteral("operatorm"),
        QStringLiteral("devicetype"),   QStringLiteral("category"), QStringLiteral("invnumber"),
        QStringLiteral("serialnumber"), QStringLiteral("workroom"), QStringLiteral("location"),
        QStringLiteral("tariff"),       QStringLiteral("note"),     QStringLiteral("internalnote"),
        QStringLiteral("accessory")};
    return order;
}

bool passes(const Field& field, const QVariant& value)
{
    switch (field.test) {
    case Test::None:
        return true;
    case Test::NotBlank:
        // For example, "  " fails and " a " passes. A missing value is an invalid QVariant, which
        // gives an empty string and fails.
        return !value.toString().trimmed().isEmpty();
    case Test::Positive:
        // For example, -3 and 0 fail and 0.5 passes. A text that is not a number converts to 0, so
        // it fails too.
        return value.toDouble() > 0;
    case Test::NotZero:
        // Negative amounts pass, so -100 is accepted for the tariff. Only 0, a missing value or a
        // text that is not a number fails.
        return value.toDouble() != 0;
    }
    // Reached only for a Test value outside the enum's four cases.
    return true;
}

QString firstMissing(const DeviceSettings& settings, const QVariantMap& values)
{
    for (const QString& column : checkOrder()) {
        const Field* field = find(column);
        // A name missing from the table is skipped rather than reported. A field is tested only
        // when both settings checks agree.
        if (!field || !settings.mandatory(*field) || !settings.visible(*field))
            continue;
        // values.value() gives an invalid QVariant for a column absent from the map. That value
        // fails every test but None, so a mandatory, visible field left out of the map is
        // reported.
        if (!passes(*field, values.value(column)))
            return column;
    }
    // An empty string tells the caller that nothing is missing.
    return {};
}

} // namespace DeviceCardFields
