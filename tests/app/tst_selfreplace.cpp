/*
 * Checks SelfReplace on throwaway copies of system programs inside a temporary folder. The tests
 * cover recognising update-package names, replacing the file of a running program, failing on a
 * missing package, and ending the processes that run a given file. Running copies are started
 * under SelfReplace::programName(), so replaceOldProgram and endProcessesOf find them by path. The
 * tests then compare file contents and process state.
 */
#include "SelfReplace.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSelfReplace : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void replacesAndEndsTheOldProgram();
    void failureLeavesTheOldProgram();
    void reportsAProgramThatDoesNotEnd();
    void oldProgramTidyingUpAsItEnds();
};

void TestSelfReplace::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("update");
    // Package names match with or without .exe, in any letter case; the plain program name and
    // other names are not packages.
    QTest::newRow("vornika") << "vornika" << true;
    QTest::newRow("vornika.exe") << "vornika.exe" << true;
    QTest::newRow("VORNIKA.EXE") << "VORNIKA.EXE" << true;
    QTest::newRow("vornik") << "vornik" << false;
    QTest::newRow("renamed") << "vornik-old" << false;
}

void TestSelfReplace::names()
{
    QFETCH(QString, name);
    QFETCH(bool, update);
    QCOMPARE(SelfReplace::isUpdatePackage(name), update);
}

void TestSelfReplace::replacesAndEndsTheOldProgram()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Names come from SelfReplace itself, so the test follows any change to them.
    const QString old = folder + SelfReplace::programName();
    const QString package = folder + SelfReplace::updatePackageName();
    // The "old program" is a running copy of sleep; the package is a copy of true.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), old));
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), package));
    QProcess running;
    // sleep 30 keeps the old program running long enough that replaceOldProgram has to end it.
    running.start(old, {QStringLiteral("30")});
    QVERIFY(running.waitForStarted());

    QString error;
    QVERIFY2(SelfReplace::replaceOldProgram(package, folder, &error), qPrintable(error));
    // replaceOldProgram ends the process running the old file; the 5 s wait allows time for that.
    QVERIFY(running.waitForFinished(5000)); // ended by the replacement
    QFile a(old), b(package);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Equal bytes show the package was copied over the old file; the copy must keep the executable
    // bit and leave no .old file behind.
    QCOMPARE(a.readAll(), b.readAll());
    QVERIFY(QFileInfo(old).isExecutable());
    QVERIFY(!QFile::exists(old + QStringLiteral(".old")));
}

void TestSelfReplace::failureLeavesTheOldProgram()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString old = folder + SelfReplace::programName();
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), old));
    QString error;
    // A package path that does not exist makes the call fail, fills error and leaves the old
    // program file in place.
    QVERIFY(!SelfReplace::replaceOldProgram(folder + QStringLiteral("missing"), folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFile::exists(old));
}

void TestSelfReplace::reportsAProgramThatDoesNotEnd()
{
    QTemporaryDir dir;
    const QString old = dir.path() + QLatin1Char('/') + SelfReplace::programName();
    // A copy of the shell under the program's name that ignores the request to end.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), old));
    QProcess stubborn;
    // echo ready lets the test wait for output instead of sleeping, so the trap is already set
    // when the request to end arrives.
    stubborn.start(old, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo ready; while :; do sleep 1; done")});
    QVERIFY(stubborn.waitForReadyRead(5000));

    // With a 300 ms limit, the returned list holds the ids of processes still running after the
    // request to end.
    const QList<qint64> left = SelfReplace::endProcessesOf(old, 300);
    QVERIFY(left.contains(stubborn.processId()));
    stubborn.kill();
    stubborn.waitForFinished();
    // Once the process is killed, nothing runs the file and the list comes back empty.
    QVERIFY(SelfReplace::endProcessesOf(old, 300).isEmpty());
}

// The old program runs its close sequence when asked to end, and that removes a left-over update package:
// the replacement must not depend on the package still being there by then.
void TestSelfReplace::oldProgramTidyingUpAsItEnds()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString old = folder + SelfReplace::programName();
    const QString package = folder + SelfReplace::updatePackageName();
    QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), old));
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), package));
    QProcess running;
    // On TERM the shell deletes the package and exits 0, as the real program's close sequence
    // does.
    running.start(old, {QStringLiteral("-c"),
                        QStringLiteral("trap 'rm -f \"%1\"; exit 0' TERM; echo ready; while :; do sleep 0.1; done")
                            .arg(package)});
    QVERIFY(running.waitForReadyRead(5000));

    QString error;
    QVERIFY2(SelfReplace::replaceOldProgram(package, folder, &error), qPrintable(error));
    QVERIFY(running.waitForFinished(5000));
    QFile replaced(old), original(QStringLiteral("/bin/true"));
    QVERIFY(replaced.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // The result is compared with /bin/true itself, because the package file is gone by the time
    // this check runs.
    QCOMPARE(replaced.readAll(), original.readAll());
}

QTEST_GUILESS_MAIN(TestSelfReplace)
#include "tst_selfreplace.moc"
