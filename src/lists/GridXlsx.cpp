/*
 * Writes a list's rows as a spreadsheet workbook through libxlsxwriter, whose functions are
 * reached only via pointers resolved at run time by Library. library() loads it once per process;
 * exportToFile() reserves a temporary name beside the target, writes a header row and one typed
 * row per result row from the model's forEachRow() blocks, closes the workbook, and renames the
 * temporary file over the target only when reading, writing and closing all succeeded. A failure
 * at any of these steps removes the temporary file.
 */
#include "GridXlsx.h"

#include "DayNumber.h"
#include "Failure.h"
#include "ListQueryModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <xlsxwriter.h>

namespace GridXlsx {

namespace {

constexpr lxw_row_t MaxRows = 1048576; // a worksheet's limit

// libxlsxwriter packs its files with the system's minizip, whose function names QuaZip (which the settings
// archives use) exports too, with other arguments: linked the usual way, the workbook's zipOpen lands in QuaZip
// and crashes. So the library is loaded with its own symbols first (RTLD_DEEPBIND) and called through these.
struct Library
{
    // Each pointer stays null until the constructor resolves it; exportToFile() uses them only
    // once ok() holds.
    lxw_workbook* (*workbookNew)(const char*, lxw_workbook_options*) = nullptr;
    lxw_worksheet* (*addWorksheet)(lxw_workbook*, const char*) = nullptr;
    lxw_format* (*addFormat)(lxw_workbook*) = nullptr;
    void (*setBold)(lxw_format*) = nullptr;
    void (*setNumFormatIndex)(lxw_format*, uint8_t) = nullptr;
    lxw_error (*writeString)(lxw_worksheet*, lxw_row_t, lxw_col_t, const char*, lxw_format*) = nullptr;
    lxw_error (*writeNumber)(lxw_worksheet*, lxw_row_t, lxw_col_t, double, lxw_format*) = nullptr;
    lxw_error (*writeBoolean)(lxw_worksheet*, lxw_row_t, lxw_col_t, int, lxw_format*) = nullptr;
    lxw_error (*setColumn)(lxw_worksheet*, lxw_col_t, lxw_col_t, double, lxw_format*) = nullptr;
    void (*freezePanes)(lxw_worksheet*, lxw_row_t, lxw_col_t) = nullptr;
    lxw_error (*close)(lxw_workbook*) = nullptr;
    char* (*strerror)(lxw_error) = nullptr;
    // Empty when loading succeeded; otherwise the loader's message or the name of the first symbol
    // not found.
    QString error;

    Library()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer's runtime refuses libraries loaded that way.
        error = QStringLiteral("xlsx is not available in a build with the address sanitizer");
        return;
#endif
        void* handle = nullptr;
        for (const char* name : {"libxlsxwriter.so.4", "libxlsxwriter.so"}) {
            // RTLD_NOW resolves the whole library at once, so a missing dependency fails here
            // rather than on a later call, and RTLD_LOCAL keeps its symbols out of the global
            // scope.
            handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
            if (handle)
                break;
        }
        if (!handle) {
            error = QString::fromLocal8Bit(dlerror());
            return;
        }
        // Casts dlsym's void* to the pointer's own type; resolving goes on after a miss, but only
        // the first missing name is kept.
        const auto resolve = [&](auto& function, const char* symbol) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
            if (!function && error.isEmpty())
                error = QString::fromLatin1(symbol);
        };
        resolve(workbookNew, "workbook_new_opt");
        resolve(addWorksheet, "workbook_add_worksheet");
        resolve(addFormat, "workbook_add_format");
        resolve(setBold, "format_set_bold");
        resolve(setNumFormatIndex, "format_set_num_format_index");
        resolve(writeString, "worksheet_write_string");
        resolve(writeNumber, "worksheet_write_number");
        resolve(writeBoolean, "worksheet_write_boolean");
        resolve(setColumn, "worksheet_set_column");
        resolve(freezePanes, "worksheet_freeze_panes");
        resolve(close, "workbook_close");
        resolve(strerror, "lxw_strerror");
    }
    bool ok() const { return error.isEmpty(); }
};

const Library& library()
{
    // Loaded on first use, once per process, with initialisation the language makes thread-safe; a
    // failed load is not tried again.
    static const Library loaded;
    return loaded;
}

QString failure(const QString& path, lxw_error code)
{
    // Called only after library().ok() held, so the strerror pointer is set.
    return QCoreApplication::translate("GridXlsx", "Soubor %1 nelze zapsat: %2")
        .arg(path, QString::fromUtf8(library().strerror(code)));
}

} // namespace

bool exportToFile(ListQueryModel& model, const QList<GridCsv::Column>& columns, const GridCsv::Kinds& kinds,
                  const QString& path, QString* error, const GridCsv::Progress& progress)
{
    const Library& x = library();
    if (!x.ok())
        return fail(error, QCoreApplication::translate("GridXlsx", "Knihovnu libxlsxwriter nelze načíst: %1").arg(x.error));
    // A unique temporary name beside the target, so the rename replaces it in one step.
    const QFileInfo target(path);
    QString temporary;
    {
        // QTemporaryFile only reserves a unique name such as ".list.xlsx.aB12cD" in the target's
        // folder.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
        // The file has to outlive probe, which closes at the end of the block, before
        // libxlsxwriter writes to the same name.
        probe.setAutoRemove(false);
        if (!probe.open())
            return fail(error, QCoreApplication::translate("GridXlsx", "Soubor %1 nelze zapsat: %2")
                                   .arg(path, probe.errorString()));
        temporary = probe.fileName();
    }
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    // The library's own temporary files go to the target's folder too; tmpdir is a local of this
    // function, so it outlives the workbook.
    const QByteArray tmpdir = QFile::encodeName(target.absolutePath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* workbook = x.workbookNew(temporaryName.constData(), &options);
    if (!workbook) {
        QFile::remove(temporary);
        return fail(error, failure(path, LXW_ERROR_CREATING_XLSX_FILE));
    }
    lxw_worksheet* sheet = x.addWorksheet(workbook, nullptr);
    lxw_format* bold = x.addFormat(workbook);
    x.setBold(bold);
    lxw_format* date = x.addFormat(workbook);
    x.setNumFormatIndex(date, 14); // the spreadsheet's own short date
    lxw_format* dateTime = x.addFormat(workbook);
    x.setNumFormatIndex(dateTime, 22); // short date and time

    QList<int> fields;
    for (int c = 0; c < columns.size(); ++c) {
        fields << model.fieldIndex(columns.at(c).field);
        x.writeString(sheet, 0, lxw_col_t(c), columns.at(c).title.toUtf8().constData(), bold);
        x.setColumn(sheet, lxw_col_t(c), lxw_col_t(c), kinds.dates.contains(columns.at(c).field) ? 18 : 16,
                             nullptr);
    }
    x.freezePanes(sheet, 1, 0);

    // Data start at row 1 under the header, and row only grows, matching the row-by-row order that
    // constant memory mode writes in.
    lxw_row_t row = 1;
    qint64 done = 0;
    lxw_error written = LXW_NO_ERROR;
    const bool read = model.forEachRow([&](const RowBlock& rows) {
        // Rows from MaxRows on are left out: with the header at row 0, at most 1048575 data rows
        // are written.
        for (int r = 0; r < rows.rowCount() && row < MaxRows; ++r, ++row) {
            for (int c = 0; c < columns.size(); ++c) {
                const int field = fields.at(c);
                // A field missing from the result, a NULL, a binary value or an empty day number
                // each leave the cell blank.
                if (field < 0)
                    continue;
                const QVariant value = rows.value(r, field);
                if (value.isNull() || value.typeId() == QMetaType::QByteArray)
                    continue;
                const QString& name = columns.at(c).field;
                const lxw_col_t col = lxw_col_t(c);
                lxw_error e = LXW_NO_ERROR;
                if (kinds.dates.contains(name)) {
                    const double day = value.toDouble();
                    if (DayNumber::isEmpty(day))
                        continue;
                    // A whole day number gets the date format, one with a fraction the
                    // date-and-time format: 45000 shows as a date, 45000.5 as that date at noon.
                    e = x.writeNumber(sheet, row, col, day, day == std::floor(day) ? date : dateTime);
                } else if (kinds.booleans.contains(name)) {
                    e = x.writeBoolean(sheet, row, col, value.toLongLong() != 0, nullptr);
                } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
                           value.typeId() == QMetaType::Int) {
                    // Double, LongLong and Int values become numeric cells; any other type is
                    // written as its text.
                    e = x.writeNumber(sheet, row, col, value.toDouble(), nullptr);
                } else {
                    e = x.writeString(sheet, row, col, value.toString().toUtf8().constData(), nullptr);
                }
                // Only the first failure is kept, so the message names what went wrong first.
                if (e != LXW_NO_ERROR && written == LXW_NO_ERROR)
                    written = e;
            }
        }
        done += rows.rowCount();
        if (progress)
            progress(done);
        return written == LXW_NO_ERROR;
    });
    // Closed in every case so the workbook is freed; its result counts only when nothing failed
    // before.
    const lxw_error closed = x.close(workbook);
    if (!read || written != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        if (!read)
            return fail(error, model.errorString());
        // A reading failure reports the model's error; otherwise the first write error, and the
        // close error only when every write succeeded.
        return fail(error, failure(path, written != LXW_NO_ERROR ? written : closed));
    }
    // A new file as any other the program writes (the temporary one was made for the owner alone).
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther);
    // rename(2) puts the complete file in place of the old one in one step.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        // A failed rename leaves the target as it was and removes the finished temporary copy.
        QFile::remove(temporary);
        return fail(error, QCoreApplication::translate("GridXlsx", "Soubor %1 nelze zapsat.").arg(path));
    }
    return true;
}

} // namespace GridXlsx
