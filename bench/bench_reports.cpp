// Report engine speed: an overview of 10,000 loans (the loans list's statement as "loansdataset") rendered to PDF,
// and the shipped loan sheet of one loan with 50 items. Prints time, pages, pages per second and memory.
// The overview's figures are the median of three rounds. BENCH_LOANS=n overrides the number of loans;
// BENCH_KEEP_PDF=folder keeps the overview's PDF there.
#include "BenchSupport.h"
#include "DayNumber.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"

#include <QFileInfo>

namespace {

using Bench::peakMegabytes;

// Page, header, body and footer sections are marked by the comments in the template. The row
// between {{#loansdataset}} and {{/loansdataset}} repeats for each row of the list set under that
// same name, and loansdataset_sum.advance and loansdataset_sum.price fill the totals row.
const char* const OverviewTemplate = R"(<!--@page size=A4 orientation=portrait margins=12,12,12,12-->
<!--@header--><table width="100%"><tr><td><b>{{firm}}</b><br>{{address}}<br>{{shop}}</td><td align="right">Přehled zápůjček</td></tr></table><hr>
<!--@body--><html><body><table width="100%" cellspacing="0" cellpadding="6" border="1" style="border-style: solid;">
<thead><tr><th>č.</th><th>zákazník</th><th>od</th><th>do</th><th>věci</th><th>záloha</th><th>cena</th></tr></thead>
{{#loansdataset}}<tr><td>{{id}}</td><td>{{customer}}</td><td>{{datefrom}}</td><td>{{dateto}}</td><td>{{things}}</td><td align="right">{{advance}}</td><td align="right">{{price}}</td></tr>
{{/loansdataset}}<tr><td colspan="5"><b>celkem</b></td><td align="right"><b>{{loansdataset_sum.advance}}</b></td><td align="right"><b>{{loansdataset_sum.price}}</b></td></tr></table></body></html>
<!--@footer--><hr><p align="right">strana {{page}} z {{pages}}</p>)";

// Handed to Bench::runOnEngines. It builds a scratch database, fills it with loans, renders the
// overview three times and the loan sheet once, and then drops the database on every engine but
// SQLite.
void run(const QString& engine, const ConnectionInfo& server, const QString& folder)
{
    Database db(QStringLiteral("bench_reports_") + engine);
    const QString name = Bench::createDatabase(db, server, folder, "benchreports");
    // The count is rounded up to a whole number of 200-row batches, because each batch always
    // inserts 200 rows: BENCH_LOANS=250 gives the batches i=0 and i=200, so 400 loans.
    const int loans = qEnvironmentVariableIsSet("BENCH_LOANS") ? qEnvironmentVariableIntValue("BENCH_LOANS") : 10000;
    {
        // All batches share one transaction; a throw from an insert skips the commit.
        Transaction t(db);
        QSqlQuery insert(db.connection());
        // Each statement carries 200 rows of 7 values, so 1400 bound values per statement.
        const int perStatement = 200;
        insert.prepare(
            QStringLiteral("insert into loans(customer,datefrom,dateto,returned,things,advance,price) values ") +
            Bench::placeholders(perStatement, 7));
        // Dates are spread over 300 days from this day number, with each loan due 14 days after it
        // starts: row 305 runs from base+5 to base+19.
        const double base = DayNumber::fromDate(QDate(2026, 1, 1));
        for (int i = 0; i < loans; i += perStatement) {
            QVariantList values;
            for (int j = i; j < i + perStatement; ++j)
                values << QStringLiteral("Zákazník %1 s.r.o.").arg(j) << base + j % 300 << base + j % 300 + 14 << 1.0
                       << QStringLiteral("vrtačka, bruska %1").arg(j % 50) << 500.0 + j % 7 << 120.5;
            Bench::insertRows(insert, values);
        }
        t.commit();
    }
    // The list's rows, ordered by due day and then id, are what loansdataset repeats over.
    ListQueryModel list(db);
    if (!list.setStatement(QStringLiteral("select * from loans order by dateto, id")))
        throw DbError(DbError::Kind::Statement, list.errorString());
    ReportEngine reports(db);
    reports.setVariable(QStringLiteral("firm"), QStringLiteral("Půjčovna O'Hara"));
    reports.setVariable(QStringLiteral("address"), QStringLiteral("Dlouhá 1, Brno"));
    reports.setVariable(QStringLiteral("shop"), QStringLiteral("pobočka"));
    reports.setList(QStringLiteral("loansdataset"), &list);
    reports.setTemplate(ReportTemplate::parse(QString::fromUtf8(OverviewTemplate)));
    const QString pdf = folder + QStringLiteral("overview.pdf");
    // The median of three rounds: one round alone moves with whatever else the machine does.
    QList<double> prepares;
    // Both figures use the same timer, so a total includes its prepare as well as writing the PDF.
    QList<double> totals;
    // The last round's report is kept for the page count.
    std::shared_ptr<PreparedReport> report;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        report = reports.prepare();
        prepares << Bench::ms(timer);
        QString error;
        if (!report->writePdf(pdf, &error))
            throw DbError(DbError::Kind::Statement, error);
        totals << Bench::ms(timer);
    }
    std::sort(prepares.begin(), prepares.end());
    std::sort(totals.begin(), totals.end());
    // After sorting, the middle one of three is the median: 40, 35 and 90 sort to 35, 40, 90 and
    // give 40.
    const double prepared = prepares.at(1);
    const double total = totals.at(1);
    if (qEnvironmentVariableIsSet("BENCH_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_KEEP_PDF") + QLatin1Char('/') + engine +
                             QStringLiteral("_overview.pdf"));
    Bench::figure(engine, QStringLiteral("overview_10000_loans_prepare"), prepared, "ms");
    Bench::figure(engine, QStringLiteral("overview_10000_loans_to_pdf"), total, "ms");
    Bench::figure(engine, QStringLiteral("overview_pages"), report->pageCount(), "pages");
    // Uses the median total in milliseconds: 500 pages in 2500 ms give 200 pages/s.
    Bench::figure(engine, QStringLiteral("overview_pages_per_second"), report->pageCount() / (total / 1000.0),
                  "pages/s");
    // The size is that of the file written by the last round.
    Bench::figure(engine, QStringLiteral("overview_pdf_size"), QFileInfo(pdf).size() / 1024.0, "KiB");
    Bench::figure(engine, QStringLiteral("overview_rss"), Bench::rssMegabytes(), "MB");
    Bench::figure(engine, QStringLiteral("overview_peak_rss"), peakMegabytes(), "MB");

    // The loan sheet of one loan with 50 items, on the shipped Czech template.
    const qint64 id =
        db.insert(QStringLiteral("insert into loans(customer,datefrom,dateto,note) values('Jan Novák',:f,:t,"
                                 "'poznámka')"),
                  {{QStringLiteral("f"), DayNumber::fromDate(QDate(2026, 3, 1))},
                   {QStringLiteral("t"), DayNumber::fromDate(QDate(2026, 3, 10))}},
                  QStringLiteral("id"));
    for (int i = 1; i <= 50; ++i)
        db.exec(QStringLiteral("insert into loanthings(borrowedid,devicenumber,description) values(:b,:d,:t)"),
                {{QStringLiteral("b"), id},
                 {QStringLiteral("d"), i},
                 {QStringLiteral("t"), QStringLiteral("věc %1").arg(i)}});
    // The sheet is timed over one round only, from setting the statements through writing the PDF.
    QElapsedTimer timer;
    timer.start();
    QString error;
    reports.setStatement(QStringLiteral("adresardataset"), QStringLiteral("select * from contacts where contactid=0"));
    // Each :pid is bound to the new loan's id, so only that loan and its 50 items are read.
    reports.setStatement(QStringLiteral("loandataset"), QStringLiteral("select * from loans where id=:pid"),
                         {{QStringLiteral("pid"), id}});
    reports.setStatement(QStringLiteral("loanthings"), QStringLiteral("select * from loanthings where borrowedid=:pid"),
                         {{QStringLiteral("pid"), id}});
    // The overview's list is no longer passed to the engine for the sheet.
    reports.setList(QStringLiteral("loansdataset"), nullptr);
    if (!reports.load(QStringLiteral(VORNIK_RESOURCES_DIR "/reports/cs/loanlist.fr3"), &error))
        throw DbError(DbError::Kind::Configuration, error);
    const auto sheet = reports.prepare();
    if (!sheet->writePdf(folder + QStringLiteral("sheet.pdf"), &error))
        throw DbError(DbError::Kind::Statement, error);
    Bench::figure(engine, QStringLiteral("loan_sheet_50_items_to_pdf"), Bench::ms(timer), "ms");
    Bench::figure(engine, QStringLiteral("loan_sheet_pages"), sheet->pageCount(), "pages");

    // The list is cleared before the connection leaves the scratch database and that database is
    // dropped.
    list.clear();
    // Leaves the scratch database so the drop is not run against the database in use.
    db.use(QString());
    // An SQLite database is left in place; on other engines it is dropped only if it still exists.
    if (engine != QLatin1String("sqlite") && db.databaseExists(name))
        db.dropDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    // The result of runOnEngines becomes the exit code.
    return Bench::runOnEngines(argc, argv, run);
}
