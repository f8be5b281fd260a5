/*
 * Settings page for the loan list colours: six day thresholds and eight colour swatches, laid out
 * one per grid row. The name arrays and the member pointer arrays are indexed alike, so entry i of
 * each array belongs to the same row, and load and store walk them to copy values between the
 * widgets and MainSettings. Every edit emits coloursChanged, and colours gathers the values
 * currently in the widgets into a LoanColours.
 */
#include "ColoursPage.h"

#include "ColorSwatch.h"
#include "MainSettings.h"
#include "SettingsForm.h"
#include "TextContext.h"

#include <QGridLayout>
#include <QSpinBox>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SettingsPages")

namespace {

const char* const swatchNames[8] = {"zapnuladnus",  "zapjednadnus", "zapdvadnus",  "zaptridnus",
                                    "zapctyridnus", "zappetdnus",   "zapsestdnus", "zapvracenes"};
const char* const spinNames[6] = {"zapdnu0spine", "zapdnu1spine", "zapdnu2spine",
                                  "zapdnu3spine", "zapdnu4spine", "zapdnu5spine"};

// Member pointers let load and store copy all eight colours and six thresholds in loops; their
// order must match swatchNames and spinNames.
unsigned MainSettings::*const colourMembers[8] = {
    &MainSettings::zapnuladnus,  &MainSettings::zapjednadnus, &MainSettings::zapdvadnus,  &MainSettings::zaptridnus,
    &MainSettings::zapctyridnus, &MainSettings::zappetdnus,   &MainSettings::zapsestdnus, &MainSettings::zapvracenes};

int MainSettings::*const thresholdMembers[6] = {&MainSettings::zapdnu0spine, &MainSettings::zapdnu1spine,
                                                &MainSettings::zapdnu2spine, &MainSettings::zapdnu3spine,
                                                &MainSettings::zapdnu4spine, &MainSettings::zapdnu5spine};

} // namespace

ColoursPage::ColoursPage(Dialogs* dialogs, QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("barvyts"));
    auto* grid = new QGridLayout;
    auto* intro = new QLabel(tx("barvy zápůjček dle dnů zbývajících do vrácení zápůjčky:"), this);
    intro->setObjectName(QStringLiteral("barvyl"));
    intro->setWordWrap(true);
    for (int i = 0; i < 8; ++i) {
        // The same dialogs pointer is passed on to each swatch.
        m_swatches[i] = new ColorSwatch(QLatin1String(swatchNames[i]), dialogs, this);
        connect(m_swatches[i], &ColorSwatch::colorChanged, this, &ColoursPage::coloursChanged);
        QLabel* label = nullptr;
        // Rows 0 to 5 get a threshold spin box and a "<=" label, row 6 gets ">" for the band
        // beyond the last threshold, and row 7 is for returned loans.
        if (i < 6) {
            m_thresholds[i] = SettingsForm::named<QSpinBox>(this, spinNames[i]);
            // The range includes negative values, so a threshold can lie past the return date.
            m_thresholds[i]->setRange(-100000, 100000);
            connect(m_thresholds[i], &QSpinBox::valueChanged, this, &ColoursPage::coloursChanged);
            label = new QLabel(QStringLiteral("<="), this);
            label->setBuddy(m_thresholds[i]);
            m_thresholds[i]->setAccessibleName(tx("nejvýše dní do vrácení"));
            m_swatches[i]->setAccessibleName(tx("barva: nejvýše dní do vrácení"));
            grid->addWidget(m_thresholds[i], i, 1);
        } else if (i == 6) {
            label = new QLabel(QStringLiteral(">"), this);
            m_swatches[i]->setAccessibleName(tx("barva: více dní do vrácení"));
        } else {
            label = new QLabel(tx("vrácené"), this);
            m_swatches[i]->setAccessibleName(tx("barva: vrácené"));
        }
        // Each label is named after its swatch plus "l"; for example, row 0 gives "zapnuladnusl".
        label->setObjectName(QLatin1String(swatchNames[i]) + QStringLiteral("l"));
        grid->addWidget(label, i, 0);
        grid->addWidget(m_swatches[i], i, 2);
    }
    // The empty fourth column takes the spare width, which keeps the controls at the left.
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addStretch();
}

void ColoursPage::load(const MainSettings& s, const ExtraSettings&)
{
    for (int i = 0; i < 6; ++i)
        m_thresholds[i]->setValue(s.*thresholdMembers[i]);
    for (int i = 0; i < 8; ++i)
        m_swatches[i]->setBgr(s.*colourMembers[i]);
}

void ColoursPage::store(MainSettings& s, ExtraSettings&) const
{
    for (int i = 0; i < 6; ++i)
        s.*thresholdMembers[i] = m_thresholds[i]->value();
    for (int i = 0; i < 8; ++i)
        s.*colourMembers[i] = m_swatches[i]->bgr();
}

LoanColours ColoursPage::colours() const
{
    // The values are built from the widgets, not from stored settings, so they include edits that
    // have not been stored yet.
    LoanColours colours;
    for (int i = 0; i < LoanColours::ThresholdCount; ++i)
        colours.thresholds[i] = m_thresholds[i]->value();
    for (int i = 0; i < LoanColours::BandCount; ++i)
        colours.bands[i] = m_swatches[i]->bgr();
    // The swatch right after the last band holds the colour for returned loans.
    colours.returned = m_swatches[LoanColours::BandCount]->bgr();
    return colours;
}
