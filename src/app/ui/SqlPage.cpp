/*
 * A page with two separate paths for statements into the database. The statement in the combo box
 * is checked by SqlTools::acceptsAsFilter and, if accepted, is handed on trimmed through
 * filterRequested for the loans list to show. The free statement in the memo is run directly by
 * SqlTools::run, its text result is shown, and statementRun is then emitted. Both paths go through
 * the data module for the database, the error dialogs and the lexicon texts.
 */
#include "SqlPage.h"
#include "TextContext.h"

#include "DataModule.h"
#include "SqlTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SqlPage")

SqlPage::SqlPage(DataModule& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("sqlts"));
    sqlcb = new QComboBox(this);
    sqlcb->setObjectName(QStringLiteral("sqlcb"));
    sqlcb->setEditable(true);
    sqlcb->addItem(QStringLiteral("select * from loans order by id desc"));
    sqlcb->setAccessibleName(tx("příkaz pro seznam zápůjček"));
    filtrb = new QPushButton(tx("filtr/výběr"), this);
    filtrb->setObjectName(QStringLiteral("filtrb"));
    sqlmemo = new QPlainTextEdit(this);
    sqlmemo->setObjectName(QStringLiteral("sqlmemo"));
    sqlmemo->setAccessibleName(tx("příkaz SQL"));
    sqlmemo->setTabChangesFocus(true);
    udelejsql = new QPushButton(QStringLiteral(">>"), this);
    udelejsql->setObjectName(QStringLiteral("udelejsql"));
    udelejsql->setAccessibleName(tx("provést příkaz"));
    sqlvystupmemo = new QPlainTextEdit(this);
    sqlvystupmemo->setObjectName(QStringLiteral("sqlvystupmemo"));
    sqlvystupmemo->setAccessibleName(tx("výsledek příkazu"));
    sqlvystupmemo->setReadOnly(true);
    sqlvystupmemo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* top = new QHBoxLayout;
    top->addWidget(sqlcb, 1);
    top->addWidget(filtrb);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sqlmemo, 1);
    bottom->addWidget(udelejsql);
    bottom->addWidget(sqlvystupmemo, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);

    connect(filtrb, &QPushButton::clicked, this, &SqlPage::filter);
    connect(udelejsql, &QPushButton::clicked, this, &SqlPage::runStatement);
}

void SqlPage::filter()
{
    // The check sees the untrimmed text, while the signal carries the trimmed text.
    if (!SqlTools::acceptsAsFilter(sqlcb->currentText())) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::StatementRefused));
        return;
    }
    emit filterRequested(sqlcb->currentText().trimmed());
}

void SqlPage::runStatement()
{
    const QString statement = sqlmemo->toPlainText().trimmed();
    // An empty statement leaves the previous output in place and emits nothing.
    if (statement.isEmpty())
        return;
    // The output is cleared first, so a failed statement leaves it empty rather than showing the
    // previous result.
    sqlvystupmemo->clear();
    try {
        sqlvystupmemo->setPlainText(SqlTools::run(m_dm.db(), statement));
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
    }
    // This is also reached after a caught database error, so listeners reread either way; any
    // other exception leaves before the signal is emitted.
    emit statementRun();
}
