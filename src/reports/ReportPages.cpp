#include "ReportPages.h"

#include "Barcode.h"
#include "ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace {

constexpr int LargeTable = 400;
constexpr int ChunkRows = 100;

QFont defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    return font;
}

// The resolution and size of a device, taken once: the parts keep it as their layout device after the device
// itself (a printer, a PDF writer) is gone.
class DeviceMetrics : public QPaintDevice
{
public:
    explicit DeviceMetrics(const QPaintDevice& device)
    {
        for (int m = PdmWidth; m <= PdmDevicePixelRatioScaled; ++m)
            m_values[m] = metricOf(device, PaintDeviceMetric(m));
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override { return m <= PdmDevicePixelRatioScaled ? m_values[m] : 0; }

private:
    static int metricOf(const QPaintDevice& d, PaintDeviceMetric m)
    {
        switch (m) {
        case PdmWidth:
            return d.width();
        case PdmHeight:
            return d.height();
        case PdmWidthMM:
            return d.widthMM();
        case PdmHeightMM:
            return d.heightMM();
        case PdmNumColors:
            return d.colorCount();
        case PdmDepth:
            return d.depth();
        case PdmDpiX:
            return d.logicalDpiX();
        case PdmDpiY:
            return d.logicalDpiY();
        case PdmPhysicalDpiX:
            return d.physicalDpiX();
        case PdmPhysicalDpiY:
            return d.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(d.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(d.devicePixelRatio() * devicePixelRatioFScale());
        }
        return 0;
    }
    int m_values[PdmDevicePixelRatioScaled + 1] = {};
};

// The widths of the columns of the first table of the HTML, laid out on the device, as percentages of the table.
QStringList columnPercentages(const QString& tableHtml, QPaintDevice* device, double width)
{
    const auto doc = makeReportDocument(tableHtml, device, width);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    if (!table)
        return {};
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QRectF frame = layout->frameBoundingRect(table);
    QList<double> lefts;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        if (!cell.isValid() || cell.columnSpan() != 1)
            return {};
        lefts << layout->blockBoundingRect(cell.firstCursorPosition().block()).left();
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

// What a part after the first needs of the whole text to look the same: everything up to the body's start tag,
// or else the style sheets.
QString partPrefix(const QString& html)
{
    static const QRegularExpression bodyOpen(QStringLiteral("<body\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral("<style\\b[\\s\\S]*?</style\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto body = bodyOpen.match(html);
    if (body.hasMatch())
        return html.left(body.capturedEnd());
    QString styles;
    for (auto it = style.globalMatch(html); it.hasNext();)
        styles += it.next().captured(0);
    return styles;
}

struct Parts
{
    QStringList html;
    QList<bool> continuesTable; // the part starts with the next rows of the previous part's last table
};

// The HTML in parts: a new part starts with every further ChunkRows rows of a table longer than LargeTable rows.
// Each part after the first starts with the prefix; with a null prefix, with what the whole text needs to look
// the same in a document of its own.
Parts splitLargeTables(const QString& html, QPaintDevice* device, double width, QString prefix = QString())
{
    static const QRegularExpression open(QStringLiteral("<table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression row(QStringLiteral("<tr\\b[\\s\\S]*?</tr\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("<thead\\b[\\s\\S]*?</thead\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    Parts parts;
    QString out;
    bool outContinues = false;
    qsizetype from = 0;
    for (;;) {
        const auto m = open.match(html, from);
        if (!m.hasMatch())
            break;
        const qsizetype close = html.indexOf(QStringLiteral("</table>"), m.capturedEnd(), Qt::CaseInsensitive);
        const qsizetype nested = html.indexOf(open, m.capturedEnd());
        if (close < 0 || (nested >= 0 && nested < close))
            return {{html}, {false}}; // nested tables: left as they are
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
        if (prefix.isNull())
            prefix = partPrefix(html);
        static const QRegularExpression spans(QStringLiteral("\\b(colspan|rowspan)\\s*="),
                                              QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = ChunkRows; i < rows.size();) {
            parts.html << out;
            parts.continuesTable << outContinues;
            out = prefix + tag;
            outContinues = true;
            // A short rest (a row of totals, say) goes with the part before rather than alone.
            const qsizetype end = rows.size() - i < ChunkRows * 3 / 2 ? rows.size() : i + ChunkRows;
            // The widths go on the part's first row of single cells.
            bool sized = false;
            for (qsizetype j = i; j < end; ++j) {
                const bool plain = !sized && !rows.at(j).contains(spans);
                out += plain ? withWidths(rows.at(j), widths) : rows.at(j);
                sized = sized || plain;
            }
            out += QStringLiteral("</table>");
            i = end;
        }
    }
    out += html.mid(from);
    parts.html << out;
    parts.continuesTable << outContinues;
    return parts;
}

} // namespace

namespace {

// A document of the HTML, not laid out.
std::unique_ptr<QTextDocument> parsedDocument(const QString& html)
{
    std::unique_ptr<QTextDocument> doc = std::make_unique<ReportDocument>();
    doc->setPageSize(QSizeF(0, 0)); // no layout yet
    doc->setDocumentMargin(0);
    doc->setDefaultFont(defaultFont());
    doc->setHtml(Barcode::withSafeSources(html));
    return doc;
}

} // namespace

std::unique_ptr<QTextDocument> makeReportDocument(const QString& html, QPaintDevice* device, double width)
{
    auto doc = parsedDocument(html);
    if (device)
        doc->documentLayout()->setPaintDevice(device);
    doc->setTextWidth(width);
    return doc;
}

ReportPages::ReportPages(const QString& bodyHtml, const QPaintDevice& device, double width, double pageHeight)
    : m_metrics(std::make_unique<DeviceMetrics>(device)), m_width(width), m_pageHeight(qMax(pageHeight, 1.0))
{
    const Parts parts = splitLargeTables(bodyHtml, m_metrics.get(), width);
    m_parts.resize(size_t(parts.html.size()));
    if (m_parts.size() == 1) {
        m_parts[0] = makeReportDocument(parts.html.at(0), m_metrics.get(), width);
    } else {
        // The parts are parsed on worker threads, side by side, and laid out here: a text layout keeps the font
        // engines of the thread that made it, which belong to that thread's font cache.
        QThread* home = QThread::currentThread();
        QThreadPool pool;
        pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        for (qsizetype i = 0; i < parts.html.size(); ++i) {
            pool.start([this, &parts, i, home] {
                auto doc = parsedDocument(parts.html.at(i));
                doc->moveToThread(home);
                m_parts[size_t(i)] = std::move(doc);
            });
        }
        pool.waitForDone(-1);
        for (const auto& doc : m_parts) {
            doc->documentLayout()->setPaintDevice(m_metrics.get());
            doc->setTextWidth(width);
        }
    }
    m_offsets.push_back(0);
    for (const auto& doc : m_parts)
        m_offsets.push_back(m_offsets.back() + doc->size().height());

    Breaks breaks;
    for (size_t part = 0; part < m_parts.size(); ++part)
        collectBreaks(int(part), parts.continuesTable.at(qsizetype(part)),
                      parts.continuesTable.value(qsizetype(part) + 1, false), &breaks);
    std::sort(breaks.possible.begin(), breaks.possible.end());
    std::sort(breaks.forced.begin(), breaks.forced.end());
    cutPages(breaks);
}

ReportPages::~ReportPages() = default;

// Where a page may end inside a part: between the lines of a paragraph, after a paragraph or a frame, and between
// the rows of a table (not within its head, not right after it, not through a cell that spans rows).
void ReportPages::collectBreaks(int part, bool continuesTable, bool continuedAfter, Breaks* breaks)
{
    QTextDocument* doc = m_parts.at(size_t(part)).get();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const double offset = m_offsets.at(size_t(part));
    bool before = true; // nothing shown before this in the part yet
    // A break asked for after a frame counts once something follows it: the table that goes on in the next part
    // ends there, not here.
    double breakAfter = -1;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        const bool continuing = before && continuesTable;
        if (breakAfter >= 0 && (it.currentFrame() || !it.currentBlock().text().trimmed().isEmpty())) {
            breaks->add(breakAfter, true);
            breakAfter = -1;
        }
        if (QTextFrame* frame = it.currentFrame()) {
            before = false;
            const QRectF box = layout->frameBoundingRect(frame).translated(0, offset);
            const auto policy = frame->frameFormat().pageBreakPolicy();
            // A part that goes on with a table does not start a page because the table asked to start one.
            breaks->add(box.top(), !continuing && (policy & QTextFormat::PageBreak_AlwaysBefore));
            breaks->add(box.bottom());
            if (policy & QTextFormat::PageBreak_AlwaysAfter)
                breakAfter = box.bottom();
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table)
                continue;
            const int rows = table->rows();
            const int head = qBound(0, table->format().headerRowCount(), rows - 1);
            constexpr double none = std::numeric_limits<double>::infinity();
            std::vector<double> top(size_t(rows), none);
            std::vector<double> bottom(size_t(rows), -none);
            std::vector<bool> spanned(size_t(rows), false);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (!cell.isValid() || cell.row() != r || cell.column() != c)
                        continue;
                    const int last = qMin(rows - 1, r + cell.rowSpan() - 1);
                    const QTextBlock firstBlock = doc->findBlock(cell.firstPosition());
                    const QRectF first = layout->blockBoundingRect(firstBlock);
                    // Most cells are one paragraph.
                    const QRectF lastBox = firstBlock.contains(cell.lastPosition())
                                               ? first
                                               : layout->blockBoundingRect(doc->findBlock(cell.lastPosition()));
                    top[size_t(r)] = qMin(top[size_t(r)], first.top());
                    bottom[size_t(last)] = qMax(bottom[size_t(last)], lastBox.bottom());
                    for (int k = r + 1; k <= last; ++k)
                        spanned[size_t(k)] = true;
                }
            }
            // Between two rows: half way from the taller cell's text above to the text below, which is where
            // the one's padding and border meet the other's.
            auto between = [&](int r) {
                if (spanned[size_t(r)] || top[size_t(r)] == none || bottom[size_t(r - 1)] == -none)
                    return -1.0;
                return offset + (bottom[size_t(r - 1)] + top[size_t(r)]) / 2;
            };
            for (int r = head > 0 ? head + 1 : 1; r < rows; ++r) {
                const double y = between(r);
                if (y >= 0)
                    breaks->add(y);
            }
            if (continuing && !m_tables.empty()) {
                m_tables.back().bottom = box.bottom();
            } else {
                const double headEnd = head > 0 ? between(head) : -1;
                m_tables.push_back({box.top(), headEnd >= 0 ? headEnd : box.top(), box.bottom()});
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        before = before && block.text().trimmed().isEmpty();
        const QRectF box = layout->blockBoundingRect(block).translated(0, offset);
        const auto policy = block.blockFormat().pageBreakPolicy();
        breaks->add(box.top(), policy & QTextFormat::PageBreak_AlwaysBefore);
        if (const QTextLayout* lines = block.layout()) {
            for (int i = 1; i < lines->lineCount(); ++i)
                breaks->add(box.top() + lines->lineAt(i).y());
        }
        breaks->add(box.bottom(), policy & QTextFormat::PageBreak_AlwaysAfter);
    }
    if (breakAfter >= 0 && !continuedAfter)
        breaks->add(breakAfter, true);
}

void ReportPages::cutPages(const Breaks& breaks)
{
    constexpr double slack = 0.5;
    const double end = m_offsets.back();
    double y = 0;
    do {
        std::vector<Slice> page;
        double at = 0;
        // A table going on from the page before shows its head again.
        auto span = std::upper_bound(m_tables.begin(), m_tables.end(), y,
                                     [](double v, const TableSpan& t) { return v < t.top; });
        if (span != m_tables.begin()) {
            --span;
            const double head = span->headEnd - span->top;
            if (head > 0 && head < m_pageHeight / 2 && y > span->headEnd + slack && y < span->bottom - slack) {
                page.push_back({span->top, span->headEnd, 0});
                at = head;
            }
        }
        const double limit = y + m_pageHeight - at;
        double cut = end;
        if (limit < end) {
            // The last break that fits; a row or line taller than the page is cut through.
            auto fit = std::upper_bound(breaks.possible.begin(), breaks.possible.end(), limit + slack);
            cut = limit;
            if (fit != breaks.possible.begin() && *std::prev(fit) > y + slack)
                cut = qMin(limit, *std::prev(fit));
        }
        // A page break the text asks for.
        const auto forced = std::upper_bound(breaks.forced.begin(), breaks.forced.end(), y + slack);
        if (forced != breaks.forced.end() && *forced < cut - slack)
            cut = *forced;
        page.push_back({y, cut, at});
        m_pages.push_back(std::move(page));
        y = cut;
    } while (end - y > slack);
}

void ReportPages::paintSlice(QPainter* painter, const Slice& slice) const
{
    auto part = std::upper_bound(m_offsets.begin(), m_offsets.end(), slice.from) - m_offsets.begin() - 1;
    for (; part >= 0 && size_t(part) < m_parts.size(); ++part) {
        const double start = m_offsets.at(size_t(part));
        const double from = qMax(slice.from, start);
        const double to = qMin(slice.to, m_offsets.at(size_t(part) + 1));
        if (from >= slice.to)
            break;
        if (to <= from)
            continue;
        painter->save();
        painter->translate(0, slice.at + (from - slice.from) - (from - start));
        m_parts.at(size_t(part))->drawContents(painter, QRectF(0, from - start, m_width, to - from));
        painter->restore();
    }
}

void ReportPages::paint(QPainter* painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    for (const Slice& slice : m_pages.at(size_t(page)))
        paintSlice(painter, slice);
}

QStringList ReportPages::pageTexts() const
{
    QStringList texts(pageCount(), QString());
    std::vector<double> starts;
    for (const auto& page : m_pages)
        starts.push_back(page.back().from);
    for (size_t part = 0; part < m_parts.size(); ++part) {
        QTextDocument* doc = m_parts.at(part).get();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!layout)
                continue;
            const double top = m_offsets.at(part) + doc->documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const auto on = std::upper_bound(starts.begin(), starts.end(), top + line.y() + 0.5) - starts.begin();
                texts[qBound(qsizetype(0), qsizetype(on - 1), texts.size() - 1)] +=
                    block.text().mid(line.textStart(), line.textLength()) + QLatin1Char('\n');
            }
        }
    }
    return texts;
}

QString ReportPages::joinedParts(const QString& bodyHtml, QPaintDevice* device, double width)
{
    // The paragraph between two parts takes almost no room.
    const QString glue = QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; font-size:1px;\">&nbsp;</p>");
    return splitLargeTables(bodyHtml, device, width, glue).html.join(QString());
}
