/*
 * Fills report templates with data through Mustache. Data sets are registered by name, keeping the
 * order of registration. A set comes from an SQL statement read at once, from a ListQueryModel
 * read at prepare time, or from a ready table. prepare turns each set into a list of formatted
 * rows with count and sum entries, runs the template's own queries under a read-only guard, and
 * renders either one body or one HTML per label. Template errors and barcodes that cannot be
 * encoded throw DbError of kind Configuration; rejected template queries and failed list reads
 * throw kind Statement. renderWithVariables fills PreparedReport's header and footer.
 */
#include "ReportEngine.h"
#include "TemplateText.h"

#include "Barcode.h"
#include "Clock.h"
#include "DayNumber.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSqlRecord>

// GCC's -Wnull-dereference at -O2 reports paths inside kainjow-mustache's templates (and Qt's containers inlined
// with them) that cannot be taken; the warning is off for this one file that instantiates them.
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <kainjow/mustache.hpp>

namespace {

using Data = kainjow::mustache::data;

std::string utf8(const QString& text)
{
    // Mustache works on std::string, so every text crosses as UTF-8, which toStdString produces.
    return text.toStdString();
}

QString templateError(const QString& part, const std::string& message)
{
    return QCoreApplication::translate("ReportEngine", "Chyba v šabloně sestavy (%1): %2")
        .arg(part, QString::fromStdString(message));
}

QString renderMustache(const QString& source, const Data& data, const QString& part)
{
    // Validity is checked after parsing and again after rendering, because the render can set an
    // error too. Either failure throws, naming the template part.
    kainjow::mustache::mustache tmpl{utf8(source)};
    if (!tmpl.is_valid())
        throw DbError(DbError::Kind::Configuration, templateError(part, tmpl.error_message()));
    const std::string out = tmpl.render(data);
    if (!tmpl.is_valid())
        throw DbError(DbError::Kind::Configuration, templateError(part, tmpl.error_message()));
    return QString::fromStdString(out);
}

// Only these types count toward sums; a number stored as text does not.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Collects a data set's rows as Mustache data with its count and sums.
class SetBuilder
{
public:
    // For each field this keeps a running sum, whether any value was numeric, and whether any was
    // floating point. All start at zero or false.
    SetBuilder(const QStringList& fields, const QLocale& locale)
        : m_fields(fields), m_locale(locale), m_list(Data::type::list), m_sums(fields.size(), 0.0),
          m_numeric(fields.size(), false), m_real(fields.size(), false)
    {
        for (const QString& f : fields)
            m_names.push_back(utf8(f));
    }
    void add(const std::function<QVariant(int)>& value)
    {
        Data row;
        for (int i = 0; i < m_fields.size(); ++i) {
            const QVariant v = value(i);
            // Every cell goes in as formatted text, so templates see locale formatting, not raw
            // values.
            row.set(m_names[size_t(i)], utf8(ReportEngine::format(m_fields.at(i), v, m_locale)));
            // Date fields hold numeric day numbers, but their sums would mean nothing, so they are
            // left out.
            if (isNumber(v) && !ReportEngine::isDateField(m_fields.at(i))) {
                m_numeric[i] = true;
                m_sums[i] += v.toDouble();
                // One floating value makes the whole column's sum print with two decimals.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    m_real[i] = true;
            }
        }
        // _row numbers the rows from 1 in the order they are added.
        row.set("_row", std::to_string(++m_count));
        m_list.push_back(row);
    }
    const Data& rows() const { return m_list; }
    void addTo(Data& root, const QString& name)
    {
        const std::string n = utf8(name);
        Data sums;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_numeric[i])
                continue;
            // Example: integers 3 and 4 sum to 7 and print as 7; values 1.5 and 2 print as 3.50,
            // with the locale's decimal separator.
            const QString text =
                m_real[i] ? m_locale.toString(m_sums[i], 'f', 2) : m_locale.toString(qlonglong(m_sums[i]));
            sums.set(m_names[size_t(i)], utf8(text));
        }
        // For a set named items, the template sees items for the rows, items_count, and items_sum
        // with one entry per numeric field. A field with no numeric value has no sum entry.
        root.set(n, m_list);
        root.set(n + "_count", std::to_string(m_count));
        root.set(n + "_sum", sums);
    }

private:
    QStringList m_fields;
    QLocale m_locale;
    std::vector<std::string> m_names;
    Data m_list;
    QVector<double> m_sums;
    QVector<bool> m_numeric;
    QVector<bool> m_real;
    int m_count = 0;
};

// Every barcode the HTML shows must be encodable: throws DbError (kind Configuration) naming the value.
void checkBarcodes(const QString& html)
{
    // Each image is encoded here only to find errors, then dropped.
    for (const QString& source : Barcode::sourcesIn(html)) {
        QImage image;
        QString error;
        if (!Barcode::imageForSource(source, &image, &error))
            throw DbError(DbError::Kind::Configuration, error);
    }
}

// One HTML per row of the label sheet's data set.
void renderLabels(const ReportTemplate& t, const LabelGrid& grid, const Data& root, PreparedReport& report)
{
    const std::string name = utf8(t.labels);
    const Data* rows = root.get(name);
    // A missing or non-list data set throws before any label is rendered.
    if (!rows || !rows->is_list())
        throw DbError(DbError::Kind::Configuration,
                      QCoreApplication::translate("ReportEngine", "Datová sada štítků „%1“ neexistuje.").arg(t.labels));
    // Each label sees its row as the only row of the data set, and everything else the body sees.
    const QString source = QStringLiteral("{{#%1}}%2{{/%1}}").arg(t.labels, t.body);
    // One copy of everything; per label only the data set's entry changes.
    const auto all = rows->list_value();
    Data data = root;
    for (const Data& row : all) {
        // Each pass replaces only this data set with a one-row list. Every other entry stays as in
        // root.
        Data one(Data::type::list);
        one.push_back(row);
        data.set(name, one);
        report.labelHtml << renderMustache(source, data, QStringLiteral("body"));
        checkBarcodes(report.labelHtml.last());
    }
    report.labelGrid = grid;
    // Label rectangles are measured from the paper's edge, so the page margins are dropped.
    report.page.margins = QMarginsF(0, 0, 0, 0);
}

} // namespace

ReportEngine::ReportEngine(Database& db) : m_db(db) {}

ReportEngine::~ReportEngine() = default;

bool ReportEngine::isDateField(const QString& field)
{
    // These fields hold day numbers; matching ignores case.
    static const QSet<QString> dates = {
        QStringLiteral("datefrom"),     QStringLiteral("dateto"),       QStringLiteral("returned"),
        QStringLiteral("evidencedate"), QStringLiteral("saledate"),     QStringLiteral("setupdate"),
        QStringLiteral("warrantydate"), QStringLiteral("decommission"), QStringLiteral("nextdate"),
        QStringLiteral("defaultdate"),  QStringLiteral("added"),
    };
    return dates.contains(field.toLower());
}

QString ReportEngine::format(const QString& field, const QVariant& value, const QLocale& locale)
{
    // Null or invalid values print as empty.
    if (value.isNull() || !value.isValid())
        return QString();
    if (isDateField(field)) {
        bool ok = false;
        const double day = value.toDouble(&ok);
        // A date field that is not a number is shown as it stands.
        if (!ok)
            return value.toString();
        if (DayNumber::isEmpty(day))
            return QString();
        return locale.toString(DayNumber::toDate(day), LocaleFormats::shortDate(locale));
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating values get two decimals in the locale. Integers get neither grouping nor locale
        // digits.
        return locale.toString(value.toDouble(), 'f', 2);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

ReportEngine::Table ReportEngine::read(const QString& sql, const Database::Params& params)
{
    // All rows are read into memory at once; field names come from the query's record.
    QSqlQuery q = m_db.exec(sql, params);
    Table table;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        table.fields << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(table.fields.size());
        for (int i = 0; i < table.fields.size(); ++i)
            row << q.value(i);
        table.rows << row;
    }
    return table;
}

void ReportEngine::setStatement(const QString& name, const QString& sql, const Database::Params& params)
{
    // A new name is appended to m_order; a replaced set keeps its old place. setList and setTable
    // follow the same rule.
    if (!m_sets.contains(name))
        m_order << name;
    DataSet& set = m_sets[name];
    set.sql = sql;
    set.params = params;
    set.fromStatement = true;
    // This drops any earlier list, so prepare uses the table just read.
    set.list = nullptr;
    set.table = read(sql, params);
}

void ReportEngine::reopen(const QString& name)
{
    auto it = m_sets.find(name);
    // Only sets made from a statement can be read again; any other set is left as it is.
    if (it == m_sets.end() || !it->fromStatement)
        return;
    it->table = read(it->sql, it->params);
}

QString ReportEngine::statement(const QString& name) const
{
    // An unknown name gives an empty statement.
    return m_sets.value(name).sql;
}

void ReportEngine::setList(const QString& name, ListQueryModel* list)
{
    if (!m_sets.contains(name))
        m_order << name;
    DataSet& set = m_sets[name];
    // Resetting the set drops any statement, so reopen leaves it alone from now on.
    set = DataSet();
    set.list = list;
}

void ReportEngine::setTable(const QString& name, const Table& table)
{
    if (!m_sets.contains(name))
        m_order << name;
    DataSet& set = m_sets[name];
    set = DataSet();
    set.table = table;
}

QStringList ReportEngine::dataSetNames() const
{
    return m_order;
}

QStringList ReportEngine::fields(const QString& name) const
{
    const auto it = m_sets.constFind(name);
    if (it == m_sets.cend())
        return {};
    // A list set reports its current fields and rows; any other set reports its stored table.
    if (ListQueryModel* list = it->list)
        return list->resultFields();
    return it->table.fields;
}

int ReportEngine::rowCount(const QString& name) const
{
    const auto it = m_sets.constFind(name);
    if (it == m_sets.cend())
        return 0;
    if (ListQueryModel* list = it->list)
        return list->rowCount();
    return int(it->table.rows.size());
}

bool ReportEngine::load(const QString& path, QString* error)
{
    ReportTemplate t;
    if (!ReportTemplate::load(path, &t, error))
        return false;
    setTemplate(t, path);
    return true;
}

void ReportEngine::setTemplate(const ReportTemplate& t, const QString& path)
{
    m_template = t;
    m_path = path;
}

ReportEngine::Table ReportEngine::readTemplateQuery(const QString& name, const QString& sql)
{
    QString why;
    // The text check comes first. A rejected query throws kind Statement with the reason.
    if (!ReportTemplate::isReadOnlySelect(sql, &why))
        throw DbError(
            DbError::Kind::Statement,
            QCoreApplication::translate("ReportEngine", "Dotaz sestavy \"%1\" byl odmítnut: %2").arg(name, why));
    // The check above reads the text; the engine itself is told to refuse writing as well.
    if (m_db.engine() == ConnectionInfo::Engine::PostgreSQL) {
        // On PostgreSQL the read runs inside a read-only transaction that is committed after the
        // read.
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("set transaction read only"));
        Table table = read(sql, {});
        transaction.commit();
        return table;
    }
    // On the other engine, query_only is switched on for the connection. It is switched off again
    // after both success and failure, so later writes are not blocked.
    m_db.exec(QStringLiteral("pragma query_only=1"));
    try {
        Table table = read(sql, {});
        m_db.exec(QStringLiteral("pragma query_only=0"));
        return table;
    } catch (...) {
        m_db.exec(QStringLiteral("pragma query_only=0"));
        throw;
    }
}

std::shared_ptr<PreparedReport> ReportEngine::prepare()
{
    const QLocale locale = Clock::instance().locale();
    const QDateTime now = Clock::instance().now();
    Data root;
    auto report = std::make_shared<PreparedReport>();
    report->page = m_template;
    // The title is the template file's name without its extension.
    report->title = QFileInfo(m_path).completeBaseName();
    report->pageVariables = m_variables;
    // today and now join the caller's variables, overriding any of the same names. They reach the
    // body, the labels, and the header and footer.
    report->pageVariables.insert(QStringLiteral("today"),
                                 locale.toString(now.date(), LocaleFormats::shortDate(locale)));
    report->pageVariables.insert(QStringLiteral("now"), locale.toString(now, LocaleFormats::dateTime(locale)));
    for (auto it = report->pageVariables.cbegin(); it != report->pageVariables.cend(); ++it)
        root.set(utf8(it.key()), utf8(it.value()));

    for (const QString& name : std::as_const(m_order)) {
        const DataSet& set = m_sets[name];
        // A list set is read block by block. A list that is not open yields an empty set instead
        // of an error.
        if (set.list) {
            ListQueryModel* list = set.list;
            SetBuilder builder(list->resultFields(), locale);
            const bool ok = list->isOpen() ? list->forEachRow([&](const RowBlock& rows) {
                for (int r = 0; r < rows.rowCount(); ++r)
                    builder.add([&](int field) { return rows.value(r, field); });
                return true;
            })
                                           : true;
            // A read that stops early throws the list's own error.
            if (!ok)
                throw DbError(DbError::Kind::Statement, list->errorString());
            builder.addTo(root, name);
            continue;
        }
        SetBuilder builder(set.table.fields, locale);
        for (const QVariantList& row : set.table.rows)
            builder.add([&](int field) { return row.value(field); });
        builder.addTo(root, name);
    }
    // A template's queries may use {{today_day}}: today's day number, the same on both engines.
    Data queryData;
    // Queries see only today_day, not the data sets or the page variables.
    queryData.set("today_day", std::to_string(qint64(DayNumber::fromDate(now.date()))));
    for (const ReportTemplate::Query& query : m_template.queries) {
        const QString sql = renderMustache(query.sql, queryData, QStringLiteral("query ") + query.name);
        const Table table = readTemplateQuery(query.name, sql);
        SetBuilder builder(table.fields, locale);
        for (const QVariantList& row : table.rows)
            builder.add([&](int field) { return row.value(field); });
        builder.addTo(root, query.name);
    }
    // With labels, the body becomes one HTML per label, and the header and footer are not used.
    if (!m_template.labels.isEmpty()) {
        renderLabels(m_template, m_labelGrid, root, *report);
        return report;
    }
    report->bodyHtml = renderMustache(m_template.body, root, QStringLiteral("body"));
    checkBarcodes(report->bodyHtml);
    report->headerSource = m_template.header;
    report->footerSource = m_template.footer;
    // Checked now, so a broken header fails before any preview opens.
    report->headerHtml(1, 1);
    report->footerHtml(1, 1);
    return report;
}

// ---- PreparedReport --------------------------------------------------------------------------------------------

QString renderWithVariables(const QString& source, const QMap<QString, QString>& variables, const char* part)
{
    Data data;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        data.set(utf8(it.key()), utf8(it.value()));
    return renderMustache(source, data, QLatin1String(part));
}
