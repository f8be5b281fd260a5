// The main window's loan operations: new loan, open, own counter and own number.
#include "GeneralPage.h"
#include "MainWindow.h"
#include "SettingsPages.h"

#include "ColorSwatch.h"
#include "DataModule.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoanNumbering.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>

LoanCardDialog::Context MainWindow::loanCardContext() const
{
    LoanCardDialog::Context context;
    const MainSettings settings = currentSettings();
    // The numbering gets the ciselnaradale text and the vlastnipocitadlochb flag, both taken from
    // the controls rather than from the session's stored copy.
    context.numbering = {settings.ciselnaradale, settings.vlastnipocitadlochb};
    context.presetDueDate = settings.defaultborrowdayschb;
    context.defaultDays = settings.defaultborrowdaysjvs;
    context.staff = m_settings->general().staffNames();
    context.colours = currentColours();
    return context;
}

// Callers stop on 0; openLoan and showAttachments check rowCount instead and read currentKey
// directly.
qint64 MainWindow::currentLoanId() const
{
    // Nothing chosen yet counts as no loan, not as the first row.
    return m_grid->currentIndex().isValid() ? m_list->currentKey() : 0;
}

void MainWindow::newLoan()
{
    if (!m_card)
        return;
    // The context is set before the card creates the record, so the card works with the settings
    // as they currently stand in the controls.
    m_card->setContext(loanCardContext());
    const qint64 id = m_card->newLoan();
    // 0 means the card created no loan; then the card is not shown and the list is not refreshed.
    if (id == 0)
        return;
    m_card->exec();
    // afterCard runs however exec ended, so the list is reloaded even when the card was cancelled.
    afterCard(id);
}

void MainWindow::openLoan()
{
    // With an empty list there is no current key to open.
    if (!m_card || m_list->rowCount() == 0)
        return;
    const qint64 id = m_list->currentKey();
    m_card->setContext(loanCardContext());
    if (!m_card->openLoan(id))
        return;
    m_card->exec();
    afterCard(id);
}

void MainWindow::setAttachmentsOpener(std::function<void(qint64)> open)
{
    m_openAttachments = std::move(open);
    // The action is enabled exactly when a non-empty opener is set; passing an empty function
    // disables it again.
    action(QStringLiteral("zapprilohya"))->setEnabled(bool(m_openAttachments));
}

void MainWindow::showAttachments()
{
    if (!m_openAttachments || m_list->rowCount() == 0)
        return;
    m_openAttachments(m_list->currentKey());
    // The current row's status is redrawn once the opener returns.
    m_list->updateRowStatus();
}

void MainWindow::afterCard(qint64 id)
{
    // The reload loses the cursor, so positionOn puts it back on the loan just handled, and only
    // then is that row's status updated.
    refreshLoans();
    positionOn(id);
    m_list->updateRowStatus();
}

void MainWindow::positionOn(qint64 id)
{
    m_list->positionOn(id);
}

// Nothing is written unless the user confirms the question first.
void MainWindow::setOwnCounter(int value)
{
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::SetCounterQuestion)))
        return;
    QString error;
    if (!LoanNumbering::setCounterValue(m_dm.db(), value, &error)) {
        // A non-empty error is added after a blank line: error "x" gives the CounterNotSet text,
        // two newlines, then "x"; an empty error gives the CounterNotSet text alone.
        const QString reason = error.isEmpty() ? QString() : QStringLiteral("\n\n") + error;
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::CounterNotSet) + reason);
    }
}

void MainWindow::editOwnNumber()
{
    const qint64 id = currentLoanId();
    if (id == 0)
        return;
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::EditOwnNumberQuestion),
                            Dialogs::Icon::Warning))
        return;
    // The input box starts with the loan's present ownnumber value; a cancelled box leaves it
    // unchanged.
    const QString current = m_list->currentValue(QStringLiteral("ownnumber")).toString();
    const auto text =
        m_dm.dialogs().inputText(m_dm.lex(Lexicon::EditOwnNumberCaption), m_dm.lex(Lexicon::LoanNumberTitle), current);
    if (!text)
        return;
    try {
        // Only a true result reloads and repositions the list; false leaves the list as it is, and
        // a DbError is reported instead of propagating.
        if (LoanNumbering::changeOwnNumber(m_dm.db(), id, *text)) {
            refreshLoans();
            positionOn(id);
        }
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
    }
}
