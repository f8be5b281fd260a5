#pragma once

#include "Database.h"
#include "LabelGrid.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPageRanges>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ListQueryModel;
class PreparedReport;

// The report engine: named data sets bound to statements on the program's
// connection or to a list's current statement, the report variables, and a loaded template. prepare() reads
// every data set, runs the template's own (read-only) queries and renders the template into a PreparedReport
// that pages, prints and exports.
//
// What a template sees (the body; the page header and footer see the variables and helpers too):
//   {{#name}}…{{/name}}  the rows of a data set (devicesdataset, devicedataset, adresardataset,
//                        adresarseznamdataset, loansdataset, loandataset, loanthings, and the template's queries);
//                        inside: every field by its column name, dates in the user's short date format (blank for
//                        the empty date), numbers in the regional format; {{_row}} the row number from 1
//   {{^name}}…{{/name}}  shown when the data set has no rows
//   {{name_count}}       the number of rows;  {{name_sum.field}} the sum of a numeric field, regional format
//   {{firm}} {{address}} {{shop}}  the company fields;  {{today}} today's date;  {{now}} date and time
//   {{page}} {{pages}}   page number and page count (header and footer only)
// A template's own query (<!--@query name: select ...-->) may use {{today_day}}, today's day number.
// An image <img src="barcode:qr/DATA"> or <img src="barcode:code128/DATA"> shows DATA as a QR code or a Code 128
// (see Barcode.h); a value that cannot be encoded fails the report when it is prepared.
// Every {{value}} is HTML-escaped; {{{value}}} is not.
class ReportEngine
{
public:
    struct Table
    {
        QStringList fields;
        QList<QVariantList> rows;
    };

    explicit ReportEngine(Database& db);
    ~ReportEngine();

    // A data set read from a statement on the shared connection; it is opened (read) at once. Throws DbError.
    void setStatement(const QString& name, const QString& sql, const Database::Params& params = {});
    // Reads a data set's statement again; nothing for a data set without one. Throws DbError.
    void reopen(const QString& name);
    QString statement(const QString& name) const;
    // A data set that is a list's current statement (all rows, in list order), read when the report is prepared.
    void setList(const QString& name, ListQueryModel* list);
    // Rows given as they are (benchmarks, tests).
    void setTable(const QString& name, const Table& table);
    // The data sets known, and the fields of one (as last read; a list's current result fields).
    QStringList dataSetNames() const;
    QStringList fields(const QString& name) const;
    int rowCount(const QString& name) const;

    void setVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }
    QString variable(const QString& name) const { return m_variables.value(name); }
    QMap<QString, QString> variables() const { return m_variables; }

    // Loads a template file; false with *error when it cannot be read. The loaded template replaces the previous.
    bool load(const QString& path, QString* error);
    void setTemplate(const ReportTemplate& t, const QString& path = QString());
    const ReportTemplate& reportTemplate() const { return m_template; }
    QString templatePath() const { return m_path; }

    // Reads the data, runs the template's queries and renders. Throws DbError for a statement the database refuses
    // and for a template query that is not a single select; a Mustache error of the template throws DbError too
    // (kind Configuration) with the engine's message.
    std::shared_ptr<PreparedReport> prepare();

    // The grid a label sheet is printed on (see ReportTemplate's "@labels").
    void setLabelGrid(const LabelGrid& grid) { m_labelGrid = grid; }
    const LabelGrid& labelGrid() const { return m_labelGrid; }

    // The names of the date columns of the schema: shown as dates.
    static bool isDateField(const QString& field);
    // A value as a template shows it.
    static QString format(const QString& field, const QVariant& value, const QLocale& locale);

private:
    struct DataSet
    {
        QString sql;
        Database::Params params;
        bool fromStatement = false;
        ListQueryModel* list = nullptr; // lives as long as the program's windows
        Table table;
    };
    Table read(const QString& sql, const Database::Params& params);
    Table readTemplateQuery(const QString& name, const QString& sql);

    Database& m_db;
    QHash<QString, DataSet> m_sets;
    QStringList m_order;
    QMap<QString, QString> m_variables;
    ReportTemplate m_template;
    QString m_path;
    LabelGrid m_labelGrid;
};

// A rendered report: the body as HTML and the page header and footer as templates filled per page.
class PreparedReport
{
public:
    QString title;
    QString bodyHtml;
    QString headerSource; // Mustache, filled with the page number per page
    QString footerSource;
    QMap<QString, QString> pageVariables; // firm, address, shop, today, now
    ReportTemplate page;                  // size, orientation and margins
    // A label sheet: one HTML per label, placed on the grid (the page's margins are then 0).
    QStringList labelHtml;
    LabelGrid labelGrid;

    bool isLabelSheet() const { return page.labels.size() > 0; }

    // The page layout the template asks for.
    QPageLayout pageLayout() const;
    // Paints the chosen pages (numbered from 1; none chosen: every page) on a printer or PDF writer, laid out for
    // that device; the number of pages of the whole report. forFinding keeps what each page shows for
    // findPage(): the preview's pages, not a printer's or a file's.
    int paint(class QPagedPaintDevice* device, const QPageRanges& pages = {}, bool forFinding = true);
    // The page count and the page a text is found on (from page 0), after paint(); -1 when not found.
    int pageCount() const { return m_pages; }
    int findPage(const QString& text, int fromPage) const;

    // Exports through a temporary file renamed over the target when complete; false with *error.
    bool writePdf(const QString& path, QString* error);
    bool writeOdt(const QString& path, QString* error);
    bool writeHtml(const QString& path, QString* error);
    // The whole report as one HTML document (header, body, footer once).
    QString wholeHtml() const;
    QString headerHtml(int page, int pages) const;
    QString footerHtml(int page, int pages) const;

private:
    int paintLabels(QPagedPaintDevice* device, const QPageRanges& pages, bool forFinding);
    QString labelsHtml() const;

    QStringList m_pageTexts; // what each page shows, after paint()
    int m_pages = 0;
};
