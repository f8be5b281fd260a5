#pragma once

#include "SettingsPage.h"

class Dialogs;
class LanguageEngine;

// "nastavení jazyka": the language list; choosing a language switches the program at once.
class LanguagePage : public SettingsPage
{
    Q_OBJECT
public:
    LanguagePage(LanguageEngine& language, Dialogs* dialogs, QWidget* parent = nullptr);

    // The language is kept by the language engine, not by these settings.
    void load(const MainSettings&, const ExtraSettings&) override {}
    void store(MainSettings&, ExtraSettings&) const override {}
};
