/*
 * Runs the interactive update. It checks that a location is set and the network is reachable,
 * fetches the version document, compares it with the program's own version text, and asks the
 * user. It then backs up the executable, downloads every file through downloadAll, starts the
 * update package from the program folder, and calls the quit hook. downloadAll checks every path
 * and address before downloading anything. It fetches each file into its ".part" name and compares
 * it with the document's hash, and renames the parts over their targets only after all have
 * succeeded. fail shows the optional detail, then a generic message, and clears the status line.
 */
#include "Updater.h"
#include "TextContext.h"

#include "AppInfo.h"
#include "AppPaths.h"
#include "DataModule.h"
#include "FileDownload.h"
#include "NewVersion.h"
#include "SelfReplace.h"
#include "UpdateClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

VORNIK_TEXT_CONTEXT("Update")

namespace {

// One file of the update: where it comes from, where it goes, the part it is written to first.
struct Download
{
    QString name; // as the document names it (the program: its package name)
    QUrl url;
    QString target;
    // Both downloadAll and removeParts derive this name, so they always agree on it.
    QString part() const { return target + QStringLiteral(".part"); }
};

void removeParts(const QList<Download>& downloads)
{
    // Called on any failure: it covers every download in the list, including those not yet
    // started.
    for (const Download& d : downloads)
        QFile::remove(d.part());
}

} // namespace

// The location is trimmed once here, and run treats an all-blank one as unset.
Updater::Updater(DataModule& dm, const QString& location, const QString& languageCode, Hooks hooks)
    : m_dm(dm), m_location(location.trimmed()), m_language(languageCode), m_hooks(std::move(hooks)),
      m_executable(QCoreApplication::applicationFilePath())
{
}

QString Updater::startCheckText(DataModule& dm, const NewVersion& version)
{
    // An empty document version, or one equal to the program's own, gets item 72; a differing one
    // gets items 70 and 71.
    if (!version.version.isEmpty() && version.version != AppInfo::versionText())
        return dm.lex(70) + QStringLiteral("...   ...") + dm.lex(71);
    return dm.lex(72);
}

void Updater::fail(const QString& detail)
{
    // Item 95 always follows, so a failure without detail, for example of the program's own
    // download, still shows a message.
    if (!detail.isEmpty())
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), detail);
    m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(95));
    m_hooks.status(QString());
}

bool Updater::run()
{
    Dialogs& dialogs = m_dm.dialogs();
    if (m_location.isEmpty()) {
        dialogs.information(m_dm.lex(Lexicon::Information),
                            tx("Adresa serveru aktualizací není nastavena; zadejte ji na záložce nastavení."));
        return false;
    }
    m_hooks.status(m_dm.lex(77));
    if (!UpdateClient::internetAvailable(QUrl(m_location))) {
        dialogs.warning(m_dm.lex(79), m_dm.lex(78));
        return false;
    }
    m_hooks.status(m_dm.lex(80));
    UpdateClient client(m_stallTimeoutMs);
    const NewVersion version = client.fetchVersion(UpdateLocation::documentUrl(m_location, m_language));
    // The error is shown and also left in the status line, not cleared.
    if (!version.state.isEmpty()) {
        dialogs.warning(m_dm.lex(Lexicon::Error), version.state);
        m_hooks.status(version.state);
        return false;
    }
    const QString priority = m_dm.lex(version.priorityItem());
    m_hooks.status(m_dm.lex(90) + QStringLiteral("..."));
    if (version.version == AppInfo::versionText()) {
        dialogs.information(m_dm.lex(Lexicon::Information), m_dm.lex(81));
        m_hooks.status(QString());
        return false;
    }
    const QString offer = m_dm.lex(82) + QLatin1Char(' ') + m_dm.lex(83) + QLatin1Char(' ') + version.description +
                          QLatin1Char('\n') + m_dm.lex(86) + QLatin1Char(':') + priority + QLatin1Char('\n') +
                          m_dm.lex(84) + version.version + QStringLiteral(" ? ") + m_dm.lex(85);
    // No is the default button, and any answer other than Yes cancels.
    if (dialogs.message({m_dm.lex(3), offer, Dialogs::Icon::Information, Dialogs::Yes | Dialogs::No, Dialogs::No}) !=
        Dialogs::Yes) {
        m_hooks.status(QString());
        return false;
    }
    // A mismatch in the executable's name only warns; the update goes on.
    if (QFileInfo(m_executable).fileName().toLower() != SelfReplace::programName())
        dialogs.warning(m_dm.lex(2), m_dm.lex(92));

    m_hooks.status(m_dm.lex(93) + QStringLiteral("..........>>>>>>>>>>>"));
    const QString backup = m_executable + QStringLiteral(".bak");
    // The old backup is removed first because QFile::copy does not overwrite an existing file; a
    // failed copy is reported, but the update continues.
    QFile::remove(backup);
    QFile running(m_executable);
    if (!running.copy(backup))
        dialogs.error(m_dm.lex(Lexicon::Error), running.errorString());

    m_hooks.status(m_dm.lex(94) + QStringLiteral("..."));
    // downloadAll reports its own failures through fail.
    if (!downloadAll(version))
        return false;

    const QString package = AppPaths::programFolder() + SelfReplace::updatePackageName();
    // Returns without a message if the package is not there after the download.
    if (!QFileInfo::exists(package))
        return false;
    m_hooks.status(m_dm.lex(96) + QStringLiteral("..."));
    QString error;
    if (!m_dm.shell().startProgram(package, {}, false, AppPaths::programFolder(), &error)) {
        dialogs.error(m_dm.lex(Lexicon::Error), error);
        m_hooks.status(QString());
        return false;
    }
    // The quit hook is optional; true is returned either way.
    if (m_hooks.quit)
        m_hooks.quit();
    return true;
}

bool Updater::downloadAll(const NewVersion& version)
{
    const QString folder = AppPaths::programFolder();
    QList<Download> downloads;
    const QString package = SelfReplace::updatePackageName();
    // The package goes first, so index 0 is the program, which the failure message below relies
    // on.
    downloads << Download{package, UpdateLocation::fileUrl(m_location, package), folder + package};
    for (const QString& name : version.fileList()) {
        const QString path = UpdateLocation::safeRelativePath(name);
        // One unsafe name stops the whole update before anything is downloaded.
        if (path.isEmpty()) {
            fail(tx("Soubor \"%1\" ze seznamu aktualizace by se uložil mimo složku programu; aktualizace se "
                    "neprovede.")
                     .arg(name));
            return false;
        }
        // The listed name is kept for the hash lookup; the checked path is used for the address
        // and the target.
        downloads << Download{name, UpdateLocation::fileUrl(m_location, path), folder + path};
    }
    for (const Download& d : downloads) {
        // All addresses are checked before the first download, so a refused one leaves nothing on
        // disk.
        if (const QString refusal = UpdateLocation::refusalOf(d.url); !refusal.isEmpty()) {
            fail(refusal);
            return false;
        }
    }

    for (int i = 0; i < downloads.size(); ++i) {
        const Download& d = downloads.at(i);
        QString error;
        QByteArray sha256;
        if (!QDir().mkpath(QFileInfo(d.target).absolutePath()) ||
            !FileDownload::fetch(d.url, d.part(), m_hooks.progress, &sha256, &error, m_stallTimeoutMs)) {
            removeParts(downloads);
            // The program itself failing says only that the update could not be downloaded.
            fail(i == 0 ? QString() : error);
            return false;
        }
        const auto expected = version.sha256.constFind(d.name);
        // A file is checked only when the document gives a hash under its exact listed name; a
        // file with no entry is accepted.
        if (expected != version.sha256.constEnd() && *expected != sha256) {
            removeParts(downloads);
            fail(tx("Stažený soubor %1 neodpovídá kontrolnímu součtu ze serveru aktualizací; aktualizace se "
                    "neprovede.")
                     .arg(d.name));
            return false;
        }
    }
    // Everything is here and checked: each part takes its file's place.
    for (const Download& d : downloads) {
        if (std::rename(QFile::encodeName(d.part()).constData(), QFile::encodeName(d.target).constData()) != 0) {
            removeParts(downloads);
            fail(tx("Soubor %1 nelze nahradit.").arg(QDir::toNativeSeparators(d.target)));
            return false;
        }
    }
    // Sets the package to mode 0755 so startProgram can run it.
    QFile::setPermissions(folder + package, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return true;
}
