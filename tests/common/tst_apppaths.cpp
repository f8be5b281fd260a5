#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Temporary files of the program (a loan's log, the settings archives) are for this user's eyes only.
class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void temporaryFolderIsPrivate();
};

void TestAppPaths::temporaryFolderIsPrivate()
{
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString folder = AppPaths::tempFolder();
    QVERIFY(folder.startsWith(tmp.path()) && folder.endsWith(QLatin1Char('/')));
    QVERIFY(AppPaths::isPrivateFolder(folder));
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QCOMPARE(AppPaths::tempFolder(), folder);
    QVERIFY(!AppPaths::isPrivateFolder(tmp.path() + QStringLiteral("/../"))); // open to everyone

    // Someone planted a link under the program's name: it is not used, nor is what it points to.
    QTemporaryDir planted;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), planted.path() + QStringLiteral("/") + QFileInfo(folder).fileName()) ||
            QFile::link(elsewhere.path(), planted.path() + QStringLiteral("/") + QDir(folder).dirName()));
    qputenv("TMPDIR", planted.path().toUtf8());
    const QString other = AppPaths::tempFolder();
    QVERIFY2(other.startsWith(planted.path()) && !other.startsWith(elsewhere.path()), qPrintable(other));
    QVERIFY(QFileInfo(other).isDir() && !QFileInfo(QDir::cleanPath(other)).isSymLink());
    QVERIFY(AppPaths::isPrivateFolder(other));
    QCOMPARE(AppPaths::tempFolder(), other);
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
