/*
 * Checks that each writer of settings and data files either writes everything or reports an error
 * and leaves the old file as it was. Two fakes drive the failures. LimitedDevice is an in-memory
 * QIODevice that takes a bounded number of bytes in bounded pieces. FullDisk is a tiny tmpfs
 * mounted for one case and filled before writing, and the case is skipped where mounting is not
 * permitted. Further cases cover the staff list load/save round trip and removeWriteLeftovers,
 * which deletes temporary files left by interrupted writes, chosen by their names.
 */
#include "GridLayoutStore.h"
#include "IniFile.h"
#include "LanguageFileFormat.h"
#include "SafeFileWrite.h"
#include "StaffList.h"
#include "UdlFile.h"
#include "WriteLeftovers.h"
#include "ZipFolder.h"
#include "ZipMaker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sys/mount.h>

namespace {

// A device that takes at most `capacity` bytes in all, and at most `piece` bytes a call.
class LimitedDevice : public QIODevice
{
public:
    // The device opens itself write-only at construction so tests can write to it at once.
    LimitedDevice(qint64 capacity, qint64 piece) : m_capacity(capacity), m_piece(piece) { open(WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // n is the smallest of the request, the per-call piece and the room left. With capacity 30
        // and a 100-byte request, the first call takes 30 and the next finds no room and returns
        // -1.
        const qint64 n = qMin(qMin(size, m_piece), m_capacity - written.size());
        if (n <= 0)
            return -1;
        written.append(data, n);
        return n;
    }

private:
    qint64 m_capacity;
    qint64 m_piece;
};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // "<missing>" keeps a missing file from ever comparing equal to expected content, even empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A small tmpfs of its own, filled to the last page; unmounted again at the end of the test.
struct FullDisk
{
    QTemporaryDir mountPoint;
    bool mounted = false;

    bool mount()
    {
        const QByteArray path = QFile::encodeName(mountPoint.path());
        // Mounting needs privileges. On failure mounted stays false, so the destructor does not
        // unmount.
        mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k,mode=0700") == 0;
        return mounted;
    }
    QString path() const { return mountPoint.path(); }
    void fill()
    {
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Unbuffered 4096-byte blocks are written until one is short or refused, so no whole block
        // is left free.
        while (filler.write(block) == block.size()) {
        }
    }
    ~FullDisk()
    {
        // The destructor body runs before the QTemporaryDir member is destroyed, so the mount is
        // gone before the directory is removed.
        if (mounted)
            ::umount(QFile::encodeName(mountPoint.path()).constData());
    }
};

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void writesAllOrReports_data();
    void writesAllOrReports();
    void iniWriterReportsFailingDevice();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void staffList_data();
    void staffList();
    void leftoversOfInterruptedWrites();
};

void TestSafeWrite::writesAllOrReports_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<qint64>("piece");
    QTest::addColumn<bool>("ok");
    QTest::newRow("room for all") << qint64(1000) << qint64(1000) << true;
    // With 7-byte pieces the 100 bytes take 15 calls, so writeAllChecked must keep going after
    // partial writes.
    QTest::newRow("room for all, taken in small pieces") << qint64(1000) << qint64(7) << true;
    // 30 bytes fit, then the device refuses, so the call must fail and not treat the short write
    // as done.
    QTest::newRow("short write, then full") << qint64(30) << qint64(1000) << false;
    QTest::newRow("no room at all") << qint64(0) << qint64(1000) << false;
}

void TestSafeWrite::writesAllOrReports()
{
    QFETCH(qint64, capacity);
    QFETCH(qint64, piece);
    QFETCH(bool, ok);
    const QByteArray bytes(100, 'x');
    LimitedDevice device(capacity, piece);
    QString error;
    QCOMPARE(writeAllChecked(device, bytes, &error), ok);
    // The error text is filled exactly when the call fails.
    QCOMPARE(error.isEmpty(), ok);
    if (ok)
        QCOMPARE(device.written, bytes);
}

void TestSafeWrite::iniWriterReportsFailingDevice()
{
    // /dev/full takes the bytes into Qt's buffer and refuses them when they are flushed.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("/dev/full is not available");
    IniFile ini;
    ini.setValue(QStringLiteral("setup"), QStringLiteral("nazevfirmy"), QStringLiteral("Dílna"));
    QString error;
    // flush is reached only if write succeeded; a failure in either step makes written false.
    const bool written = ini.write(full, &error) && full.flush();
    QVERIFY(!written);

    // An unbuffered 10-byte device fails inside write itself, and the error must be reported
    // there.
    LimitedDevice tight(10, 1000);
    QVERIFY(!ini.write(tight, &error));
    QVERIFY(!error.isEmpty());
}

void TestSafeWrite::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<QString>("writer");
    for (const char* writer : {"IniFile::save", "IniFile::modify", "GridLayoutStore::save", "saveStaffList",
                               "writeFileSafely", "ZipFolder::unpack", "UdlFile::write", "LanguageFileFormat::save"})
        QTest::newRow(writer) << QString::fromLatin1(writer);
}

void TestSafeWrite::fullDiskKeepsOldFile()
{
    QFETCH(QString, writer);
    FullDisk disk;
    if (!disk.mount())
        QSKIP("mounting a small tmpfs is not permitted here");
    const QString folder = disk.path() + QStringLiteral("/setup");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/grids.ini");
    const QByteArray old = "\xEF\xBB\xBF[zapujckyf]\r\nleft=10\r\n";
    // The old file is written before the disk is filled, so it exists and stays readable
    // afterwards.
    writeFile(path, old);
    disk.fill();

    // Under the size Qt buffers, so the disk refuses it only when the buffer is flushed.
    const QString big(3000, QLatin1Char('w'));
    QString error;
    bool ok = true;
    if (writer == QLatin1String("IniFile::save")) {
        IniFile ini;
        QVERIFY(ini.load(path));
        ini.setValue(QStringLiteral("zapujckyf"), QStringLiteral("big"), big);
        ok = ini.save(path, &error);
    } else if (writer == QLatin1String("IniFile::modify")) {
        ok = IniFile::modify(
            path, [&](IniFile& ini) { ini.setValue(QStringLiteral("zapujckyf"), QStringLiteral("big"), big); }, &error);
    } else if (writer == QLatin1String("GridLayoutStore::save")) {
        GridLayoutStore store(path);
        QVERIFY(store.load());
        store.setPlacement(QStringLiteral("zapujckyf"), {QRect(1, 2, 300, 400), true});
        store.setColumns(QStringLiteral("zapujckyf"), QStringLiteral("zjvdbgrid"), {{big, 10, true}});
        ok = store.save(&error);
    } else if (writer == QLatin1String("saveStaffList")) {
        ok = saveStaffList(path, big, &error);
    } else if (writer == QLatin1String("writeFileSafely")) {
        ok = writeFileSafely(path, big.toUtf8(), &error);
    } else if (writer == QLatin1String("UdlFile::write")) {
        ok = UdlFile::write(path, QStringLiteral("Provider=SQLite;Data Source=") + big.left(1000), &error);
    } else if (writer == QLatin1String("LanguageFileFormat::save")) {
        LanguageData data;
        data.name = big;
        ok = LanguageFileFormat::save(path, data, &error);
    } else if (writer == QLatin1String("ZipFolder::unpack")) {
        // makeZip builds the archive in memory; unpacking it would replace grids.ini in the full
        // folder.
        ok = ZipFolder::unpack(makeZip({{QStringLiteral("grids.ini"), big.toUtf8()}}), folder, &error);
    }
    // After any failed writer, the old bytes remain and the folder holds only grids.ini, with no
    // temporary file left. The mount root holds only the filler and the setup folder.
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("grids.ini")});
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("setup")}));
}

void TestSafeWrite::staffList_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<folder>": a folder in the file's place; empty: no file
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file yet") << QByteArray() << true << QString();
    // The BOM is dropped and CRLF becomes LF in the loaded text.
    QTest::newRow("UTF-8 with BOM and CRLF") << QByteArray("\xEF\xBB\xBFNov\xC3\xA1k\r\nDvo\xC5\x99\xC3\xA1k\r\n")
                                             << true << QStringLiteral("Novák\nDvořák\n");
    QTest::newRow("cannot be read") << QByteArray("<folder>") << false << QString();
}

void TestSafeWrite::staffList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pracovnici"));
    if (bytes == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (!bytes.isEmpty())
        writeFile(path, bytes);
    // "stale" shows that loadStaffList replaces the output on every path, with an empty string
    // both for a missing file and for a failed read.
    QString read = QStringLiteral("stale");
    QString error;
    QCOMPARE(loadStaffList(path, &read, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    QCOMPARE(read, text);
    if (!ok)
        return;
    const QString changed = read + QStringLiteral("Šťastný\n");
    QVERIFY2(saveStaffList(path, changed, &error), qPrintable(error));
    // The saved file holds the UTF-8 bytes of the text exactly, with no BOM added and LF kept.
    QCOMPARE(readFile(path), changed.toUtf8());
}

void TestSafeWrite::leftoversOfInterruptedWrites()
{
    // Leftovers are one of a fixed set of base names plus a dot and exactly six letters or digits,
    // or any non-empty name ending in ".sqlite.part" or ".sqlite.part-journal".
    const QStringList leftovers{"grids.ini.AbC123",     "vornik.ini.x1Y2z3",          "extra.ini.QWERTY",
                                "mssql.udl.abcdef",     "pracovnici.Zz9Zz9",          "vornik1.sqlite.part",
                                "zápůjčky.sqlite.part", "vornik1.sqlite.part-journal"};
    // Kept: other lengths, '_' or '.' in the suffix, a case change in the base name, other base
    // names, "-wal", "partial" and an empty stem.
    const QStringList kept{"grids.ini",
                           "grids.ini.bak",
                           "grids.ini.AbC12",
                           "grids.ini.AbC1234",
                           "grids.ini.AbC12_",
                           "grids.ini.AbC12.",
                           "Grids.ini.AbC123",
                           "other.ini.AbC123",
                           "setup.zip.AbC123",
                           "vornik1.sqlite",
                           ".sqlite.part",
                           "vornik1.sqlite.partial",
                           "vornik1.sqlite.part-wal",
                           "vornik1.sqlite-journal",
                           "notes.txt"};
    QTemporaryDir dir;
    for (const QString& name : leftovers + kept)
        writeFile(dir.filePath(name), "x");
    QVERIFY(QDir().mkpath(dir.filePath("extra.ini.Folder"))); // a folder is never a leftover
    QVERIFY(QDir().mkpath(dir.filePath("setup")));
    writeFile(dir.filePath("setup/vornik.ini.AbC123"), "x"); // below the folder: not this call's business
    // A link whose name fits the pattern must survive, as must the matching folder and the file
    // inside setup.
    QVERIFY(QFile::link(dir.filePath("notes.txt"), dir.filePath("grids.ini.LinkXy")));

    // The returned names are sorted before comparing because the removal order is not part of the
    // contract.
    QStringList removed = removeWriteLeftovers(dir.path());
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    QCOMPARE(removed, expected);
    QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.sort();
    QStringList stay = kept + QStringList{"extra.ini.Folder", "setup", "grids.ini.LinkXy"};
    stay.sort();
    QCOMPARE(left, stay);
    QVERIFY(QFile::exists(dir.filePath("setup/vornik.ini.AbC123")));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
