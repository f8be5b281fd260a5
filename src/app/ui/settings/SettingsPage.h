#pragma once

#include <QWidget>

struct ExtraSettings;
struct MainSettings;

// One page of the settings: it builds its controls (named after the settings keys they hold, so the language
// files and the tests find them), fills them from the settings read at start and hands back what they hold.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void load(const MainSettings& settings, const ExtraSettings& extra) = 0;
    virtual void store(MainSettings& settings, ExtraSettings& extra) const = 0;
};
