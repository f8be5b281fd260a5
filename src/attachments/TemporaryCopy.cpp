#include "TemporaryCopy.h"
#include "TextContext.h"

#include "AppPaths.h"

#include <QDir>
#include <QTemporaryDir>

VORNIK_TEXT_CONTEXT("TemporaryCopy")

TemporaryCopy::TemporaryCopy() = default;
TemporaryCopy::~TemporaryCopy() = default;

QString TemporaryCopy::safeFileName(const QString& storedName)
{
    QString name = storedName;
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control && c != QChar(0))
            clean += c;
    }
    clean = clean.trimmed();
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
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("attachment-XXXXXX"));
    if (!m_folder->isValid()) {
        *error = m_folder->errorString();
        m_folder.reset();
        return {};
    }
    m_path = m_folder->path() + QLatin1Char('/') + safeFileName(storedName);
    return m_path;
}
