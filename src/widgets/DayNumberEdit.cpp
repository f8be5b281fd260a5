/*
 * Wraps QDateTimeEdit so that it holds a day number plus an empty flag. The empty state sits on
 * the minimum date-time, which the special-value text shows blank, and dayNumber reads m_empty
 * rather than the shown value. m_settingValue marks writes made by the code, so the
 * dateTimeChanged handler recomputes m_empty only after user edits. applyDisplayRule reapplies the
 * locale's short date format and pulls an empty field back onto the minimum.
 */
#include "DayNumberEdit.h"

#include "Clock.h"
#include "DayNumber.h"
#include "LocaleFormats.h"

#include <QKeyEvent>

DayNumberEdit::DayNumberEdit(const QString& objectName, QWidget* parent) : QDateTimeEdit(parent)
{
    setObjectName(objectName);
    setCalendarPopup(true);
    setLocale(Clock::instance().locale());
    // The empty date is the lowest value the field takes, and the field shows it blank.
    setMinimumDateTime(DayNumber::toDateTime(DayNumber::Empty));
    // Qt treats an empty special-value text as no special value, so a single space is used; tests
    // trim the text to see it blank.
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_settingValue)
            return;
        m_empty = DayNumber::isEmpty(DayNumber::fromDateTime(dateTime()));
        applyDisplayRule();
    });
    // m_empty already starts true; this call also puts the field on its minimum and sets the
    // display format.
    setDayNumber(DayNumber::Empty);
}

double DayNumberEdit::dayNumber() const
{
    // An empty field reads back as DayNumber::Empty itself, whatever the time part of the minimum
    // date-time.
    return m_empty ? DayNumber::Empty : DayNumber::fromDateTime(dateTime());
}

void DayNumberEdit::setDayNumber(double day)
{
    m_settingValue = true;
    m_empty = DayNumber::isEmpty(day);
    // Any day that DayNumber::isEmpty accepts is replaced by DayNumber::Empty before it is shown,
    // so all empty values land on the same minimum.
    setDateTime(DayNumber::toDateTime(m_empty ? DayNumber::Empty : day));
    m_settingValue = false;
    applyDisplayRule();
}

void DayNumberEdit::applyDisplayRule()
{
    const QString format = LocaleFormats::shortDate(Clock::instance().locale());
    if (displayFormat() != format)
        setDisplayFormat(format);
    if (m_empty && dateTime() != minimumDateTime()) {
        m_settingValue = true;
        setDateTime(minimumDateTime());
        m_settingValue = false;
    }
}

void DayNumberEdit::enterEvent(QEnterEvent* event)
{
    QDateTimeEdit::enterEvent(event);
    emit entered(this);
}

void DayNumberEdit::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    emit entered(this);
}

bool DayNumberEdit::focusNextPrevChild(bool next)
{
    if (m_empty)
        return QWidget::focusNextPrevChild(next);
    return QDateTimeEdit::focusNextPrevChild(next);
}

void DayNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Tab with Ctrl or Alt still goes to QDateTimeEdit. A plain Tab on an empty field moves focus
    // forward, Shift+Tab moves it back, and Backtab always moves it back.
    if (m_empty && tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}
