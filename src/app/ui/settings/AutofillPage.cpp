/*
 * Settings page with two check boxes for the autofill options, created by SettingsForm under the
 * object names of their settings keys. load copies the two flags from MainSettings into the boxes,
 * and store copies them back; the extra settings are not used.
 */
#include "AutofillPage.h"

#include "MainSettings.h"
#include "SettingsForm.h"
#include "TextContext.h"

#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SettingsPages")

AutofillPage::AutofillPage(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("doplnovanits"));
    m_statusBefore = SettingsForm::checkBox(this, "statusbeforezchb", tx("celkový stav před zapůjčením"));
    m_statusAfter = SettingsForm::checkBox(this, "statusafterzchb", tx("celkový stav po zapůjčení"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_statusBefore);
    layout->addWidget(m_statusAfter);
    layout->addStretch();
}

void AutofillPage::load(const MainSettings& s, const ExtraSettings&)
{
    m_statusBefore->setChecked(s.statusbeforezchb);
    m_statusAfter->setChecked(s.statusafterzchb);
}

void AutofillPage::store(MainSettings& s, ExtraSettings&) const
{
    s.statusbeforezchb = m_statusBefore->isChecked();
    s.statusafterzchb = m_statusAfter->isChecked();
}
