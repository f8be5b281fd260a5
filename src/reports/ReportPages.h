#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;

// A rich-text document in the reports' default font, without a document margin, laid out for the device (its
// resolution) at the given width (-1: no width).
std::unique_ptr<QTextDocument> makeReportDocument(const QString& html, QPaintDevice* device, double width);

// The body of a report cut into pages.
//
// QTextDocument builds and lays out a long table slowly, and alone on one core. The body is therefore cut into
// parts before it is parsed: a table of more than LargeTable rows becomes tables of ChunkRows rows, each part
// with the column widths of the first, and each part in a document of its own. The documents are laid out
// side by side on worker threads without pages; the pages are then cut here, between lines of text and between
// rows of tables (never through a row unless it is taller than a page), and a table's head rows are repeated at
// the top of every page the table continues on.
class ReportPages
{
public:
    // Lays out the body for the device at the width, in pages of the given height.
    ReportPages(const QString& bodyHtml, const QPaintDevice& device, double width, double pageHeight);
    ~ReportPages();

    int pageCount() const { return int(m_pages.size()); }
    // Paints page p (from 0) with its top at the painter's origin.
    void paint(QPainter* painter, int page) const;
    // What each page shows, line by line (for finding).
    QStringList pageTexts() const;

    // The body's parts as one HTML text (the long tables cut into parts with fixed column widths), for writers
    // that take one document.
    static QString joinedParts(const QString& bodyHtml, QPaintDevice* device, double width);

private:
    struct Slice
    {
        double from = 0; // in the flow of all parts, one under the other
        double to = 0;
        double at = 0; // on the page
    };
    struct TableSpan
    {
        double top = 0;
        double headEnd = 0; // the head rows end here; == top without head rows
        double bottom = 0;
    };
    struct Breaks
    {
        std::vector<double> possible; // where a page may end
        std::vector<double> forced;   // where one must
        void add(double y, bool force = false)
        {
            possible.push_back(y);
            if (force)
                forced.push_back(y);
        }
    };
    void collectBreaks(int part, bool continuesTable, bool continuedAfter, Breaks* breaks);
    void cutPages(const Breaks& breaks);
    void paintSlice(QPainter* painter, const Slice& slice) const;

    std::unique_ptr<QPaintDevice> m_metrics; // what the parts are laid out for
    double m_width = 0;
    double m_pageHeight = 0;
    std::vector<std::unique_ptr<QTextDocument>> m_parts;
    std::vector<double> m_offsets; // where each part starts in the flow; one more entry: the flow's end
    std::vector<TableSpan> m_tables;
    std::vector<std::vector<Slice>> m_pages;
};
