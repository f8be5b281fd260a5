/*
 * Gathers the rows that the report engine prints as labels. Each device is fetched on its own, so
 * the rows keep the given order.
 */
#include "LabelSheet.h"

#include "Database.h"

#include <QSqlRecord>

namespace LabelSheet {

ReportEngine::Table rows(Database& db, const QList<qint64>& devicenumbers)
{
    ReportEngine::Table table;
    for (const qint64 number : devicenumbers) {
        QSqlQuery q = db.exec(QStringLiteral("select * from devices where devicenumber=:pdevicenumber"),
                              {{QStringLiteral("pdevicenumber"), number}});
        const QSqlRecord record = q.record();
        // Field names are taken once, from the first statement, and lowercased. The record has its
        // field names even when that device no longer exists.
        if (table.fields.isEmpty()) {
            for (int i = 0; i < record.count(); ++i)
                table.fields << record.fieldName(i).toLower();
        }
        // Devices that no longer exist are skipped. A number that appears twice gives two rows.
        if (!q.next())
            continue; // deleted meanwhile
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        table.rows << row;
    }
    return table;
}

} // namespace LabelSheet
