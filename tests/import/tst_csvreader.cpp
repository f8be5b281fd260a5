/*
 * Tests CsvReader's decoding of bytes into text and its splitting of text into records, and
 * ImportEngine's number, date and missing-value conversions used on imported fields. parse is
 * data-driven: each row gives raw bytes, a separator string and the expected records, and the
 * bytes pass through decode first, so byte order mark and line break handling are checked together
 * with the splitting. numbers repeats the same inputs under three locales and expects the same
 * value each time.
 */
#include "CsvReader.h"
#include "DayNumber.h"
#include "ImportEngine.h"

#include <QtTest>

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void decode();
    void limit();
    void trimmed();
    void numbers_data();
    void numbers();
    void dates();
};

using Records = QList<QStringList>;
// Registers the list of records as a metatype so it can serve as a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(Records)

void TestCsvReader::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<Records>("expected");

    // The UTF-8 byte order mark ends up in no field; CR LF, LF alone and CR alone each end a line.
    QTest::newRow("BOM, CR LF") << QByteArray("\xEF\xBB\xBF" "a;b\r\nc;d\r\n") << ";" << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("LF, no final break") << QByteArray("a;b\nc;d") << ";" << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR only") << QByteArray("a;b\rc;d\r") << ";" << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("quoted separator") << QByteArray("\"a;b\";c\r\n") << ";" << Records{{"a;b", "c"}};
    QTest::newRow("doubled quote") << QByteArray("\"say \"\"hi\"\"\";x\r\n") << ";"
                                   << Records{{"say \"hi\"", "x"}};
    QTest::newRow("line break in quotes")
        << QByteArray("\"line 1\r\nline 2\";b\r\nnext;row\r\n") << ";"
        << Records{{"line 1\r\nline 2", "b"}, {"next", "row"}};
    // Lines keep their own field counts; a short line is not padded.
    QTest::newRow("short line") << QByteArray("a;b;c\r\nd\r\n") << ";" << Records{{"a", "b", "c"}, {"d"}};
    QTest::newRow("empty fields and trailing separator")
        << QByteArray("a;;b;\r\n") << ";" << Records{{"a", "", "b", ""}};
    // An empty line gives a record with one empty field rather than being skipped.
    QTest::newRow("empty line keeps its place") << QByteArray("a\r\n\r\nb\r\n") << ";" << Records{{"a"}, {""}, {"b"}};
    // The separator argument is a set of characters, any of which splits; an empty one leaves each
    // line whole.
    QTest::newRow("every character separates") << QByteArray("a;b,c\r\n") << ";," << Records{{"a", "b", "c"}};
    QTest::newRow("empty separator: one field") << QByteArray("a;b,c\r\n") << "" << Records{{"a;b,c"}};
    QTest::newRow("header line") << QByteArray("název;cena\r\nvrtačka;\"1 500,00\"\r\n") << ";"
                                 << Records{{"název", "cena"}, {"vrtačka", "1 500,00"}};
    // A quote opens quoting only at a field's start, with blanks before it allowed; elsewhere it
    // stays as text, and text after a closing quote is appended to the field.
    QTest::newRow("quote inside unquoted field") << QByteArray("5\" disk;x\r\n") << ";" << Records{{"5\" disk", "x"}};
    QTest::newRow("blanks before the quote") << QByteArray("a; \"b;c\"\r\n") << ";" << Records{{"a", "b;c"}};
    QTest::newRow("text after the closing quote") << QByteArray("\"ab\"cd;e\r\n") << ";" << Records{{"abcd", "e"}};
    QTest::newRow("quoted date") << QByteArray("\"15.03.2025\"\r\n") << ";" << Records{{"15.03.2025"}};
    QTest::newRow("tab separator") << QByteArray("a\tb\r\n") << "\t" << Records{{"a", "b"}};
    // No bytes give no records.
    QTest::newRow("empty file") << QByteArray() << ";" << Records{};
}

void TestCsvReader::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(Records, expected);
    QString text, error;
    // decode must succeed; when it fails, its error text is the failure message.
    QVERIFY2(CsvReader::decode(bytes, &text, &error), qPrintable(error));
    QCOMPARE(CsvReader::parse(text, separator), expected);
}

void TestCsvReader::decode()
{
    QString text, error;
    // Windows-1250 "ř" is no UTF-8.
    QVERIFY(!CsvReader::decode(QByteArray("Ji\xF8\xED;x\r\n"), &text, &error));
    QVERIFY(error.contains(QLatin1String("UTF-8")));
    // With a byte order mark in front, valid UTF-8 decodes and the mark is not part of the text.
    QVERIFY(CsvReader::decode(QByteArray("\xEF\xBB\xBFJiří"), &text, &error));
    QCOMPARE(text, QString::fromUtf8("Jiří"));

    QTemporaryDir dir;
    QFile file(dir.filePath("bad.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The byte on the second line does not form valid UTF-8, so readFile fails as decode does; a
    // missing file fails too.
    file.write("a;b\r\n\xE8\r\n");
    file.close();
    QList<CsvReader::Record> records;
    QVERIFY(!CsvReader::readFile(file.fileName(), ";", &records, &error));
    QVERIFY(!CsvReader::readFile(dir.filePath("missing.csv"), ";", &records, &error));
}

void TestCsvReader::limit()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("line %1;x\r\n").arg(i);
    // The third argument caps the record count: 20 lines with a cap of 9 give 9, no cap gives all
    // 20, and three lines under a cap of 9 give 3, the last of them without a line break.
    QCOMPARE(CsvReader::parse(text, ";", 9).size(), 9);
    QCOMPARE(CsvReader::parse(text, ";").size(), 20);
    QCOMPARE(CsvReader::parse(QStringLiteral("a\r\nb\r\nc"), ";", 9).size(), 3);
}

void TestCsvReader::trimmed()
{
    // Blanks, tabs and control characters go from both ends while inner blanks stay; a null string
    // stays empty.
    QCOMPARE(CsvReader::trimmed(QStringLiteral("  a b \t")), QStringLiteral("a b"));
    QCOMPARE(CsvReader::trimmed(QStringLiteral("\x01x\x02")), QStringLiteral("x"));
    QCOMPARE(CsvReader::trimmed(QString()), QString());
}

void TestCsvReader::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("expected");
    // Each locale gets the same rows and the same expected values, so parseNumber must read both
    // decimal marks and these group styles whatever the locale.
    for (const char* locale : {"cs_CZ", "en_US", "de_DE"}) {
        const QByteArray l(locale);
        QTest::newRow(l + " comma") << "12,5" << locale << 12.5;
        QTest::newRow(l + " point") << "12.5" << locale << 12.5;
        QTest::newRow(l + " whole") << "12" << locale << 12.0;
        // Ordinary, no-break and narrow no-break spaces all act as group separators.
        QTest::newRow(l + " blank groups") << "1 500,00" << locale << 1500.0;
        QTest::newRow(l + " no-break space") << QString::fromUtf8("1\u00A0500,00") << locale << 1500.0;
        QTest::newRow(l + " narrow no-break space") << QString::fromUtf8("1\u202F500,50") << locale << 1500.5;
        // When both marks appear the last one is the decimal mark, as 1,500.25 and 1.500,25 both
        // give 1500.25; several points between groups of three are grouping, as in 1.000.000.
        QTest::newRow(l + " english groups") << "1,500.25" << locale << 1500.25;
        QTest::newRow(l + " german groups") << "1.500,25" << locale << 1500.25;
        QTest::newRow(l + " million") << "1.000.000" << locale << 1000000.0;
        QTest::newRow(l + " negative") << "-3,5" << locale << -3.5;
        // Text that is no number, and empty text, give 0.
        QTest::newRow(l + " letters") << "abc" << locale << 0.0;
        QTest::newRow(l + " empty") << "" << locale << 0.0;
    }
}

void TestCsvReader::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(double, expected);
    QCOMPARE(ImportEngine::parseNumber(text, QLocale(locale)), expected);
}

void TestCsvReader::dates()
{
    const QLocale cs(QLocale::Czech, QLocale::CzechRepublic);
    const QString date = QStringLiteral("15.03.2025");
    // A date text in the Czech locale converts to its day number.
    const double day = ImportEngine::convert(ImportEngine::Kind::Date, &date, cs).toDouble();
    QCOMPARE(day, DayNumber::fromDate(QDate(2025, 3, 15)));
    const QString bad = QStringLiteral("příští týden");
    // An unreadable date or a missing one gives 1.0 rather than 0, while a missing number gives 0,
    // missing text gives an empty string, and a date text read as a flag gives 0.
    QCOMPARE(ImportEngine::convert(ImportEngine::Kind::Date, &bad, cs).toDouble(), 1.0);
    QCOMPARE(ImportEngine::convert(ImportEngine::Kind::Date, nullptr, cs).toDouble(), 1.0);
    QCOMPARE(ImportEngine::convert(ImportEngine::Kind::Number, nullptr, cs).toDouble(), 0.0);
    QCOMPARE(ImportEngine::convert(ImportEngine::Kind::Text, nullptr, cs).toString(), QString());
    QCOMPARE(ImportEngine::convert(ImportEngine::Kind::Flag, &date, cs).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
