/*
 * Runs a working session from start to close without widgets: begin() handles an update package or
 * sets the folders, clears write leftovers and reads extra.ini; readSettings() restores folders
 * from the database, upgrades the schema, reads vornik.ini and asks for the terms; readStaff()
 * loads the staff list; close() writes back only what those steps read. The calls must come in
 * that order, since readSettings() relies on the extra settings that begin() read. The
 * m_extraRead, m_settingsRead and m_staffRead flags carry this between the steps and close().
 */
#include "Session.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "FolderArchive.h"
#include "IniFile.h"
#include "SchemaUpgrade.h"
#include "SelfReplace.h"
#include "StaffList.h"
#include "TextContext.h"
#include "WriteLeftovers.h"

#include <QCoreApplication>
#include <QFile>

VORNIK_TEXT_CONTEXT("Session")

Session::Session(DataModule& dm) : m_dm(dm) {}

QString Session::mainSettingsFile() const
{
    return m_dm.globals().settingsFolder + QStringLiteral("vornik.ini");
}

QString Session::extraSettingsFile()
{
    return AppPaths::extraIni();
}

bool Session::begin()
{
    // An update package copies itself over the old program and starts it without waiting. It then
    // returns false either way so that this instance ends. A failed copy is shown and nothing is
    // started.
    if (SelfReplace::isUpdatePackage(AppPaths::executableName())) {
        QString error;
        if (!SelfReplace::replaceOldProgram(QCoreApplication::applicationFilePath(), AppPaths::programFolder(),
                                            &error)) {
            m_dm.dialogs().error(m_dm.lex(Lexicon::UpdateError), error);
            return false;
        }
        if (!m_dm.shell().startProgram(AppPaths::programFolder() + SelfReplace::programName(), {}, false, {}, &error))
            m_dm.dialogs().error(m_dm.lex(Lexicon::UpdateError), error);
        return false;
    }
    // The folders are set before the leftovers are removed, because the second removal uses
    // globals.settingsFolder.
    Globals& globals = m_dm.globals();
    globals.settingsFolder = AppPaths::settingsFolder();
    globals.reportsFolder = AppPaths::reportsFolder();
    // What an interrupted write left behind last time goes before anything is read or written again.
    removeWriteLeftovers(AppPaths::programFolder());
    removeWriteLeftovers(globals.settingsFolder);

    IniFile extra;
    extra.load(extraSettingsFile());
    m_extra.read(extra);
    // Only from here on will close() write extra.ini back.
    m_extraRead = true;
    m_dm.language().setLanguage(m_dm.language().startLanguage(m_extra.currentlanguage));
    return true;
}

bool Session::connect()
{
    return DatabaseStartup::connect(m_dm);
}

bool Session::readSettings()
{
    QString error;
    // Both restores run before vornik.ini is loaded below. A failure is reported and the start
    // goes on.
    if (m_extra.setupfromdbchb && !FolderArchive::restoreSetup(m_dm.db(), &error))
        m_dm.reportError(error);
    if (m_extra.reportsfromdbchb && !FolderArchive::restoreReports(m_dm.db(), &error))
        m_dm.reportError(error);

    DatabaseStartup::upgrade(m_dm, false);

    IniFile main;
    main.load(mainSettingsFile());
    m_settings.read(main);
    // Declining returns before m_settingsRead is set, so close() leaves vornik.ini and the
    // database folders untouched.
    if (!acceptTerms())
        return false;
    if (m_settings.bugsqlsrv2012)
        DatabaseStartup::upgrade(m_dm, true);
    m_settingsRead = true;
    return true;
}

bool Session::upgradePending()
{
    // A closed database never counts as pending.
    return m_dm.db().isOpen() && SchemaUpgrade::version(m_dm.db()) < SchemaUpgrade::latestVersion();
}

bool Session::acceptTerms()
{
    if (m_settings.licenceAccepted())
        return true;
    const QString terms = m_dm.lex(Lexicon::TermsOfUse) + QStringLiteral("\n\n") +
                          tx("Program se poskytuje tak, jak je, bez jakékoli záruky. Za škody vzniklé jeho "
                             "použitím ani za ztrátu dat neodpovídají autoři. Data zůstávají ve vaší databázi "
                             "a program je nikam neodesílá.\n\nSouhlasíte s těmito podmínkami?");
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), terms))
        return false;
    QString error;
    // A failed store of the acceptance is reported, but the session still goes on as accepted.
    if (!MainSettings::acceptLicence(mainSettingsFile(), &error))
        m_dm.reportError(error);
    m_settings.lic = QStringLiteral("ano");
    return true;
}

bool Session::ownNumbering() const
{
    // For example, an empty prefix with the own counter off gives false; either one alone gives
    // true.
    return !m_settings.ciselnaradale.isEmpty() || m_settings.vlastnipocitadlochb;
}

QString Session::staffFile() const
{
    return m_dm.globals().settingsFolder + QStringLiteral("pracovnici");
}

QString Session::readStaff()
{
    QString text;
    QString error;
    // On a failed load the flag stays false and the text is empty, so close() cannot overwrite the
    // file with an empty list.
    if (!loadStaffList(staffFile(), &text, &error)) {
        m_dm.reportError(error);
        return {};
    }
    m_staffRead = true; // a missing file is created at the close
    return text;
}

void Session::close(const MainSettings& settings, const ExtraSettings& extra, const QString& staff)
{
    // Only the first call does anything; closed() reports that it ran.
    if (m_closed)
        return;
    m_closed = true;
    const QString package = AppPaths::programFolder() + SelfReplace::updatePackageName();
    // The running package never deletes its own file; only a normal start removes a package left
    // beside it.
    if (!SelfReplace::isUpdatePackage(AppPaths::executableName()) && QFile::exists(package))
        QFile::remove(package);
    QString error;
    if (m_staffRead && !saveStaffList(staffFile(), staff, &error))
        m_dm.reportError(error);
    if (m_settingsRead && !IniFile::modify(
                              mainSettingsFile(), [&](IniFile& ini) { settings.write(ini); }, &error))
        m_dm.reportError(error);
    if (m_extraRead && !ExtraSettings::store(extraSettingsFile(), extra, &error))
        m_dm.reportError(error);
    // Storing the folders needs both an open database and settings that were read. It uses the
    // passed extra, holding the user's changes, not m_extra.
    if (m_settingsRead && m_dm.db().isOpen()) {
        if (extra.setuptodbchb && !FolderArchive::storeSetup(m_dm.db(), &error))
            m_dm.reportError(error);
        if (extra.reportstodbchb && !FolderArchive::storeReports(m_dm.db(), &error))
            m_dm.reportError(error);
    }
}
