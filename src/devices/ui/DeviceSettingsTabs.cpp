/*
 * Builds the settings tabs of the devices list and carries values between their controls and a
 * DeviceSettings. While the constructor builds the pages, each spin box, check box and colour
 * swatch is put into m_spins, m_checks or m_swatches under its settings key. load and settings
 * then walk those maps: spin and swatch keys are looked up in the settings table for a
 * DeviceSettings member of the matching type, two check keys map to their own fields, and the
 * remaining check and swatch keys go to switches and fieldColours. The label folder is the one
 * value handled outside the maps, and any change to a swatch or threshold on the colours tab emits
 * coloursChanged.
 */
#include "DeviceSettingsTabs.h"
#include "TextContext.h"

#include "ColorSwatch.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("DeviceSettings")

namespace {

// One row of the colours tab: the key of its swatch and the key of the spin box holding the band's
// upper bound in days.
struct Band
{
    const char* colour;
    const char* threshold; // empty for the last band
};

// Seven bands. The first six each have a threshold; the last, having none, shows the previous
// band's threshold read-only as its lower bound.
const Band bands[] = {
    {"znuladnus", "zdnu0spine"},  {"zjednadnus", "zdnu1spine"}, {"zdvadnus", "zdnu2spine"}, {"ztridnus", "zdnu3spine"},
    {"zctyridnus", "zdnu4spine"}, {"zpetdnus", "zdnu5spine"},   {"zsestdnus", ""}};

// A colour kept for a device state rather than for a band of days. Its caption is marked for
// translation and translated when the row is built.
struct StateColour
{
    const char* key;
    const char* caption;
};

const StateColour stateColours[] = {
    {"zdeaktivovanes", QT_TRANSLATE_NOOP("DeviceSettings", "deaktivované(nesledované)")},
    {"bezcyklus", QT_TRANSLATE_NOOP("DeviceSettings", "bez servisního cyklu (žádný naplánovaný servis)")},
    {"vyrazenes", QT_TRANSLATE_NOOP("DeviceSettings", "vyřazené")},
};

// The member of the settings that holds a key of the settings table, when it is of type T.
template <class T> T DeviceSettings::*member(const QString& key)
{
    // The key is compared with each entry of the settings table. std::get_if yields the member
    // pointer only when the entry's variant holds one of type T, so the result is nullptr both for
    // an unknown key and for a key whose member has another type. Callers take nullptr as "not a
    // plain member".
    for (const SettingKey<DeviceSettings>& k : DeviceSettings::table()) {
        if (key == QLatin1String(k.key))
            if (const auto* found = std::get_if<T DeviceSettings::*>(&k.field))
                return *found;
    }
    return nullptr;
}

} // namespace

// The pages are built in this order, and only the controls they register reach load and settings.
// m_dialogs is already bound here, which swatch relies on.
DeviceSettingsTabs::DeviceSettingsTabs(Dialogs& dialogs, QWidget* parent) : QTabWidget(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("nastavenipc"));
    addTab(basicPage(), tx("základní"));
    addTab(coloursPage(), tx("barvy"));
    addTab(visibilityPage(), tx("viditelnost"));
    addTab(autofillPage(), tx("automatické doplňování"));
    addTab(otherPage(), tx("ostatní"));
}

// Registers the box under its key, which is also its object name. The wide range is left as is for
// the band thresholds, and callers narrow it where needed.
QSpinBox* DeviceSettingsTabs::spin(const char* key, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(key));
    box->setRange(-100000, 100000);
    m_spins.insert(QLatin1String(key), box);
    return box;
}

// Object name and map key are the same. A second call with the same key replaces the map entry, so
// only the later box is loaded and read.
QCheckBox* DeviceSettingsTabs::check(const QString& key, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(key);
    m_checks.insert(key, box);
    return box;
}

// Unlike spin and check, the object name and the map key may differ here; load and settings use
// only the key.
ColorSwatch* DeviceSettingsTabs::swatch(const QString& objectName, const QString& key, QWidget* parent)
{
    auto* circle = new ColorSwatch(objectName, &m_dialogs, parent);
    m_swatches.insert(key, circle);
    return circle;
}

QWidget* DeviceSettingsTabs::basicPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("zakladnits"));
    auto* form = new QFormLayout(page);
    QSpinBox* interval = spin("defaultintervaldaysspine", page);
    // The interval cannot be negative, unlike the band thresholds.
    interval->setRange(0, 100000);
    form->addRow(tx("výchozí servisní interval ve dnech"), interval);
    form->addRow(
        check(QStringLiteral("defaultintervaldayschb"), tx("u nového zařízení nastavit výchozí interval"), page));
    m_labelFolder = new QLineEdit(page);
    m_labelFolder->setObjectName(QStringLiteral("etikoroem"));
    auto* browse = new QPushButton(QStringLiteral(".."), page);
    browse->setObjectName(QStringLiteral("etikoroemb"));
    browse->setAccessibleName(tx("vybrat složku"));
    browse->setEnabled(false); // the folder is typed in
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_labelFolder, 1);
    folderRow->addWidget(browse);
    auto* folderLabel = new QLabel(tx("složka programu pro tvorbu štítků"), page);
    folderLabel->setObjectName(QStringLiteral("etikoroeml"));
    folderLabel->setBuddy(m_labelFolder);
    form->addRow(folderLabel, folderRow);
    form->addRow(check(QStringLiteral("contactadrchb"), tx("kontakt musí být vybrán z adresáře"), page));
    return page;
}

QWidget* DeviceSettingsTabs::coloursPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("barvyts"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    QSpinBox* last = nullptr;
    // The row number doubles as the band number in the accessible names, from 0 for the first band
    // to 6 for the last.
    for (const Band& band : bands) {
        ColorSwatch* circle = swatch(QLatin1String(band.colour), QLatin1String(band.colour), page);
        connect(circle, &ColorSwatch::colorChanged, this, &DeviceSettingsTabs::coloursChanged);
        grid->addWidget(circle, row, 0);
        // An empty threshold string marks the last band.
        if (*band.threshold) {
            last = spin(band.threshold, page);
            last->setAccessibleName(tx("hranice pásma") + QLatin1Char(' ') + QString::number(row));
            connect(last, &QSpinBox::valueChanged, this, &DeviceSettingsTabs::coloursChanged);
            auto* sign = new QLabel(QStringLiteral("<="), page);
            sign->setObjectName(QLatin1String(band.threshold) + QStringLiteral("l"));
            sign->setBuddy(last);
            grid->addWidget(sign, row, 1);
            grid->addWidget(last, row, 2);
            grid->addWidget(new QLabel(tx("dní do servisu"), page), row, 3);
            circle->setAccessibleName(tx("barva pásma") + QLatin1Char(' ') + QString::number(row));
        } else {
            auto* sign = new QLabel(QStringLiteral(">"), page);
            sign->setObjectName(QStringLiteral("zsestdnul"));
            // The last band starts where band 5 ends: a number to read, not to change.
            auto* value = new QSpinBox(page);
            value->setObjectName(QStringLiteral("zsestdnuhodnota"));
            value->setRange(last->minimum(), last->maximum());
            value->setReadOnly(true);
            value->setButtonSymbols(QAbstractSpinBox::NoButtons);
            value->setAccessibleName(tx("začátek posledního pásma ve dnech"));
            sign->setBuddy(value);
            connect(last, &QSpinBox::valueChanged, value, &QSpinBox::setValue);
            grid->addWidget(sign, row, 1);
            grid->addWidget(value, row, 2);
            grid->addWidget(new QLabel(tx("dní do servisu"), page), row, 3);
            circle->setAccessibleName(tx("barva pásma") + QLatin1Char(' ') + QString::number(row));
        }
        ++row;
    }
    // The state colours follow the bands in rows 7 to 9, each with its caption spanning columns 1
    // to 3.
    for (const StateColour& state : stateColours) {
        ColorSwatch* circle = swatch(QLatin1String(state.key), QLatin1String(state.key), page);
        connect(circle, &ColorSwatch::colorChanged, this, &DeviceSettingsTabs::coloursChanged);
        const QString caption = QCoreApplication::translate("DeviceSettings", state.caption);
        circle->setAccessibleName(caption);
        grid->addWidget(circle, row, 0);
        grid->addWidget(new QLabel(caption, page), row, 1, 1, 3);
        ++row;
    }
    // The stretch row and column take the spare space, so the rows stay packed at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* DeviceSettingsTabs::visibilityPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("viditelnostts"));
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    auto* warning = new QLabel(tx("Pole, které nastavíte jako povinné musí uživatel vyplnit aby mohl zařízení uložit. "
                                  "Vypnuté/neviditelné povinné pole je nepovinné."),
                               page);
    warning->setObjectName(QStringLiteral("povinnel"));
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tx("povinné"), page), 0, 0);
    grid->addWidget(new QLabel(tx("barva"), page), 0, 1);
    grid->addWidget(new QLabel(tx("viditelnost"), page), 0, 2);
    int row = 1;
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        const QString caption = DeviceCardFields::caption(field);
        // Only fields with a non-empty mandatoryKey get a mandatory box; every field gets a colour
        // swatch and a visibility box.
        if (*field.mandatoryKey) {
            QCheckBox* mandatory = check(QLatin1String(field.mandatoryKey), QString(), page);
            mandatory->setAccessibleName(tx("povinné") + QStringLiteral(": ") + caption);
            grid->addWidget(mandatory, row, 0);
        }
        // The workplace's colour is kept under the key of its visibility switch; the swatch needs a name of its own.
        const QString colourKey = QLatin1String(field.colourKey);
        // The map key stays colourKey in both cases, so load and settings still use the settings
        // key. With both keys "k", the check box is named "k" and the swatch "ks".
        ColorSwatch* circle =
            swatch(colourKey == QLatin1String(field.visibleKey) ? colourKey + QStringLiteral("s") : colourKey,
                   colourKey, page);
        circle->setAccessibleName(tx("barva") + QStringLiteral(": ") + caption);
        grid->addWidget(circle, row, 1);
        // Visibility boxes, like the autofill boxes, end up in switches when settings reads them.
        grid->addWidget(check(QLatin1String(field.visibleKey), caption, page), row, 2);
        ++row;
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget* DeviceSettingsTabs::autofillPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("doplnovanits"));
    auto* layout = new QVBoxLayout(page);
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        // Only fields with an autofillKey appear; the page has no other controls.
        if (*field.autofillKey)
            layout->addWidget(check(QLatin1String(field.autofillKey), DeviceCardFields::caption(field), page));
    }
    layout->addStretch(1);
    return page;
}

QWidget* DeviceSettingsTabs::otherPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ostatnits"));
    // The empty date the statements compare with; never shown, never changed.
    m_emptyDate = new DayNumberEdit(QStringLiteral("defaultdatedtp"), page);
    // It is in none of the maps, so load and settings leave it at DayNumber::Empty.
    m_emptyDate->setDayNumber(DayNumber::Empty);
    m_emptyDate->hide();
    return page;
}

void DeviceSettingsTabs::load(const DeviceSettings& settings)
{
    for (auto it = m_spins.cbegin(); it != m_spins.cend(); ++it) {
        // A spin key without an int member in the table keeps the box's current value.
        if (int DeviceSettings::*field = member<int>(it.key()))
            it.value()->setValue(settings.*field);
    }
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        // These two keys have their own members; every other check comes from switches.
        if (it.key() == QLatin1String("defaultintervaldayschb"))
            it.value()->setChecked(settings.defaultintervaldayschb);
        else if (it.key() == QLatin1String("contactadrchb"))
            it.value()->setChecked(settings.contactadrchb);
        else
            it.value()->setChecked(settings.switches.value(it.key()));
    }
    for (auto it = m_swatches.cbegin(); it != m_swatches.cend(); ++it) {
        // A swatch key without an unsigned member takes its colour from fieldColours, or 0xFFFFFF
        // when that map lacks the key.
        if (unsigned DeviceSettings::*field = member<unsigned>(it.key()))
            it.value()->setBgr(settings.*field);
        else
            it.value()->setBgr(settings.fieldColours.value(it.key(), 0xFFFFFF));
    }
    m_labelFolder->setText(settings.etikoroem);
}

DeviceSettings DeviceSettingsTabs::settings() const
{
    // Starts from a default DeviceSettings, so a member no control is mapped to comes back with
    // its default, not with what load was given.
    DeviceSettings settings;
    for (auto it = m_spins.cbegin(); it != m_spins.cend(); ++it) {
        if (int DeviceSettings::*field = member<int>(it.key()))
            settings.*field = it.value()->value();
    }
    // Indexing switches adds the key when it is absent, so every check box other than the two
    // named ones gets an entry, even when unchecked.
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        if (it.key() == QLatin1String("defaultintervaldayschb"))
            settings.defaultintervaldayschb = it.value()->isChecked();
        else if (it.key() == QLatin1String("contactadrchb"))
            settings.contactadrchb = it.value()->isChecked();
        else
            settings.switches[it.key()] = it.value()->isChecked();
    }
    for (auto it = m_swatches.cbegin(); it != m_swatches.cend(); ++it) {
        if (unsigned DeviceSettings::*field = member<unsigned>(it.key()))
            settings.*field = it.value()->bgr();
        else
            settings.fieldColours[it.key()] = it.value()->bgr();
    }
    settings.etikoroem = m_labelFolder->text();
    return settings;
}
