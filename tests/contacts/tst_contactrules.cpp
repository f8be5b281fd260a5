/*
 * Checks, without a database, the rules that decide which e-mail addresses and phone numbers are
 * usable, how the SMS module is found in a program folder, what arguments it gets, what mail link
 * is built, and how one grid value becomes a CSV cell. Each check is a pair of slots. The _data
 * slot adds named columns and rows, and QtTest then runs the matching slot once per row; that slot
 * fetches the columns by name and compares one call's result. Each SMS row builds its files in a
 * new temporary directory, so no row sees another row's files.
 */
#include "ContactChecks.h"
#include "DayNumber.h"
#include "GridCsv.h"
#include "Messaging.h"

#include <QTemporaryDir>
#include <QtTest>

class TestContactRules : public QObject
{
    Q_OBJECT

private slots:
    void usableEmail_data();
    void usableEmail();
    void cleanedNumber_data();
    void cleanedNumber();
    void smsModule_data();
    void smsModule();
    void smsArgumentsAndMailLink();
    void csvCell_data();
    void csvCell();
};

void TestContactRules::usableEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("usable");
    // The domain rows expect a dot followed by at least two characters: abc.cz passes while ab.c
    // and abcd.c fail, and abc.de.f passes although its last part has one character.
    QTest::newRow("three letters, dot, two") << "jan@abc.cz" << true;
    QTest::newRow("upper case and digits") << "JAN.NOVAK99@FIRMA2.CZ" << true;
    QTest::newRow("underscore and dash") << "a_b-c@my-firm.info" << true;
    QTest::newRow("one letter, dot, one letter") << "jan@a.b" << false;
    QTest::newRow("domain of four") << "jan@ab.c" << false;
    QTest::newRow("no dot in the domain") << "jan@abcdef" << false;
    QTest::newRow("one letter after the dot") << "jan@abcd.c" << false;
    QTest::newRow("dot then two, later dots") << "jan@abc.de.f" << true;
    // From here the rows expect a nonempty part before a single @. They refuse blanks, accented
    // letters, plus signs, apostrophes and a second address joined by ;. Upper case, digits, dots,
    // underscores and dashes pass.
    QTest::newRow("nothing before @") << "@abc.cz" << false;
    QTest::newRow("no @") << "jan.abc.cz" << false;
    QTest::newRow("second @") << "jan@abc@x.cz" << false;
    QTest::newRow("two addresses with ;") << "jan@abc.cz;eva@abc.cz" << false;
    QTest::newRow("blank") << "jan novak@abc.cz" << false;
    QTest::newRow("accented letter") << "jiří@abc.cz" << false;
    QTest::newRow("plus") << "jan+x@abc.cz" << false;
    QTest::newRow("apostrophe") << "o'neil@abc.cz" << false;
    QTest::newRow("empty") << "" << false;
}

void TestContactRules::usableEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, usable);
    QCOMPARE(ContactChecks::isUsableEmail(email), usable);
}

void TestContactRules::cleanedNumber_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("cleaned");
    const QString invalid = ContactChecks::InvalidNumber;
    // Blanks, slashes, backslashes and surrounding whitespace or control characters are expected
    // to vanish, while a leading + stays.
    QTest::newRow("nine digits in groups of three") << "602 123 456"
                                                    << "602123456";
    QTest::newRow("groups with slashes") << "602/123/456"
                                         << "602123456";
    QTest::newRow("backslashes") << "602\\123\\456"
                                 << "602123456";
    QTest::newRow("country prefix") << "+420 602 123 456"
                                    << "+420602123456";
    QTest::newRow("blanks and controls around") << "\t 602123456 \r\n"
                                                << "602123456";
    // Letters, brackets and dashes are kept and count toward the length, so this ten-character
    // text passes unchanged.
    QTest::newRow("letters and brackets count") << "(02)-abc-d"
                                                << "(02)-abc-d";
    // The length is counted after cleaning: nine characters pass and eight fail, so 1234 5678
    // fails because it cleans to eight.
    QTest::newRow("seven digits") << "1234567" << invalid;
    QTest::newRow("eight digits") << "12345678" << invalid;
    QTest::newRow("eight digits with blanks") << "1234 5678" << invalid;
    QTest::newRow("empty") << "" << invalid;
}

void TestContactRules::cleanedNumber()
{
    QFETCH(QString, phone);
    QFETCH(QString, cleaned);
    QCOMPARE(ContactChecks::cleanedNumber(phone), cleaned);
    // isUsableNumber must agree with cleanedNumber, so every row tests both.
    QCOMPARE(ContactChecks::isUsableNumber(phone), cleaned != ContactChecks::InvalidNumber);
}

void TestContactRules::smsModule_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("started"); // the module's file name, empty for none
    QTest::newRow("none") << QStringList{} << false << "";
    // A module file without the 3 makes SMS available but starts nothing. Only textiro3 or
    // textiro3.exe is returned as the module, and a folder of that name counts as neither.
    QTest::newRow("only textiro.exe") << QStringList{"textiro.exe"} << true << "";
    QTest::newRow("only textiro") << QStringList{"textiro"} << true << "";
    QTest::newRow("textiro3") << QStringList{"textiro3"} << true << "textiro3";
    QTest::newRow("textiro3.exe") << QStringList{"textiro3.exe"} << true << "textiro3.exe";
    QTest::newRow("a folder named textiro3") << QStringList{"textiro3/"} << false << "";
}

void TestContactRules::smsModule()
{
    QFETCH(QStringList, files);
    QFETCH(bool, available);
    QFETCH(QString, started);
    QTemporaryDir dir;
    // The trailing slash matters, because the expected module path is this text joined directly to
    // the file name.
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QString& file : files) {
        // Names ending in / become directories. Other names become empty files, created by opening
        // them for writing and closed when f leaves scope.
        if (file.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(folder + file));
            continue;
        }
        QFile f(folder + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Messaging::smsAvailable(folder), available);
    QCOMPARE(Messaging::smsModule(folder), started.isEmpty() ? QString() : folder + started);
}

void TestContactRules::smsArgumentsAndMailLink()
{
    // A quote or a blank in the name stays inside its own argument.
    const QStringList expected = {QStringLiteral("viditelny "), QStringLiteral("602 123 456 "), QStringLiteral("  "),
                                  QStringLiteral("Firma \"U Nováků\" s.r.o. "), QStringLiteral("ontop ")};
    // The expected list has five arguments, each ending in one blank, and the third is blanks
    // only; the phone keeps its inner blanks.
    QCOMPARE(Messaging::smsArguments(QStringLiteral("602 123 456"), QStringLiteral("Firma \"U Nováků\" s.r.o.")),
             expected);
    // No subject or body of its own: the mail program gets the bare address.
    QCOMPARE(Messaging::mailLink(QStringLiteral("jan@abc.cz")), QStringLiteral("mailto:jan@abc.cz"));
}

void TestContactRules::csvCell_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<QByteArray>("cell");
    // A fixed day's number gives the date rows known text to compare against. Adding 0.5 is half a
    // day, which the date-with-time row expects as 12:00:00.
    const double day = DayNumber::fromDate(QDate(2026, 3, 2));
    // Every cell is quoted and followed by ;, with inner quotes doubled and any ; or line break
    // kept inside the quotes.
    QTest::newRow("text") << QVariant(QStringLiteral("Novák")) << false << false << QByteArray("\"Novák\";");
    QTest::newRow("quotes doubled") << QVariant(QStringLiteral("a \"b\"")) << false << false
                                    << QByteArray("\"a \"\"b\"\"\";");
    QTest::newRow("semicolon and line break kept")
        << QVariant(QStringLiteral("a;b\nc")) << false << false << QByteArray("\"a;b\nc\";");
    // A null or binary value gives only the separator, while an empty text gives two quotes, so
    // the file tells them apart.
    QTest::newRow("null") << QVariant() << false << false << QByteArray(";");
    QTest::newRow("binary") << QVariant(QByteArray("\x01\x02")) << false << false << QByteArray(";");
    QTest::newRow("empty text") << QVariant(QString(QStringLiteral(""))) << false << false << QByteArray("\"\";");
    QTest::newRow("integer") << QVariant(qlonglong(12345)) << false << false << QByteArray("\"12345\";");
    // The Czech locale gives 1234,5, with a decimal comma and no group separator. The date flag
    // turns a double into day.month.year and adds the time only when there is a fraction. The
    // boolean flag maps 1 and 0 to True and False.
    QTest::newRow("decimal, Czech separator") << QVariant(1234.5) << false << false << QByteArray("\"1234,5\";");
    QTest::newRow("date at midnight") << QVariant(day) << true << false << QByteArray("\"02.03.2026\";");
    QTest::newRow("date with time") << QVariant(day + 0.5) << true << false << QByteArray("\"02.03.2026 12:00:00\";");
    // The empty day number is expected as a real date, not a blank cell.
    QTest::newRow("empty date") << QVariant(DayNumber::Empty) << true << false << QByteArray("\"31.12.1899\";");
    QTest::newRow("boolean true") << QVariant(qlonglong(1)) << false << true << QByteArray("\"True\";");
    QTest::newRow("boolean false") << QVariant(qlonglong(0)) << false << true << QByteArray("\"False\";");
}

void TestContactRules::csvCell()
{
    QFETCH(QVariant, value);
    QFETCH(bool, date);
    QFETCH(bool, boolean);
    QFETCH(QByteArray, cell);
    // The locale is passed explicitly so the decimal comma does not depend on the machine running
    // the test.
    QCOMPARE(GridCsv::cell(value, date, boolean, QLocale(QLocale::Czech, QLocale::CzechRepublic)), cell);
}

QTEST_GUILESS_MAIN(TestContactRules)
#include "tst_contactrules.moc"
