#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DayNumberEdit;
class Dialogs;
class QMenu;
class QWidget;

// The pop-up menu of a card's date fields: "vymazat" (the empty date), "nastavit aktuální" (now) and "zadat
// ručně" (a date typed in the user's format; a blank text or the empty date's own text clears the field, a text
// that is no date is refused and the field keeps its value). It acts on the field the pointer or the keyboard
// focus was last in.
class DatePopup : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString inputCaption; // "Změnit datum na:"
        QString inputPrompt;  // "otázka"
        QString errorCaption; // "chyba"
        QString wrongFormat;  // "Chybný formát data."
    };

    // The texts are asked for each time, so they follow the current language.
    DatePopup(QWidget* parent, Dialogs& dialogs, std::function<Texts()> texts);

    // Gives the field the menu (right button) and makes it a target.
    void attach(DayNumberEdit* edit);
    void setTarget(DayNumberEdit* edit) { m_target = edit; }
    DayNumberEdit* target() const { return m_target; }
    QMenu* menu() const { return m_menu; }

    void clearDate();
    void setDateToNow();
    void enterDateByHand();

signals:
    // A command changed the target's date.
    void changed();

private:
    Dialogs& m_dialogs;
    std::function<Texts()> m_texts;
    QMenu* m_menu;
    DayNumberEdit* m_target = nullptr;
};
