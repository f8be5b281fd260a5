/*
 * Makes a private folder for each copy of an attachment opened outside the program, names the copy
 * after the cleaned stored name, and tracks by file-system stamps whether the copy was written
 * since. Until create succeeds the path is empty, so no stamp exists and nothing counts as
 * written.
 */
#include "TemporaryCopy.h"
#include "TextContext.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

VORNIK_TEXT_CONTEXT("TemporaryCopy")

TemporaryCopy::TemporaryCopy() = default;
TemporaryCopy::~TemporaryCopy() = default;

QString TemporaryCopy::safeFileName(const QString& storedName)
{
    QString name = storedName;
    // Both kinds of slash count: "C:\docs\a.pdf" and "../a.pdf" both give "a.pdf".
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control && c != QChar(0))
            clean += c;
    }
    clean = clean.trimmed();
    // Trimming can leave nothing, and "." or ".." would name a folder, so all three fall back to
    // the fixed name.
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        clean = tx("příloha");
    // A name longer than file systems take keeps its end, where the type is.
    constexpr qsizetype Longest = 200;
    if (clean.size() > Longest)
        clean = clean.right(Longest);
    return clean;
}

QString TemporaryCopy::create(const QString& storedName, QString* error)
{
    const QString base = AppPaths::tempFolder();
    if (base.isEmpty() || !AppPaths::isPrivateFolder(base)) {
        *error = tx("Dočasnou složku %1 nelze použít: nepatří jen vám.").arg(QDir::toNativeSeparators(base));
        return {};
    }
    // Each call makes a new folder; replacing m_folder drops the previous one, which QTemporaryDir
    // removes by default.
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("attachment-XXXXXX"));
    if (!m_folder->isValid()) {
        *error = m_folder->errorString();
        m_folder.reset();
        return {};
    }
    m_path = m_folder->path() + QLatin1Char('/') + safeFileName(storedName);
    return m_path;
}

TemporaryCopy::Stamp TemporaryCopy::stampNow() const
{
    struct stat st;
    if (m_path.isEmpty() || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    constexpr qint64 Billion = 1000 * 1000 * 1000;
    // Times are kept in nanoseconds so that two writes within the same second still differ.
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * Billion + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * Billion + st.st_ctim.tv_nsec, qint64(st.st_ino)};
}

bool TemporaryCopy::writtenSinceSeen() const
{
    const Stamp now = stampNow();
    // A missing file never counts as written; after forgetSeen, any copy that exists does.
    return now.exists && now != m_seen;
}

void TemporaryCopy::markSeen()
{
    m_seen = stampNow();
}
