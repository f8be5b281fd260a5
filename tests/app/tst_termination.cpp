#include "AppTestEnv.h"
#include "FindChild.h"
#include "LoanCardDialog.h"
#include "LoanRecord.h"
#include "MainWindow.h"
#include "UnixSignals.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <csignal>

// The desktop session ends (SIGTERM at logout or shutdown) while the user is in the middle of a loan: the
// program ends on its own, without asking, and keeps what was typed.
class TestTermination : public QObject
{
    Q_OBJECT
private slots:
    void signalWithLoanCardOpen();
};

void TestTermination::signalWithLoanCardOpen()
{
    Clocked clocked;
    AppTestEnv env;
    env.prepareSettings();
    MainWindow window(env.dm);
    LoanCardDialog card(env.dm, &window);
    UnixSignals::closeOnTermination(&window, [&card] { card.endForTermination(); });
    QVERIFY(window.start(nullptr));
    env.dm.globals().userName = QStringLiteral("eva");
    window.setLoanCard(&card);
    window.show();

    qint64 id = 0;
    QTimer::singleShot(0, &card, [&] {
        id = card.loanId();
        child<QLineEdit>(card, "customerzle")->setText(QStringLiteral("Nováková"));
        std::raise(SIGTERM);
    });
    // Without the signal handling the card would wait for the close question until someone answered.
    QTimer::singleShot(5000, &card, [&] { card.done(QDialog::Rejected); });
    window.action(QStringLiteral("novaza"))->trigger();

    QVERIFY(UnixSignals::terminationRequested());
    QVERIFY(!card.isVisible());
    QVERIFY(!window.isVisible());
    QVERIFY(env.dialogs->shown.isEmpty()); // nothing was asked
    LoanRecord stored;
    QVERIFY(LoanRecord::load(env.dm.db(), id, &stored));
    QCOMPARE(stored.customer, QStringLiteral("Nováková"));
    QVERIFY2(stored.loanlog.contains(env.dm.lex(Lexicon::EditedBy)), qPrintable(stored.loanlog));
    QVERIFY(QFile::exists(env.folder.file(QStringLiteral("extra.ini")))); // the close sequence ran
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
