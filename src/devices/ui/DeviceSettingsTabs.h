#pragma once

#include "DeviceSettings.h"

#include <QHash>
#include <QTabWidget>

class ColorSwatch;
class DayNumberEdit;
class Dialogs;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// The settings tabs of the devices list window: "základní", "barvy", "viditelnost", "automatické doplňování"
// and "ostatní". Each control is named after the settings key it holds; the per-field rows come from the
// device card's field table.
class DeviceSettingsTabs : public QTabWidget
{
    Q_OBJECT
public:
    DeviceSettingsTabs(Dialogs& dialogs, QWidget* parent = nullptr);

    void load(const DeviceSettings& settings);
    // The settings as the controls hold them.
    DeviceSettings settings() const;

signals:
    // A threshold or a colour of the list changed.
    void coloursChanged();

private:
    QWidget* basicPage();
    QWidget* coloursPage();
    QWidget* visibilityPage();
    QWidget* autofillPage();
    QWidget* otherPage();
    QSpinBox* spin(const char* key, QWidget* parent);
    QCheckBox* check(const QString& key, const QString& caption, QWidget* parent);
    ColorSwatch* swatch(const QString& objectName, const QString& key, QWidget* parent);

    Dialogs& m_dialogs;
    QHash<QString, QSpinBox*> m_spins;
    QHash<QString, QCheckBox*> m_checks;     // by key
    QHash<QString, ColorSwatch*> m_swatches; // by key of the section "barvy"
    QLineEdit* m_labelFolder = nullptr;
    DayNumberEdit* m_emptyDate = nullptr;
};
