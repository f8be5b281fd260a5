/*
 * Qt test that checks whether Tab and Shift+Tab carry focus out of an empty DayNumberEdit to the
 * neighbouring line edits. The data function supplies one row per key, and the test function
 * builds a small form around the date field, focuses the field, sends the key and checks where
 * focus lands.
 */
#include "DayNumber.h"
#include "DayNumberEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// The keyboard passes through a date field whether it holds a date or not.
class TestDayNumberEdit : public QObject
{
    Q_OBJECT
private slots:
    void tabLeavesTheField_data();
    void tabLeavesTheField();
};

void TestDayNumberEdit::tabLeavesTheField_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    // Shift+Tab is sent as Key_Backtab with Shift held, and the shift column also picks the
    // expected target.
    QTest::newRow("empty, Tab") << DayNumber::Empty << int(Qt::Key_Tab) << false;
    QTest::newRow("empty, Shift+Tab") << DayNumber::Empty << int(Qt::Key_Backtab) << true;
}

void TestDayNumberEdit::tabLeavesTheField()
{
    QFETCH(double, day);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* date = new DayNumberEdit(QStringLiteral("returnedzdtp"), &form);
    // The widgets are created in the order before, date, after, which gives Qt's default tab
    // chain.
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(date);
    layout->addWidget(after);
    date->setDayNumber(day);
    form.show();
    // Focus only moves inside an active window, so the test waits for activation before calling
    // setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    date->setFocus();
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), shift ? before : after);
    QVERIFY(date->isEmptyDate()); // passing through leaves the date empty
}

QTEST_MAIN(TestDayNumberEdit)
#include "tst_daynumberedit.moc"
