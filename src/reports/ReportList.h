#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A report list file ("dreviews.txt", "lreviews.txt", "owndev.txt", "ownloan.txt"): one report per
// line, "caption;template file;further fields ignored". A UTF-8 or UTF-16 byte-order mark selects that encoding;
// a file without one is read in the system's legacy code page, which on Linux means: UTF-8 when the bytes are
// valid UTF-8, otherwise Windows-1250. Lines end with CR LF, LF or CR. A line's position (from 0) identifies the
// report, also when earlier lines are not valid entries.
namespace ReportList {

struct Entry
{
    int index = -1;  // the line's position in the file
    QString caption; // field 1
    QString file;    // field 2
    bool valid() const { return index >= 0; }
};

// The text of a list file's bytes as described above.
QString decode(const QByteArray& bytes);
// Windows-1250 bytes as text.
QString fromWindows1250(const QByteArray& bytes);
// Every line of the text, split at CR LF, LF or CR (a final line end gives no further line).
QList<QString> lines(const QString& text);
// The valid entries (a caption and a file name: the line holds a ";" and its second field is not empty), with
// their line positions. Lines without ";" are skipped.
QList<Entry> entries(const QString& text);
// The entries of a file; empty when it cannot be read.
QList<Entry> read(const QString& path);
// The entry at a line position in the file's current content; an invalid entry when the file, the line or its
// fields are missing.
Entry entryAt(const QString& path, int index);

} // namespace ReportList
