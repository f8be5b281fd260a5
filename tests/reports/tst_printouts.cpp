/*
 * Drives the printouts layer end to end against a SQLite test database, with a fixed clock,
 * scripted dialogs and shell, and a viewer hook that writes each shown report to a PDF. `Env`
 * builds this setup, fills the tables and copies the shipped templates, and the tests then call
 * `Printouts` directly or click buttons in the loan, contact and device cards. Results are checked
 * through the dialogs that were shown, the SQL statements the `ReportEngine` holds, page counts
 * and, when `pdftotext` is available, the text of the PDF. A small local HTTP server feeds the
 * template download, and a local SMTP server receives the e-mail sent from the preview window.
 */
#include "AppPaths.h"
#include "Clock.h"
#include "ContactCardDialog.h"
#include "DataModule.h"
#include "DayNumber.h"
#include "DeviceCardDialog.h"
#include "LoanCardDialog.h"
#include "LoanRecord.h"
#include "LocalSmtpServer.h"
#include "MailAccount.h"
#include "MailDialog.h"
#include "PdfText.h"
#include "Printouts.h"
#include "ReportDesigner.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ScriptedDialogs.h"
#include "ScriptedShell.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A tiny HTTP server: answers every GET with the status and body it is given, and remembers the paths asked for.
class TinyHttpServer : public QTcpServer
{
public:
    // Status code for every reply; anything other than 200 is sent with the reason "Not Found".
    int status = 200;
    QByteArray body;
    // The request path of each complete request, in arrival order.
    QStringList paths;

    TinyHttpServer()
    {
        // Port 0 lets the system pick a free port, which `url()` reads back through
        // `serverPort()`.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection, since several may be queued before this slot runs.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Request bytes may arrive in several chunks, so they are collected per socket
                    // until the blank line that ends the headers.
                    QByteArray& request = m_requests[socket];
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The second space-separated token of the request line is the path, as in "GET
                    // /path HTTP/1.1".
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    const QByteArray reason = status == 200 ? "OK" : "Not Found";
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                                  "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // The reply says "Connection: close" and then disconnects; the buffer is
                    // dropped here, and the socket deletes itself once it is disconnected.
                    socket->disconnectFromHost();
                    m_requests.remove(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

private:
    QHash<QTcpSocket*, QByteArray> m_requests;
};

// Test environment: a fixed clock with a Czech locale, a fresh SQLite database in its own folder,
// scripted dialogs and shell, and a `Printouts` whose viewer records each report instead of
// showing it.
struct Env
{
    Env(const QString& language = QStringLiteral("cs"))
        : clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QLocale(QLocale::Czech, QLocale::CzechRepublic)),
          data(QStringLiteral("sqlite"))
    {
        // Installs the fixed clock globally; the destructor removes it again so that it does not
        // outlive this object.
        Clock::install(&clock);
        auto d = std::make_unique<ScriptedDialogs>();
        // `dm` takes ownership of the dialogs and the shell, so raw pointers are kept here to
        // queue answers and read back what was shown.
        dialogs = d.get();
        dm.setDialogs(std::move(d));
        auto s = std::make_unique<ScriptedShell>();
        shell = s.get();
        dm.setShell(std::move(s));
        dm.db().open(data.info());
        dm.globals().reportsFolder = data.folder.path() + QStringLiteral("reports/");
        dm.globals().settingsFolder = data.folder.path() + QStringLiteral("setup/");
        // Czech needs no extra files; any other language gets the English lexicon copied into the
        // settings folder before the switch, and a failure only logs a warning.
        if (language != QLatin1String("cs")) {
            QDir().mkpath(data.folder.path() + QStringLiteral("setup/lng"));
            QFile::copy(QStringLiteral(VORNIK_RESOURCES_DIR "/setup/lng/english.lng"),
                        data.folder.path() + QStringLiteral("setup/lng/english.lng"));
            QString error;
            if (!dm.language().setLanguage(language, &error))
                qWarning() << "language" << error;
        }
        printouts = std::make_unique<Printouts>(dm);
        // Supplies the firm, address and shop that every shipped template prints in its header.
        printouts->setVariablesSource([] {
            return Printouts::Variables{QStringLiteral("Půjčovna O'Hara & syn"), QStringLiteral("Dlouhá 1, Brno"),
                                        QStringLiteral("pobočka Střed")};
        });
        // Replaces the on-screen preview: each call increments `shown`, keeps the mail target,
        // writes the report to "shownN.pdf" and records its page count.
        printouts->setViewer([this](PreparedReport& report, const Printouts::Mail& mail) {
            ++shown;
            lastMail = mail;
            lastPdf = data.folder.path() + QStringLiteral("shown%1.pdf").arg(shown);
            QString error;
            if (!report.writePdf(lastPdf, &error))
                qWarning() << error;
            lastPages = report.pageCount();
            // VORNIK_KEEP_REPORTS=folder keeps a copy of every printout for looking at it.
            if (const QString keep = qEnvironmentVariable("VORNIK_KEEP_REPORTS"); !keep.isEmpty()) {
                const QString copy = QStringLiteral("%1/%2-%3.pdf").arg(keep, dm.languageCode(), report.title);
                QFile::remove(copy);
                QFile::copy(lastPdf, copy);
            }
        });
    }
    // `printouts` is declared after `dm`, so it is destroyed before the DataModule it was created
    // with.
    ~Env() { Clock::install(nullptr); }

    QString languageFolder() const { return printouts->languageFolder(); }
    // Creates the parent folders first; if the file cannot be opened, `QVERIFY` fails the test and
    // returns from this helper only.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Copies the shipped templates of all languages into the test's reports folder.
    void installShippedTemplates()
    {
        const QString from = QStringLiteral(VORNIK_RESOURCES_DIR "/reports/");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Keeps each file's path relative to the resources folder, so that language subfolders
            // such as "cs/" and "en/" are preserved.
            const QString to = dm.globals().reportsFolder + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
    }
    // Inserts a contact with a fixed street, city and postcode and returns the value of
    // `contactid` for the new row.
    qint64 contact(const QString& firm, const QString& phone, const QString& email)
    {
        return dm.db().insert(QStringLiteral("insert into contacts(firm,phone1,email,street,city,postcode) "
                                             "values(:f,:p,:e,'Nová 5','Brno','60200')"),
                              {{QStringLiteral("f"), firm}, {QStringLiteral("p"), phone}, {QStringLiteral("e"), email}},
                              QStringLiteral("contactid"));
    }
    // Inserts a loan with fixed advance (500), price (120.5) and items, and returns its `id`. The
    // dates are day numbers, as produced by `day()`.
    qint64 loan(qint64 customerid, const QString& customer, double from, double to, double returned,
                const QString& note = QString())
    {
        return dm.db().insert(
            QStringLiteral("insert into loans(customerid,customer,datefrom,dateto,returned,advance,price,note,things) "
                           "values(:c,:n,:f,:t,:r,500,120.5,:note,'vrtačka')"),
            {{QStringLiteral("c"), customerid},
             {QStringLiteral("n"), customer},
             {QStringLiteral("f"), from},
             {QStringLiteral("t"), to},
             {QStringLiteral("r"), returned},
             {QStringLiteral("note"), note}},
            QStringLiteral("id"));
    }
    // Inserts a device owned by `ownerid` (0 means no owner contact), due on day number `next`,
    // and returns its `devicenumber`.
    qint64 device(const QString& name, const QString& owner, qint64 ownerid, double next)
    {
        return dm.db().insert(QStringLiteral("insert into devices(devicename,owner,ownerid,nextdate,serialnumber) "
                                             "values(:n,:o,:i,:d,'SN-1')"),
                              {{QStringLiteral("n"), name},
                               {QStringLiteral("o"), owner},
                               {QStringLiteral("i"), ownerid},
                               {QStringLiteral("d"), next}},
                              QStringLiteral("devicenumber"));
    }
    QString lex(int i) const { return dm.lex(i); }

    FixedClock clock;
    TestDatabase data;
    DataModule dm;
    ScriptedDialogs* dialogs = nullptr;
    ScriptedShell* shell = nullptr;
    std::unique_ptr<Printouts> printouts;
    int shown = 0;
    int lastPages = 0;
    QString lastPdf;
    Printouts::Mail lastMail;
};

// Converts a calendar date to the day-number form that the loan and device date columns hold.
double day(int y, int m, int d)
{
    return DayNumber::fromDate(QDate(y, m, d));
}

} // namespace

namespace {

// Answers the next mail dialog (shown modally) with the given steps.
void answerMailDialog(std::function<void(MailDialog&)> steps)
{
    // The zero-delay timer fires only once the event loop runs inside the modal dialog's `exec`,
    // so this must be called before the action that opens the dialog. A failing `QVERIFY` returns
    // from the lambda only.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        auto* dialog = qobject_cast<MailDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        steps(*dialog);
    });
}

} // namespace

class TestPrintouts : public QObject
{
    Q_OBJECT
private slots:
    void missingTemplates_data();
    void missingTemplates();
    void loanSheetData();
    void overviewWithEmptyList();
    void deviceCardDownload_data();
    void deviceCardDownload();
    void previewMailTarget();
    void shippedTemplates_data();
    void shippedTemplates();
    void cardsPrint();
    void previewWindow();
    void designer();
};

void TestPrintouts::missingTemplates_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("cs") << QStringLiteral("cs");
    QTest::newRow("en") << QStringLiteral("en");
}

// With no templates installed, each entry point must report the missing file with its own message,
// or in the contact card's case with nothing at all.
void TestPrintouts::missingTemplates()
{
    QFETCH(QString, language);
    Env env(language);
    QCOMPARE(env.dm.languageCode(), language);
    // Templates are looked up in a subfolder of the reports folder named after the language code.
    const QString folder = env.dm.globals().reportsFolder + language + QLatin1Char('/');
    QCOMPARE(env.languageFolder(), folder);

    env.printouts->loanCardReport(QStringLiteral("loanlist.fr3"), 1, 0);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].caption, env.lex(0));
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Error);
    // The error text is lexicon item 15, a space and the full path of the missing template.
    QCOMPARE(env.dialogs->shown[0].text, env.lex(15) + QLatin1Char(' ') + folder + QStringLiteral("loanlist.fr3"));

    env.write(folder + QStringLiteral("reviews/lreviews.txt"), "Přehled;prehled.fr3\r\nbez oddělovače\r\n");
    env.printouts->loanOverview(0, false, 0, 0);
    // A missing overview template is reported as lexicon item 99, a space, the path under
    // "reviews/" and a trailing "!".
    QCOMPARE(env.dialogs->shown.last().text,
             env.lex(99) + QLatin1Char(' ') + folder + QStringLiteral("reviews/prehled.fr3!"));
    // A line without ";" and a line past the end do nothing.
    env.dialogs->shown.clear();
    env.printouts->loanOverview(1, false, 0, 0);
    // Index 7 is past the two lines of the list.
    env.printouts->loanOverview(7, false, 0, 0);
    QCOMPARE(env.dialogs->shown.size(), 0);

    env.write(folder + QStringLiteral("ownloan.txt"), "Vlastní;vlastni.fr3\r\n");
    // An own-report list whose template is missing yields an empty path and a message where
    // lexicon item 2 is joined to the path with no space.
    QVERIFY(env.printouts->ownReportPath(QStringLiteral("ownloan.txt"), 0).isEmpty());
    QCOMPARE(env.dialogs->shown.last().text, env.lex(2) + folder + QStringLiteral("vlastni.fr3!"));
    QCOMPARE(env.dialogs->shown.last().caption, env.lex(0));

    // The client card: nothing happens.
    env.dialogs->shown.clear();
    // A missing contact-card template shows no message and nothing is viewed.
    env.printouts->contactReport(1);
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.shown, 0);
}

void TestPrintouts::loanSheetData()
{
    Env env;
    env.installShippedTemplates();
    const qint64 customer =
        env.contact(QStringLiteral("Novák & spol."), QStringLiteral("777 111 222"), QStringLiteral("novak@example.cz"));
    const qint64 id = env.loan(customer, QStringLiteral("Novák & spol."), day(2026, 3, 1), day(2026, 3, 10), 1.0,
                               QStringLiteral("pozor: <křehké> & drahé"));
    // Three items on the loan, so the sheet must list all of them, up to "věc číslo 3".
    for (int i = 1; i <= 3; ++i)
        env.dm.db().exec(QStringLiteral("insert into loanthings(borrowedid,devicenumber,description) values(:b,:d,:t)"),
                         {{QStringLiteral("b"), id},
                          {QStringLiteral("d"), i},
                          {QStringLiteral("t"), QStringLiteral("věc číslo %1").arg(i)}});
    env.printouts->loanCardReport(QStringLiteral("loanlist.fr3"), id, customer);
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.shown, 1);
    // The customer data set is selected by the contact id passed in, which the engine keeps as a
    // literal SQL statement.
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("adresardataset")),
             QStringLiteral("select * from contacts where contactid=%1").arg(customer));
    // The data-set checks above run everywhere; only the PDF text checks depend on `pdftotext`.
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfText(env.lastPdf);
    // Checks the header variables, the customer's data, both dates in the clock's Czech format,
    // the note with `<`, `>` and `&` printed literally, and the page footer.
    for (const QString& expected :
         {QStringLiteral("Půjčovna O'Hara & syn"), QStringLiteral("Dlouhá 1, Brno"), QStringLiteral("pobočka Střed"),
          QStringLiteral("Zápůjční list"), QStringLiteral("Novák & spol."), QStringLiteral("777 111 222"),
          QStringLiteral("01.03.2026"), QStringLiteral("10.03.2026"), QStringLiteral("věc číslo 3"),
          QStringLiteral("pozor: <křehké> & drahé"), QStringLiteral("strana 1 z 1")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));

    // A loan without a customer: the customer data set has no row.
    const qint64 other = env.loan(0, QStringLiteral("bez adresy"), day(2026, 3, 1), 1.0, 1.0);
    // Customer id 0 makes the statement select contact 0, which matches no row; the template must
    // then print its notice for a missing customer.
    env.printouts->loanCardReport(QStringLiteral("loanprot.fr3"), other, 0);
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("adresardataset")),
             QStringLiteral("select * from contacts where contactid=0"));
    QCOMPARE(env.printouts->engine().rowCount(QStringLiteral("adresardataset")), 0);
    QVERIFY(pdfText(env.lastPdf).contains(QStringLiteral("Zákazník není vybrán z adresáře.")));
}

void TestPrintouts::overviewWithEmptyList()
{
    Env env;
    env.installShippedTemplates();
    env.contact(QStringLiteral("A"), QString(), QString());
    // With one contact and no loans, the overview still prints: the loan data sets are empty and
    // the contact list holds one row.
    env.printouts->loanOverview(0, false, 0, 0);
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.shown, 1);
    QCOMPARE(env.printouts->engine().rowCount(QStringLiteral("loandataset")), 0);
    QCOMPARE(env.printouts->engine().rowCount(QStringLiteral("loanthings")), 0);
    QCOMPARE(env.printouts->engine().rowCount(QStringLiteral("adresarseznamdataset")), 1);
    // The device overview with an empty devices list: an empty "devicedataset".
    env.printouts->deviceOverview(0, false, 0, 0);
    QCOMPARE(env.shown, 2);
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("devicedataset")),
             QStringLiteral("select * from devices where devicenumber=0"));
}

void TestPrintouts::deviceCardDownload_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << QStringLiteral("yes");
    QTest::newRow("no") << QStringLiteral("no");
    QTest::newRow("failure") << QStringLiteral("failure");
    QTest::newRow("no location") << QStringLiteral("nolocation");
}

// Each row answers the download question differently or leaves out the download location, then
// checks the returned path, the files written and the requests the server saw.
void TestPrintouts::deviceCardDownload()
{
    QFETCH(QString, answer);
    Env env;
    TinyHttpServer server;
    QVERIFY(server.isListening());
    // The body the server returns is itself a template that lists device names, so a successful
    // download can be printed.
    server.body = "<!--@body--><p>Staženo: {{#devicedataset}}{{devicename}}{{/devicedataset}}</p>";
    if (answer == QLatin1String("failure"))
        server.status = 404;
    // Every row except "nolocation" writes the server URL as the download location.
    if (answer != QLatin1String("nolocation"))
        env.write(env.dm.globals().settingsFolder + QStringLiteral("vornik.ini"),
                  "[setup]\r\nsestavyurlle=" + server.url().toUtf8() + "\r\n");
    const QString target = env.dm.globals().reportsFolder + QStringLiteral("devicecard.fr3");
    // Every row except "no" answers Yes, so the download is attempted in "failure" and
    // "nolocation" as well.
    env.dialogs->answers.enqueue(answer == QLatin1String("no") ? Dialogs::No : Dialogs::Yes);
    const QString path = env.printouts->deviceCardTemplate();
    QCOMPARE(env.dialogs->shown[0].caption, env.lex(3));
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Question);
    // The question joins lexicon item 15, the target path and lexicon item 16 with spaces.
    QCOMPARE(env.dialogs->shown[0].text, env.lex(15) + QLatin1Char(' ') + target + QLatin1Char(' ') + env.lex(16));
    if (answer == QLatin1String("yes")) {
        QCOMPARE(path, target);
        // The download requests a fixed path under the configured base URL, named after the
        // template file.
        QCOMPARE(server.paths, QStringList{QStringLiteral("/data/tervala3/sestavy/devicecard.fr3")});
        QCOMPARE(env.dialogs->shown.size(), 1);
        const qint64 number = env.device(QStringLiteral("Soustruh"), QString(), 0, 1.0);
        env.printouts->deviceReport(path, number, 0);
        QCOMPARE(env.shown, 1);
        if (havePdfToText())
            QVERIFY(pdfText(env.lastPdf).contains(QStringLiteral("Staženo: Soustruh")));
        // Next time the file is there: no question.
        env.dialogs->shown.clear();
        // Once the file exists, the template path is returned straight away.
        QCOMPARE(env.printouts->deviceCardTemplate(), target);
        QCOMPARE(env.dialogs->shown.size(), 0);
        return;
    }
    QVERIFY(path.isEmpty());
    QVERIFY(!QFileInfo::exists(target));
    // Nothing but the download's own file may ever appear there (no partial file either).
    QCOMPARE(QDir(env.dm.globals().reportsFolder).entryList(QDir::Files).size(), 0);
    if (answer == QLatin1String("no")) {
        QCOMPARE(env.dialogs->shown.size(), 1);
        QVERIFY(server.paths.isEmpty());
        return;
    }
    // A failed download, or one with no location configured, adds a second message: lexicon item
    // 17 under the caption of item 0.
    QCOMPARE(env.dialogs->shown.size(), 2);
    QCOMPARE(env.dialogs->shown[1].caption, env.lex(0));
    QCOMPARE(env.dialogs->shown[1].text, env.lex(17));
}

void TestPrintouts::previewMailTarget()
{
    Env env;
    env.installShippedTemplates();
    const qint64 owner = env.contact(QStringLiteral("Majitel"), QString(), QStringLiteral("majitel@example.cz"));
    const qint64 noMail = env.contact(QStringLiteral("Bez mailu"), QString(), QStringLiteral("nemá"));
    // Only the first contact yields an address; the second contact's e-mail field gives an empty
    // string, and so does an id with no row.
    QCOMPARE(env.printouts->ownerEmail(owner), QStringLiteral("majitel@example.cz"));
    QCOMPARE(env.printouts->ownerEmail(noMail), QString());
    QCOMPARE(env.printouts->ownerEmail(999), QString());
    // The first field set to true makes the printed report carry the owner's address and the given
    // subject as its mail target.
    Printouts::MailSource source{true, owner, QStringLiteral("Vrtačka")};
    env.printouts->setMailSource([&source] { return source; });
    env.printouts->contactReport(owner);
    QCOMPARE(env.lastMail.address, QStringLiteral("majitel@example.cz"));
    QCOMPARE(env.lastMail.subject, QStringLiteral("Vrtačka"));
    // With an empty devices list the recipient stays as it was.
    source = {false, noMail, QStringLiteral("jiné")};
    env.printouts->contactReport(owner);
    QCOMPARE(env.lastMail.address, QStringLiteral("majitel@example.cz"));
    // Printing leaves a "reports" folder in the application's temporary folder.
    QVERIFY(QFileInfo(AppPaths::tempFolder() + QStringLiteral("reports")).isDir());
}

void TestPrintouts::shippedTemplates_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("cs") << QStringLiteral("cs");
    QTest::newRow("en") << QStringLiteral("en");
}

// Every shipped template prints to PDF with the header (firm, address, shop), the page footer and its data.
void TestPrintouts::shippedTemplates()
{
    QFETCH(QString, language);
    Env env(language);
    QCOMPARE(env.dm.languageCode(), language);
    env.installShippedTemplates();
    const qint64 customer =
        env.contact(QStringLiteral("Zákazník Dvořák"), QStringLiteral("604 555 666"), QStringLiteral("d@example.cz"));
    // The first loan ended before the clock's date, the second ends after it, and the third has a
    // return day set; the overview cases use these three states.
    const qint64 overdue = env.loan(customer, QStringLiteral("Zákazník Dvořák"), day(2026, 2, 1), day(2026, 2, 20), 1.0,
                                    QStringLiteral("poznámka <i>&</i>"));
    env.loan(customer, QStringLiteral("Otevřená Budoucí"), day(2026, 3, 1), day(2026, 3, 20), 1.0);
    env.loan(customer, QStringLiteral("Vrácená Dřívější"), day(2026, 1, 1), day(2026, 1, 5), day(2026, 1, 4));
    env.dm.db().exec(
        QStringLiteral("insert into loanthings(borrowedid,devicenumber,description) values(:b,1,'Sekačka')"),
        {{QStringLiteral("b"), overdue}});
    const qint64 device =
        env.device(QStringLiteral("Kompresor K2"), QStringLiteral("Zákazník Dvořák"), customer, day(2026, 3, 15));
    // A device with no owner contact, due months later, checks which devices the filtered and
    // unfiltered device overviews show.
    env.device(QStringLiteral("Pozdní bruska"), QStringLiteral("Jiný vlastník"), 0, day(2026, 9, 1));

    const bool english = language == QLatin1String("en");
    // The page footer differs by language; " 1" is appended below so that the full footer reads
    // "page 1 of 1" or "strana 1 z 1".
    const QString pageOne = english ? QStringLiteral("page 1 of") : QStringLiteral("strana 1 z");
    // One print call per case, the texts its PDF must contain and the texts it must not contain.
    struct Case
    {
        std::function<void()> print;
        QStringList expected;
        QStringList absent;
    };
    const QList<Case> cases = {
        {[&] { env.printouts->loanCardReport(QStringLiteral("loanlist.fr3"), overdue, customer); },
         {QStringLiteral("Sekačka"), QStringLiteral("604 555 666"), QStringLiteral("poznámka <i>&</i>")},
         {}},
        {[&] { env.printouts->loanCardReport(QStringLiteral("loanprot.fr3"), overdue, customer); },
         {QStringLiteral("Sekačka"), QStringLiteral("01.02.2026")},
         {}},
        {[&] { env.printouts->contactReport(customer); },
         {QStringLiteral("d@example.cz"), QStringLiteral("60200")},
         {}},
        {[&] {
             const QString path = env.printouts->deviceCardTemplate();
             QVERIFY(!path.isEmpty());
             env.printouts->deviceReport(path, device, customer);
         },
         {QStringLiteral("Kompresor K2"), QStringLiteral("15.03.2026"), QStringLiteral("604 555 666")},
         {}},
        {[&] {
             const QString path = env.printouts->ownReportPath(QStringLiteral("ownloan.txt"), 0);
             QVERIFY(!path.isEmpty());
             env.printouts->ownLoanReport(path, overdue, customer);
         },
         {QStringLiteral("Sekačka")},
         {}},
        {[&] {
             const QString path = env.printouts->ownReportPath(QStringLiteral("owndev.txt"), 0);
             QVERIFY(!path.isEmpty());
             env.printouts->deviceReport(path, device, customer);
         },
         {QStringLiteral("Kompresor K2")},
         {}},
        {[&] { env.printouts->loanOverview(0, true, overdue, customer); },
         {QStringLiteral("Zákazník Dvořák"), QStringLiteral("Otevřená Budoucí"), QStringLiteral("1 000,00"),
          QStringLiteral("241,00")},
         {QStringLiteral("Vrácená Dřívější")}},
        {[&] { env.printouts->loanOverview(1, true, overdue, customer); },
         {QStringLiteral("Zákazník Dvořák"), QStringLiteral("604 555 666")},
         {QStringLiteral("Otevřená Budoucí"), QStringLiteral("Vrácená Dřívější")}},
        {[&] { env.printouts->deviceOverview(0, true, device, customer); },
         {QStringLiteral("Kompresor K2")},
         {QStringLiteral("Pozdní bruska")}},
        {[&] { env.printouts->deviceOverview(1, true, device, customer); },
         {QStringLiteral("Kompresor K2"), QStringLiteral("Pozdní bruska"), QStringLiteral("Jiný vlastník")},
         {}},
    };
    // Each case must show exactly one one-page report; on failure, the dialog texts shown so far
    // explain why the report was not viewed.
    for (int i = 0; i < cases.size(); ++i) {
        const int before = env.shown;
        cases[i].print();
        QVERIFY2(env.shown == before + 1,
                 qPrintable(QStringLiteral("case %1: %2").arg(i).arg(env.dialogs->texts().join('|'))));
        QCOMPARE(env.lastPages, 1);
        // The show and page-count checks run without `pdftotext`; only the text checks are
        // skipped.
        if (!havePdfToText())
            continue;
        const QString text = pdfText(env.lastPdf);
        QStringList expected = cases[i].expected;
        // Every template must also print the header variables and the page footer.
        expected << QStringLiteral("Půjčovna O'Hara & syn") << QStringLiteral("Dlouhá 1, Brno")
                 << QStringLiteral("pobočka Střed") << pageOne + QStringLiteral(" 1");
        for (const QString& e : std::as_const(expected))
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("case %1 lacks '%2':\n%3").arg(i).arg(e, text)));
        for (const QString& a : cases[i].absent)
            QVERIFY2(!text.contains(a), qPrintable(QStringLiteral("case %1 has '%2':\n%3").arg(i).arg(a, text)));
    }
    // No case may show any message.
    QCOMPARE(env.dialogs->shown.size(), 0);
}

// The print buttons of the three cards save the card first and print through the printouts.
void TestPrintouts::cardsPrint()
{
    Env env;
    env.installShippedTemplates();
    env.dm.globals().userName = QStringLiteral("eva");
    const qint64 customer = env.contact(QStringLiteral("Karta s.r.o."), QStringLiteral("111"), QString());
    const qint64 id = env.loan(customer, QStringLiteral("Karta s.r.o."), day(2026, 3, 1), day(2026, 3, 9), 1.0);

    LoanCardDialog card(env.dm);
    // The sheet button stays disabled until a `Printouts` is attached.
    QVERIFY(!card.findChild<QPushButton*>(QStringLiteral("zaplistb"))->isEnabled());
    card.setPrintouts(env.printouts.get());
    QVERIFY(card.openLoan(id));
    card.setCustomer(customer, QStringLiteral("Karta s.r.o."));
    card.findChild<QPushButton*>(QStringLiteral("zaplistb"))->click();
    QCOMPARE(env.shown, 1);
    LoanRecord stored;
    QVERIFY(LoanRecord::load(env.dm.db(), id, &stored));
    // Printing saves the loan first, which adds one entry with lexicon item EditedBy to the loan
    // log.
    QCOMPARE(stored.loanlog.count(env.lex(Lexicon::EditedBy)), 1); // saved before printing
    card.findChild<QPushButton*>(QStringLiteral("zapprotokol"))->click();
    QCOMPARE(env.shown, 2);
    // The own report button of "ownloan.txt", tagged with its line.
    auto* own = card.findChild<QPushButton*>(QStringLiteral("zapdetail0"));
    QVERIFY(own);
    QCOMPARE(own->text(), QStringLiteral("potvrzení o vrácení"));
    own->click();
    QCOMPARE(env.shown, 3);
    QVERIFY(LoanRecord::load(env.dm.db(), id, &stored));
    // Each of the three prints saved the loan once, so the log now holds three entries.
    QCOMPARE(stored.loanlog.count(env.lex(Lexicon::EditedBy)), 3);
    if (havePdfToText())
        QVERIFY(pdfText(env.lastPdf).contains(QStringLiteral("Karta s.r.o.")));
    // A missing sheet template: lexicon item 15 and the path, after the save.
    QFile::remove(env.languageFolder() + QStringLiteral("loanlist.fr3"));
    card.findChild<QPushButton*>(QStringLiteral("zaplistb"))->click();
    // A missing template still saves the loan but shows no report, only the message with lexicon
    // item 15 and the path.
    QCOMPARE(env.shown, 3);
    QCOMPARE(env.dialogs->shown.last().text,
             env.lex(15) + QLatin1Char(' ') + env.languageFolder() + QStringLiteral("loanlist.fr3"));

    ContactCardDialog contactCard(env.dm);
    contactCard.setPrintouts(env.printouts.get());
    QVERIFY(contactCard.openContact(customer));
    contactCard.findChild<QToolButton*>(QStringLiteral("tiskb"))->click();
    QCOMPARE(env.shown, 4);
    if (havePdfToText())
        QVERIFY(pdfText(env.lastPdf).contains(QStringLiteral("Karta s.r.o.")));
    // A missing contact-card template makes the print button do nothing visible: no report and no
    // message.
    QFile::remove(env.languageFolder() + QStringLiteral("clientcard.fr3"));
    env.dialogs->shown.clear();
    contactCard.findChild<QToolButton*>(QStringLiteral("tiskb"))->click();
    QCOMPARE(env.shown, 4);
    QCOMPARE(env.dialogs->shown.size(), 0);

    const qint64 number = env.device(QStringLiteral("Frézka"), QStringLiteral("Karta s.r.o."), customer, 1.0);
    DeviceCardDialog deviceCard(env.dm);
    deviceCard.setPrintouts(env.printouts.get());
    QVERIFY(deviceCard.openDevice(number));
    deviceCard.findChild<QPushButton*>(QStringLiteral("kartazarizenib"))->click();
    QCOMPARE(env.shown, 5);
    if (havePdfToText())
        QVERIFY(pdfText(env.lastPdf).contains(QStringLiteral("Frézka")));
    auto* ownDevice = deviceCard.findChild<QPushButton*>(QStringLiteral("zdetail0"));
    QVERIFY(ownDevice);
    ownDevice->click();
    QCOMPARE(env.shown, 6);
}

// The preview pages the report, finds text, exports through the file dialog and hands the PDF to the mail program.
void TestPrintouts::previewWindow()
{
    Env env;
    ReportEngine& engine = env.printouts->engine();
    // A table with one column "n" and 200 rows, enough to spread the report over several pages.
    ReportEngine::Table rows{{QStringLiteral("n")}, {}};
    for (int i = 1; i <= 200; ++i)
        rows.rows << QVariantList{i};
    engine.setTable(QStringLiteral("rows"), rows);
    engine.setTemplate(
        ReportTemplate::parse(QStringLiteral(
            "<!--@header-->{{firm}}<!--@body--><table>{{#rows}}<tr><td>row {{n}}</td></tr>{{/rows}}</table>"
            "<!--@footer-->page {{page}} of {{pages}}")),
        QStringLiteral("preview.fr3"));
    const auto report = engine.prepare();
    ReportPreview preview(env.dm, report, {QStringLiteral("komu@example.cz"), QStringLiteral("Vrtačka")});
    preview.show();
    // Pages are laid out after the widget is shown, so the count is polled until it exceeds one.
    QTRY_VERIFY(preview.pageCount() > 1);
    const int pages = preview.pageCount();
    preview.findChild<QLineEdit*>(QStringLiteral("hledatle"))->setText(QStringLiteral("row 200"));
    preview.find();
    // Finding the last row's text moves the view to the last page.
    QCOMPARE(preview.view()->currentPage(), pages);
    preview.findChild<QAction*>(QStringLiteral("prvnia"))->trigger();
    QCOMPARE(preview.view()->currentPage(), 1);
    preview.findChild<QAction*>(QStringLiteral("dalsia"))->trigger();
    QCOMPARE(preview.view()->currentPage(), 2);
    // The print dialog's choice of pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // With the default "all pages" range, `pagesToPrint` returns an empty range; the range choice
    // returns the ranges as given, and the current-page choice returns the current page passed in
    // (2).
    QVERIFY(ReportPreview::pagesToPrint(printer, 2).isEmpty());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("1-2,5")));
    QCOMPARE(ReportPreview::pagesToPrint(printer, 2).toString(), QStringLiteral("1-2,5"));
    printer.setPrintRange(QPrinter::CurrentPage);
    QCOMPARE(ReportPreview::pagesToPrint(printer, 2).toString(), QStringLiteral("2"));

    const QString target = env.data.folder.path() + QStringLiteral("export");
    for (const char* name : {"exportpdfa", "exportodta", "exporthtmla"}) {
        // Each export takes one queued file name without an extension; the matching extension is
        // added to it.
        env.dialogs->files.enqueue(target);
        preview.findChild<QAction*>(QLatin1String(name))->trigger();
    }
    // Each of the three exports produced a non-empty file.
    QVERIFY(QFileInfo(target + QStringLiteral(".pdf")).size() > 0);
    QVERIFY(QFileInfo(target + QStringLiteral(".odt")).size() > 0);
    QVERIFY(QFileInfo(target + QStringLiteral(".html")).size() > 0);
    // Cancelling the file dialog writes nothing.
    preview.findChild<QAction*>(QStringLiteral("exportpdfa"))->trigger();

    // E-mail without a server: the mail dialog, then the mail program.
    answerMailDialog([](MailDialog& dialog) { dialog.accept(); });
    preview.findChild<QAction*>(QStringLiteral("emaila"))->trigger();
    QCOMPARE(env.shell->startedArguments.size(), 1);
    const QStringList arguments = env.shell->startedArguments.first();
    QVERIFY(env.shell->started.first().startsWith(QStringLiteral("xdg-email ")));
    QCOMPARE(arguments.value(0), QStringLiteral("--subject"));
    QCOMPARE(arguments.value(1), QStringLiteral("Vrtačka"));
    QCOMPARE(arguments.value(2), QStringLiteral("--attach"));
    QVERIFY(QFileInfo(arguments.value(3)).size() > 0);
    // The attached PDF is written under the temporary folder's "reports/" subfolder.
    QVERIFY(arguments.value(3).startsWith(AppPaths::tempFolder() + QStringLiteral("reports/")));
    QCOMPARE(arguments.value(4), QStringLiteral("komu@example.cz"));
    // Four file dialogs and no message.
    QCOMPARE(env.dialogs->shown.size(), 4);
    for (const auto& shown : std::as_const(env.dialogs->shown))
        QCOMPARE(shown.kind, QStringLiteral("save"));

    // With a server the dialog checks the sender, sends over SMTP and remembers the account.
    LocalSmtpServer smtp;
    answerMailDialog([&smtp](MailDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("smtpserverle"))->setText(QStringLiteral("127.0.0.1"));
        dialog.findChild<QSpinBox*>(QStringLiteral("smtpportse"))->setValue(smtp.port());
        // With no sender set, accepting shows a warning and keeps the dialog open; the second
        // accept, after the sender is filled in, sends the mail.
        dialog.accept(); // no sender yet: refused with a message, the dialog stays
        QVERIFY(dialog.isVisible());
        dialog.findChild<QLineEdit*>(QStringLiteral("odesilatelle"))->setText(QStringLiteral("pult@pujcovna.cz"));
        dialog.accept();
    });
    preview.findChild<QAction*>(QStringLiteral("emaila"))->trigger();
    QCOMPARE(smtp.received.size(), 1);
    QCOMPARE(smtp.received.first().to, QList<QByteArray>{"komu@example.cz"});
    // Entry 4 is the warning about the missing sender and entry 5 is the confirmation naming the
    // recipient.
    QCOMPARE(env.dialogs->shown.size(), 6);
    QCOMPARE(env.dialogs->shown.at(4).icon, Dialogs::Icon::Warning);
    QVERIFY(env.dialogs->shown.at(5).text.contains(QStringLiteral("komu@example.cz")));
    // The SMTP server that was used is saved in "extra.ini" in the program folder.
    QCOMPARE(MailAccount::load(AppPaths::programFolder() + QStringLiteral("extra.ini")).server,
             QStringLiteral("127.0.0.1"));
}

// The designer shows the source, a live preview on the current data and a palette that inserts tags; it saves.
void TestPrintouts::designer()
{
    Env env;
    const qint64 id = env.contact(QStringLiteral("Návrhář s.r.o."), QString(), QString());
    const QString path = env.data.folder.path() + QStringLiteral("navrh.fr3");
    env.write(path, "<!--@body--><p>{{#adresardataset}}{{firm}}{{/adresardataset}}</p>");
    env.dialogs->files.enqueue(path);
    QString opened;
    // Replaces the designer window with a hook that only records which file would be opened.
    env.printouts->setDesigner([&opened](const QString& file) { opened = file; });
    // With no rows, the designer's data set selects contact 0; with rows, it selects the owner id
    // passed in.
    env.printouts->designDeviceSide(false, 0, 0);
    QCOMPARE(opened, path);
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("adresardataset")),
             QStringLiteral("select * from contacts where contactid=0"));
    // With rows: the owner's contact.
    env.dialogs->files.enqueue(path);
    env.printouts->designDeviceSide(true, 5, id);
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("adresardataset")),
             QStringLiteral("select * from contacts where contactid=%1").arg(id));

    ReportDesigner designer(env.dm, *env.printouts);
    QVERIFY(designer.openFile(path));
    // The preview renders the opened template against the data set prepared by the last
    // `designDeviceSide` call.
    QVERIFY(designer.preview()->toPlainText().contains(QStringLiteral("Návrhář s.r.o.")));
    QList<QTreeWidgetItem*> found =
        designer.palette()->findItems(QStringLiteral("{{phone1}}"), Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    // Column 1 of a palette item holds the field's title, and that text must not be empty.
    QVERIFY(!found.first()->text(1).isEmpty()); // the field's title
    designer.editor()->moveCursor(QTextCursor::End);
    // Inserts the last "{{firm}}" palette entry at the cursor, which was moved to the end of the
    // source.
    designer.insertFromPalette(
        designer.palette()->findItems(QStringLiteral("{{firm}}"), Qt::MatchExactly | Qt::MatchRecursive).last());
    QVERIFY(designer.editor()->toPlainText().endsWith(QStringLiteral("{{firm}}")));
    // Changing the variable and refreshing shows the new value, so the preview is rendered from
    // the current engine state rather than cached.
    env.printouts->engine().setVariable(QStringLiteral("firm"), QStringLiteral("Moje firma"));
    designer.refreshPreview();
    QVERIFY(designer.preview()->toPlainText().contains(QStringLiteral("Moje firma")));
    QVERIFY(designer.save());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Saving writes the edited source, including the tag inserted last, back to the opened file.
    QVERIFY(saved.readAll().endsWith("{{firm}}"));
    // A broken template shows the engine's message in the preview instead of failing.
    designer.editor()->setPlainText(QStringLiteral("{{#open}}"));
    designer.refreshPreview();
    // An unclosed section still produces text in the preview instead of an empty view.
    QVERIFY(!designer.preview()->toPlainText().isEmpty());
}

int main(int argc, char** argv)
{
    // A full QApplication is needed here, unlike the label-sheet test, because the tests create
    // and show widgets.
    QApplication app(argc, argv);
    TestPrintouts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printouts.moc"
