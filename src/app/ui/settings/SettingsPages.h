#pragma once

#include <QTabWidget>

class AutofillPage;
class ColoursPage;
class DataModule;
class GeneralPage;
class NumberingPage;
class SettingsPage;
class UsersPage;
struct ExtraSettings;
struct MainSettings;

// The settings tabs of the main window, one page each. Settings live in the pages' controls while the
// program runs: filled at start, read back at close.
class SettingsPages : public QTabWidget
{
    Q_OBJECT
public:
    explicit SettingsPages(DataModule& dm, QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra);
    void store(MainSettings& settings, ExtraSettings& extra) const;

    GeneralPage& general() const { return *m_general; }
    NumberingPage& numbering() const { return *m_numbering; }
    ColoursPage& colours() const { return *m_colours; }
    UsersPage& users() const { return *m_users; }

    // Pages a user of this type may not see are taken out of the tabs, so that no way in (a click, the
    // keyboard, an accessibility tool) reaches them; the settings they hold are still kept.
    void restrictTo(const QString& userType);

private:
    QList<SettingsPage*> m_pages;
    GeneralPage* m_general;
    NumberingPage* m_numbering;
    AutofillPage* m_autofill;
    ColoursPage* m_colours;
    UsersPage* m_users;
};
