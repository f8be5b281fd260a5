#pragma once

#include "SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

// "číselné řady": the own number series of loans (a prefix before the plain number, or an own counter).
class NumberingPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit NumberingPage(QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra) override;
    void store(MainSettings& settings, ExtraSettings& extra) const override;

    // The counter as the database holds it, shown whenever the page is shown.
    void showCounter(int value);

signals:
    // "nastavit vlastní počítadlo" with the value the user chose.
    void setCounterRequested(int value);

private:
    QLineEdit* m_prefix;
    QCheckBox* m_ownCounter;
    QSpinBox* m_counter;
};
