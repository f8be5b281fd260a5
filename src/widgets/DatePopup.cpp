/*
 * Builds one shared context menu for date fields and runs its three commands on whichever
 * DayNumberEdit is currently the target. attach wires each field so that both its entered signal
 * and its right-button request set m_target. Each command does nothing while no field is targeted.
 * Each emits changed only after it has written a day number into the target. The hand-entry
 * command fetches its texts through the stored callback and uses Dialogs both for the input and
 * for any error.
 */
#include "DatePopup.h"
#include "TextContext.h"

#include "Clock.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"
#include "Dialogs.h"
#include "LocaleFormats.h"

#include <QMenu>

VORNIK_TEXT_CONTEXT("DatePopup")

DatePopup::DatePopup(QWidget* parent, Dialogs& dialogs, std::function<Texts()> texts)
    : QObject(parent), m_dialogs(dialogs), m_texts(std::move(texts)), m_menu(new QMenu(parent))
{
    m_menu->setObjectName(QStringLiteral("datumypopup"));
    m_menu->addAction(tx("vymazat"), this, &DatePopup::clearDate)->setObjectName(QStringLiteral("vymazat1"));
    m_menu->addAction(tx("nastavit aktuální"), this, &DatePopup::setDateToNow)
        ->setObjectName(QStringLiteral("nastavitaktuln1"));
    m_menu->addAction(tx("zadat ručně"), this, &DatePopup::enterDateByHand)->setObjectName(QStringLiteral("zadatrun1"));
}

void DatePopup::attach(DayNumberEdit* edit)
{
    edit->setToolTip(tx("pravé tl. myši - možnosti"));
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &DayNumberEdit::entered, this, &DatePopup::setTarget);
    // All attached fields share one menu, so the clicked field becomes the target before the menu
    // opens; pos is in the field's coordinates and is mapped to the screen.
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& pos) {
        m_target = edit;
        m_menu->popup(edit->mapToGlobal(pos));
    });
}

void DatePopup::clearDate()
{
    if (!m_target)
        return;
    m_target->setDayNumber(DayNumber::Empty);
    emit changed();
}

void DatePopup::setDateToNow()
{
    if (!m_target)
        return;
    m_target->setDayNumber(DayNumber::fromDateTime(Clock::instance().now()));
    emit changed();
}

void DatePopup::enterDateByHand()
{
    if (!m_target)
        return;
    const Texts texts = m_texts();
    const QLocale locale = Clock::instance().locale();
    const QString format = LocaleFormats::dateTime(locale);
    // An empty field offers a blank text to edit, not the text of its lowest date.
    const QString current = m_target->isEmptyDate() ? QString() : locale.toString(m_target->dateTime(), format);
    const auto text = m_dialogs.inputText(texts.inputCaption, texts.inputPrompt, current);
    // A null result means the input was cancelled, so the field keeps its value and nothing is
    // emitted.
    if (!text)
        return;
    // Typing the empty date's own short-date text counts as a blank and clears the field through
    // clearDate, which emits changed itself.
    const QString emptyDate = locale.toString(DayNumber::toDate(DayNumber::Empty), LocaleFormats::shortDate(locale));
    if (text->trimmed().isEmpty() || text->trimmed() == emptyDate) {
        clearDate();
        return;
    }
    QString error;
    // On failure parseDateTime fills error, and the message joins wrongFormat, a space and that
    // reason; the target keeps its value.
    const auto value = LocaleFormats::parseDateTime(*text, locale, &error);
    if (!value) {
        m_dialogs.error(texts.errorCaption, texts.wrongFormat + QLatin1Char(' ') + error);
        return;
    }
    m_target->setDayNumber(DayNumber::fromDateTime(*value));
    emit changed();
}
