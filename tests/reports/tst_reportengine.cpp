/*
 * Qt Test suite for the report machinery. ReportList and ReportFolders turn list files and folder
 * layouts into menu entries and template paths, and ReportTemplate splits a template into
 * sections, page settings and queries and screens SQL. ReportEngine binds statements, tables and
 * variables to a template, and prepare() returns a report that writes HTML, ODT or PDF and paints
 * pages for preview and find. PDF output is checked by reading its text back with pdfText and
 * pdfPages, so those tests skip when pdftotext is missing. Each engine test sets data and template
 * first, then calls prepare(), then writes.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "PaintForPreview.h"
#include "PdfText.h"
#include "ReportEngine.h"
#include "ReportFolders.h"
#include "ReportList.h"
#include "ReportTemplate.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Overwrites path with bytes, first creating any missing parent folders. QVERIFY returns only from
// this helper on failure, so the failure is recorded but the calling test goes on. The file is
// closed when f goes out of scope, so the bytes are on disk before the next read.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Renders each entry as "index:caption:file" so one QCOMPARE checks all three fields. The index is
// the entry's line position in the source, counting skipped lines.
QStringList captions(const QList<ReportList::Entry>& entries)
{
    QStringList result;
    for (const auto& e : entries)
        result << QStringLiteral("%1:%2:%3").arg(e.index).arg(e.caption, e.file);
    return result;
}

// The table "rows" of one column "n" holding 1 to count.
void setNumberedRows(ReportEngine& reports, int count)
{
    // The first member is the column names and the second the rows. Each row is a one-value list,
    // so a count of 3 gives the rows {1}, {2}, {3}.
    ReportEngine::Table rows{{QStringLiteral("n")}, {}};
    for (int i = 1; i <= count; ++i)
        rows.rows << QVariantList{i};
    reports.setTable(QStringLiteral("rows"), rows);
}

// RAII guard that installs a fixed clock and the Czech locale for its scope and uninstalls it on
// destruction, so later tests do not see it. The member is built before the constructor body runs,
// so install() receives a constructed clock that lives as long as the guard.
struct Clocked
{
    Clocked() : clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QLocale(QLocale::Czech, QLocale::CzechRepublic))
    {
        Clock::install(&clock);
    }
    ~Clocked() { Clock::install(nullptr); }
    FixedClock clock;
};

} // namespace

// Each private slot is one test. A slot named X_data supplies the rows that X fetches with QFETCH.
class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void listEncodings_data();
    void listEncodings();
    void listLines();
    void entryAfterFileChanged();
    void deviceCardLookup();
    void templateSections();
    void selectOnly_data();
    void selectOnly();
    // Both database tests run once per engine row added here and read the "engine" column.
    void dataSets_data() { TestDatabase::addEngineRows(); }
    void dataSets();
    void templateQueryRefused_data() { TestDatabase::addEngineRows(); }
    void templateQueryRefused();
    void pdfKeepsSpecialCharacters();
    void pagesAndFooter();
    void longTable();
    void longTableAsksForPageBreaks();
    void exportsReplaceTarget();
};

// The same two list lines in five encodings. Every row must decode to the same two entries, so
// decode() has to recognise each form.
void TestReportEngine::listEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("Přehled servisů;servisy.fr3\r\nŽluťoučký kůň;kun.fr3\r\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    // No byte order mark here, so the UTF-8 has to be recognised without one.
    QTest::newRow("utf-8 plain") << text.toUtf8();
    QStringEncoder le(QStringEncoder::Utf16LE);
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE" + QByteArray(le(text)));
    QStringEncoder be(QStringEncoder::Utf16BE);
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF" + QByteArray(be(text)));
    // Windows-1250: ř = F8, ů = F9, Ž = 8E, ť = 9D, č = E8, ň = F2.
    QTest::newRow("windows-1250") << QByteArray(
        "P\xF8\x65hled servis\xF9;servisy.fr3\r\n\x8Elu\x9Do\x75\xE8k\xFD k\xF9\xF2;kun.fr3\r\n");
}

void TestReportEngine::listEncodings()
{
    QFETCH(QByteArray, bytes);
    // decode() turns raw bytes into text, and entries() parses that text.
    QCOMPARE(captions(ReportList::entries(ReportList::decode(bytes))),
             QStringList({QStringLiteral("0:Přehled servisů:servisy.fr3"), QStringLiteral("1:Žluťoučký kůň:kun.fr3")}));
}

void TestReportEngine::listLines()
{
    // LF, CR and CR LF line ends; a line without ";" and an empty line are skipped but keep their positions; a
    // line with an empty file name is no entry; further fields are ignored.
    const QString text = QStringLiteral("a;a.fr3\nwithout separator\r\rb;b.fr3;ignored\r\nc;\nd;d.fr3");
    // Tracing the positions: 0 "a;a.fr3", 1 "without separator", 2 the empty line between the two
    // CRs, 3 "b;b.fr3;ignored", 4 "c;", which has an empty file name, and 5 "d;d.fr3", which has
    // no line end. Only 0, 3 and 5 become entries.
    QCOMPARE(captions(ReportList::entries(text)),
             QStringList({QStringLiteral("0:a:a.fr3"), QStringLiteral("3:b:b.fr3"), QStringLiteral("5:d:d.fr3")}));
}

void TestReportEngine::entryAfterFileChanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lreviews.txt"));
    writeFile(path, "one;one.fr3\r\ntwo;two.fr3\r\n");
    // entryAt() reads the file again on each call, so the same index follows the file's current
    // content.
    QCOMPARE(ReportList::entryAt(path, 1).file, QStringLiteral("two.fr3"));
    // The menu item keeps its index; the line at that index in the current content is used.
    writeFile(path, "one;one.fr3\r\ntwo;changed.fr3\r\n");
    QCOMPARE(ReportList::entryAt(path, 1).file, QStringLiteral("changed.fr3"));
    writeFile(path, "one;one.fr3\r\n");
    // The file shrank to one line, so index 1 no longer exists.
    QVERIFY(!ReportList::entryAt(path, 1).valid());
    writeFile(path, "one;one.fr3\r\nno separator\r\n");
    QVERIFY(!ReportList::entryAt(path, 1).valid());
    // A file that does not exist gives an invalid entry rather than an error.
    QVERIFY(!ReportList::entryAt(dir.filePath(QStringLiteral("missing.txt")), 0).valid());
}

void TestReportEngine::deviceCardLookup()
{
    QTemporaryDir dir;
    const QString reports = dir.path() + QStringLiteral("/reports/");
    // create() builds the folder tree for the given language. Only the language's reviews
    // subfolder is checked here.
    ReportFolders::create(reports, QStringLiteral("en"));
    QVERIFY(QFileInfo(reports + QStringLiteral("en/reviews")).isDir());
    // Missing everywhere: the reports folder's file (where the download goes).
    QCOMPARE(ReportFolders::deviceCardPath(reports, QStringLiteral("en")), reports + QStringLiteral("devicecard.fr3"));
    writeFile(reports + QStringLiteral("devicecard.fr3"), "x");
    // Lookup prefers the language folder and otherwise uses the reports folder itself. So "en"
    // moves to en/devicecard.fr3 once that file exists, while "cs", which has no file of its own,
    // still gets the shared one.
    QCOMPARE(ReportFolders::deviceCardPath(reports, QStringLiteral("en")), reports + QStringLiteral("devicecard.fr3"));
    writeFile(reports + QStringLiteral("en/devicecard.fr3"), "x");
    QCOMPARE(ReportFolders::deviceCardPath(reports, QStringLiteral("en")),
             reports + QStringLiteral("en/devicecard.fr3"));
    QCOMPARE(ReportFolders::deviceCardPath(reports, QStringLiteral("cs")), reports + QStringLiteral("devicecard.fr3"));
    // The download URL is the given base with a fixed path to the device card appended.
    QCOMPARE(ReportFolders::deviceCardUrl(QStringLiteral("http://host:8080/base")),
             QStringLiteral("http://host:8080/base/data/tervala3/sestavy/devicecard.fr3"));
}

void TestReportEngine::templateSections()
{
    // The @page line sets size, orientation and margins, and each @query line gives a name and SQL
    // separated by a colon. Sections run from their marker to the next one, so they are trimmed
    // before comparing.
    const ReportTemplate t = ReportTemplate::parse(QStringLiteral(
        "<!--@page size=A5 orientation=landscape margins=5,6,7,8-->\n<!--@query q1: select * from loans-->\n"
        "<!--@header-->H{{page}}<!--@body-->B<!--@footer-->F"));
    QCOMPARE(t.header.trimmed(), QStringLiteral("H{{page}}"));
    QCOMPARE(t.body.trimmed(), QStringLiteral("B"));
    QCOMPARE(t.footer.trimmed(), QStringLiteral("F"));
    QCOMPARE(t.queries.size(), 1);
    QCOMPARE(t.queries[0].name, QStringLiteral("q1"));
    QCOMPARE(t.queries[0].sql, QStringLiteral("select * from loans"));
    QCOMPARE(t.pageSize.id(), QPageSize::A5);
    QCOMPARE(t.orientation, QPageLayout::Landscape);
    QCOMPARE(t.margins, QMarginsF(5, 6, 7, 8));
    // Without markers the whole file is the body.
    QCOMPARE(ReportTemplate::parse(QStringLiteral("<p>x</p>")).body, QStringLiteral("<p>x</p>"));
}

void TestReportEngine::selectOnly_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    // A semicolon inside a string literal and a single trailing semicolon do not count as a second
    // statement.
    QTest::newRow("select") << "select * from loans where note=';drop table x' order by id;" << true;
    QTest::newRow("join") << "SELECT l.id, c.firm FROM loans l LEFT JOIN contacts c ON c.contactid=l.customerid"
                          << true;
    QTest::newRow("delete") << "delete from loans" << false;
    QTest::newRow("two statements") << "select 1; delete from loans" << false;
    // Statements that start with SELECT or WITH but still write or delete must be refused, as must
    // a second statement after a semicolon.
    QTest::newRow("select into") << "select * into copy from loans" << false;
    QTest::newRow("update") << "update loans set note='x'" << false;
    QTest::newRow("with delete") << "with x as (delete from loans returning *) select * from x" << false;
    QTest::newRow("pragma") << "pragma writable_schema=1" << false;
    // Semicolons inside block and line comments are ignored.
    QTest::newRow("comment hides nothing") << "select 1 /* ; */ -- ;\n" << true;
    // An unterminated string literal is refused rather than read to the end of the text.
    QTest::newRow("unterminated") << "select 'abc" << false;
}

void TestReportEngine::selectOnly()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    QString why;
    QCOMPARE(ReportTemplate::isReadOnlySelect(sql, &why), accepted);
    // A reason is given exactly when the statement is refused.
    QCOMPARE(why.isEmpty(), accepted);
}

void TestReportEngine::dataSets()
{
    QFETCH(QString, engine);
    // Declared before the engine, so it is destroyed last and {{today}} renders from the fixed
    // clock.
    Clocked clocked;
    TestDatabase t(engine);
    ReportEngine reports(t.db);
    // An empty data set: no rows, the inverted section shows.
    reports.setStatement(QStringLiteral("loandataset"), QStringLiteral("select * from loans where id=0"));
    reports.setTemplate(ReportTemplate::parse(QStringLiteral(
        "{{#loandataset}}[{{id}}]{{/loandataset}}{{^loandataset}}none{{/loandataset}} n={{loandataset_count}}")));
    // The query matches no rows, so only the inverted section renders and the count is 0.
    QCOMPARE(reports.prepare()->bodyHtml, QStringLiteral("none n=0"));

    // Dates are stored as day numbers and bound through :f. A dateto of 1.0 is the value that
    // renders as an empty date below.
    const double from = DayNumber::fromDate(QDate(2026, 2, 27));
    t.db.exec(QStringLiteral("insert into loans(customer,datefrom,dateto,advance,price,note) values('Novák',:f,1.0,"
                             "1234.5,99,'a<b & c')"),
              {{QStringLiteral("f"), from}});
    t.db.exec(QStringLiteral("insert into loans(customer,datefrom,dateto,advance,price) values('Eva',:f,1.0,10,1)"),
              {{QStringLiteral("f"), from}});
    reports.setStatement(QStringLiteral("loandataset"), QStringLiteral("select * from loans order by id"));
    QCOMPARE(reports.rowCount(QStringLiteral("loandataset")), 2);
    QVERIFY(reports.fields(QStringLiteral("loandataset")).contains(QStringLiteral("customer")));
    reports.setTemplate(ReportTemplate::parse(QStringLiteral(
        "{{#loandataset}}{{_row}}:{{customer}}|{{datefrom}}|{{dateto}}|{{advance}}|{{note}};{{/loandataset}}"
        " sum={{loandataset_sum.advance}} n={{loandataset_count}} today={{today}}")));
    // {{_row}} counts from 1. Numbers render with two decimals and a no-break space for thousands,
    // so the advances 1234.5 and 10 show as "1 234,50" and "10,00", and their sum 1244.5 shows as
    // "1 244,50".
    const QString body = reports.prepare()->bodyHtml;
    // Dates in the short date format, the empty date blank, numbers in the Czech format, HTML escaped.
    QCOMPARE(body, QStringLiteral("1:Novák|27.02.2026||1\u00A0234,50|a&lt;b &amp; c;2:Eva|27.02.2026||10,00|;"
                                  " sum=1\u00A0244,50 n=2 today=02.03.2026"));
    // A statement the database refuses throws.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             reports.setStatement(QStringLiteral("x"), QStringLiteral("select * from nothere")));
    // The statement kept is run again by reopen().
    t.db.exec(QStringLiteral("delete from loans"));
    // Without reopen() the data set would still hold the two rows read before the delete.
    reports.reopen(QStringLiteral("loandataset"));
    QCOMPARE(reports.rowCount(QStringLiteral("loandataset")), 0);
}

void TestReportEngine::templateQueryRefused()
{
    QFETCH(QString, engine);
    TestDatabase t(engine);
    t.db.exec(QStringLiteral("insert into loans(customer) values('Keep me')"));
    ReportEngine reports(t.db);
    // A template query that is not a read-only select must be refused by prepare().
    reports.setTemplate(ReportTemplate::parse(QStringLiteral("<!--@query q: delete from loans-->{{#q}}{{id}}{{/q}}")));
    QVERIFY_THROWS_EXCEPTION(DbError, reports.prepare());
    // The row is still there, so the delete was refused before anything ran.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from loans")).toInt(), 1);
    // A select is run and seen as a data set; {{today_day}} is today's day number.
    reports.setTemplate(ReportTemplate::parse(QStringLiteral(
        "<!--@query q: select customer from loans where {{today_day}} > 40000-->{{#q}}{{customer}}{{/q}}")));
    QCOMPARE(reports.prepare()->bodyHtml, QStringLiteral("Keep me"));
    // Writing still works afterwards (the read-only guard was lifted).
    t.db.exec(QStringLiteral("insert into loans(customer) values('Another')"));
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from loans")).toInt(), 2);
}

void TestReportEngine::pdfKeepsSpecialCharacters()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    TestDatabase t(QStringLiteral("sqlite"));
    ReportEngine reports(t.db);
    // The quote and ampersand must survive HTML escaping without showing up escaped in the PDF.
    reports.setVariable(QStringLiteral("firm"), QStringLiteral("O'Brien & Syn s.r.o."));
    reports.setTable(QStringLiteral("loandataset"),
                     {{QStringLiteral("note")}, {{QStringLiteral("cena < 100 & víc \"uvozovky\"")}}});
    reports.setTemplate(ReportTemplate::parse(
        QStringLiteral("<!--@header--><p>{{firm}}</p><!--@body--><p>{{#loandataset}}{{note}}{{/loandataset}}</p>"
                       "<!--@footer--><p>strana {{page}} z {{pages}}</p>")));
    const auto report = reports.prepare();
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    QString error;
    QVERIFY2(report->writePdf(pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    // Either a straight or a typographic apostrophe is accepted in the extracted text.
    QVERIFY2(text.contains(QStringLiteral("O'Brien & Syn s.r.o.")) ||
                 text.contains(QStringLiteral("O’Brien & Syn s.r.o.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("cena < 100 & víc \"uvozovky\"")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("strana 1 z 1")), qPrintable(text));
}

void TestReportEngine::pagesAndFooter()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    TestDatabase t(QStringLiteral("sqlite"));
    ReportEngine reports(t.db);
    // 300 rows are enough to make the table run past two pages.
    setNumberedRows(reports, 300);
    reports.setTemplate(ReportTemplate::parse(QStringLiteral(
        "<!--@header-->HEAD<!--@body--><table><thead><tr><th>N</th></tr></thead>{{#rows}}<tr><td>row {{n}}</td></tr>"
        "{{/rows}}</table><!--@footer-->page {{page}} of {{pages}}")));
    const auto report = reports.prepare();
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    QString error;
    QVERIFY2(report->writePdf(pdf, &error), qPrintable(error));
    const int pages = report->pageCount();
    QVERIFY(pages > 2);
    const QString text = pdfText(pdf);
    // {{pages}} holds the final page count on every page, so both the first and the last footer
    // must show it.
    QVERIFY(text.contains(QStringLiteral("page 1 of %1").arg(pages)));
    QVERIFY(text.contains(QStringLiteral("page %1 of %1").arg(pages)));
    // The header is printed exactly once on each page.
    QCOMPARE(text.count(QStringLiteral("HEAD")), pages);
    QVERIFY(text.contains(QStringLiteral("row 300")));
    // Find tells the page of a text, once the pages are painted for the preview.
    paintForPreview(*report);
    // findPage() returns a zero-based page index, or -1 when the text is on no page. The second
    // argument is the page to start searching from.
    QCOMPARE(report->findPage(QStringLiteral("row 1"), 0), 0);
    QCOMPARE(report->findPage(QStringLiteral("row 300"), 0), pages - 1);
    QCOMPARE(report->findPage(QStringLiteral("no such text"), 0), -1);
}

// A table of more rows than QTextDocument lays out in good time is cut into parts and joined again: every row
// is printed once, in order, on pages numbered through; every page the table goes on to starts with its head; a
// page break the text asks for starts a new page; a range of pages prints just those pages.
void TestReportEngine::longTable()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    TestDatabase t(QStringLiteral("sqlite"));
    ReportEngine reports(t.db);
    setNumberedRows(reports, 1000);
    reports.setTemplate(ReportTemplate::parse(QStringLiteral(
        "<!--@body--><p>before</p><table width=\"100%\" border=\"1\"><thead><tr><th>N</th><th>X</th></tr></thead>"
        "{{#rows}}<tr><td>r{{n}}x</td><td>y</td></tr>{{/rows}}</table><p style=\"page-break-before: always\">after</p>"
        "<!--@footer-->page {{page}} of {{pages}}")));
    const auto report = reports.prepare();
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    QString error;
    QVERIFY2(report->writePdf(pdf, &error), qPrintable(error));
    // When the environment variable names a folder, the PDF is copied there for manual inspection.
    if (const QString keep = qEnvironmentVariable("VORNIK_KEEP_REPORTS"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/longtable.pdf"));
    const QString text = pdfText(pdf);
    qsizetype at = text.indexOf(QStringLiteral("before"));
    QVERIFY(at >= 0);
    for (int i = 1; i <= 1000; ++i) {
        // Each row is searched for after the previous row's position, so the rows must appear in
        // order. The spaces around the marker require it to stand as a whole word.
        const qsizetype next = text.indexOf(QStringLiteral(" r%1x ").arg(i), at);
        QVERIFY2(next > at, qPrintable(QStringLiteral("row %1").arg(i)));
        at = next;
    }
    QVERIFY(text.indexOf(QStringLiteral("after"), at) > at);
    // No row printed twice at the foot of one page and the head of the next.
    for (int i = 1; i <= 1000; ++i)
        QCOMPARE(text.count(QStringLiteral(" r%1x ").arg(i)), 1);
    const int pages = report->pageCount();
    QVERIFY(text.contains(QStringLiteral("page %1 of %1").arg(pages)));
    const QStringList pageTexts = pdfPages(pdf);
    QCOMPARE(pageTexts.size(), pages);
    // Every page between the first, which starts with "before", and the last, which the page break
    // gives to "after", must open with the repeated head row "N X" followed by a row.
    for (int p = 1; p < pages - 1; ++p)
        QVERIFY2(pageTexts.at(p).startsWith(QStringLiteral("N X r")), qPrintable(pageTexts.at(p).left(80)));
    QVERIFY(pageTexts.at(pages - 1).startsWith(QStringLiteral("after")));
    paintForPreview(*report);
    QCOMPARE(report->findPage(QStringLiteral("after"), 0), pages - 1);

    // Pages 2 and 3 alone.
    const QString range = dir.filePath(QStringLiteral("range.pdf"));
    {
        QPdfWriter writer(range);
        writer.setResolution(300);
        writer.setPageLayout(report->pageLayout());
        // paint() returns the report's total page count even when the range prints only some of
        // the pages.
        QCOMPARE(report->paint(&writer, QPageRanges::fromString(QStringLiteral("2-3"))), pages);
    }
    const QStringList rangeTexts = pdfPages(range);
    QCOMPARE(rangeTexts.size(), 2);
    // The same words (pdftotext may read the cells of a row in another order).
    auto words = [](const QString& page) {
        QStringList list = page.split(QLatin1Char(' '));
        list.sort();
        return list;
    };
    QCOMPARE(words(rangeTexts.at(0)), words(pageTexts.at(1)));
    QCOMPARE(words(rangeTexts.at(1)), words(pageTexts.at(2)));
    // A range past the end prints nothing, not the last page.
    QBuffer nothing;
    nothing.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&nothing);
        writer.setResolution(300);
        writer.setPageLayout(report->pageLayout());
        // The range is the page after the last one.
        QCOMPARE(report->paint(&writer, QPageRanges::fromString(QStringLiteral("%1").arg(pages + 1))), pages);
    }
    // An empty buffer means nothing was written, not even the last page.
    QCOMPARE(nothing.size(), 0);
}

// A long table that asks for a page of its own gets one: its parts do not each start a new page.
void TestReportEngine::longTableAsksForPageBreaks()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    TestDatabase t(QStringLiteral("sqlite"));
    ReportEngine reports(t.db);
    setNumberedRows(reports, 1000);
    // Each call rewrites the same b.pdf. On failure it returns the error as a one-item list, which
    // then fails the size checks below with the message visible.
    auto pagesWith = [&](const QString& style) {
        reports.setTemplate(ReportTemplate::parse(
            QStringLiteral("<!--@body--><p>before</p><table style=\"%1\"><thead><tr><th>N</th></tr></thead>"
                           "{{#rows}}<tr><td>r{{n}}x</td></tr>{{/rows}}</table><p>after</p>")
                .arg(style)));
        const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
        QString error;
        if (!reports.prepare()->writePdf(pdf, &error))
            return QStringList{error};
        return pdfPages(pdf);
    };
    const QStringList plain = pagesWith(QString());
    const QStringList apart = pagesWith(QStringLiteral("page-break-before: always; page-break-after: always"));
    QVERIFY(plain.size() > 5);
    // The breaks before and after the table may add at most two pages compared with the plain
    // layout.
    QVERIFY2(apart.size() <= plain.size() + 2, qPrintable(QString::number(apart.size())));
    // The table's own page break leaves "before" alone on the first page and "after" alone on the
    // last.
    QCOMPARE(apart.first(), QStringLiteral("before"));
    QCOMPARE(apart.last(), QStringLiteral("after"));
}

void TestReportEngine::exportsReplaceTarget()
{
    QTemporaryDir dir;
    TestDatabase t(QStringLiteral("sqlite"));
    ReportEngine reports(t.db);
    reports.setVariable(QStringLiteral("firm"), QStringLiteral("Firma & syn"));
    reports.setTemplate(ReportTemplate::parse(
        QStringLiteral("<!--@header-->{{firm}}<!--@body--><html><body><p>Tělo</p></body></html><!--@footer-->konec")));
    const auto report = reports.prepare();
    // Each target is first filled with old content, so the check below proves that the export
    // replaced it.
    for (const QString& name : {QStringLiteral("r.html"), QStringLiteral("r.odt"), QStringLiteral("r.pdf")}) {
        const QString path = dir.filePath(name);
        writeFile(path, "old content");
        QString error;
        // The writer is chosen from the file's extension.
        const bool ok = name.endsWith(QLatin1String("html"))  ? report->writeHtml(path, &error)
                        : name.endsWith(QLatin1String("odt")) ? report->writeOdt(path, &error)
                                                              : report->writePdf(path, &error);
        QVERIFY2(ok, qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes != "old content");
        if (name.endsWith(QLatin1String("html"))) {
            QVERIFY(bytes.contains("Firma &amp; syn"));
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Tělo")));
        }
        if (name.endsWith(QLatin1String("odt")))
            QVERIFY(bytes.startsWith("PK"));
        if (name.endsWith(QLatin1String("pdf")))
            QVERIFY(bytes.startsWith("%PDF"));
    }
    // No temporary files are left beside the targets.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    // A target in a folder that does not exist fails and says why.
    QString error;
    QVERIFY(!report->writePdf(dir.filePath(QStringLiteral("missing/x.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

int main(int argc, char** argv)
{
    // Painting text and writing PDFs need a QGuiApplication rather than a QCoreApplication.
    QGuiApplication app(argc, argv);
    TestReportEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportengine.moc"
