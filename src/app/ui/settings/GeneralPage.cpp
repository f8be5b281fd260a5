/*
 * Builds the general settings page and moves its values between the controls and the two settings
 * records. Check boxes that map one-to-one onto boolean members are listed in two tables. load and
 * store walk those tables and find each box by its object name, while the other fields are copied
 * one by one. The staff list lives only in its text box and is reached through staff, setStaff and
 * staffNames, never through load or store. The connection button just re-emits its click as
 * connectionSettingsRequested for the owner to handle.
 */
#include "GeneralPage.h"

#include "ExtraSettings.h"
#include "MainSettings.h"
#include "SettingsForm.h"
#include "TextContext.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SettingsPages")

using namespace SettingsForm;

namespace {

// Each name here must equal the object name the constructor gives its check box, because load and
// store look the box up by that name and use what they find directly.
const Check<MainSettings> mainChecks[] = {
    {"newverchb", &MainSettings::newverchb},
    {"defaultborrowdayschb", &MainSettings::defaultborrowdayschb},
};

// The same rule holds here, but these four boxes are read from and written to the extra record
// rather than the main one.
const Check<ExtraSettings> extraChecks[] = {
    {"setuptodbchb", &ExtraSettings::setuptodbchb},
    {"setupfromdbchb", &ExtraSettings::setupfromdbchb},
    {"reportstodbchb", &ExtraSettings::reportstodbchb},
    {"reportsfromdbchb", &ExtraSettings::reportsfromdbchb},
};

} // namespace

GeneralPage::GeneralPage(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("zakladnits"));
    m_connection = named<QPushButton>(this, "nastavenidbb");
    m_connection->setText(tx("nastavení připojení a výběr databáze"));
    connect(m_connection, &QPushButton::clicked, this, &GeneralPage::connectionSettingsRequested);
    auto* newVersions = checkBox(this, "newverchb", tx("povolit zjišťování nových verzí"));
    auto* setupTo = checkBox(this, "setuptodbchb", tx("ukládat nastavení do databáze"));
    auto* setupFrom = checkBox(this, "setupfromdbchb", tx("načítat nastavení z databáze"));
    auto* reportsTo = checkBox(this, "reportstodbchb", tx("ukládat tiskové sestavy do databáze"));
    auto* reportsFrom = checkBox(this, "reportsfromdbchb", tx("načítat tiskové sestavy z databáze"));
    m_firm = named<QLineEdit>(this, "nazevfirmyle");
    m_address = named<QLineEdit>(this, "adresafirmyle");
    m_shop = named<QLineEdit>(this, "provozovnale");
    m_updateUrl = named<QLineEdit>(this, "updateurlle");
    m_updateUrl->setPlaceholderText(QStringLiteral("https://"));
    m_reportsUrl = named<QLineEdit>(this, "sestavyurlle");
    m_reportsUrl->setPlaceholderText(QStringLiteral("https://"));
    m_defaultDays = named<QDoubleSpinBox>(this, "defaultborrowdaysjvs");
    // Allows up to 36500 days with two decimals, so a fraction of a day can be entered.
    m_defaultDays->setRange(0, 36500);
    m_defaultDays->setDecimals(2);
    auto* presetDays = checkBox(this, "defaultborrowdayschb", tx("u nové zápůjčky nastavit výchozí dobu zápůjčky"));
    m_staff = named<QPlainTextEdit>(this, "pracovnicim");
    // Tab moves focus to the next control instead of typing a tab character into the list.
    m_staff->setTabChangesFocus(true);

    auto* database = named<QGroupBox>(this, "databazegb");
    database->setTitle(tx("databáze"));
    auto* dbLayout = new QVBoxLayout(database);
    // Left alignment keeps the button at its own width instead of stretching it across the group.
    dbLayout->addWidget(m_connection, 0, Qt::AlignLeft);
    for (QCheckBox* box : {setupTo, setupFrom, reportsTo, reportsFrom})
        dbLayout->addWidget(box);

    auto* form = new QFormLayout;
    addRow(form, m_firm, "nazevfirmyl", tx("název f&irmy:"));
    addRow(form, m_address, "adresafirmyl", tx("&adresa firmy/ provozovny, ičo apod.:"));
    addRow(form, m_shop, "provozovnal", tx("označení &provozovny:"));
    addRow(form, m_defaultDays, "defaultborrowdaysl", tx("výchozí &doba zápůjčky:"));
    form->addRow(presetDays);
    form->addRow(newVersions);
    addRow(form, m_updateUrl, "updateurll", tx("adresa serveru a&ktualizací:"));
    addRow(form, m_reportsUrl, "sestavyurll", tx("adresa pro &stažení tiskových sestav:"));

    auto* staffLabel = new QLabel(tx("pra&covníci:"), this);
    staffLabel->setObjectName(QStringLiteral("pracovnicil"));
    staffLabel->setBuddy(m_staff);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(database);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(staffLabel);
    right->addWidget(m_staff);
    auto* layout = new QHBoxLayout(this);
    // The form column gets three parts of the width and the staff column two.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void GeneralPage::load(const MainSettings& s, const ExtraSettings& extra)
{
    // member is a pointer to a bool member, so s.*c.member reads that field of this particular
    // record.
    for (const auto& c : mainChecks)
        findChild<QCheckBox*>(QLatin1String(c.name))->setChecked(s.*c.member);
    for (const auto& c : extraChecks)
        findChild<QCheckBox*>(QLatin1String(c.name))->setChecked(extra.*c.member);
    m_defaultDays->setValue(s.defaultborrowdaysjvs);
    m_firm->setText(s.nazevfirmy);
    m_address->setText(s.adresafirmy);
    m_shop->setText(s.provozovnale);
    m_updateUrl->setText(s.updateurl);
    m_reportsUrl->setText(s.sestavyurlle);
}

void GeneralPage::store(MainSettings& s, ExtraSettings& extra) const
{
    for (const auto& c : mainChecks)
        s.*c.member = findChild<QCheckBox*>(QLatin1String(c.name))->isChecked();
    for (const auto& c : extraChecks)
        extra.*c.member = findChild<QCheckBox*>(QLatin1String(c.name))->isChecked();
    s.defaultborrowdaysjvs = m_defaultDays->value();
    s.nazevfirmy = m_firm->text();
    s.adresafirmy = m_address->text();
    s.provozovnale = m_shop->text();
    // Only the two addresses are trimmed, so stray spaces around a pasted URL are dropped; the
    // firm texts are stored exactly as typed.
    s.updateurl = m_updateUrl->text().trimmed();
    s.sestavyurlle = m_reportsUrl->text().trimmed();
}

QString GeneralPage::staff() const
{
    return m_staff->toPlainText();
}

void GeneralPage::setStaff(const QString& text)
{
    m_staff->setPlainText(text);
}

QStringList GeneralPage::staffNames() const
{
    QStringList names;
    // Each line is trimmed before the test, so a line of only spaces counts as blank: "Ann\n  \n
    // Bob \n" gives "Ann" and "Bob".
    for (const QString& line : staff().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    }
    return names;
}
