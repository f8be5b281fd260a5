/*
 * Tests the updater's parts and then whole update runs against a LocalHttpServer. The first tests
 * call document parsing, priority items, path checks and location rules directly. The end-to-end
 * tests each build a fresh UpdateEnv, publish a version document and files, queue the answer to
 * the update question, call run() and then inspect the program folder, the requested paths, the
 * shell's starts and the status texts. publish() and server.set() must be called before run(),
 * since run() reads the document once.
 */
#include "AppInfo.h"
#include "AppPaths.h"
#include "DataModule.h"
#include "LocalHttpServer.h"
#include "NewVersion.h"
#include "ScriptedDialogs.h"
#include "ScriptedShell.h"
#include "SelfReplace.h"
#include "TestEnv.h"
#include "Updater.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// A program folder with a running "vornik" of the old version, a data module with scripted dialogs and shell, and
// an update location on this computer.
struct UpdateEnv
{
    UpdateEnv()
    {
        // The raw pointers are taken before ownership moves into dm, so the tests can still script
        // and read these objects while dm owns them.
        auto scriptedDialogs = std::make_unique<ScriptedDialogs>();
        dialogs = scriptedDialogs.get();
        dm.setDialogs(std::move(scriptedDialogs));
        auto scriptedShell = std::make_unique<ScriptedShell>();
        shell = scriptedShell.get();
        dm.setShell(std::move(scriptedShell));
        // Gives the running program known content, so the ".bak" backup can be compared with "old
        // program".
        write(SelfReplace::programName(), "old program");
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(folder.file(name));
        // A failed QVERIFY records the failure and returns from this helper only.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(folder.file(name));
        // "<missing>" keeps an absent file apart from an empty one in comparisons.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void publish(const QString& version, const QString& files, const QString& sha256 = {}, int priority = 2)
    {
        // The element names follow readsDocument: verze is the version, popis the description,
        // soubory the ';'-separated file list, dulezitost the priority, sha256 the name=hex pairs.
        // The "&amp;" must come out as "Opravy & novinky". The default priority 2 maps to item 88.
        server.set(QStringLiteral("/data/vornik/vornikacs.php"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vornik><verze>%1</verze>"
                                  "<popis>Opravy &amp; novinky</popis><soubory>%2</soubory>"
                                  "<dulezitost>%3</dulezitost><sha256>%4</sha256></vornik>")
                       .arg(version, files)
                       .arg(priority)
                       .arg(sha256)
                       .toUtf8());
    }
    bool run(bool yes = true)
    {
        // Queued before the run, so the single question the updater asks gets this answer.
        dialogs->answers << (yes ? Dialogs::Yes : Dialogs::No);
        Updater::Hooks hooks;
        hooks.status = [this](const QString& text) { statuses << text; };
        // Only records that at least one positive received count was reported.
        hooks.progress = [this](qint64 received, qint64) { progressed = progressed || received > 0; };
        hooks.quit = [this] { quit = true; };
        // With language "cs", the document is fetched from "/data/vornik/vornikacs.php" under the
        // server's root, as locations() shows.
        Updater updater(dm, server.root(), QStringLiteral("cs"), hooks);
        updater.setExecutable(folder.file(SelfReplace::programName()));
        updater.setStallTimeout(5000);
        return updater.run();
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& shown : dialogs->shown)
            texts << shown.text;
        return texts;
    }
    QStringList leftovers() const
    {
        QStringList parts;
        // Searches all subfolders for "*.part" files, which must not remain after any run, whether
        // it succeeds or fails.
        QDirIterator it(folder.path(), {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            parts << it.next();
        return parts;
    }

    TestProgramFolder folder;
    DataModule dm;
    ScriptedDialogs* dialogs = nullptr;
    ScriptedShell* shell = nullptr;
    LocalHttpServer server;
    QStringList statuses;
    bool progressed = false;
    bool quit = false;
};

QString sha(const QByteArray& bytes)
{
    // Lower-case hex, the form the published sha256 lists use here; readsDocument shows that upper
    // case is read too.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void readsDocument();
    void priorities_data();
    void priorities();
    void fileNames_data();
    void fileNames();
    void locations_data();
    void locations();
    void startCheck();
    void currentVersionChangesNothing();
    void newVersionReplacesProgram();
    void declinedChangesNothing();
    void failedDownloadReplacesNothing_data();
    void failedDownloadReplacesNothing();
    void unreachableServer();
};

void TestUpdate::readsDocument()
{
    // The root element's name is not checked, and the nested verze of 9 must not replace the
    // top-level version. Entities in the description are decoded, and hex digests become raw bytes
    // ("AB01" gives 0xAB 0x01).
    const NewVersion v = NewVersion::fromDocument("<?xml version=\"1.0\"?><any><verze>3.01.00.00</verze>"
                                                  "<popis>Nové &lt;sestavy&gt;</popis><soubory>a.dll;b/c.dat</soubory>"
                                                  "<dulezitost>1</dulezitost><sha256>a.dll=00ff;b/c.dat=AB01</sha256>"
                                                  "<jine><verze>9</verze></jine></any>");
    // An empty state means the document was read without error.
    QCOMPARE(v.state, QString());
    QCOMPARE(v.version, QStringLiteral("3.01.00.00"));
    QCOMPARE(v.description, QStringLiteral("Nové <sestavy>"));
    QCOMPARE(v.fileList(), (QStringList{QStringLiteral("a.dll"), QStringLiteral("b/c.dat")}));
    QCOMPARE(v.sha256.value(QStringLiteral("b/c.dat")), QByteArray("\xAB\x01", 2));

    const NewVersion empty = NewVersion::fromDocument("<v/>");
    QVERIFY(empty.state.isEmpty() && empty.version.isEmpty() && empty.fileList().isEmpty());
    // A truncated document keeps the version read before the break and sets state; the test
    // expects the description to be empty even though its element was complete.
    const NewVersion broken = NewVersion::fromDocument("<v><verze>2</verze><popis>x</popis><dulezitost>hodně");
    QCOMPARE(broken.version, QStringLiteral("2"));
    QVERIFY(!broken.state.isEmpty());
    QCOMPARE(broken.description, QString());
    // A priority that is not a number is an error too.
    QVERIFY(!NewVersion::fromDocument("<v><dulezitost>vysoká</dulezitost></v>").state.isEmpty());
    QVERIFY(!NewVersion::fromDocument("not xml").state.isEmpty());
    NewVersion shortList;
    // A list with an empty entry yields no files at all, not just "a".
    shortList.files = QStringLiteral("a;");
    QCOMPARE(shortList.fileList(), QStringList());
}

void TestUpdate::priorities_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("item");
    // Priorities 1 and 2 map to items 87 and 88; 0 and 5 both fall on item 89.
    QTest::newRow("low") << 1 << 87;
    QTest::newRow("medium") << 2 << 88;
    QTest::newRow("zero") << 0 << 89;
    QTest::newRow("five") << 5 << 89;
}

void TestUpdate::priorities()
{
    QFETCH(int, priority);
    NewVersion v;
    v.priority = priority;
    QTEST(v.priorityItem(), "item");
}

void TestUpdate::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // Backslashes become '/'; any name that is absolute, has a drive letter, climbs above the
    // folder, or is empty, ".", or has an empty part yields an empty path.
    QTest::newRow("plain") << "libnovy.so"
                           << "libnovy.so";
    QTest::newRow("subfolder") << "reports/cs/a.fr3"
                               << "reports/cs/a.fr3";
    QTest::newRow("backslashes") << "reports\\cs\\a.fr3"
                                 << "reports/cs/a.fr3";
    QTest::newRow("climbs out") << "../bin/ls"
                                << "";
    // The first ".." stays inside "reports", and the second leaves the folder, so the whole name
    // is refused.
    QTest::newRow("climbs out later") << "reports/../../x"
                                      << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("drive") << "C:\\Windows\\x.dll"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("empty part") << "a//b"
                                << "";
}

void TestUpdate::fileNames()
{
    QFETCH(QString, name);
    QTEST(UpdateLocation::safeRelativePath(name), "path");
}

void TestUpdate::locations_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://aktualizace.example/data/vornik/vornika" << true;
    QTest::newRow("http here") << "http://127.0.0.1:8080/data/vornik/vornika" << true;
    QTest::newRow("http localhost") << "http://localhost/data/vornik/vornika" << true;
    QTest::newRow("http elsewhere") << "http://aktualizace.example/data/vornik/vornika" << false;
    QTest::newRow("ftp") << "ftp://aktualizace.example/vornika" << false;
    QTest::newRow("file") << "file:///tmp/vornika" << false;
}

void TestUpdate::locations()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(UpdateLocation::refusalOf(QUrl(url)).isEmpty(), allowed);
    // documentUrl appends "data/vornik/vornika" + language + ".php" with a single slash, whether
    // or not the base ends in one; "de" falls back to "en".
    QCOMPARE(UpdateLocation::documentUrl(QStringLiteral("https://a.example/x"), QStringLiteral("cs")).toString(),
             QStringLiteral("https://a.example/x/data/vornik/vornikacs.php"));
    QCOMPARE(UpdateLocation::documentUrl(QStringLiteral("https://a.example/"), QStringLiteral("de")).toString(),
             QStringLiteral("https://a.example/data/vornik/vornikaen.php"));
}

void TestUpdate::startCheck()
{
    UpdateEnv env;
    NewVersion v;
    // lex(72) is given for an empty version (no check, or a failed one) and for the running
    // version; only a different version builds the lex(70) … lex(71) text.
    QCOMPARE(Updater::startCheckText(env.dm, v), env.dm.lex(72)); // none known, a failed check too
    v.version = AppInfo::versionText();
    QCOMPARE(Updater::startCheckText(env.dm, v), env.dm.lex(72));
    v.version = QStringLiteral("99.00.00.00");
    QCOMPARE(Updater::startCheckText(env.dm, v), env.dm.lex(70) + QStringLiteral("...   ...") + env.dm.lex(71));
}

void TestUpdate::currentVersionChangesNothing()
{
    UpdateEnv env;
    // With the running version published, only the document is requested, one message is shown and
    // no backup is made.
    env.publish(AppInfo::versionText(), QString());
    QVERIFY(!env.run());
    QCOMPARE(env.messages(), QStringList{env.dm.lex(81)});
    QVERIFY(!QFile::exists(env.folder.file(SelfReplace::programName() + QStringLiteral(".bak"))));
    QCOMPARE(env.server.asked, QStringList{QStringLiteral("/data/vornik/vornikacs.php")});
}

void TestUpdate::newVersionReplacesProgram()
{
    UpdateEnv env;
    const QString package = SelfReplace::updatePackageName();
    env.write(QStringLiteral("libnovy.so"), "old library");
    // The package and libnovy.so are listed with hashes, but the report file is not, so a file
    // without a hash entry is still accepted.
    env.server.set(QStringLiteral("/data/vornik/") + package, QByteArray(300000, 'P'));
    env.server.set(QStringLiteral("/data/vornik/libnovy.so"), "new library");
    // The server decodes percent-encoding, so the updater's encoded request for the space and "á"
    // matches this key.
    env.server.set(QStringLiteral("/data/vornik/reports/cs/nová sestava.fr3"), "<html/>");
    env.publish(QStringLiteral("99.01.00.00"), QStringLiteral("libnovy.so;reports/cs/nová sestava.fr3"),
                QStringLiteral("%1=%2;libnovy.so=%3").arg(package, sha(QByteArray(300000, 'P')), sha("new library")));
    QVERIFY(env.run());

    const QStringList shown = env.messages();
    QCOMPARE(shown.size(), 1);
    // Priority 2 from publish() gives lex(88) in the question, which ends with the version and " ?
    // ".
    QVERIFY2(shown.at(0).startsWith(env.dm.lex(82) + QLatin1Char(' ') + env.dm.lex(83) +
                                    QStringLiteral(" Opravy & novinky\n") + env.dm.lex(86) + QLatin1Char(':') +
                                    env.dm.lex(88) + QLatin1Char('\n') + env.dm.lex(84) +
                                    QStringLiteral("99.01.00.00 ? ")),
             qPrintable(shown.at(0)));
    QCOMPARE(env.read(SelfReplace::programName() + QStringLiteral(".bak")), QByteArray("old program"));
    QCOMPARE(env.read(package), QByteArray(300000, 'P'));
    QVERIFY(QFileInfo(env.folder.file(package)).isExecutable());
    QCOMPARE(env.read(QStringLiteral("libnovy.so")), QByteArray("new library"));
    QCOMPARE(env.read(QStringLiteral("reports/cs/nová sestava.fr3")), QByteArray("<html/>"));
    QCOMPARE(env.leftovers(), QStringList());
    // The downloaded package itself is started, from the program folder, and then the quit hook
    // ends the program.
    QCOMPARE(env.shell->started, QStringList{env.folder.file(package)});
    QCOMPARE(env.shell->startedFolders, QStringList{AppPaths::programFolder()});
    QVERIFY(env.quit && env.progressed);
    QCOMPARE(env.statuses.value(0), env.dm.lex(77));
    QCOMPARE(env.statuses.last(), env.dm.lex(96) + QStringLiteral("..."));
}

void TestUpdate::declinedChangesNothing()
{
    UpdateEnv env;
    env.publish(QStringLiteral("99.01.00.00"), QString());
    // Declining leaves no backup and no package, and the last status is cleared.
    QVERIFY(!env.run(false));
    QVERIFY(!QFile::exists(env.folder.file(SelfReplace::programName() + QStringLiteral(".bak"))));
    QVERIFY(!QFile::exists(env.folder.file(SelfReplace::updatePackageName())));
    QCOMPARE(env.statuses.last(), QString());
}

// Whatever goes wrong on the way, no file of the program folder changes and no part is left; the backup of the
// running program is made before the downloads and stays.
void TestUpdate::failedDownloadReplacesNothing_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("programThere");
    QTest::addColumn<QString>("libraryHash");
    QTest::addColumn<int>("messages"); // besides the question
    QTest::addColumn<bool>("filesAsked");
    // With the package missing, libnovy.so is never requested, so the package is fetched first and
    // its failure stops the rest.
    QTest::newRow("program missing") << "libnovy.so" << false << QString() << 1 << false;
    QTest::newRow("further file missing") << "libnovy.so;chybi.dat" << true << QString() << 2 << true;
    QTest::newRow("hash differs") << "libnovy.so" << true << sha("something else") << 2 << true;
    // For unsafe names, libnovy.so is not requested either, so every name is checked before any
    // download begins.
    QTest::newRow("climbs out") << "libnovy.so;../mimo.txt" << true << QString() << 2 << false;
    QTest::newRow("absolute") << "/tmp/vornik-update-test.txt" << true << QString() << 2 << false;
}

void TestUpdate::failedDownloadReplacesNothing()
{
    QFETCH(QString, files);
    QFETCH(bool, programThere);
    QFETCH(QString, libraryHash);
    QFETCH(int, messages);
    QFETCH(bool, filesAsked);
    UpdateEnv env;
    const QString package = SelfReplace::updatePackageName();
    env.write(QStringLiteral("libnovy.so"), "old library");
    if (programThere)
        env.server.set(QStringLiteral("/data/vornik/") + package, "new program");
    env.server.set(QStringLiteral("/data/vornik/libnovy.so"), "new library");
    // These outside files are offered, so their absence afterwards comes from the updater refusing
    // the names, not from a 404.
    env.server.set(QStringLiteral("/data/vornik/../mimo.txt"), "outside");
    env.server.set(QStringLiteral("/tmp/vornik-update-test.txt"), "outside");
    env.publish(QStringLiteral("99.01.00.00"), files,
                libraryHash.isEmpty() ? QString() : QStringLiteral("libnovy.so=") + libraryHash);
    QVERIFY(!env.run());

    const QStringList shown = env.messages();
    QCOMPARE(shown.size(), 1 + messages);
    // Every failure ends with lex(95) as the last message.
    QCOMPARE(shown.last(), env.dm.lex(95));
    QCOMPARE(env.read(QStringLiteral("libnovy.so")), QByteArray("old library"));
    QVERIFY(!QFile::exists(env.folder.file(package)));
    // Resolves the path above the program folder, where a name that climbs out would land.
    QVERIFY(!QFile::exists(QFileInfo(env.folder.file(QStringLiteral("../mimo.txt"))).absoluteFilePath()));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/vornik-update-test.txt")));
    QCOMPARE(env.leftovers(), QStringList());
    QVERIFY(env.shell->started.isEmpty() && !env.quit);
    QCOMPARE(env.server.asked.contains(QStringLiteral("/data/vornik/libnovy.so")), filesAsked);
    QCOMPARE(env.statuses.last(), QString());
}

void TestUpdate::unreachableServer()
{
    UpdateEnv env;
    // The document request fails with status 500.
    env.server.set(QStringLiteral("/data/vornik/vornikacs.php"), "broken", 500);
    QVERIFY(!env.run());
    QCOMPARE(env.messages().size(), 1);
    // The one message carries the status code, and the last status repeats that message.
    QVERIFY(env.messages().at(0).contains(QStringLiteral("500")));
    QCOMPARE(env.statuses.last(), env.messages().at(0));
}

QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
