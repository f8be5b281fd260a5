#include "AppTestEnv.h"
#include "IniFile.h"
#include "Session.h"

#include <QFile>
#include <QtTest>

// The start and close of a session without a window: what was read is written back with the changes, and
// what was not read stays as it is.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void readsChangesAndWritesBack();
    void declinedTermsWriteNothing();
};

static QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSession::readsChangesAndWritesBack()
{
    AppTestEnv env;
    env.prepareSettings("nazevfirmy=Půjčovna\r\n");
    env.folder.writeText(QStringLiteral("setup/pracovnici"), "Jana\nPetr");
    // What a write killed half-way left behind goes at the start; files of the user stay.
    env.folder.writeText(QStringLiteral("grids.ini.AbC123"), "[");
    env.folder.writeText(QStringLiteral("setup/vornik.ini.x1Y2z3"), "[");
    env.folder.writeText(QStringLiteral("grids.ini.notes"), "keep");
    Session session(env.dm);
    QVERIFY(session.begin());
    QVERIFY(!QFile::exists(env.folder.file(QStringLiteral("grids.ini.AbC123"))));
    QVERIFY(!QFile::exists(env.folder.file(QStringLiteral("setup/vornik.ini.x1Y2z3"))));
    QVERIFY(QFile::exists(env.folder.file(QStringLiteral("grids.ini.notes"))));
    QVERIFY(session.connect());
    QVERIFY(session.readSettings());
    QCOMPARE(session.settings().nazevfirmy, QStringLiteral("Půjčovna"));
    QCOMPARE(session.readStaff(), QStringLiteral("Jana\nPetr"));
    QVERIFY(env.dialogs->shown.isEmpty()); // the terms were accepted before

    MainSettings settings = session.settings();
    settings.nazevfirmy = QStringLiteral("Nová firma");
    session.close(settings, session.extra(), QStringLiteral("Eva"));
    QVERIFY(session.closed());
    QCOMPARE(readAll(env.folder.file(QStringLiteral("setup/pracovnici"))), QByteArray("Eva"));
    IniFile ini;
    QVERIFY(ini.load(env.folder.file(QStringLiteral("setup/vornik.ini"))));
    QCOMPARE(ini.value(QStringLiteral("setup"), QStringLiteral("nazevfirmy")), QStringLiteral("Nová firma"));
    // extra.ini can hold a remembered password: nobody but the owner reads it.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(env.folder.file(QStringLiteral("extra.ini"))) & others, QFileDevice::Permissions());
}

void TestSession::declinedTermsWriteNothing()
{
    AppTestEnv env;
    env.folder.writeText(QStringLiteral("setup/vornik.ini"), "[setup]\r\nnazevfirmy=Stará\r\n");
    env.folder.writeText(QStringLiteral("setup/pracovnici"), "Jana");
    env.dialogs->answers.enqueue(Dialogs::No);
    Session session(env.dm);
    QVERIFY(session.begin());
    QVERIFY(session.connect());
    QVERIFY(!session.readSettings());
    QCOMPARE(env.dialogs->shown.size(), 1);

    session.close(MainSettings(), session.extra(), QString());
    QCOMPARE(readAll(env.folder.file(QStringLiteral("setup/vornik.ini"))),
             QByteArray("[setup]\r\nnazevfirmy=Stará\r\n"));
    QCOMPARE(readAll(env.folder.file(QStringLiteral("setup/pracovnici"))), QByteArray("Jana"));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
