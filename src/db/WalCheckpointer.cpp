#include "WalCheckpointer.h"

#include <QFileInfo>
#include <sqlite3.h>

WalCheckpointer::WalCheckpointer(sqlite3* connection, const QString& file) : m_connection(connection), m_file(file)
{
    m_thread = std::thread([this] { run(); });
    sqlite3_wal_hook(m_connection, afterCommit, this);
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::detach(sqlite3* connection)
{
    if (!m_connection || connection != m_connection)
        return;
    // Back to the engine's own checkpoints after a commit, should the connection commit again.
    sqlite3_wal_autocheckpoint(m_connection, CheckpointPages);
    m_connection = nullptr;
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_running && m_retriesLeft == 0; });
}

int WalCheckpointer::afterCommit(void* self, sqlite3* connection, const char* schema, int pages)
{
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (pages < CheckpointPages)
        return SQLITE_OK;
    bool unavailable;
    {
        std::lock_guard<std::mutex> lock(checkpointer->m_mutex);
        unavailable = checkpointer->m_unavailable;
        checkpointer->m_pending = !unavailable;
    }
    if (unavailable)
        sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else
        checkpointer->m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto asked = [this] { return m_pending || m_stopping; };
    for (;;) {
        if (m_retriesLeft > 0)
            m_wake.wait_for(lock, RetryAfter, asked);
        else
            m_wake.wait(lock, asked);
        // A checkpoint asked for before the end still runs: the program's close would otherwise do it all again.
        // One that is only due again is left to the close.
        if (m_stopping && !m_pending)
            break;
        if (m_pending)
            m_retriesLeft = Retries;
        m_pending = false;
        m_running = true;
        lock.unlock();
        const bool unfinished = checkpoint();
        lock.lock();
        m_running = false;
        m_retriesLeft = unfinished ? m_retriesLeft - 1 : 0;
        if (!m_pending && m_retriesLeft == 0)
            m_idle.notify_all();
    }
    m_retriesLeft = 0;
    m_idle.notify_all();
    lock.unlock();
    if (m_own)
        sqlite3_close(m_own);
}

bool WalCheckpointer::checkpoint()
{
    if (!m_own) {
        if (sqlite3_open_v2(m_file.toUtf8().constData(), &m_own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(m_own, "pragma synchronous=full", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(m_own);
            m_own = nullptr;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unavailable = true;
            return false;
        }
    }
    // Passive: never makes the program's connection wait, neither its readers nor its writer. What it cannot
    // copy now (a reader still needs an older page) is tried again.
    int logPages = 0;
    int copiedPages = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_own, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
    if (rc != SQLITE_OK)
        return rc == SQLITE_BUSY; // another connection is at it
    if (copiedPages != logPages)
        return true;
    // All of it is in the database file and synced. A large log is cut back to nothing; this needs the write lock
    // for a moment and gives up at once when the program holds it or a reader is still in the log.
    if (logPages > 0 && QFileInfo(m_file + QStringLiteral("-wal")).size() > TruncateBytes)
        return sqlite3_wal_checkpoint_v2(m_own, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_BUSY;
    return false;
}
