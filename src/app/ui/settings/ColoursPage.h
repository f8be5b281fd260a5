#pragma once

#include "LoanColours.h"
#include "SettingsPage.h"

#include <array>

class ColorSwatch;
class Dialogs;
class QSpinBox;

// "barvy": the colour bands of the loans list by the days left until a loan is due.
class ColoursPage : public SettingsPage
{
    Q_OBJECT
public:
    ColoursPage(Dialogs* dialogs, QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra) override;
    void store(MainSettings& settings, ExtraSettings& extra) const override;

    // The bands as the controls hold them now.
    LoanColours colours() const;

signals:
    // A threshold or a colour changed: the list shows it at once.
    void coloursChanged();

private:
    std::array<QSpinBox*, LoanColours::ThresholdCount> m_thresholds;
    std::array<ColorSwatch*, LoanColours::BandCount + 1> m_swatches; // the bands, then returned loans
};
