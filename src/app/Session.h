#pragma once

#include "ExtraSettings.h"
#include "MainSettings.h"

#include <QString>

class DataModule;

// The start and close of a working session, without widgets: self-replacement of an update package, the
// settings files, the staff list, the folders kept in the database and the database steps. The main window
// shows what the session read and hands back what the user changed; tests drive a session without a window.
//
// Only what was read is written back at the close: a start cut short must not overwrite a file with defaults.
class Session
{
public:
    explicit Session(DataModule& dm);

    // The steps before the database: an update package replaces the old program and ends (false), the
    // folders are set, extra.ini is read and the start language chosen. False when the program is to end.
    bool begin();
    // Connects by the connection file (creating the default database when missing). False: end the program.
    bool connect();
    // After the connection: folders from the database, schema upgrade, vornik.ini, the terms of use (false
    // when the user declines), identity repair. Throws DbError for the window to report.
    bool readSettings();
    // Whether readSettings() will bring the database to this version's schema first (which can take minutes on a
    // large database).
    bool upgradePending();
    // The staff list ("pracovnici" in the settings folder); an empty text when the file does not exist yet.
    QString readStaff();

    const ExtraSettings& extra() const { return m_extra; }
    const MainSettings& settings() const { return m_settings; }
    // Own numbering is on when a prefix is set or the own counter is used.
    bool ownNumbering() const;

    // The close: removes a left-over update package, writes back the settings, the staff list and the
    // folders to the database, each only when it was read. Failures are reported; the rest still runs.
    void close(const MainSettings& settings, const ExtraSettings& extra, const QString& staff);
    bool closed() const { return m_closed; }

    // vornik.ini in the settings folder and extra.ini in the program folder.
    QString mainSettingsFile() const;
    static QString extraSettingsFile();

private:
    bool acceptTerms();
    QString staffFile() const;

    DataModule& m_dm;
    MainSettings m_settings;
    ExtraSettings m_extra;
    bool m_extraRead = false;
    bool m_settingsRead = false;
    bool m_staffRead = false;
    bool m_closed = false;
};
