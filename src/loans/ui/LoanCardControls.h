#pragma once

#include <QVariant>

class QWidget;

// The loan card shows each field of the loan in a control named in the loan's field table; these read and
// write a control's value whatever kind of control it is.
namespace LoanCardControls {

void setValue(QWidget* control, const QVariant& value);
QVariant value(const QWidget* control);

} // namespace LoanCardControls
