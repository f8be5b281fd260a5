#pragma once

#include "SettingsTable.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// A sheet of labels: columns and rows of equal labels between the page margins, with gaps between them, all in
// millimetres. Printing may start at a later position of the first sheet (counted from 1, row by row), so a
// partly used sheet can go through the printer again. Remembered in the machine-local "extra.ini", section
// "stitky", under the names of the dialog's fields.
struct LabelGrid
{
    LabelGrid(); // the defaults: 3 × 8 labels of 70 × 36 mm on A4

    int columns;
    int rows;
    double marginLeft;
    double marginTop;
    double marginRight;
    double marginBottom;
    double gapX; // between columns
    double gapY; // between rows
    int firstPosition;

    // Where a label lands: the sheet (from 0), its position on that sheet (from 1) and its rectangle on the page.
    struct Place
    {
        int sheet = 0;
        int position = 1;
        QRectF rect;
    };

    int perSheet() const { return columns * rows; }
    QSizeF labelSize(const QSizeF& page) const;
    // The place of the label with that index (from 0) of a print.
    Place place(int index, const QSizeF& page) const;
    // The sheets a print of that many labels takes.
    int sheetCount(int labels) const;
    // Whether the grid fits the page with labels at least 10 × 5 mm; false with *error (for the user) when not.
    bool check(const QSizeF& page, QString* error) const;

    void read(const IniFile& ini);
    static LabelGrid load(const QString& extraIniPath);
    // Writes the grid into extra.ini, which stays readable by its owner only.
    static bool store(const QString& extraIniPath, const LabelGrid& grid, QString* error);
    static std::span<const SettingKey<LabelGrid>> table();
};
