#pragma once

#include "SettingsPage.h"

class QCheckBox;

// "automatické doplňování": which loan card fields offer the texts typed before.
class AutofillPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit AutofillPage(QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra) override;
    void store(MainSettings& settings, ExtraSettings& extra) const override;

private:
    QCheckBox* m_statusBefore;
    QCheckBox* m_statusAfter;
};
