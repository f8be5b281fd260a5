#pragma once

#include "MailSender.h"

#include <QDialog>

class DataModule;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The e-mail of a report: recipient, subject and message, and the SMTP account that sends it. Without a server
// the message goes to the user's mail program instead.
class MailDialog : public QDialog
{
    Q_OBJECT
public:
    MailDialog(DataModule& dm, const MailMessage& message, QWidget* parent = nullptr);

    MailMessage message() const;
    // Checks the addresses before closing (a server needs a recipient and a sender).
    void accept() override;

    enum class Sending
    {
        Sent,
        Failed, // *error says why
        Cancelled
    };
    // Sends the message on a worker thread while a progress box (with a cancel button) shows.
    static Sending sendWithProgress(const MailMessage& message, QWidget* parent, QString* error);

private:
    DataModule& m_dm;
    MailMessage m_message;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};
