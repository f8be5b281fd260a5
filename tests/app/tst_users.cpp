/*
 * Drives the login dialog, the users page and the start-up login decision against a freshly
 * connected test database, finding widgets by their object names. Each test builds its own Env,
 * and the scripted dialogs record every message shown and hand out queued answers, so a test can
 * check the texts and captions shown as well as the stored rows and the data module's globals.
 * Data-driven tests pair a _data method, which declares columns and rows, with a method that
 * fetches those columns by name.
 */
#include "AppTestEnv.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "FindChild.h"
#include "LoginDecision.h"
#include "LoginDialog.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "Users.h"
#include "UsersPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

struct Env : AppTestEnv
{
    // Connecting happens on construction, so every test starts from the same two stored users; ok
    // keeps whether the connection succeeded.
    Env() { ok = DatabaseStartup::connect(dm); }
    bool ok = false;
};

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void login_data();
    void login();
    void enterMovesFocusToButton();
    void addEditStorno();
    void validation_data();
    void validation();
    void passwordsMasked();
    void rememberLoginAsksRisk();
    void decisionAtStart();
};

// Blanks around both fields are trimmed, but name case is not folded. error51 marks rows where the
// wrong-login message must be the only dialog shown; an empty name fails without any message at
// all.
void TestUsers::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("error51");
    QTest::newRow("admin, default password") << "admin"
                                             << "907318" << true << false;
    QTest::newRow("blanks around are trimmed") << "  admin "
                                               << " 907318 " << true << false;
    QTest::newRow("wrong password") << "admin"
                                    << "x" << false << true;
    QTest::newRow("unknown name") << "nobody"
                                  << "x" << false << true;
    QTest::newRow("unknown name, empty password") << "nobody"
                                                  << "" << false << true;
    QTest::newRow("empty name") << ""
                                << "907318" << false << false;
    QTest::newRow("name case differs") << "ADMIN"
                                       << "907318" << false << true;
}

void TestUsers::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, success);
    QFETCH(bool, error51);
    Env env;
    QVERIFY(env.ok);
    LoginDialog login(env.dm);
    login.show();
    child<QLineEdit>(login, "jmenole")->setText(name);
    child<QLineEdit>(login, "heslole")->setText(password);
    child<QPushButton>(login, "prihlasitb")->click();
    QCOMPARE(login.loggedIn(), success);
    // The dialog's result must agree with loggedIn, so a failed attempt leaves the dialog open
    // rather than rejected.
    QCOMPARE(login.result() == QDialog::Accepted, success);
    // Comparing the whole list of texts also proves that no other dialog appeared, and that none
    // appeared when error51 is false.
    QCOMPARE(env.dialogs->texts(), error51 ? QStringList{env.dm.lex(Lexicon::WrongLogin)} : QStringList());
    if (error51) {
        QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::LoginError));
        QCOMPARE(env.dialogs->shown.at(0).icon, Dialogs::Icon::Error);
    }
    // A successful login fills the globals from the admin's row: the administrator type, id 1 and
    // the first name.
    if (success) {
        QCOMPARE(env.dm.globals().userType, Users::Administrator);
        QCOMPARE(env.dm.globals().userId, 1);
        QCOMPARE(env.dm.globals().firstname, QStringLiteral("John"));
    }
}

void TestUsers::enterMovesFocusToButton()
{
    Env env;
    LoginDialog login(env.dm);
    login.show();
    // QApplication::focusWidget only reports focus inside the active window, so the dialog is made
    // active before the keys are sent.
    QApplication::setActiveWindow(&login);
    child<QLineEdit>(login, "jmenole")->setFocus();
    child<QLineEdit>(login, "jmenole")->setText(QStringLiteral("admin"));
    // The first Return in the name field only moves focus to the button; the second Return, sent
    // to the button itself, logs in.
    QTest::keyClick(child<QLineEdit>(login, "jmenole"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(login, "prihlasitb"));
    QVERIFY(login.isVisible()); // the first Enter did not press the button
    child<QLineEdit>(login, "heslole")->setText(QStringLiteral("907318"));
    QTest::keyClick(child<QPushButton>(login, "prihlasitb"), Qt::Key_Return);
    QVERIFY(login.loggedIn());
    QCOMPARE(login.result(), int(QDialog::Accepted));
}

void TestUsers::addEditStorno()
{
    Env env;
    UsersPage page(env.dm);
    page.reload();
    // Two users are stored after connecting, so adding one must give three rows.
    QCOMPARE(child<QTableView>(page, "usersdbgrid")->model()->rowCount(), 2);

    // The name is typed with blanks around it; the later query for username='eva' shows that it is
    // stored trimmed.
    child<QLineEdit>(page, "usernamele")->setText(QStringLiteral(" eva "));
    child<QLineEdit>(page, "userpwle")->setText(QStringLiteral("tajne"));
    // Index 2 of the type box is stored as the read-only user type, as the query below checks.
    child<QComboBox>(page, "typecb")->setCurrentIndex(2);
    child<QLineEdit>(page, "lastnamele")->setText(QStringLiteral("Nováková"));
    child<QLineEdit>(page, "phonele")->setText(QStringLiteral("603 123 456"));
    page.saveUser();
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(child<QTableView>(page, "usersdbgrid")->model()->rowCount(), 3);
    // After a save the form is cleared, with the type box set to -1, and the grid selects the new
    // user in row 2.
    QCOMPARE(child<QTableView>(page, "usersdbgrid")->currentIndex().row(), 2);
    QCOMPARE(child<QLineEdit>(page, "usernamele")->text(), QString());
    QCOMPARE(child<QComboBox>(page, "typecb")->currentIndex(), -1);
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select usertype from users where username='eva'")).toString(),
             Users::UserReadonly);

    // Edit eva, press storno, type new texts, update: the same user changes.
    page.editCurrent();
    QCOMPARE(child<QPushButton>(page, "adduserb")->text(), QStringLiteral("aktualizovat"));
    QVERIFY(!child<QPushButton>(page, "stornouserb")->isHidden());
    // Editing loads every field, the password and the phone too, and switches the button to update
    // mode with storno shown.
    QCOMPARE(child<QLineEdit>(page, "userpwle")->text(), QStringLiteral("tajne"));
    QCOMPARE(child<QLineEdit>(page, "phonele")->text(), QStringLiteral("603 123 456"));
    const QString id = child<QLabel>(page, "uzidl")->text();
    // Storno empties the fields but keeps the id label and update mode, so the next save still
    // changes the row with that id; the count stays 3.
    page.cancelUserEdit();
    QCOMPARE(child<QLineEdit>(page, "usernamele")->text(), QString());
    QCOMPARE(child<QLabel>(page, "uzidl")->text(), id);
    QCOMPARE(child<QPushButton>(page, "adduserb")->text(), QStringLiteral("aktualizovat"));
    child<QLineEdit>(page, "usernamele")->setText(QStringLiteral("eva2"));
    child<QLineEdit>(page, "userpwle")->setText(QStringLiteral("nove"));
    child<QComboBox>(page, "typecb")->setCurrentIndex(1);
    page.saveUser();
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from users")).toInt(), 3);
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select username from users where userid=") + id).toString(),
             QStringLiteral("eva2"));
    // Once the update is stored, the id label returns to its placeholder text and the button
    // returns to adding.
    QCOMPARE(child<QLabel>(page, "uzidl")->text(), QStringLiteral("uzidl"));
    QCOMPARE(child<QPushButton>(page, "adduserb")->text(), QStringLiteral("přidat"));
    QVERIFY(child<QPushButton>(page, "stornouserb")->isHidden());
}

// Each row breaks one rule: a name that is only blanks, a password that is only blanks, or no type
// selected (index -1). The lexicon column names the entry expected as the only message.
void TestUsers::validation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lexicon");
    QTest::newRow("no name") << "  "
                             << "x" << 0 << 55;
    QTest::newRow("no password") << "a"
                                 << " " << 0 << 56;
    QTest::newRow("no type") << "a"
                             << "x" << -1 << 57;
}

void TestUsers::validation()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, type);
    QFETCH(int, lexicon);
    Env env;
    UsersPage page(env.dm);
    page.reload();
    child<QLineEdit>(page, "usernamele")->setText(name);
    child<QLineEdit>(page, "userpwle")->setText(password);
    child<QComboBox>(page, "typecb")->setCurrentIndex(type);
    page.saveUser();
    QCOMPARE(env.dialogs->texts(), QStringList{env.dm.lex(lexicon)});
    QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::Error));
    // The count staying at 2 shows that a refused save inserts nothing.
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from users")).toInt(), 2);
    QCOMPARE(child<QLineEdit>(page, "usernamele")->text(), name); // the fields keep what was typed
}

void TestUsers::passwordsMasked()
{
    Env env;
    UsersPage page(env.dm);
    page.reload();
    // The model is read directly, so the check covers what the grid would display in every row and
    // column.
    const QAbstractItemModel* model = child<QTableView>(page, "usersdbgrid")->model();
    // The grid layout is kept under field names, whatever the titles' language.
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("userpw"));
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString shown = model->index(row, column).data().toString();
            // Neither stored password text may appear in any cell; the cell's text is printed when
            // the check fails.
            QVERIFY2(shown != QLatin1String("907318") && shown != QLatin1String("kuzd"), qPrintable(shown));
        }
    }
}

void TestUsers::rememberLoginAsksRisk()
{
    Env env;
    UsersPage page(env.dm);
    // No answer is queued, so the warning is answered No and the box stays unchecked.
    child<QCheckBox>(page, "pamatovatloginchb")->click(); // the script answers No
    QVERIFY(!child<QCheckBox>(page, "pamatovatloginchb")->isChecked());
    QCOMPARE(env.dialogs->texts(), QStringList{env.dm.lex(Lexicon::SecurityRiskAccepted)});
    QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::Warning));
    // A queued Yes lets the same click keep the box checked.
    env.dialogs->answers << Dialogs::Yes;
    child<QCheckBox>(page, "pamatovatloginchb")->click();
    QVERIFY(child<QCheckBox>(page, "pamatovatloginchb")->isChecked());
    child<QCheckBox>(page, "pamatovatloginchb")->click(); // unchecking asks nothing
    // Two dialogs in all: one per attempt to check the box, none for unchecking it.
    QCOMPARE(env.dialogs->shown.size(), 2);
}

void TestUsers::decisionAtStart()
{
    Env env;
    {
        LoginDialog login(env.dm);
        // With both flags false, run succeeds without anyone acting on the dialog and stores the
        // admin under the LoginOff type.
        QVERIFY(LoginDecision::run(env.dm, {false, false}, login));
        QCOMPARE(env.dm.globals().userType, Users::LoginOff);
        QCOMPARE(env.dm.globals().userName, QStringLiteral("admin"));
        QCOMPARE(env.dm.globals().userId, 1);
    }
    // Remembered login: the fields come filled in; a click logs in; the values are written back.
    env.folder.writeText(QStringLiteral("extra.ini"), "[setup]\r\njmenole=admin\r\nheslole=907318\r\n");
    {
        LoginDialog login(env.dm);
        // The timer fires inside the event loop that run enters while it shows the dialog, and the
        // 50 ms delay lets the dialog open first.
        QTimer::singleShot(50, &login, [&] {
            QCOMPARE(child<QLineEdit>(login, "jmenole")->text(), QStringLiteral("admin"));
            child<QLineEdit>(login, "heslole")->setText(QStringLiteral("907318"));
            child<QPushButton>(login, "prihlasitb")->click();
        });
        // The second flag reads the remembered values from extra.ini, so the name field arrives
        // filled in.
        QVERIFY(LoginDecision::run(env.dm, {true, true}, login));
        QCOMPARE(env.dm.globals().userType, Users::Administrator);
    }
    // Without remembering, the fields start empty; closing the window without a login ends the program.
    {
        LoginDialog login(env.dm);
        QTimer::singleShot(50, &login, [&] {
            QCOMPARE(child<QLineEdit>(login, "jmenole")->text(), QString());
            child<QLineEdit>(login, "jmenole")->setText(QStringLiteral("nobody"));
            login.close();
        });
        // Closing the dialog without logging in makes run return false.
        QVERIFY(!LoginDecision::run(env.dm, {true, false}, login));
    }
}

// QTEST_MAIN creates a full application object, which the widgets shown by these tests need.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
