/*
 * Reads and writes a control's value by trying a fixed chain of qobject_cast checks and using the
 * first type that matches. Dates travel as day-number doubles, push buttons as a whole number
 * shown as text, and the other controls as text, number or bool. setValue ignores a control of no
 * listed type, and value returns an invalid QVariant for one.
 */
#include "FieldControls.h"

#include "DayNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace FieldControls {

// A QSpinBox value is clamped in 64 bits to the box's range before the int conversion, so
// 10000000000 on a 0..999 box becomes 999 rather than a wrapped int. A push button shows its
// number only when that number is above zero.
void setValue(QWidget* control, const QVariant& value)
{
    if (auto* date = qobject_cast<DayNumberEdit*>(control))
        date->setDayNumber(value.toDouble());
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(value.toString());
    else if (auto* number = qobject_cast<QDoubleSpinBox*>(control))
        number->setValue(value.toDouble());
    else if (auto* whole = qobject_cast<QSpinBox*>(control))
        whole->setValue(int(qBound(qint64(whole->minimum()), value.toLongLong(), qint64(whole->maximum()))));
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked(value.toBool());
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(value.toString());
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        text->setPlainText(value.toString());
    else if (auto* button = qobject_cast<QPushButton*>(control)) // the chosen contact's number, ".." for none
        button->setText(value.toLongLong() > 0 ? QString::number(value.toLongLong()) : QStringLiteral(".."));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value.toString());
}

// Combo boxes give their current text, not an item index. A push button's text is parsed as a
// whole number, and any text that does not parse reads as 0.
QVariant value(const QWidget* control)
{
    if (const auto* date = qobject_cast<const DayNumberEdit*>(control))
        return date->dayNumber();
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* number = qobject_cast<const QDoubleSpinBox*>(control))
        return number->value();
    if (const auto* whole = qobject_cast<const QSpinBox*>(control))
        return whole->value();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text().toLongLong(); // ".." reads as 0
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // An unlisted control gives a null QVariant, which a caller can tell apart from a stored empty
    // string.
    return {};
}

} // namespace FieldControls
