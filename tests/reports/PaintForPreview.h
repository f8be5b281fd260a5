#pragma once

#include "ReportEngine.h"

#include <QBuffer>
#include <QPdfWriter>

// Paints every page as the preview does (into memory), which keeps what each page shows for findPage().
inline void paintForPreview(PreparedReport& report)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    writer.setPageLayout(report.pageLayout());
    report.paint(&writer);
}
