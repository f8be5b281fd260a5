/*
 * Copies the settings structs into the settings page controls and back. Boolean settings go
 * through tables that pair a SettingsPages check-box member with a settings bool member, so each
 * direction is one loop over the same rows. The day thresholds and colours use index arrays that
 * line up with the page's zapdnuspine and swatches arrays, and the remaining fields are written
 * out. toControls and fromControls mirror each other field for field, so a field bound in one
 * direction has to be bound in the other as well.
 */
#include "SettingsBinding.h"

#include "ColorSwatch.h"
#include "ExtraSettings.h"
#include "MainSettings.h"
#include "SettingsPages.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace SettingsBinding {

namespace {

// The rows that pair a check box with a boolean member; the rest are few enough to write out.
template <class S> struct Check
{
    // A pointer to a SettingsPages member that itself holds the widget pointer, hence the p.*box
    // dereference before calling the check box.
    QCheckBox* SettingsPages::*box;
    bool S::*member;
};

const Check<MainSettings> mainChecks[] = {
    {&SettingsPages::userschb, &MainSettings::users},
    {&SettingsPages::newverchb, &MainSettings::newverchb},
    {&SettingsPages::defaultborrowdayschb, &MainSettings::defaultborrowdayschb},
    {&SettingsPages::statusbeforezchb, &MainSettings::statusbeforezchb},
    {&SettingsPages::statusafterzchb, &MainSettings::statusafterzchb},
    {&SettingsPages::vlastnipocitadlochb, &MainSettings::vlastnipocitadlochb},
    {&SettingsPages::pamatovatloginchb, &MainSettings::pamatovatloginchb},
};

const Check<ExtraSettings> extraChecks[] = {
    {&SettingsPages::setuptodbchb, &ExtraSettings::setuptodbchb},
    {&SettingsPages::setupfromdbchb, &ExtraSettings::setupfromdbchb},
    {&SettingsPages::reportstodbchb, &ExtraSettings::reportstodbchb},
    {&SettingsPages::reportsfromdbchb, &ExtraSettings::reportsfromdbchb},
};

// Index i pairs with swatches[i]; entries 0 to 5 also pair with the thresholds of the same index,
// while 6 and 7 have no threshold.
unsigned MainSettings::*const colours[8] = {
    &MainSettings::zapnuladnus,  &MainSettings::zapjednadnus, &MainSettings::zapdvadnus,  &MainSettings::zaptridnus,
    &MainSettings::zapctyridnus, &MainSettings::zappetdnus,   &MainSettings::zapsestdnus, &MainSettings::zapvracenes};

// thresholds[i] pairs with zapdnuspine[i], so six entries against six spin boxes.
int MainSettings::*const thresholds[6] = {&MainSettings::zapdnu0spine, &MainSettings::zapdnu1spine,
                                          &MainSettings::zapdnu2spine, &MainSettings::zapdnu3spine,
                                          &MainSettings::zapdnu4spine, &MainSettings::zapdnu5spine};

} // namespace

void toControls(const MainSettings& s, SettingsPages& p)
{
    for (const auto& c : mainChecks)
        (p.*c.box)->setChecked(s.*c.member);
    for (int i = 0; i < 6; ++i)
        p.zapdnuspine[i]->setValue(s.*thresholds[i]);
    // The swatch stores the value in the same BGR form as the settings, so it passes through
    // unchanged in both directions.
    for (int i = 0; i < 8; ++i)
        p.swatches[i]->setBgr(s.*colours[i]);
    p.defaultborrowdaysjvs->setValue(s.defaultborrowdaysjvs);
    p.ciselnaradale->setText(s.ciselnaradale);
    p.nazevfirmyle->setText(s.nazevfirmy);
    p.adresafirmyle->setText(s.adresafirmy);
    p.provozovnale->setText(s.provozovnale);
}

// Only the bound fields are overwritten; every other member keeps whatever the caller passed in,
// which is why callers start from a filled struct.
void fromControls(const SettingsPages& p, MainSettings& s)
{
    for (const auto& c : mainChecks)
        s.*c.member = (p.*c.box)->isChecked();
    for (int i = 0; i < 6; ++i)
        s.*thresholds[i] = p.zapdnuspine[i]->value();
    for (int i = 0; i < 8; ++i)
        s.*colours[i] = p.swatches[i]->bgr();
    s.defaultborrowdaysjvs = p.defaultborrowdaysjvs->value();
    s.ciselnaradale = p.ciselnaradale->text();
    s.nazevfirmy = p.nazevfirmyle->text();
    s.adresafirmy = p.adresafirmyle->text();
    s.provozovnale = p.provozovnale->text();
}

void toControls(const ExtraSettings& s, SettingsPages& p)
{
    for (const auto& c : extraChecks)
        (p.*c.box)->setChecked(s.*c.member);
}

void fromControls(const SettingsPages& p, ExtraSettings& s)
{
    for (const auto& c : extraChecks)
        s.*c.member = (p.*c.box)->isChecked();
}

} // namespace SettingsBinding
