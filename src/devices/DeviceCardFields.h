#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

struct DeviceSettings;

// The fields of the device card and the settings that govern each one: the switch that shows it, the flag
// that makes it mandatory, the key of its background colour and the switch that offers earlier values. The
// device list's settings tabs and the card are both built from this table.
namespace DeviceCardFields {

enum class Test
{
    None,
    NotBlank, // not empty after trimming
    Positive, // greater than 0
    NotZero
};

enum class Control
{
    Check,
    Combo,
    Line,
    Date,
    Whole,
    Decimal,
    Memo
};

struct Field
{
    const char* column;
    const char* control; // the card's control
    const char* caption; // translated in the context "DeviceCard"
    Control kind;
    const char* visibleKey;   // section "viditelnost"
    const char* mandatoryKey; // section "viditelnost"; empty when the field cannot be mandatory
    const char* colourKey;    // section "barvy"
    const char* autofillKey;  // section "doplnovani"; empty when the field offers no earlier values
    bool alwaysShown;         // its visibility switch takes part in the mandatory rule but does not hide it
    Test test;
};

// In the card's order.
const QList<Field>& all();
const Field* find(const QString& column);
QString caption(const Field& field);

// The columns in the order the mandatory check tests them.
const QStringList& checkOrder();

// Whether a value passes the field's test.
bool passes(const Field& field, const QVariant& value);

// The first field, in check order, whose mandatory flag and visibility switch are both on and whose value
// fails its test; empty when every field passes.
QString firstMissing(const DeviceSettings& settings, const QVariantMap& values);

} // namespace DeviceCardFields
