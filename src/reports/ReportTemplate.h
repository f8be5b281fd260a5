#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// A ".fr3" template of our engine: HTML with Mustache tags, cut into a page header, a body and a page footer by
// marker comments, with directives for the page and the template's own queries:
//
//     <!--@page size=A4 orientation=portrait margins=12,12,12,12-->   (optional; margins in mm: left,top,right,bottom)
//     <!--@query devicesquery: select * from devices order by nextdate-->
//     <!--@header--> ...HTML printed at the top of every page ({{page}} and {{pages}} known here)...
//     <!--@body-->   ...the document...
//     <!--@footer--> ...HTML printed at the bottom of every page...
//
// A label sheet names its data set instead of a header and footer:
//
//     <!--@labels labelsdataset-->   the body is one label, filled once per row of that data set (the row's fields
//                                    and the variables) and placed on a grid of labels chosen when printing
//
// A file without an "@body" marker is all body. The body sees the data sets as sections ({{#loanthings}}…
// {{/loanthings}}), their fields by name, the variables "firm", "address", "shop" and the helpers (see
// ReportEngine).
struct ReportTemplate
{
    struct Query
    {
        QString name;
        QString sql;
    };

    QString header;
    QString body;
    QString footer;
    QList<Query> queries;
    QString labels; // the data set of a label sheet; empty for other templates
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(12, 10, 12, 10); // mm

    static ReportTemplate parse(const QString& source);
    // False with *error when the file cannot be read.
    static bool load(const QString& path, ReportTemplate* result, QString* error);

    // A template query must be one select statement that only reads: true when it is; otherwise false with the
    // reason in *error.
    static bool isReadOnlySelect(const QString& sql, QString* error);
};
