#include "AppPaths.h"
#include "AppTestEnv.h"
#include "AttachmentStore.h"
#include "AttachmentsWindow.h"
#include "FindChild.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoansList.h"
#include "MainWindow.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The main window with two loans, its loan card and the loans' attachments window, wired as the program does.
struct Env : Clocked, AppTestEnv
{
    Env()
    {
        prepareSettings();
        window = std::make_unique<MainWindow>(dm);
        ok = window->start(nullptr);
        for (const char* customer : {"Novák", "Dvořák"})
            dm.db().exec(QStringLiteral("insert into loans(customer) values(:p)"), {{QStringLiteral("p"), customer}});
        card = std::make_unique<LoanCardDialog>(dm, window.get());
        window->setLoanCard(card.get());
        attachments = std::make_unique<AttachmentsWindow>(dm, AttachmentKind::loans(), window.get());
        const auto show = [this](qint64 id) { attachments->showFor(id, QString::number(id)); };
        window->setAttachmentsOpener(show);
        card->setAttachmentsOpener(show);
        attachments->setParentListOpener([this](const QString& sql) { list().open(sql); });
        list().refresh();
        window->show();
    }
    ~Env()
    {
        attachments.reset();
        card.reset();
        window.reset();
    }
    ListView& list() { return window->loansList().view(); }
    QAction* item(const char* name) { return child<QAction>(*attachments, name); }
    QTableView* grid() { return child<QTableView>(*attachments, "prilohyzapujckagrid"); }
    // Opens the attachments of the current loan from the main window; inside runs while the window is open.
    void whileOpen(const std::function<void()>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, attachments.get(), [&] {
            ran = true;
            inside();
            if (attachments->isVisible())
                attachments->reject();
        });
        window->action(QStringLiteral("zapprilohya"))->trigger();
        QVERIFY(ran);
    }
    QByteArray stored(qint64 id)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AttachmentStore::read(dm.db(), AttachmentKind::loans(), id, buffer);
        return buffer.data();
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        folder.writeText(name, bytes);
        return folder.file(name);
    }
    void openCurrent() { emit grid()->doubleClicked(grid()->currentIndex()); }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LoanCardDialog> card;
    std::unique_ptr<AttachmentsWindow> attachments;
    bool ok = false;
};

int questions(const ScriptedDialogs& dialogs, const QString& text)
{
    int n = 0;
    for (const auto& shown : dialogs.shown)
        n += shown.text == text;
    return n;
}

} // namespace

class TestAttachmentsWindow : public QObject
{
    Q_OBJECT

private slots:
    void addOpenAndStoreEdits();
    void hostileNameAndFilters();
    void readOnlyUser();
};

// A file is added, opened in the desktop's program and edited there without changing its size: the edit is
// offered for storing at once, a later edit while the window is open too, and the copy is gone afterwards.
void TestAttachmentsWindow::addOpenAndStoreEdits()
{
    Env env;
    QVERIFY(env.ok);
    const qint64 loan = env.list().currentKey();
    QString copy;
    env.whileOpen([&] {
        QCOMPARE(env.attachments->windowTitle(), env.lex(140) + QStringLiteral(" %1").arg(loan));
        env.dialogs->files.enqueue(env.file(QStringLiteral("smlouva.txt"), "abc"));
        env.item("pidatplohu1")->trigger();
        QCOMPARE(env.grid()->model()->rowCount(), 1);
        QCOMPARE(env.grid()->currentIndex().data().toString(), QStringLiteral("smlouva.txt"));
        if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
            env.attachments->grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/attachments.png"));

        env.shell->onOpen = [&copy](const QString& path) {
            copy = path;
            QFile edited(path);
            QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
            edited.write("xyz"); // the same size as before
        };
        env.dialogs->answers.enqueue(Dialogs::Yes);
        env.openCurrent();
        QCOMPARE(questions(*env.dialogs, env.lex(53)), 1);
        QVERIFY(copy.startsWith(AppPaths::tempFolder()));
        const qint64 id = AttachmentStore::list(env.dm.db(), AttachmentKind::loans(), loan).value(0).id;
        QCOMPARE(env.stored(id), QByteArray("xyz"));

        // Saved again later in the viewer: asked when the copy changes, stored on Yes.
        QFile later(copy);
        QVERIFY(later.open(QIODevice::WriteOnly | QIODevice::Truncate));
        later.write("pqr");
        later.close();
        env.dialogs->answers.enqueue(Dialogs::Yes);
        QTRY_COMPARE(env.stored(id), QByteArray("pqr"));
    });
    QCOMPARE(questions(*env.dialogs, env.lex(53)), 2); // nothing asked twice at closing
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).absolutePath()));
    QVERIFY(env.list().attachmentsIconShown());
}

// A stored name that tries to leave the folder writes only inside a private one; the filters set the loans
// list to the loans holding the attachment (a name with an apostrophe too) or any.
void TestAttachmentsWindow::hostileNameAndFilters()
{
    Env env;
    QVERIFY(env.ok);
    env.dm.db().exec(QStringLiteral("insert into loanattachments(borrowedid, filename, filedata) values "
                                    "(1, '../x', 'a'), (2, '../x', 'b'), (2, 'O''Brien.pdf', 'c')"));
    env.list().positionOn(2);
    QString copy;
    env.whileOpen([&] {
        env.shell->onOpen = [&copy](const QString& path) { copy = path; };
        env.openCurrent();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("x"));
        QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath() + QLatin1Char('/'), AppPaths::tempFolder());
        env.item("filtrovatzpjkyobsahujctutoplohu1")->trigger();
        QCOMPARE(env.list().rowCount(), 2);
        QCOMPARE(env.list().currentKey(), qint64(2)); // newest first
        env.grid()->setCurrentIndex(env.grid()->model()->index(1, 0));
        env.item("filtrovatzpjkyobsahujctutoplohu1")->trigger();
        QCOMPARE(env.list().rowCount(), 1);
        env.item("filtrovatzpjkyobsahujcjakoukolivplohu1")->trigger();
        QCOMPARE(env.list().rowCount(), 2);
    });
    QVERIFY(!QFileInfo::exists(copy));
}

// A user who may only look sees the names, and cannot add, open, remove or save.
void TestAttachmentsWindow::readOnlyUser()
{
    Env env;
    QVERIFY(env.ok);
    env.dm.db().exec(
        QStringLiteral("insert into loanattachments(borrowedid, filename, filedata) values (1, 'a.txt', 'a')"));
    env.list().positionOn(1);
    env.dm.globals().userType = QStringLiteral("user readonly");
    env.whileOpen([&] {
        QCOMPARE(env.grid()->model()->rowCount(), 1);
        QVERIFY(!env.grid()->isEnabled());
        env.dialogs->files.enqueue(env.file(QStringLiteral("b.txt"), "b"));
        env.dialogs->answers.enqueue(Dialogs::Yes);
        for (const char* name : {"pidatplohu1", "odebratplohu1", "smazatvechnyplohy1", "uloitplohujako1"})
            env.item(name)->trigger();
        env.openCurrent();
    });
    QVERIFY(env.shell->opened.isEmpty());
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from loanattachments")).toInt(), 1);
}

QTEST_MAIN(TestAttachmentsWindow)
#include "tst_attachmentswindow.moc"
