#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the write-ahead log of an embedded database back into the database file on a thread of its own, with a
// connection of its own. The program's connection hands this work over instead of doing it after a commit (as
// the engine would by itself), so no commit on the interface thread waits for it: after a large attachment, that
// is the copying of every stored byte once more. A commit is durable without it (the log is synced); a program
// killed during a checkpoint leaves a log the next connection folds in.
class WalCheckpointer
{
public:
    // For the database file the connection has open.
    WalCheckpointer(sqlite3* connection, const QString& file);
    // Waits for a running checkpoint and ends the thread. Detach from the connection first.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Gives the checkpoints back to the connection (when it is the one given); call before it closes.
    void detach(sqlite3* connection);
    // Waits until no checkpoint is asked for, running or due again.
    void waitUntilIdle();

    // Log pages after which a commit asks for a checkpoint: the engine's own default.
    static constexpr int CheckpointPages = 1000;
    // A log larger than this is cut back to nothing once everything in it is in the database file.
    static constexpr qint64 TruncateBytes = 16 << 20;
    // A checkpoint that a reader kept from finishing is tried again after a while, a few times.
    static constexpr std::chrono::milliseconds RetryAfter{250};
    static constexpr int Retries = 20;

private:
    static int afterCommit(void* self, sqlite3* connection, const char* schema, int pages);
    void run();
    // Whether it is left unfinished: a reader of an older state kept it from copying all or from cutting the
    // log back.
    bool checkpoint();

    sqlite3* m_connection;
    const QString m_file;
    sqlite3* m_own = nullptr; // used by the thread alone
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_pending = false;
    bool m_running = false;
    int m_retriesLeft = 0; // of an unfinished checkpoint
    bool m_stopping = false;
    bool m_unavailable = false; // this thread cannot open the file: the connection checkpoints itself
    std::thread m_thread;
};
