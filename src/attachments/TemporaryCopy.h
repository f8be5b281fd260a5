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

    // The content the database holds now, to tell the viewer's edits from it.
    QByteArray storedHash() const { return m_storedHash; }
    void setStoredHash(const QByteArray& hash) { m_storedHash = hash; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    QByteArray m_storedHash;
};
