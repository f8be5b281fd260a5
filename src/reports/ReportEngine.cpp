#include "ReportEngine.h"

#include "Barcode.h"
#include "Clock.h"
#include "DayNumber.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"
#include "ReportPages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlRecord>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextLayout>
#include <QTextTable>
#include <optional>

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
    const Data& rows() const { return m_list; }
    void addTo(Data& root, const QString& name)
    {
        const std::string n = utf8(name);
        Data sums;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_numeric[i])
                continue;
            const QString text =
                m_real[i] ? m_locale.toString(m_sums[i], 'f', 2) : m_locale.toString(qlonglong(m_sums[i]));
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

// Every barcode the HTML shows must be encodable: throws DbError (kind Configuration) naming the value.
void checkBarcodes(const QString& html)
{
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
    if (!rows || !rows->is_list())
        throw DbError(DbError::Kind::Configuration,
                      QCoreApplication::translate("ReportEngine", "Datová sada štítků „%1“ neexistuje.").arg(t.labels));
    // Each label sees its row as the only row of the data set, and everything else the body sees.
    const QString source = QStringLiteral("{{#%1}}%2{{/%1}}").arg(t.labels, t.body);
    // One copy of everything; per label only the data set's entry changes.
    const auto all = rows->list_value();
    Data data = root;
    for (const Data& row : all) {
        Data one(Data::type::list);
        one.push_back(row);
        data.set(name, one);
        report.labelHtml << renderMustache(source, data, QStringLiteral("body"));
        checkBarcodes(report.labelHtml.last());
    }
    report.labelGrid = grid;
    report.page.margins = QMarginsF(0, 0, 0, 0);
}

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
        throw DbError(
            DbError::Kind::Statement,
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
    report->pageVariables.insert(QStringLiteral("today"),
                                 locale.toString(now.date(), LocaleFormats::shortDate(locale)));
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

int PreparedReport::paintLabels(QPagedPaintDevice* device, const QPageRanges& pages, bool forFinding)
{
    const QPageLayout layout = device->pageLayout();
    const QSizeF pageMm = layout.fullRect(QPageLayout::Millimeter).size();
    // The painter starts at the printable area, which a printer may keep away from the paper's edge.
    const QPointF origin = layout.paintRect(QPageLayout::Millimeter).topLeft();
    const double dotsX = device->logicalDpiX() / 25.4;
    const double dotsY = device->logicalDpiY() / 25.4;
    const int sheets = qMax(1, labelGrid.sheetCount(int(labelHtml.size())));
    QStringList texts(sheets, QString());
    std::optional<QPainter> painter;
    int sheet = -1; // the sheet the painter is on
    for (int i = 0; i < labelHtml.size(); ++i) {
        const LabelGrid::Place place = labelGrid.place(i, pageMm);
        if (!pages.isEmpty() && !pages.contains(place.sheet + 1))
            continue;
        if (!painter) {
            painter.emplace(device);
            painter->setRenderHint(QPainter::LosslessImageRendering);
        } else if (place.sheet != sheet) {
            device->newPage();
        }
        sheet = place.sheet;
        const QRectF cell((place.rect.x() - origin.x()) * dotsX, (place.rect.y() - origin.y()) * dotsY,
                          place.rect.width() * dotsX, place.rect.height() * dotsY);
        const auto doc = makeReportDocument(labelHtml.at(i), device, cell.width());
        painter->save();
        painter->translate(cell.topLeft());
        // A label never spills over its neighbours.
        const QRectF inside(0, 0, cell.width(), cell.height());
        painter->setClipRect(inside);
        doc->drawContents(&*painter, inside);
        painter->restore();
        texts[place.sheet] += doc->toPlainText() + QLatin1Char('\n');
    }
    if (painter)
        painter->end();
    if (forFinding)
        m_pageTexts = texts;
    m_pages = sheets;
    return sheets;
}

int PreparedReport::paint(QPagedPaintDevice* device, const QPageRanges& pages, bool forFinding)
{
    if (isLabelSheet())
        return paintLabels(device, pages, forFinding);
    const double width = device->width();
    const double height = device->height();
    const double gap = device->logicalDpiY() * 3.0 / 25.4; // 3 mm between header, body and footer

    // Page numbers take room: measure the header and footer with the widest numbers they can get.
    const auto headerProbe = makeReportDocument(headerHtml(8888, 8888), device, width);
    const auto footerProbe = makeReportDocument(footerHtml(8888, 8888), device, width);
    const double headerHeight = headerSource.trimmed().isEmpty() ? 0 : headerProbe->size().height() + gap;
    const double footerHeight = footerSource.trimmed().isEmpty() ? 0 : footerProbe->size().height() + gap;
    const double bodyHeight = qMax(height - headerHeight - footerHeight, height / 4);

    const ReportPages body(bodyHtml, *device, width, bodyHeight);
    const int count = body.pageCount();
    // No painter before the first page chosen: a range past the end prints nothing at all.
    std::optional<QPainter> painter;
    for (int p = 0; p < count; ++p) {
        if (!pages.isEmpty() && !pages.contains(p + 1))
            continue;
        if (!painter) {
            painter.emplace(device);
            painter->setRenderHint(QPainter::LosslessImageRendering);
        } else {
            device->newPage();
        }
        if (headerHeight > 0) {
            const auto header = makeReportDocument(headerHtml(p + 1, count), device, width);
            header->drawContents(&*painter);
        }
        painter->save();
        painter->translate(0, headerHeight);
        body.paint(&*painter, p);
        painter->restore();
        if (footerHeight > 0) {
            const auto footer = makeReportDocument(footerHtml(p + 1, count), device, width);
            painter->save();
            painter->translate(0, height - footer->size().height());
            footer->drawContents(&*painter);
            painter->restore();
        }
    }
    if (painter)
        painter->end();
    if (forFinding)
        m_pageTexts = body.pageTexts();
    m_pages = count;
    return count;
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
        paint(&writer, {}, false); // a file is not searched
    }
    return saveBytes(path, buffer.data(), error);
}

QString PreparedReport::wholeHtml() const
{
    if (isLabelSheet())
        return labelsHtml();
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

QString PreparedReport::labelsHtml() const
{
    // The labels side by side in a table of the grid's columns, each with its own content; the style of the
    // first label's head serves them all.
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>([\\s\\S]*?)</head\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>([\\s\\S]*?)(</body\\s*>|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const int columns = qMax(1, labelGrid.columns);
    QString html = QStringLiteral("<html><head>");
    if (!labelHtml.isEmpty())
        html += head.match(labelHtml.first()).captured(1);
    html += QStringLiteral("</head><body><table cellspacing=\"0\" cellpadding=\"4\" border=\"1\" "
                           "style=\"border-style: dotted; border-color: #999999;\">");
    for (int i = 0; i < labelHtml.size(); ++i) {
        if (i % columns == 0)
            html += QStringLiteral("<tr>");
        const auto m = body.match(labelHtml.at(i));
        html += QStringLiteral("<td valign=\"top\">") + (m.hasMatch() ? m.captured(1) : labelHtml.at(i)) +
                QStringLiteral("</td>");
        if (i % columns == columns - 1 || i + 1 == labelHtml.size())
            html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

bool PreparedReport::writeHtml(const QString& path, QString* error)
{
    // A browser knows no "barcode:" images: they travel inside the file.
    QString html = Barcode::withImages(wholeHtml());
    if (!html.contains(QStringLiteral("charset"), Qt::CaseInsensitive))
        html.prepend(QStringLiteral("<meta charset=\"utf-8\">\n"));
    return saveBytes(path, html.toUtf8(), error);
}

bool PreparedReport::writeOdt(const QString& path, QString* error)
{
    const auto doc = makeReportDocument(ReportPages::joinedParts(wholeHtml(), nullptr, -1), nullptr, -1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(doc.get()))
        return failWith(error, QCoreApplication::translate("ReportEngine", "Dokument ODT se nepodařilo zapsat."));
    return saveBytes(path, buffer.data(), error);
}
