#pragma once

#include "GridCsv.h"

#include <QString>

class ListQueryModel;

// The "xlsx" export of a list, for the loans, devices and address book lists alike: the
// grid's shown columns in grid order with their titles as a bold, frozen header row, then one row per row of the
// list's current statement with typed cells -- day numbers as dates (with the time when not midnight; the empty
// date as an empty cell), numbers as numbers, booleans as booleans, text as text. Written with libxlsxwriter to
// a temporary file beside the target and renamed over it once complete.
namespace GridXlsx {

bool exportToFile(ListQueryModel& model, const QList<GridCsv::Column>& columns, const GridCsv::Kinds& kinds,
                  const QString& path, QString* error, const GridCsv::Progress& progress = {});

} // namespace GridXlsx
