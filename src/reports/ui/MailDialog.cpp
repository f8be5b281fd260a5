/*
 * Dialog that edits a MailMessage, plus a helper that sends one. The constructor copies the
 * message into editable fields. message() writes the fields back over a copy of the stored
 * original, so values without an editor, such as the attachment, come through unchanged. accept
 * checks the addresses with MailSender::recipients before closing. sendWithProgress is static and
 * independent of the dialog: it runs MailSender::send on a new thread and keeps a local event loop
 * running until that thread ends.
 */
#include "MailDialog.h"

#include "DataModule.h"
#include "TextContext.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("MailDialog")

MailDialog::MailDialog(DataModule& dm, const MailMessage& message, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_message(message)
{
    setObjectName(QStringLiteral("maildialog"));
    setWindowTitle(tx("odeslat e-mailem"));
    auto line = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_to = line("komule", message.to);
    m_subject = line("predmetle", message.subject);
    m_body = new QPlainTextEdit(message.body, this);
    m_body->setObjectName(QStringLiteral("zpravam"));
    // Tab moves to the next field instead of typing a tab into the message.
    m_body->setTabChangesFocus(true);
    m_server = line("smtpserverle", message.server);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("smtpportse"));
    // The port is limited to 1..65535, and a stored port outside that range is clamped.
    m_port->setRange(1, 65535);
    m_port->setValue(message.port);
    m_from = line("odesilatelle", message.from);
    m_user = line("smtpuzivatelle", message.user);
    m_password = line("smtpheslole", message.password);
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(tx("&komu:"), m_to);
    form->addRow(tx("&předmět:"), m_subject);
    form->addRow(tx("&zpráva:"), m_body);
    // Only the attachment's file name is shown, and it cannot be changed here.
    auto* attachment = new QLabel(QFileInfo(message.attachment).fileName(), this);
    attachment->setObjectName(QStringLiteral("prilohal"));
    form->addRow(tx("příloha:"), attachment);

    auto* account = new QGroupBox(tx("server SMTP"), this);
    auto* accountForm = new QFormLayout(account);
    accountForm->addRow(tx("&server:"), m_server);
    accountForm->addRow(tx("po&rt:"), m_port);
    accountForm->addRow(tx("&odesílatel:"), m_from);
    accountForm->addRow(tx("&uživatel:"), m_user);
    accountForm->addRow(tx("&heslo:"), m_password);
    auto* hint = new QLabel(tx("Bez serveru SMTP se zpráva předá poštovnímu programu."), account);
    hint->setWordWrap(true);
    accountForm->addRow(hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tx("odeslat"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tx("storno"));
    connect(buttons, &QDialogButtonBox::accepted, this, &MailDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(account);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    m_to->setFocus();
}

MailMessage MailDialog::message() const
{
    MailMessage message = m_message;
    // Recipient, server and sender are trimmed; subject, body, user and password are taken exactly
    // as typed.
    message.to = m_to->text().trimmed();
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    message.server = m_server->text().trimmed();
    message.port = m_port->value();
    message.from = m_from->text().trimmed();
    message.user = m_user->text();
    message.password = m_password->text();
    return message;
}

void MailDialog::accept()
{
    // A recipient that is given must be addresses; with a server, a recipient and a sender are needed.
    const bool server = !m_server->text().trimmed().isEmpty();
    QLineEdit* wrong = nullptr;
    // With no server and an empty recipient, the dialog closes. A recipient that is given, or any
    // server, needs MailSender::recipients to find at least one address in the recipient field.
    // With a server, the sender field must yield exactly one address, so a sender field holding
    // two addresses is refused.
    if ((server || !m_to->text().trimmed().isEmpty()) && MailSender::recipients(m_to->text()).isEmpty())
        wrong = m_to;
    else if (server && MailSender::recipients(m_from->text()).size() != 1)
        wrong = m_from;
    if (wrong) {
        m_dm.dialogs().warning(m_dm.lex(Lexicon::Information),
                               tx("Zadejte platnou e-mailovou adresu: %1").arg(wrong->text()));
        wrong->setFocus();
        return;
    }
    QDialog::accept();
}

MailDialog::Sending MailDialog::sendWithProgress(const MailMessage& message, QWidget* parent, QString* error)
{
    // The thread captures these locals by reference; they stay alive because the function does not
    // return until the thread has ended.
    std::atomic<bool> cancel{false};
    bool sent = false;
    QString why;
    QThread* thread = QThread::create([&] { sent = MailSender::send(message, &why, &cancel); });
    // A range of 0..0 gives a busy indicator without a percentage. Window modality blocks only the
    // parent while the loop runs.
    QProgressDialog progress(tx("Odesílá se e-mail na %1 …").arg(message.to), tx("storno"), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Cancel only sets the flag that MailSender::send receives; the loop still waits for the
    // thread to end.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    QEventLoop loop;
    // Connected before start so that even a very quick finish ends the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    progress.show();
    loop.exec();
    // wait ensures the thread has fully returned before it is deleted and before the captured
    // locals go out of scope.
    thread->wait();
    delete thread;
    // A send that succeeded counts as sent even if cancel was pressed meanwhile; a cancelled
    // attempt returns no error text.
    if (sent)
        return Sending::Sent;
    if (cancel)
        return Sending::Cancelled;
    if (error)
        *error = why;
    return Sending::Failed;
}
