/*
 * Adapts ListQueryModel to the loans grid. The constructor sets the date fields and the grid
 * columns. Each row's background brush comes from loanColour over the row's dateto and returned
 * values with the colours last set. Column titles come from the lexicon while one is set, else
 * from Lexicon::designText, and retitle is run again whenever the lexicon changes.
 */
#include "LoansModel.h"
#include "TextContext.h"

#include "DayNumber.h"
#include "Lexicon.h"
#include "LoanFields.h"

#include <QBrush>
#include <QHash>

VORNIK_TEXT_CONTEXT("LoansModel")

LoansModel::LoansModel(Database& db, QObject* parent) : ListQueryModel(db, parent)
{
    const QStringList dates = LoanFields::dateFields();
    setDateFields(QSet<QString>(dates.begin(), dates.end()));
    setColumns(LoanFields::gridColumns());
}

void LoansModel::setFirstColumnField(const QString& field)
{
    QStringList fields = columns();
    // An unchanged first column skips setColumns.
    if (!fields.isEmpty() && fields.first() == field)
        return;
    fields[0] = field;
    setColumns(fields);
}

void LoansModel::setColours(const LoanColours& colours)
{
    m_colours = colours;
    // Only the colour roles of every cell are signalled; with no rows there is no valid range to
    // emit.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void LoansModel::setLexicon(const Lexicon* lexicon)
{
    m_lexicon = lexicon;
    retitle();
}

double LoansModel::dayAt(int row, const QString& field) const
{
    const QVariant v = value(row, field);
    return v.isNull() ? 0.0 : v.toDouble();
}

QColor LoansModel::rowColour(int row) const
{
    // A statement that leaves out the due date gives its rows no band.
    if (row < 0 || row >= rowCount() || fieldIndex(QStringLiteral("dateto")) < 0)
        return LoanColours::toColor(LoanColours::White);
    return loanColour(dayAt(row, QStringLiteral("dateto")), dayAt(row, QStringLiteral("returned")), m_colours);
}

QVariant LoansModel::rowBackground(int row) const
{
    return QBrush(rowColour(row));
}

QVariant LoansModel::rowForeground(int) const
{
    return QBrush(Qt::black);
}

QString LoansModel::columnTitle(const QString& field) const
{
    if (field == QLatin1String("things"))
        return tx("věci");
    const int item = LoanFields::titleItem(field);
    // A field with no lexicon item shows its own name; with no lexicon set, the item's design-time
    // text is used.
    if (item < 0 || !m_lexicon)
        return item < 0 ? field : Lexicon::designText(item);
    return m_lexicon->text(item);
}
