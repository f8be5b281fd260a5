/*
 * Builds the page for the loans' own number series and copies the prefix and the own-counter
 * switch to and from the main settings record. The counter value itself is not part of load or
 * store. The owner shows the stored value with showCounter and receives the user's choice through
 * setCounterRequested, so this page never writes the counter anywhere itself.
 */
#include "NumberingPage.h"

#include "MainSettings.h"
#include "SettingsForm.h"
#include "TextContext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SettingsPages")

using namespace SettingsForm;

NumberingPage::NumberingPage(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("ciselneradts"));
    m_prefix = named<QLineEdit>(this, "ciselnaradale");
    m_ownCounter = checkBox(this, "vlastnipocitadlochb", tx("použít vlastní počítadlo místo hodnoty čísla zakázky"));
    m_counter = named<QSpinBox>(this, "vlastnipocitadlospine");
    // This is the full non-negative range of int, the type that both showCounter and
    // setCounterRequested carry.
    m_counter->setRange(0, 2147483647);
    auto* setCounter = named<QPushButton>(this, "vlastnipocitadlob");
    setCounter->setText(tx("nastavit vlastní počítadlo"));
    // The value is read at click time, so it is whatever the spin box holds at that moment,
    // whether or not the user changed it.
    connect(setCounter, &QPushButton::clicked, this, [this] { emit setCounterRequested(m_counter->value()); });

    // "instead of the plain loan number use: [prefix] + plain order number"
    auto* instead = new QLabel(tx("místo jednoduchého čísla zápůjčky použít"), this);
    instead->setObjectName(QStringLiteral("mistojednoduchehol"));
    auto* prefixLabel = new QLabel(tx("vlastní &začátek číselné řady (např. rok, středisko apod.)"), this);
    prefixLabel->setObjectName(QStringLiteral("ciselnaradal"));
    prefixLabel->setBuddy(m_prefix);
    auto* plus = new QLabel(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("plusl"));
    auto* plain = new QLabel(tx("jednoduché číslo zakázky"), this);
    plain->setObjectName(QStringLiteral("jednoduchecislol"));
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(m_prefix);
    prefixRow->addWidget(plus);
    prefixRow->addWidget(plain);
    // The stretch keeps the prefix row packed to the left instead of spreading its three parts
    // across the page.
    prefixRow->addStretch();

    auto* counterRow = new QHBoxLayout;
    counterRow->addWidget(m_counter);
    counterRow->addWidget(setCounter);
    counterRow->addStretch();
    auto* counterLabel = new QLabel(tx("vlastní &počítadlo:"), this);
    counterLabel->setObjectName(QStringLiteral("vlastnipocitadlol"));
    counterLabel->setBuddy(m_counter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instead);
    layout->addWidget(prefixLabel);
    layout->addLayout(prefixRow);
    layout->addWidget(m_ownCounter);
    layout->addWidget(counterLabel);
    layout->addLayout(counterRow);
    layout->addStretch();
}

void NumberingPage::load(const MainSettings& s, const ExtraSettings&)
{
    m_prefix->setText(s.ciselnaradale);
    m_ownCounter->setChecked(s.vlastnipocitadlochb);
}

void NumberingPage::store(MainSettings& s, ExtraSettings&) const
{
    s.ciselnaradale = m_prefix->text();
    s.vlastnipocitadlochb = m_ownCounter->isChecked();
}

void NumberingPage::showCounter(int value)
{
    m_counter->setValue(value);
}
