#pragma once

#include <QString>
#include <functional>

class DataModule;
struct NewVersion;

// The action "aktualizace": asks the update location for the newest version, offers it, backs the running
// program up, downloads the new one with its further files and starts it, so that it replaces this one. Every
// file comes in under a temporary name and takes its place only when all of them are complete and match the
// hashes the version document gives; a name that is absolute or climbs out of the program folder is refused.
class Updater
{
public:
    struct Hooks
    {
        std::function<void(const QString& text)> status;             // the main window's status line
        std::function<void(qint64 received, qint64 total)> progress; // its progress bar
        std::function<void()> quit;                                  // ends the program
    };

    Updater(DataModule& dm, const QString& location, const QString& languageCode, Hooks hooks);

    // The running program (by default this process's executable), backed up beside itself.
    void setExecutable(const QString& path) { m_executable = path; }
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

    // Runs the whole update; true when the new version was started and the program is to end.
    bool run();

    // The status line of the check at start for a version document's answer.
    static QString startCheckText(DataModule& dm, const NewVersion& version);

private:
    bool downloadAll(const NewVersion& version);
    void fail(const QString& detail);

    DataModule& m_dm;
    QString m_location;
    QString m_language;
    Hooks m_hooks;
    QString m_executable;
    int m_stallTimeoutMs = 30000;
};
