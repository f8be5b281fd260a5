#pragma once

#include <QString>

// Folders of the program. The program folder is the executable's folder unless VORNIK_HOME names
// another one. Every returned folder ends with a slash, so file names can simply be appended.
namespace AppPaths {

QString programFolder();
// Tests point the program at a folder of their own; an empty text goes back to the default rule.
void setProgramFolder(const QString& folder);

QString settingsFolder(); // program folder + "setup/"
QString reportsFolder();  // program folder + "reports/"
QString tempFolder();     // a folder for temporary files of this user alone (mode 0700), with a trailing slash
// A real folder (not a link) owned by this user and open to nobody else.
bool isPrivateFolder(const QString& path);

QString udlFile();        // program folder + "mssql.udl"
QString extraIni();       // program folder + "extra.ini": this workstation's own settings
QString executableName(); // file name of the running executable, without folder

QString withSlash(const QString& folder);

} // namespace AppPaths
