/*
 * Lays out a sheet of equal labels. A static key table gives each field its ini name and default.
 * labelSize divides the page between the margins and gaps, and place maps a print's label index,
 * shifted by the first free position, onto a sheet, a position and a rectangle. sheetCount calls
 * place on the last label. check rejects grids that cannot be printed: counts below 1, negative
 * margins, labels under the minimum size and start positions off the sheet. load and store pass
 * the same table to SettingsTable, and store first restricts the file to its owner.
 */
#include "LabelGrid.h"

#include "Clock.h"
#include "OwnerOnlyFile.h"

#include <QCoreApplication>

namespace {

using K = SettingKey<LabelGrid>;
using G = LabelGrid;

// One entry per field, giving its section, key, member and default. The constructor, read and
// store all work from this table, so a field without an entry is neither defaulted nor remembered.
const K keys[] = {
    {"stitky", "sloupcespine", &G::columns, 3},           {"stitky", "radkyspine", &G::rows, 8},
    {"stitky", "okrajlevyspine", &G::marginLeft, 0.0},    {"stitky", "okrajhornispine", &G::marginTop, 4.5},
    {"stitky", "okrajpravyspine", &G::marginRight, 0.0},  {"stitky", "okrajdolnispine", &G::marginBottom, 4.5},
    {"stitky", "mezerasloupcespine", &G::gapX, 0.0},      {"stitky", "mezeraradkyspine", &G::gapY, 0.0},
    {"stitky", "prvnistitekspine", &G::firstPosition, 1},
};

// The smallest label check accepts, in millimetres. The error message quotes these two values.
constexpr double MinWidth = 10;
constexpr double MinHeight = 5;

QString tr(const char* text)
{
    return QCoreApplication::translate("LabelGrid", text);
}

} // namespace

LabelGrid::LabelGrid()
{
    SettingsTable::applyDefaults(*this, table());
}

std::span<const SettingKey<LabelGrid>> LabelGrid::table()
{
    return keys;
}

QSizeF LabelGrid::labelSize(const QSizeF& page) const
{
    // Counts are clamped to 1, so an unchecked grid never divides by zero. Example on A4: 210 mm
    // across 3 columns with no margins or gaps gives 70 mm; 297 − 4.5 − 4.5 = 288 mm over 8 rows
    // gives 36 mm.
    const int c = qMax(1, columns);
    const int r = qMax(1, rows);
    return {(page.width() - marginLeft - marginRight - (c - 1) * gapX) / c,
            (page.height() - marginTop - marginBottom - (r - 1) * gapY) / r};
}

LabelGrid::Place LabelGrid::place(int index, const QSizeF& page) const
{
    const int per = qMax(1, perSheet());
    // Example with a 3 × 8 grid and firstPosition 5: index 0 takes slot 4, which is sheet 0,
    // position 5, row 1, column 1. Index 20 takes slot 24, which is sheet 1, position 1.
    const int slot = index + qBound(1, firstPosition, per) - 1;
    Place p;
    p.sheet = slot / per;
    p.position = slot % per + 1;
    const int row = (p.position - 1) / qMax(1, columns);
    const int column = (p.position - 1) % qMax(1, columns);
    const QSizeF size = labelSize(page);
    p.rect = QRectF(marginLeft + column * (size.width() + gapX), marginTop + row * (size.height() + gapY), size.width(),
                    size.height());
    return p;
}

int LabelGrid::sheetCount(int labels) const
{
    if (labels <= 0)
        return 0;
    // Only the sheet of the last label matters, so any page size will do here.
    return place(labels - 1, QSizeF(1, 1)).sheet + 1;
}

bool LabelGrid::check(const QSizeF& page, QString* error) const
{
    if (columns < 1 || rows < 1) {
        *error = tr("Počet sloupců i řádků štítků musí být alespoň 1.");
        return false;
    }
    if (marginLeft < 0 || marginTop < 0 || marginRight < 0 || marginBottom < 0 || gapX < 0 || gapY < 0) {
        *error = tr("Okraje a mezery nesmí být záporné.");
        return false;
    }
    const QSizeF size = labelSize(page);
    if (size.width() < MinWidth || size.height() < MinHeight) {
        *error = tr("Štítky by byly příliš malé (%1 × %2 mm); nejmenší štítek je %3 × %4 mm. Zmenšete počet "
                    "sloupců nebo řádků, okraje nebo mezery.")
                     .arg(Clock::instance().locale().toString(size.width(), 'f', 1),
                          Clock::instance().locale().toString(size.height(), 'f', 1))
                     .arg(MinWidth)
                     .arg(MinHeight);
        return false;
    }
    // This check comes after the count check, so perSheet is at least 1 here.
    if (firstPosition < 1 || firstPosition > perSheet()) {
        *error = tr("První volný štítek musí být mezi 1 a %1.").arg(perSheet());
        return false;
    }
    return true;
}

void LabelGrid::read(const IniFile& ini)
{
    SettingsTable::read(*this, ini, table());
}

LabelGrid LabelGrid::load(const QString& extraIniPath)
{
    LabelGrid grid;
    IniFile ini;
    if (ini.load(extraIniPath))
        grid.read(ini);
    return grid;
}

bool LabelGrid::store(const QString& extraIniPath, const LabelGrid& grid, QString* error)
{
    // The file is restricted to its owner before anything is written. If that fails, nothing is
    // written.
    if (!makeOwnerOnly(extraIniPath, error))
        return false;
    return IniFile::modify(
        extraIniPath, [&](IniFile& ini) { SettingsTable::write(grid, ini, table()); }, error);
}
