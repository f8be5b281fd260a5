#include "AppPaths.h"
#include "AttachmentKind.h"
#include "AttachmentStore.h"
#include "Lexicon.h"
#include "SqliteDialect.h"
#include "TemporaryCopy.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Fixture : TestDatabase
{
    using TestDatabase::TestDatabase;

    QString file(const QString& fileName, const QByteArray& bytes)
    {
        const QString path = folder.file(fileName);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QByteArray stored(const AttachmentKind& kind, qint64 id)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AttachmentStore::read(db, kind, id, buffer);
        return buffer.data();
    }
    // The store refuses the file with a message that holds the words, and a device has no attachment after it.
    void refused(const QString& path, const QString& words)
    {
        try {
            AttachmentStore::add(db, AttachmentKind::devices(), 1, path);
            QFAIL("the file was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(words), qPrintable(e.message()));
        }
        QCOMPARE(column(QStringLiteral("select count(*) from devicesattachments")), QStringList{QStringLiteral("0")});
    }
    QStringList names(const AttachmentKind& kind, qint64 parent)
    {
        QStringList result;
        for (const auto& a : AttachmentStore::list(db, kind, parent))
            result << QStringLiteral("%1:%2").arg(a.id).arg(a.fileName);
        return result;
    }
};

} // namespace

class TestAttachmentStore : public QObject
{
    Q_OBJECT

private slots:
    void kindsAsData_data();
    void kindsAsData();
    void addReadRemove_data() { TestDatabase::addEngineRows(); }
    void addReadRemove();
    void comparesWithStoredBytes_data() { TestDatabase::addEngineRows(); }
    void comparesWithStoredBytes();
    void filtersFindParents_data() { TestDatabase::addEngineRows(); }
    void filtersFindParents();
    void tooLargeFileRefused_data();
    void tooLargeFileRefused();
    void changingFileRefused_data() { TestDatabase::addEngineRows(); }
    void changingFileRefused();
    void largeStoreReachesDatabaseFile_data();
    void largeStoreReachesDatabaseFile();
    void safeNames_data();
    void safeNames();
    void copiesStayPrivate();
};

void TestAttachmentStore::kindsAsData_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("removeOne");
    QTest::addColumn<QString>("removeAll");
    QTest::addColumn<int>("storeCaption");
    QTest::addColumn<QString>("statement");
    QTest::addRow("loans") << 0 << "prilohyzapujckaf"
                           << "přílohy k zápůjčce"
                           << "Opravdu odstranit přílohu ? Tato operace je nevratná."
                           << "Opravdu odstranit všechny přílohy ? Tato operace je nevratná." << 0
                           << "select * from loans where id in (3,1) order by id desc";
    QTest::addRow("devices") << 1 << "deviceatf"
                             << "přílohy k zařízení"
                             << "Opravdu odstranit přílohu ? Tato operace je nevratná."
                             << "Opravdu odstranit všechny přílohy ? Tato operace je nevratná." << 0
                             << "select * from devices where devicenumber in (3,1) order by devicenumber desc";
    QTest::addRow("contacts") << 2 << "prilohyzakaznikf"
                              << "přílohy k adrese"
                              << "Opravdu odstranit přílohu ? Tato operace je nevratná."
                              << "Opravdu odstranit všechny přílohy ? Tato operace je nevratná." << 3
                              << "select * from contacts where contactid in (3,1) order by contactid desc";
}

// The three kinds differ only in data: captions, questions, and the parent list's statement.
void TestAttachmentStore::kindsAsData()
{
    QFETCH(int, kind);
    const AttachmentKind& k = *AttachmentKind::all().at(kind);
    const Lexicon lexicon;
    QTEST(QString::fromLatin1(k.objectName), "object");
    QTEST(lexicon.text(k.captionItem), "caption");
    QTEST(k.removeOneQuestion(lexicon), "removeOne");
    QTEST(k.removeAllQuestion(lexicon), "removeAll");
    QTEST(k.storeCaptionItem, "storeCaption");
    QTEST(k.parentStatement({3, 1, 3}), "statement");
    QCOMPARE(k.parentStatement({}), QString());
}

// Files of any content are stored whole and read back byte for byte; removing the newest gives its key to the
// next one; removing all removes one parent's only.
void TestAttachmentStore::addReadRemove()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const AttachmentKind& loans = AttachmentKind::loans();
    QByteArray binary;
    for (int i = 0; i < 9 * 1024 * 1024 + 17; ++i) // more than two chunks, every byte value, NULs among them
        binary.append(char(i * 7));
    const qint64 a = AttachmentStore::add(f.db, loans, 1, f.file(QStringLiteral("smlouva čeština.pdf"), binary));
    const qint64 b = AttachmentStore::add(f.db, loans, 1, f.file(QStringLiteral("prázdný.txt"), {}));
    const qint64 c = AttachmentStore::add(f.db, loans, 2, f.file(QStringLiteral("jiná.txt"), "x"));
    QCOMPARE(f.names(loans, 1),
             (QStringList{QStringLiteral("%1:smlouva čeština.pdf").arg(a), QStringLiteral("%1:prázdný.txt").arg(b)}));
    QCOMPARE(f.stored(loans, a), binary);
    QCOMPARE(f.stored(loans, b), QByteArray());
    QVERIFY(AttachmentStore::hasAny(f.db, loans, 2) && !AttachmentStore::hasAny(f.db, loans, 3));

    AttachmentStore::replace(f.db, loans, b, f.file(QStringLiteral("nový.txt"), "nový obsah"));
    QCOMPARE(f.stored(loans, b), QByteArray("nový obsah"));
    QCOMPARE(AttachmentStore::fileName(f.db, loans, b), QStringLiteral("prázdný.txt"));

    AttachmentStore::remove(f.db, loans, c);
    QCOMPARE(AttachmentStore::add(f.db, loans, 2, f.file(QStringLiteral("znovu.txt"), "y")), c);
    AttachmentStore::removeAll(f.db, loans, 1);
    QCOMPARE(f.names(loans, 1), QStringList());
    QCOMPARE(f.names(loans, 2), QStringList{QStringLiteral("%1:znovu.txt").arg(c)});
}

// A copy holds the stored bytes only when every byte is the same: an edit of the same size is a change. On the
// server a value that was stored compressed (before attachments were kept as they are) reads the same.
void TestAttachmentStore::comparesWithStoredBytes()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const AttachmentKind& devices = AttachmentKind::devices();
    if (engine == QLatin1String("pg"))
        f.db.exec(QStringLiteral("alter table devicesattachments alter column filedata set storage extended"));
    const QByteArray text = QByteArray("řádek textu, který se dobře zhustí\n").repeated(300000);
    const QString path = f.file(QStringLiteral("text.txt"), text);
    const qint64 id = AttachmentStore::add(f.db, devices, 1, path);
    if (engine == QLatin1String("pg"))
        QVERIFY(!f.column(QStringLiteral("select pg_column_compression(filedata) from devicesattachments"))
                     .value(0)
                     .isEmpty());
    QCOMPARE(f.stored(devices, id), text);
    QCOMPARE(AttachmentStore::holds(f.db, devices, id, path), std::optional<bool>(true));

    QByteArray edited = text;
    edited[edited.size() / 2] = 'X';
    QCOMPARE(AttachmentStore::holds(f.db, devices, id, f.file(QStringLiteral("a.txt"), edited)),
             std::optional<bool>(false));
    QCOMPARE(AttachmentStore::holds(f.db, devices, id, f.file(QStringLiteral("b.txt"), text.chopped(1))),
             std::optional<bool>(false));
    QCOMPARE(AttachmentStore::holds(f.db, devices, id, f.file(QStringLiteral("c.txt"), text + "!")),
             std::optional<bool>(false));
    QCOMPARE(AttachmentStore::holds(f.db, devices, id, f.folder.file(QStringLiteral("chybí.txt"))), std::nullopt);
}

// The filters find every parent holding a file of that name, a name with an apostrophe too, each once.
void TestAttachmentStore::filtersFindParents()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const AttachmentKind& loans = AttachmentKind::loans();
    const QString path = f.file(QStringLiteral("O'Brien.pdf"), "a");
    for (const qint64 parent : {4, 9, 4})
        AttachmentStore::add(f.db, loans, parent, path);
    AttachmentStore::add(f.db, loans, 5, f.file(QStringLiteral("jiný.pdf"), "b"));
    QList<qint64> holding = AttachmentStore::parentsHolding(f.db, loans, QStringLiteral("O'Brien.pdf"));
    std::sort(holding.begin(), holding.end());
    QCOMPARE(holding, (QList<qint64>{4, 9}));
    QList<qint64> any = AttachmentStore::parentsHolding(f.db, loans, QString());
    std::sort(any.begin(), any.end());
    QCOMPARE(any, (QList<qint64>{4, 5, 9}));
    QCOMPARE(AttachmentStore::parentsHolding(f.db, loans, QStringLiteral("' or 1=1 --")), QList<qint64>());
}

void TestAttachmentStore::tooLargeFileRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qint64>("size");
    for (const QString& engine : TestEnv::engines())
        QTest::addRow("%s over the limit", qPrintable(engine)) << engine << AttachmentStore::MaxFileSize + 1;
    // The embedded engine's limit holds for the whole row, the name and keys beside the file's bytes.
    QTest::addRow("sqlite at the limit") << QStringLiteral("sqlite") << AttachmentStore::MaxFileSize;
}

// A file the engines cannot take is refused with a message, before anything is stored.
void TestAttachmentStore::tooLargeFileRefused()
{
    QFETCH(QString, engine);
    QFETCH(qint64, size);
    Fixture f(engine);
    const QString path = f.folder.file(QStringLiteral("velký.iso"));
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(size)); // sparse
    big.close();
    f.refused(path, QStringLiteral("příliš velký"));
}

// A file that holds other than the bytes its size promised (it changed while it was stored) is refused; nothing of
// it is stored, and the connection goes on working.
void TestAttachmentStore::changingFileRefused()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const QString path = QStringLiteral("/proc/self/status"); // its size is nought, its reading gives lines
    if (!QFileInfo::exists(path))
        QSKIP("no /proc here");
    f.refused(path, QStringLiteral("během ukládání změnil"));
    if (QTest::currentTestFailed())
        return;
    const qint64 id = AttachmentStore::add(f.db, AttachmentKind::devices(), 1, f.file(QStringLiteral("a.txt"), "a"));
    QCOMPARE(f.stored(AttachmentKind::devices(), id), QByteArray("a"));
}

void TestAttachmentStore::largeStoreReachesDatabaseFile_data()
{
    QTest::addColumn<bool>("readerMeanwhile");
    QTest::addColumn<bool>("closeAtOnce");
    QTest::addRow("log copied") << false << false;
    QTest::addRow("a reader of the state before") << true << false;
    QTest::addRow("closed at once") << false << true;
}

// The embedded engine copies its log into the database file off the interface thread after a large store: the
// stored file is readable at once, ends up in the database file itself with the log cut back (also when another
// connection still read the state before the store at first), and is there as well when the program closes at
// once.
void TestAttachmentStore::largeStoreReachesDatabaseFile()
{
    QFETCH(bool, readerMeanwhile);
    QFETCH(bool, closeAtOnce);
    Fixture f(QStringLiteral("sqlite"));
    const QString file = SqliteDialect::fileOf(f.info(), f.name);
    QByteArray bytes(20 << 20, Qt::Uninitialized); // a log larger than one that is kept
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + i / 4099);
    const AttachmentKind& loans = AttachmentKind::loans();
    qint64 id;
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader.setDatabaseName(file);
        QVERIFY(reader.open());
        QSqlQuery read(reader);
        if (readerMeanwhile)
            QVERIFY(read.exec(QStringLiteral("begin")) &&
                    read.exec(QStringLiteral("select count(*) from loanattachments")) && read.next());
        id = AttachmentStore::add(f.db, loans, 1, f.file(QStringLiteral("velký.bin"), bytes));
        if (readerMeanwhile) {
            QCOMPARE(read.value(0).toInt(), 0);
            read.finish();
            QVERIFY(read.exec(QStringLiteral("commit")));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    QCOMPARE(f.stored(loans, id), bytes);

    if (closeAtOnce) {
        f.db.close();
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    } else {
        f.db.dialect().finishBackgroundWork();
        QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    }
    // The database file alone, without any log beside it.
    const QString alone = f.folder.file(QStringLiteral("alone.sqlite"));
    QVERIFY(QFile::copy(file, alone));
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alone"));
        copy.setDatabaseName(alone);
        QVERIFY(copy.open());
        QSqlQuery query(copy);
        QVERIFY(query.exec(QStringLiteral("select filedata from loanattachments where id=%1").arg(id)) && query.next());
        QVERIFY(query.value(0).toByteArray() == bytes);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alone"));
}

void TestAttachmentStore::safeNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("safe");
    QTest::addRow("plain") << "smlouva.pdf"
                           << "smlouva.pdf";
    QTest::addRow("parent folder") << "../x"
                                   << "x";
    QTest::addRow("deep parent folders") << "../../etc/passwd"
                                         << "passwd";
    QTest::addRow("separator") << "a/b"
                               << "b";
    QTest::addRow("backslash") << "C:\\temp\\a.txt"
                               << "a.txt";
    QTest::addRow("empty") << ""
                           << "příloha";
    QTest::addRow("dot dot") << ".."
                             << "příloha";
    QTest::addRow("trailing separator") << "a/"
                                        << "příloha";
    QTest::addRow("control characters") << QStringLiteral("a\x01\nb.txt") << "ab.txt";
}

void TestAttachmentStore::safeNames()
{
    QFETCH(QString, stored);
    QTEST(TemporaryCopy::safeFileName(stored), "safe");
}

// A copy goes into a new owner-only folder inside the user's private temporary folder, and goes with it.
void TestAttachmentStore::copiesStayPrivate()
{
    QString folder;
    {
        TemporaryCopy copy;
        QString error;
        const QString path = copy.create(QStringLiteral("../../x"), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        folder = QFileInfo(path).absolutePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("x"));
        QCOMPARE(QFileInfo(folder).absolutePath() + QLatin1Char('/'), AppPaths::tempFolder());
        QVERIFY(AppPaths::isPrivateFolder(folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestAttachmentStore)
#include "tst_attachmentstore.moc"
