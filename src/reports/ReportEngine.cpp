#include "ReportEngine.h"

#include "Clock.h"
#include "DayNumber.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlRecord>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextLayout>
#include <QTextTable>
#include <QSet>

// GCC's -Wnull-dereference at -O2 reports paths inside kainjow-mustache's templates (and Qt's containers inlined
// with them) that cannot be taken; the warning is off for this one file that instantiates them.
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <kainjow/mustache.hpp>

namespace {

using Data = kainjow::mustache::data;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString templateError(const QString& part, const std::string& message)
{
    return QCoreApplication::translate("ReportEngine", "Chyba v šabloně sestavy (%1): %2")
        .arg(part, QString::fromStdString(message));
}

QString renderMustache(const QString& source, const Data& data, const QString& part)
{
    kainjow::mustache::mustache tmpl{utf8(source)};
    if (!tmpl.is_valid())
        throw DbError(DbError::Kind::Configuration, templateError(part, tmpl.error_message()));
    const std::string out = tmpl.render(data);
    if (!tmpl.is_valid())
        throw DbError(DbError::Kind::Configuration, templateError(part, tmpl.error_message()));
    return QString::fromStdString(out);
}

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
            row.set(m_names[size_t(i)], utf8(ReportEngine::format(m_fields.at(i), v, m_locale)));
            if (isNumber(v) && !ReportEngine::isDateField(m_fields.at(i))) {
                m_numeric[i] = true;
                m_sums[i] += v.toDouble();
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    m_real[i] = true;
            }
        }
        row.set("_row", std::to_string(++m_count));
        m_list.push_back(row);
    }
    void addTo(Data& root, const QString& name)
    {
        const std::string n = utf8(name);
        Data sums;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_numeric[i])
                continue;
            const QString text = m_real[i] ? m_locale.toString(m_sums[i], 'f', 2)
                                           : m_locale.toString(qlonglong(m_sums[i]));
            sums.set(m_names[size_t(i)], utf8(text));
        }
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

} // namespace

ReportEngine::ReportEngine(Database& db) : m_db(db) {}

ReportEngine::~ReportEngine() = default;

bool ReportEngine::isDateField(const QString& field)
{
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
    if (value.isNull() || !value.isValid())
        return QString();
    if (isDateField(field)) {
        bool ok = false;
        const double day = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        if (DayNumber::isEmpty(day))
            return QString();
        return locale.toString(DayNumber::toDate(day), LocaleFormats::shortDate(locale));
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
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
    if (!m_sets.contains(name))
        m_order << name;
    DataSet& set = m_sets[name];
    set.sql = sql;
    set.params = params;
    set.fromStatement = true;
    set.list = nullptr;
    set.table = read(sql, params);
}

void ReportEngine::reopen(const QString& name)
{
    auto it = m_sets.find(name);
    if (it == m_sets.end() || !it->fromStatement)
        return;
    it->table = read(it->sql, it->params);
}

QString ReportEngine::statement(const QString& name) const
{
    return m_sets.value(name).sql;
}

void ReportEngine::setList(const QString& name, ListQueryModel* list)
{
    if (!m_sets.contains(name))
        m_order << name;
    DataSet& set = m_sets[name];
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
    if (!ReportTemplate::isReadOnlySelect(sql, &why))
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("ReportEngine", "Dotaz sestavy \"%1\" byl odmítnut: %2").arg(name, why));
    // The check above reads the text; the engine itself is told to refuse writing as well.
    if (m_db.engine() == ConnectionInfo::Engine::PostgreSQL) {
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("set transaction read only"));
        Table table = read(sql, {});
        transaction.commit();
        return table;
    }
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
    report->title = QFileInfo(m_path).completeBaseName();
    report->pageVariables = m_variables;
    report->pageVariables.insert(QStringLiteral("today"), locale.toString(now.date(), LocaleFormats::shortDate(locale)));
    report->pageVariables.insert(QStringLiteral("now"), locale.toString(now, LocaleFormats::dateTime(locale)));
    for (auto it = report->pageVariables.cbegin(); it != report->pageVariables.cend(); ++it)
        root.set(utf8(it.key()), utf8(it.value()));

    for (const QString& name : std::as_const(m_order)) {
        const DataSet& set = m_sets[name];
        if (set.list) {
            ListQueryModel* list = set.list;
            SetBuilder builder(list->resultFields(), locale);
            const bool ok = list->isOpen() ? list->forEachRow([&](const RowBlock& rows) {
                for (int r = 0; r < rows.rowCount(); ++r)
                    builder.add([&](int field) { return rows.value(r, field); });
                return true;
            })
                                           : true;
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
    queryData.set("today_day", std::to_string(qint64(DayNumber::fromDate(now.date()))));
    for (const ReportTemplate::Query& query : m_template.queries) {
        const QString sql = renderMustache(query.sql, queryData, QStringLiteral("query ") + query.name);
        const Table table = readTemplateQuery(query.name, sql);
        SetBuilder builder(table.fields, locale);
        for (const QVariantList& row : table.rows)
            builder.add([&](int field) { return row.value(field); });
        builder.addTo(root, query.name);
    }
    report->bodyHtml = renderMustache(m_template.body, root, QStringLiteral("body"));
    report->headerSource = m_template.header;
    report->footerSource = m_template.footer;
    // Checked now, so a broken header fails before any preview opens.
    report->headerHtml(1, 1);
    report->footerHtml(1, 1);
    return report;
}

// ---- PreparedReport --------------------------------------------------------------------------------------------

namespace {

QString fillPage(const QString& source, const QMap<QString, QString>& variables, const QString& page,
                 const QString& pages, const char* part)
{
    if (source.trimmed().isEmpty())
        return QString();
    Data data;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        data.set(utf8(it.key()), utf8(it.value()));
    data.set("page", utf8(page));
    data.set("pages", utf8(pages));
    return renderMustache(source, data, QLatin1String(part));
}

// QTextDocument builds, lays out and paints a table in time that grows faster than its rows. A table of more
// than LargeTable rows is therefore cut into tables of ChunkRows rows each (the head stays with the first),
// placed right under each other: every part gets the column widths the first part is laid out with, and the
// paragraph between two parts takes almost no room. Such a long table repeats its head only at its start.
constexpr int LargeTable = 400;
constexpr int ChunkRows = 100;

QFont defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    return font;
}

// The widths of the columns of the first table of the HTML, laid out on the device, as percentages of the table.
QStringList columnPercentages(const QString& tableHtml, QPaintDevice* device, double width)
{
    QTextDocument doc;
    if (device)
        doc.documentLayout()->setPaintDevice(device);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(defaultFont());
    doc.setHtml(tableHtml);
    doc.setTextWidth(width);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    if (!table)
        return {};
    const QRectF frame = doc.documentLayout()->frameBoundingRect(table);
    QList<double> lefts;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        if (!cell.isValid() || cell.columnSpan() != 1)
            return {};
        lefts << doc.documentLayout()->blockBoundingRect(cell.firstCursorPosition().block()).left();
    }
    if (lefts.isEmpty() || frame.width() <= 0)
        return {};
    QStringList result;
    for (int c = 0; c < lefts.size(); ++c) {
        const double right = c + 1 < lefts.size() ? lefts.at(c + 1) : frame.right() + (lefts.at(0) - frame.left());
        result << QString::number(100.0 * (right - lefts.at(c)) / frame.width(), 'f', 2) + QLatin1Char('%');
    }
    return result;
}

// The row with a width on each of its cells.
QString withWidths(const QString& row, const QStringList& widths)
{
    static const QRegularExpression cell(QStringLiteral("<t[dh]\\b"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    int column = 0;
    for (auto it = cell.globalMatch(row); it.hasNext() && column < widths.size();) {
        const auto m = it.next();
        out += row.mid(from, m.capturedEnd() - from) + QStringLiteral(" width=\"%1\"").arg(widths.at(column++));
        from = m.capturedEnd();
    }
    return out + row.mid(from);
}

QString splitLargeTables(const QString& html, QPaintDevice* device, double width)
{
    static const QRegularExpression open(QStringLiteral("<table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression row(QStringLiteral("<tr\\b[\\s\\S]*?</tr\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("<thead\\b[\\s\\S]*?</thead\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The paragraph between two parts of a table.
    static const QString glue =
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; font-size:1px;\">&nbsp;</p>");
    QString out;
    qsizetype from = 0;
    for (;;) {
        const auto m = open.match(html, from);
        if (!m.hasMatch())
            break;
        const qsizetype close = html.indexOf(QStringLiteral("</table>"), m.capturedEnd(), Qt::CaseInsensitive);
        const qsizetype nested = html.indexOf(open, m.capturedEnd());
        if (close < 0 || (nested >= 0 && nested < close))
            return html; // nested tables: left as they are
        const QString inner = html.mid(m.capturedEnd(), close - m.capturedEnd());
        QStringList rows;
        for (auto it = row.globalMatch(inner); it.hasNext();)
            rows << it.next().captured(0);
        if (rows.size() <= LargeTable) {
            out += html.mid(from, close + 8 - from);
            from = close + 8;
            continue;
        }
        out += html.mid(from, m.capturedStart() - from);
        from = close + 8;
        const QString tag = m.captured(0);
        const auto h = head.match(inner);
        const QString headText = h.hasMatch() ? h.captured(0) : QString();
        // The rows of the head are not body rows.
        const qsizetype headRows = h.hasMatch() ? h.captured(0).count(QStringLiteral("<tr"), Qt::CaseInsensitive) : 0;
        rows = rows.mid(headRows);
        QString first = tag + headText;
        for (qsizetype j = 0; j < qMin<qsizetype>(rows.size(), ChunkRows); ++j)
            first += rows.at(j);
        first += QStringLiteral("</table>");
        const QStringList widths = columnPercentages(first, device, width);
        out += first;
        for (qsizetype i = ChunkRows; i < rows.size(); i += ChunkRows) {
            out += glue + tag;
            for (qsizetype j = i; j < qMin(rows.size(), i + ChunkRows); ++j)
                out += j == i ? withWidths(rows.at(j), widths) : rows.at(j);
            out += QStringLiteral("</table>");
        }
    }
    out += html.mid(from);
    return out;
}

std::unique_ptr<QTextDocument> makeDocument(const QString& html, QPaintDevice* device, double width)
{
    auto doc = std::make_unique<QTextDocument>();
    if (device)
        doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(defaultFont());
    doc->setHtml(splitLargeTables(html, device, width));
    doc->setTextWidth(width);
    return doc;
}

bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString PreparedReport::headerHtml(int pageNumber, int pages) const
{
    return fillPage(headerSource, pageVariables, pageNumber > 0 ? QString::number(pageNumber) : QString(),
                    pages > 0 ? QString::number(pages) : QString(), "header");
}

QString PreparedReport::footerHtml(int pageNumber, int pages) const
{
    return fillPage(footerSource, pageVariables, pageNumber > 0 ? QString::number(pageNumber) : QString(),
                    pages > 0 ? QString::number(pages) : QString(), "footer");
}

QPageLayout PreparedReport::pageLayout() const
{
    return QPageLayout(page.pageSize, page.orientation, page.margins, QPageLayout::Millimeter);
}

int PreparedReport::paint(QPagedPaintDevice* device)
{
    const double width = device->width();
    const double height = device->height();
    const double gap = device->logicalDpiY() * 3.0 / 25.4; // 3 mm between header, body and footer

    // Page numbers take room: measure the header and footer with the widest numbers they can get.
    const auto headerProbe = makeDocument(headerHtml(8888, 8888), device, width);
    const auto footerProbe = makeDocument(footerHtml(8888, 8888), device, width);
    const double headerHeight = headerSource.trimmed().isEmpty() ? 0 : headerProbe->size().height() + gap;
    const double footerHeight = footerSource.trimmed().isEmpty() ? 0 : footerProbe->size().height() + gap;
    const double bodyHeight = qMax(height - headerHeight - footerHeight, height / 4);

    const auto body = makeDocument(bodyHtml, device, width);
    body->setPageSize(QSizeF(width, bodyHeight));
    const int pages = qMax(1, body->pageCount());

    QPainter painter(device);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device->newPage();
        if (headerHeight > 0) {
            const auto header = makeDocument(headerHtml(p + 1, pages), device, width);
            header->drawContents(&painter);
        }
        painter.save();
        painter.translate(0, headerHeight - p * bodyHeight);
        body->drawContents(&painter, QRectF(0, p * bodyHeight, width, bodyHeight));
        painter.restore();
        if (footerHeight > 0) {
            const auto footer = makeDocument(footerHtml(p + 1, pages), device, width);
            painter.save();
            painter.translate(0, height - footer->size().height());
            footer->drawContents(&painter);
            painter.restore();
        }
    }
    painter.end();
    // The text of each page, line by line, for finding (the layout belongs to the device, which goes away).
    m_pageTexts = QStringList(pages, QString());
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const double top = body->documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int on = qBound(0, int((top + line.y()) / bodyHeight), pages - 1);
            m_pageTexts[on] += block.text().mid(line.textStart(), line.textLength()) + QLatin1Char('\n');
        }
    }
    m_pages = pages;
    return pages;
}

int PreparedReport::findPage(const QString& text, int fromPage) const
{
    if (text.isEmpty())
        return -1;
    for (int p = qMax(0, fromPage); p < m_pageTexts.size(); ++p) {
        if (m_pageTexts.at(p).contains(text, Qt::CaseInsensitive))
            return p;
    }
    return -1;
}

namespace {

// The writers close the device they write to, which a QSaveFile does not allow: they write into memory first.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(error, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failWith(error, why);
    }
    if (!file.commit())
        return failWith(error, file.errorString());
    return true;
}

} // namespace

bool PreparedReport::writePdf(const QString& path, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(pageLayout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("vornik"));
        paint(&writer);
    }
    return saveBytes(path, buffer.data(), error);
}

QString PreparedReport::wholeHtml() const
{
    QString html = bodyHtml;
    const QString header = headerHtml(0, 0);
    const QString footer = footerHtml(0, 0);
    // Header and footer once, around the body's own content.
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const auto open = bodyOpen.match(html);
    if (open.hasMatch())
        html.insert(open.capturedEnd(), header);
    else
        html.prepend(header);
    const qsizetype close = html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (close >= 0)
        html.insert(close, footer);
    else
        html.append(footer);
    return html;
}

bool PreparedReport::writeHtml(const QString& path, QString* error)
{
    QString html = wholeHtml();
    if (!html.contains(QStringLiteral("charset"), Qt::CaseInsensitive))
        html.prepend(QStringLiteral("<meta charset=\"utf-8\">\n"));
    return saveBytes(path, html.toUtf8(), error);
}

bool PreparedReport::writeOdt(const QString& path, QString* error)
{
    const auto doc = makeDocument(wholeHtml(), nullptr, -1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(doc.get()))
        return failWith(error, QCoreApplication::translate("ReportEngine", "Dokument ODT se nepodařilo zapsat."));
    return saveBytes(path, buffer.data(), error);
}
