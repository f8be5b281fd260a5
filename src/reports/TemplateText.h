#pragma once

#include <QMap>
#include <QString>

// A template text rendered with string variables ({{name}}); part names the template's part in the message of the
// DbError (kind Configuration) a faulty template throws.
QString renderWithVariables(const QString& source, const QMap<QString, QString>& variables, const char* part);
