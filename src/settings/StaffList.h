#pragma once

#include <QString>

// The staff list "pracovnici" in the settings folder: UTF-8 text, one name a line.

// A missing file is an empty list (true, *text empty). A file that exists but cannot be read gives false:
// the caller must then not save the list over it, or the names in it would be lost.
bool loadStaffList(const QString& path, QString* text, QString* error);

// Replaces the file whole; on any failure (a full disk too) the old file stays and *error says why.
bool saveStaffList(const QString& path, const QString& text, QString* error);
