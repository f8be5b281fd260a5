#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTemporaryDir;

// A copy of an attachment for the desktop's program to open. Each copy lives in a new folder of its own inside
// the user's private temporary folder (owner-only), under the stored name made safe: a name is never a path, so
// "../x" or "a/b" cannot write anywhere else, and nothing another user prepared in a shared folder is
// followed. The folder goes with the copy.
class TemporaryCopy
{
public:
    TemporaryCopy();
    ~TemporaryCopy();
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    // The stored name as a plain file name: its last part, no control characters, never empty, "." or "..".
    static QString safeFileName(const QString& storedName);

    // Makes the folder and returns the path the copy is to be written to; empty with *error when it cannot.
    QString create(const QString& storedName, QString* error);
    QString path() const { return m_path; }

    // Whether the copy was written since it was last seen (by the stamp the file system keeps: size, times
    // and file, which no program sets back); what is written is then compared with the database's bytes.
    bool writtenSinceSeen() const;
    void markSeen();
    // The next look compares again, as after a failed store.
    void forgetSeen() { m_seen = Stamp{}; }

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0, modified = 0, changed = 0, file = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    Stamp m_seen;
};
