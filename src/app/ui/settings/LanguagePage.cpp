/*
 * Builds the language page: a label and the language combo. The combo sits in a margin-free
 * container so it lines up with the label, and the label is its buddy, so the label's mnemonic
 * moves focus to the combo.
 */
#include "LanguagePage.h"

#include "LangFlagsCombo.h"
#include "SettingsForm.h"
#include "TextContext.h"

#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SettingsPages")

LanguagePage::LanguagePage(LanguageEngine& language, Dialogs* dialogs, QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("languagets"));
    auto* label = new QLabel(tx("výběr a nastavení jazyka programu:"), this);
    label->setObjectName(QStringLiteral("LangFlagsCombo1l"));
    auto* box = SettingsForm::named<QWidget>(this, "languagebox");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* languages = new LangFlagsCombo(language, dialogs, box);
    boxLayout->addWidget(languages);
    label->setBuddy(languages);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addStretch();
}
