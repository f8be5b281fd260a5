#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class DataModule;

// The login window. Closing it without a valid login means the program ends.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(DataModule& dm, QWidget* parent = nullptr);

    QString userName() const;
    QString password() const;
    void setCredentials(const QString& userName, const QString& password);

    // True when the fields hold a name and password that match the logged-in user.
    bool loggedIn() const;
    void logIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataModule& m_dm;
    QLineEdit* jmenole;
    QLineEdit* heslole;
    QPushButton* prihlasitb;
};
