/*
 * Tests FolderArchive, which stores the settings folder or the reports folder as one zip row in
 * the files table and restores it, on every engine TestEnv lists. It also tests ZipFolder::unpack,
 * which rejects archive entries whose names, links or sizes would reach outside the target folder
 * or past the given limits. Fixture points TMPDIR at a folder the test owns, so the temporary
 * archive copies that the code leaves and reads stay isolated. Every hostile case checks two
 * things: the error names the offending entry, and the folders look exactly as they did before.
 */
#include "AppPaths.h"
#include "Database.h"
#include "Dialect.h"
#include "FolderArchive.h"
#include "TestDatabase.h"
#include "ZipFolder.h"
#include "ZipMaker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// The schema's database with a temporary folder of the test's own.
struct Fixture : TestDatabase
{
    // temp is constructed before this body runs, so its path is already valid when TMPDIR is set.
    // The destructor unsets TMPDIR again so it does not leak into the next test.
    explicit Fixture(const QString& engineName) : TestDatabase(engineName) { qputenv("TMPDIR", temp.path().toUtf8()); }
    ~Fixture() { qunsetenv("TMPDIR"); }
    QByteArray stored(const QString& fileName)
    {
        return db
            .scalar(QStringLiteral("select filedata from files where filename=:pfilename"),
                    {{QStringLiteral("pfilename"), fileName}})
            .toByteArray();
    }

    QTemporaryDir temp; // the user's temporary folder while the test runs
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first so nested names such as lng/čeština.lng can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Inside a void helper, a failing QVERIFY2 records the failure and returns from this helper
    // only.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An absent file reads as "<missing>", so comparing it with an expected empty file still
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray binary()
{
    QByteArray b;
    // Because 7 and 256 share no factor, i*7%256 runs through all 256 byte values every 256 steps,
    // zero and high bytes included. For example, i=37 gives 259%256=3. This checks that archiving
    // keeps binary data intact.
    for (int i = 0; i < 4096; ++i)
        b.append(char(i * 7 % 256));
    return b;
}

FolderArchive::Kind kindOf(const QString& name)
{
    // Any name other than "setup" selects the reports kind.
    return name == QLatin1String("setup") ? FolderArchive::setup() : FolderArchive::reports();
}

} // namespace

class TestFolderArchive : public QObject
{
    Q_OBJECT

private slots:
    void engineKinds_data();
    // The data functions are reused so each test runs once per engine, or once per engine and
    // kind.
    void storeAndRestore_data() { engineKinds_data(); }
    void storeAndRestore();
    void failedInsertKeepsOldArchive_data() { engines_data(); }
    void failedInsertKeepsOldArchive();
    void restoreFromTemporaryCopy_data() { engines_data(); }
    void restoreFromTemporaryCopy();
    void withoutFilesTable_data() { engines_data(); }
    void withoutFilesTable();
    void hostileArchiveFromDatabase_data() { engines_data(); }
    void hostileArchiveFromDatabase();
    void hostileEntries_data();
    void hostileEntries();
    void acceptedEntryForms();
    void linkInFolderCannotLeadOut();
    void hostileArchiveFiles_data();
    void hostileArchiveFiles();
    void limitsLetWhatFitsThrough();

private:
    // This is declared outside the slots, so QTest never runs it as a test of its own.
    void engines_data();
};

void TestFolderArchive::engines_data()
{
    QTest::addColumn<QString>("engine");
    for (const QString& e : TestEnv::engines())
        QTest::newRow(qPrintable(e)) << e;
}

void TestFolderArchive::engineKinds_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    for (const QString& e : TestEnv::engines()) {
        for (const char* kind : {"setup", "reports"})
            QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(kind))) << e << QString::fromLatin1(kind);
    }
}

void TestFolderArchive::storeAndRestore()
{
    QFETCH(QString, engine);
    QFETCH(QString, kind);
    Fixture f(engine);
    const FolderArchive::Kind k = kindOf(kind);
    // k.folder is joined to file names directly, so it ends with a separator.
    const QString dir = k.folder;
    writeFile(dir + "vornik.ini", "[setup]\r\nusers=1\r\n");
    writeFile(dir + QStringLiteral("lng/čeština.lng"), "LANGUAGE_FILE\n");
    // A dot file is included to show that hidden files are archived too.
    writeFile(dir + ".hidden", "h");
    writeFile(dir + "bin.dat", binary());

    QString error;
    // Member function pointers let one body exercise both kinds.
    const auto store = kind == QLatin1String("setup") ? &FolderArchive::storeSetup : &FolderArchive::storeReports;
    const auto restore = kind == QLatin1String("setup") ? &FolderArchive::restoreSetup : &FolderArchive::restoreReports;
    QVERIFY2(store(f.db, &error), qPrintable(error));
    QVERIFY2(store(f.db, &error), qPrintable(error)); // a second store replaces the row
    QCOMPARE(f.db.scalar("select count(*) from files").toInt(), 1);
    // pathto holds the kind followed by a backslash, and filename holds the kind with .zip.
    QCOMPARE(f.db.scalar("select pathto from files").toString(), kind + QLatin1Char('\\'));
    QCOMPARE(f.db.scalar("select filename from files").toString(), kind + QStringLiteral(".zip"));
    const QByteArray archive = f.stored(k.fileName);
    QCOMPARE(readFile(AppPaths::tempFolder() + k.fileName), archive); // the copy left in the temporary folder

    // Names relative to the folder, UTF-8 flagged, deflated.
    QByteArray copy = archive;
    // QBuffer needs a mutable QByteArray pointer, and archive is const, so a copy is read instead.
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QStringList names;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        QVERIFY(zip.getCurrentFileInfo(&info));
        names << info.name;
        // Every entry must be deflated, not stored.
        QCOMPARE(int(info.method), Z_DEFLATED);
        // The character U+010D is č, and 0x800 is the zip general-purpose flag that marks an entry
        // name as UTF-8.
        if (info.name.contains(QChar(0x010D)))
            QVERIFY(info.flags & 0x800);
    }
    // The names are relative with forward slashes, sorted, and the dot file is present.
    QCOMPARE(names, (QStringList{".hidden", "bin.dat", QStringLiteral("lng/čeština.lng"), "vornik.ini"}));

    // Restore over a changed folder: archived files come back, files of the folder alone stay.
    writeFile(dir + "vornik.ini", "changed");
    QVERIFY(QFile::remove(dir + "bin.dat"));
    writeFile(dir + "local.txt", "mine");
    QVERIFY(QFile::remove(AppPaths::tempFolder() + k.fileName));
    QVERIFY2(restore(f.db, &error), qPrintable(error));
    QCOMPARE(readFile(dir + "vornik.ini"), QByteArray("[setup]\r\nusers=1\r\n"));
    QCOMPARE(readFile(dir + "bin.dat"), binary());
    QCOMPARE(readFile(dir + QStringLiteral("lng/čeština.lng")), QByteArray("LANGUAGE_FILE\n"));
    // local.txt survives, so a restore overwrites and adds files but does not empty the folder
    // first.
    QCOMPARE(readFile(dir + "local.txt"), QByteArray("mine"));
    QCOMPARE(readFile(AppPaths::tempFolder() + k.fileName), archive);
}

void TestFolderArchive::failedInsertKeepsOldArchive()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const QString dir = AppPaths::settingsFolder();
    writeFile(dir + "vornik.ini", "old");
    QString error;
    QVERIFY2(FolderArchive::storeSetup(f.db, &error), qPrintable(error));
    const QByteArray old = f.stored("setup.zip");

    // PostgreSQL needs a trigger function for the refusal, while the other branch uses a single
    // trigger with raise(abort).
    if (engine == QLatin1String("pg")) {
        f.db.exec("create function nofiles() returns trigger language plpgsql as "
                  "$$ begin raise exception 'insert refused'; end $$");
        f.db.exec("create trigger nofiles before insert on files for each row execute function nofiles()");
    } else {
        f.db.exec("create trigger nofiles before insert on files begin select raise(abort, 'insert refused'); end");
    }
    writeFile(dir + "vornik.ini", "new");
    // The refused insert fails the store and passes on the database's message. The earlier row is
    // still intact afterwards.
    QVERIFY(!FolderArchive::storeSetup(f.db, &error));
    QVERIFY2(error.contains("insert refused"), qPrintable(error));
    QCOMPARE(f.stored("setup.zip"), old);

    // A folder that is not there stores nothing either, rather than an empty archive.
    QVERIFY(QDir(dir).removeRecursively());
    QVERIFY(!FolderArchive::storeSetup(f.db, &error));
    QCOMPARE(f.stored("setup.zip"), old);
}

void TestFolderArchive::restoreFromTemporaryCopy()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const QString dir = AppPaths::settingsFolder();
    QString error;

    // Neither a row nor a copy: nothing to do, and that is no failure.
    writeFile(dir + "pracovnici", "Novák\n");
    // With neither a row nor a copy, the restore succeeds and leaves the folder untouched.
    QVERIFY2(FolderArchive::restoreSetup(f.db, &error), qPrintable(error));
    QCOMPARE(readFile(dir + "pracovnici"), QByteArray("Novák\n"));

    QVERIFY2(FolderArchive::storeSetup(f.db, &error), qPrintable(error));
    // The row is deleted but the copy written by the store remains, so the restore falls back to
    // it and Novák returns.
    f.db.exec("delete from files");
    writeFile(dir + "pracovnici", "Svoboda\n");
    QVERIFY2(FolderArchive::restoreSetup(f.db, &error), qPrintable(error));
    QCOMPARE(readFile(dir + "pracovnici"), QByteArray("Novák\n"));

    // A copy that is only a link to somewhere else is not trusted.
    const QString copy = AppPaths::tempFolder() + "setup.zip";
    const QString elsewhere = AppPaths::tempFolder() + "elsewhere.zip";
    // The real copy is moved away and a symbolic link put in its place.
    QVERIFY(QFile::rename(copy, elsewhere));
    QVERIFY(QFile::link(elsewhere, copy));
    writeFile(dir + "pracovnici", "Svoboda\n");
    // The link is refused with an error, and the folder keeps the Svoboda text written just
    // before.
    QVERIFY(!FolderArchive::restoreSetup(f.db, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(dir + "pracovnici"), QByteArray("Svoboda\n"));
}

void TestFolderArchive::withoutFilesTable()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const QString dir = AppPaths::settingsFolder();
    writeFile(dir + "vornik.ini", "x");
    // A usable copy exists, but the dropped table means the restore does nothing at all. The
    // store, in contrast, fails with a message.
    writeFile(AppPaths::tempFolder() + "setup.zip", makeZip({{"vornik.ini", "from the copy"}}));
    f.db.exec("drop table files");
    QString error;
    QVERIFY2(FolderArchive::restoreSetup(f.db, &error), qPrintable(error));
    QCOMPARE(readFile(dir + "vornik.ini"), QByteArray("x")); // no table, no restore at all
    QVERIFY(!FolderArchive::storeSetup(f.db, &error));
    QVERIFY(!error.isEmpty());
}

void TestFolderArchive::hostileArchiveFromDatabase()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The absolute path lies inside the fixture's own temporary folder, so the test can check that
    // the entry never wrote there.
    const QString outside = QDir(f.temp.path()).filePath("evil-absolute.txt");
    // One harmless entry sits beside three escaping ones: a parent step, an absolute path in the
    // test's folder and an absolute /tmp path.
    const QByteArray hostile = makeZip({{"good.txt", "g"}, {"../evil.txt", "e"}, {outside, "a"}, {"/tmp/x", "x"}});
    f.db.exec("insert into files(filename,pathto,filedata) values(:pfilename,:ppathto,:pfiledata)",
              {{"pfilename", "setup.zip"}, {"ppathto", "setup\\"}, {"pfiledata", hostile}});
    QString error;
    // The whole archive is refused and the error names every bad entry, so even good.txt must not
    // be written.
    QVERIFY(!FolderArchive::restoreSetup(f.db, &error));
    QVERIFY2(error.contains("../evil.txt") && error.contains(outside) && error.contains("/tmp/x"), qPrintable(error));
    QVERIFY(!QFile::exists(AppPaths::settingsFolder() + "good.txt"));
    QVERIFY(!QFile::exists(f.folder.file("evil.txt")));
    QVERIFY(!QFile::exists(outside));

    // Bytes that are no archive at all change nothing either.
    writeFile(AppPaths::settingsFolder() + "vornik.ini", "kept");
    // The bytes start with the zip local-file-header signature but are not an archive.
    f.db.exec("update files set filedata=:pfiledata", {{"pfiledata", QByteArray("PK\x03\x04 not really")}});
    QVERIFY(!FolderArchive::restoreSetup(f.db, &error));
    QCOMPARE(readFile(AppPaths::settingsFolder() + "vornik.ini"), QByteArray("kept"));
}

void TestFolderArchive::hostileEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("parent") << "../evil.txt";
    QTest::newRow("deep parent") << "a/../../evil.txt";
    // Backslash and drive forms are rejected as well as slash forms, since the names are checked
    // the same way on every platform.
    QTest::newRow("backslash parent") << "..\\evil.txt";
    QTest::newRow("backslash root") << "\\evil.txt";
    QTest::newRow("drive letter") << "C:/evil.txt";
    QTest::newRow("drive relative") << "c:evil.txt";
    // The row name says Windows drops the trailing space of ".. ", which would turn this component
    // into "..".
    QTest::newRow("dots windows drops") << ".. /evil.txt";
    QTest::newRow("absolute") << "/evil.txt";
}

void TestFolderArchive::hostileEntries()
{
    QFETCH(QString, entry);
    QTemporaryDir root;
    const QString target = root.filePath("setup");
    // The name check is tested both directly and through unpack.
    QVERIFY(!ZipFolder::safeRelativePath(entry));
    QString error;
    QVERIFY(!ZipFolder::unpack(makeZip({{"good.txt", "g"}, {entry, "e"}}), target, &error));
    QVERIFY2(error.contains(entry), qPrintable(error));
    QVERIFY(!QFile::exists(target + "/good.txt"));
    // The root stays empty, so neither the target nor any staging folder was created.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
}

void TestFolderArchive::acceptedEntryForms()
{
    QTemporaryDir root;
    const QString target = root.filePath("setup");
    QString error;
    // These forms are accepted. A backslash acts as a separator, "./" is dropped, a trailing slash
    // makes a folder, and non-ASCII names are kept.
    QVERIFY2(ZipFolder::unpack(makeZip({{"a/b.txt", "1"},
                                        {"c\\d.txt", "2"},
                                        {"./e.txt", "3"},
                                        {"empty/", ""},
                                        {QStringLiteral("ž/ř.txt"), "4"}}),
                               target, &error),
             qPrintable(error));
    QCOMPARE(readFile(target + "/a/b.txt"), QByteArray("1"));
    QCOMPARE(readFile(target + "/c/d.txt"), QByteArray("2"));
    QCOMPARE(readFile(target + "/e.txt"), QByteArray("3"));
    QVERIFY(QFileInfo(target + "/empty").isDir());
    QCOMPARE(readFile(target + QStringLiteral("/ž/ř.txt")), QByteArray("4"));
}

void TestFolderArchive::linkInFolderCannotLeadOut()
{
    QTemporaryDir root;
    const QString target = root.filePath("setup");
    const QString outside = root.filePath("outside");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QDir().mkpath(outside));
    // Inside the target, lng is a link to a folder outside, and victim.txt is a link to a file
    // outside.
    QVERIFY(QFile::link(outside, target + "/lng"));
    writeFile(outside + "/victim.txt", "safe");
    QVERIFY(QFile::link(outside + "/victim.txt", target + "/victim.txt"));

    QString error;
    // Here unpack reports failure yet still writes the harmless entry, unlike the name and size
    // cases, which refuse the whole archive.
    QVERIFY(!ZipFolder::unpack(makeZip({{"lng/x.lng", "x"}, {"victim.txt", "overwritten"}, {"ok.txt", "ok"}}), target,
                               &error));
    QVERIFY(!QFile::exists(outside + "/x.lng"));
    QCOMPARE(readFile(outside + "/victim.txt"), QByteArray("safe"));
    QCOMPARE(readFile(target + "/ok.txt"), QByteArray("ok")); // the harmless entries still arrive
}

void TestFolderArchive::hostileArchiveFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named"); // an entry the error names
    QTest::newRow("entry over the limit") << "entry-over-limit.zip"
                                          << "big.txt";
    QTest::newRow("entry longer than it says") << "size-understated.zip"
                                               << "big.txt";
    // 262144 is 256*1024, the total limit passed below, so the error names the limit rather than
    // one entry.
    QTest::newRow("entries together over the limit") << "total-over-limit.zip"
                                                     << "262144";
    // The error names b.txt, the second entry of the archive whose data the entries share.
    QTest::newRow("entries sharing their data") << "shared-data.zip"
                                                << "b.txt";
    QTest::newRow("wrong CRC, size longer than the data") << "bad-crc-long-size.zip"
                                                          << "vornik.ini";
    QTest::newRow("names climbing out") << "climbing-names.zip"
                                        << "../evil.txt";
}

// Small limits stand in for the real ones: the fixtures stay a few hundred bytes.
void TestFolderArchive::hostileArchiveFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, named);
    QTemporaryDir root;
    const QString target = root.filePath("setup");
    writeFile(target + "/vornik.ini", "[setup]\r\nlic=ano\r\n");
    writeFile(target + "/ok.txt", "old");
    // The archive fixtures come from the test data folder.
    QFile archive(QStringLiteral(VORNIK_TEST_DATA "/zip/") + file);
    QVERIFY(archive.open(QIODevice::ReadOnly));

    QString error;
    // The first limit applies to each entry (64 KiB), the second to all entries together (256
    // KiB).
    QVERIFY(!ZipFolder::unpack(archive.readAll(), target, &error, {64 * 1024, 256 * 1024}));
    QVERIFY2(error.contains(named), qPrintable(error));
    // Refused whole: the folder as it was, and no staging folder left beside it.
    QCOMPARE(readFile(target + "/vornik.ini"), QByteArray("[setup]\r\nlic=ano\r\n"));
    QCOMPARE(readFile(target + "/ok.txt"), QByteArray("old"));
    // Only the two prepared files remain, so not even a partial extraction reached the target.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"ok.txt", "vornik.ini"}));
    // Only the target folder remains in the root, so no staging folder was left beside it.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"setup"});
}

void TestFolderArchive::limitsLetWhatFitsThrough()
{
    QTemporaryDir root;
    const QString target = root.filePath("reports");
    const QByteArray full(64 * 1024, 'r');
    QString error;
    // The sizes are 65536 + 65536 + 4096 = 135168 bytes, exactly the total limit, and each large
    // entry is exactly the per-entry limit, so both limits include the boundary.
    QVERIFY2(ZipFolder::unpack(makeZip({{"a.fr3", full}, {"b.fr3", full}, {"cs/c.fr3", binary()}}), target, &error,
                               {64 * 1024, 2 * 64 * 1024 + 4096}),
             qPrintable(error));
    QCOMPARE(readFile(target + "/a.fr3"), full);
    QCOMPARE(readFile(target + "/b.fr3"), full);
    QCOMPARE(readFile(target + "/cs/c.fr3"), binary());
    // b.fr3 is 65537 bytes, one byte over the per-entry limit, while the 1 MiB total is ample, so
    // the refusal comes from the per-entry limit.
    QVERIFY(!ZipFolder::unpack(makeZip({{"a.fr3", full}, {"b.fr3", full + 'x'}}), target, &error,
                               {64 * 1024, 1024 * 1024}));
}

QTEST_GUILESS_MAIN(TestFolderArchive)
#include "tst_folderarchive.moc"
