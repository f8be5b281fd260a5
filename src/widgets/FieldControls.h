#pragma once

#include <QVariant>

class QWidget;

// The cards show each field of their record in a control named in the record's field table; these read and
// write a control's value whatever kind of control it is.
namespace FieldControls {

void setValue(QWidget* control, const QVariant& value);
QVariant value(const QWidget* control);

} // namespace FieldControls
