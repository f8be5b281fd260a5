#include "GridCsv.h"

#include "DayNumber.h"
#include "Failure.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"
#include "SafeFileWrite.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace GridCsv {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

QString text(const QVariant& value, bool date, bool boolean, const QLocale& locale)
{
    if (boolean)
        return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (date) {
        // Every date as a date, the empty one too: that is what a reader of these files gets from the grid.
        const QDateTime dateTime = DayNumber::toDateTime(value.toDouble());
        QString shown = locale.toString(dateTime.date(), LocaleFormats::shortDate(locale));
        if (dateTime.time() != QTime(0, 0))
            shown += QLatin1Char(' ') + locale.toString(dateTime.time(), LocaleFormats::longTime(locale));
        return shown;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        QLocale numbers = locale;
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        return numbers.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return value.toString();
}

} // namespace

QByteArray cell(const QVariant& value, bool date, bool boolean, const QLocale& locale)
{
    if (value.isNull() || value.typeId() == QMetaType::QByteArray)
        return QByteArrayLiteral(";");
    QString shown = text(value, date, boolean, locale);
    shown.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + shown.toUtf8() + "\";";
}

QByteArray titleLine(const QList<Column>& columns)
{
    QStringList titles;
    for (const Column& column : columns)
        titles << column.title;
    return titles.join(QLatin1Char(';')).toUtf8() + LineEnd;
}

bool write(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
           QIODevice& out, QString* error)
{
    if (!writeAllChecked(out, QByteArrayLiteral("\xEF\xBB\xBF") + titleLine(columns), error))
        return false;
    QList<int> fields;
    for (const Column& column : columns)
        fields << model.fieldIndex(column.field);
    QByteArray line;
    bool written = true;
    const bool read = model.forEachRow([&](const RowBlock& rows) {
        for (int row = 0; row < rows.rowCount(); ++row) {
            line.clear();
            for (int i = 0; i < columns.size(); ++i) {
                const int field = fields.at(i);
                const QString& name = columns.at(i).field;
                line += field < 0 ? QByteArrayLiteral(";")
                                  : cell(rows.value(row, field), kinds.dates.contains(name),
                                         kinds.booleans.contains(name), locale);
            }
            line += LineEnd;
            if (!writeAllChecked(out, line, error))
                return written = false;
        }
        return true;
    });
    if (!written)
        return false;
    if (!read)
        return fail(error, model.errorString());
    return true;
}

bool exportToFile(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
                  const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error,
                    QCoreApplication::translate("GridCsv", "Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    if (!write(model, columns, kinds, locale, file, error)) {
        file.cancelWriting();
        return false;
    }
    return commitChecked(file, error);
}

} // namespace GridCsv
