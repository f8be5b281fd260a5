#pragma once

#include "SettingsPage.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "základní": the firm, the default loan time, the staff list and where the settings and reports are kept.
class GeneralPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit GeneralPage(QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra) override;
    void store(MainSettings& settings, ExtraSettings& extra) const override;

    // The staff list is a file of its own, not a setting.
    QString staff() const;
    void setStaff(const QString& text);
    // One name a line, blank lines left out.
    QStringList staffNames() const;

signals:
    // "nastavení připojení a výběr databáze"
    void connectionSettingsRequested();

private:
    QPushButton* m_connection;
    QLineEdit* m_firm;
    QLineEdit* m_address;
    QLineEdit* m_shop;
    QLineEdit* m_updateUrl;
    QLineEdit* m_reportsUrl;
    QDoubleSpinBox* m_defaultDays;
    QPlainTextEdit* m_staff;
};
