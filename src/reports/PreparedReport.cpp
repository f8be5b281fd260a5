/*
 * Turns a prepared report into painted pages and files. paint either places labels on sheets
 * through the label grid, or splits the body into ReportPages pages between a header and a footer
 * that are filled per page with page and pages variables. Both paths store the page count in
 * m_pages. When called for finding, they also keep each page's plain text for findPage. writePdf
 * paints into an in-memory PDF writer. The HTML and ODT writers start from wholeHtml, which either
 * puts the header and footer once around the body or builds a table of labels. Every file is
 * written through saveBytes, so a failed write leaves the target as it was.
 */
#include "ReportEngine.h"
#include "TemplateText.h"

#include "Barcode.h"
#include "ReportPages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <optional>

namespace {

// The header or footer of a page: the template with the report's variables and the page's numbers.
QString fillPage(const QString& source, QMap<QString, QString> variables, const QString& page, const QString& pages,
                 const char* part)
{
    // A blank template gives an empty string without running Mustache.
    if (source.trimmed().isEmpty())
        return QString();
    // The map is a copy, so page numbers never reach the report's own variables. They override any
    // variable of the same name.
    variables.insert(QStringLiteral("page"), page);
    variables.insert(QStringLiteral("pages"), pages);
    return renderWithVariables(source, variables, part);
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
    // Page numbers of 0 or less become empty strings; wholeHtml relies on this to render a header
    // without numbers.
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
    // The grid is laid out on the whole paper in millimetres, but painting happens in device dots
    // measured from the printable area. Each rectangle is therefore shifted by origin and scaled
    // by dots per millimetre; at 300 dpi one millimetre is about 11.8 dots.
    const QSizeF pageMm = layout.fullRect(QPageLayout::Millimeter).size();
    // The painter starts at the printable area, which a printer may keep away from the paper's edge.
    const QPointF origin = layout.paintRect(QPageLayout::Millimeter).topLeft();
    const double dotsX = device->logicalDpiX() / 25.4;
    const double dotsY = device->logicalDpiY() / 25.4;
    // At least one sheet is reported even with no labels, so the page count and the text list are
    // never empty.
    const int sheets = qMax(1, labelGrid.sheetCount(int(labelHtml.size())));
    QStringList texts(sheets, QString());
    std::optional<QPainter> painter;
    int sheet = -1; // the sheet the painter is on
    for (int i = 0; i < labelHtml.size(); ++i) {
        const LabelGrid::Place place = labelGrid.place(i, pageMm);
        // Page ranges count sheets from 1. Labels on sheets that were not chosen are neither
        // painted nor searched.
        if (!pages.isEmpty() && !pages.contains(place.sheet + 1))
            continue;
        // The painter opens on the first label that is painted, and a new page starts only when
        // the sheet changes. place's sheet never decreases as the index grows, so each sheet's
        // labels arrive together.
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
        // Text is gathered by sheet, so findPage returns sheet indexes.
        texts[place.sheet] += doc->toPlainText() + QLatin1Char('\n');
    }
    if (painter)
        painter->end();
    if (forFinding)
        m_pageTexts = texts;
    // The count covers every sheet, not only the ones that were painted.
    m_pages = sheets;
    return sheets;
}

int PreparedReport::paint(QPagedPaintDevice* device, const QPageRanges& pages, bool forFinding)
{
    if (isLabelSheet())
        return paintLabels(device, pages, forFinding);
    const double width = device->width();
    const double height = device->height();
    // Example: at 300 dpi this is about 35 dots.
    const double gap = device->logicalDpiY() * 3.0 / 25.4; // 3 mm between header, body and footer

    // Page numbers take room: measure the header and footer with the widest numbers they can get.
    const auto headerProbe = makeReportDocument(headerHtml(8888, 8888), device, width);
    const auto footerProbe = makeReportDocument(footerHtml(8888, 8888), device, width);
    const double headerHeight = headerSource.trimmed().isEmpty() ? 0 : headerProbe->size().height() + gap;
    const double footerHeight = footerSource.trimmed().isEmpty() ? 0 : footerProbe->size().height() + gap;
    // The body keeps at least a quarter of the page, even when the header and footer together are
    // taller. Example: a 3508-dot page with a 200-dot header and a 150-dot footer leaves 3158
    // dots.
    const double bodyHeight = qMax(height - headerHeight - footerHeight, height / 4);

    const ReportPages body(bodyHtml, *device, width, bodyHeight);
    // pages is the body's full page count on every page, even when a range paints only some of
    // them.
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
            // The footer sits on the bottom edge by its own measured height, not the probe's.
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
    // A negative fromPage counts as 0. The result is the first page index from 0 whose text
    // contains the text, ignoring case, or -1. Nothing is found until a paint with forFinding has
    // filled the texts.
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
    // A short write cancels the save so the target stays untouched. The reason is read before the
    // cancel.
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
        // This resolution sets the dots per millimetre that paint uses for the label cells and the
        // 3 mm gap.
        writer.setResolution(300);
        writer.setPageLayout(pageLayout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("vornik"));
        // The writer's scope closes before the buffer's bytes are saved.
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
    // The closing tag may be missing; the body then runs to the end of the text.
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>([\\s\\S]*?)(</body\\s*>|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const int columns = qMax(1, labelGrid.columns);
    QString html = QStringLiteral("<html><head>");
    if (!labelHtml.isEmpty())
        html += head.match(labelHtml.first()).captured(1);
    html += QStringLiteral("</head><body><table cellspacing=\"0\" cellpadding=\"4\" border=\"1\" "
                           "style=\"border-style: dotted; border-color: #999999;\">");
    for (int i = 0; i < labelHtml.size(); ++i) {
        // A row opens at each multiple of columns and closes after its last column or after the
        // last label, so a short final row is still closed. Example: 7 labels in 3 columns give
        // rows of 3, 3 and 1.
        if (i % columns == 0)
            html += QStringLiteral("<tr>");
        const auto m = body.match(labelHtml.at(i));
        // A label without a body tag is inserted whole.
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
    // The word is looked for anywhere in the text, including the content itself.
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
    // A failed conversion returns before the path is touched.
    if (!writer.write(doc.get()))
        return failWith(error, QCoreApplication::translate("ReportEngine", "Dokument ODT se nepodařilo zapsat."));
    return saveBytes(path, buffer.data(), error);
}
