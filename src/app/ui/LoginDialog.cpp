/*
 * Builds a fixed-width login window with a name field, a masked password field and one button.
 * setCredentials can fill the fields before exec, and userName and password read them afterwards.
 * Pressing the button trims both fields and loads the user named in the name field into the data
 * module's globals. It then accepts the window only when loggedIn confirms that the fields match
 * that user. Otherwise it shows an error and puts focus back on the name field. An event filter on
 * both fields turns Enter into a move to the button.
 */
#include "LoginDialog.h"
#include "TextContext.h"

#include "DataModule.h"
#include "Users.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("LoginDialog")

LoginDialog::LoginDialog(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("loginf"));
    setWindowTitle(QStringLiteral("login"));
    // The custom hint together with only the title and close hints leaves the frame without
    // minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    jmenole = new QLineEdit(this);
    jmenole->setObjectName(QStringLiteral("jmenole"));
    heslole = new QLineEdit(this);
    heslole->setObjectName(QStringLiteral("heslole"));
    heslole->setEchoMode(QLineEdit::Password);
    prihlasitb = new QPushButton(tx("přihlásit"), this);
    prihlasitb->setObjectName(QStringLiteral("prihlasitb"));
    // With autoDefault, Enter pressed while the button has focus presses it, which completes the
    // two-Enter flow of eventFilter.
    prihlasitb->setAutoDefault(true);

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(tx("&jméno:"), this);
    nameLabel->setObjectName(QStringLiteral("jmenol"));
    nameLabel->setBuddy(jmenole);
    auto* passwordLabel = new QLabel(tx("&heslo:"), this);
    passwordLabel->setObjectName(QStringLiteral("heslol"));
    passwordLabel->setBuddy(heslole);
    form->addRow(nameLabel, jmenole);
    form->addRow(passwordLabel, heslole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(prihlasitb, 0, Qt::AlignRight);

    // The filter sees the fields' key presses before the line edits do, so Enter never reaches
    // them.
    jmenole->installEventFilter(this);
    heslole->installEventFilter(this);
    connect(prihlasitb, &QPushButton::clicked, this, &LoginDialog::logIn);
    setFixedWidth(320);
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a field only moves on to the button; a second Enter presses it.
    if (event->type() == QEvent::KeyPress && (watched == jmenole || watched == heslole)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            prihlasitb->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool LoginDialog::loggedIn() const
{
    // The comparison is made against the globals, so it is meaningful only after logIn (or the
    // caller) has loaded the user named in the field.
    return Users::loginMatches(m_dm.globals(), jmenole->text(), heslole->text());
}

void LoginDialog::logIn()
{
    // The trimmed text is written back, so loggedIn, userName and password all see the same values
    // the check used.
    jmenole->setText(jmenole->text().trimmed());
    heslole->setText(heslole->text().trimmed());
    // An empty name does nothing and the window stays open, with no message.
    if (jmenole->text().isEmpty())
        return;
    // The globals are replaced even when the password then fails, so after a failed attempt they
    // hold the user looked up by that name.
    m_dm.globals() = Users::loggedInUser(&m_dm.db(), m_dm.globals(), jmenole->text());
    if (loggedIn()) {
        accept();
        return;
    }
    m_dm.dialogs().error(m_dm.lex(Lexicon::LoginError), m_dm.lex(Lexicon::WrongLogin));
    jmenole->setFocus();
}

QString LoginDialog::userName() const
{
    return jmenole->text();
}

QString LoginDialog::password() const
{
    return heslole->text();
}

void LoginDialog::setCredentials(const QString& userName, const QString& password)
{
    jmenole->setText(userName);
    heslole->setText(password);
}
