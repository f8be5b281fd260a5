/*
 * Edits the connection file through a form. A combo box picks the engine, a stacked widget shows
 * that engine's fields and one shared database name is shown below. A label reports results. The
 * constructor fills the form from the file. connectionInfo() and setConnectionInfo() convert
 * between the widgets and a ConnectionInfo, and validationError() checks the fields.
 * testConnection() and accept() both check first. accept() writes the file and closes only when
 * that succeeds.
 */
#include "ConnectionDialog.h"
#include "TextContext.h"

#include "DataModule.h"
#include "Database.h"
#include "UdlFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("ConnectionDialog")

ConnectionDialog::ConnectionDialog(const QString& udlFile, QWidget* parent) : QDialog(parent), m_udlFile(udlFile)
{
    setObjectName(QStringLiteral("connectiondialog"));
    setWindowTitle(tx("nastavení připojení a výběr databáze"));

    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("enginecb"));
    // Each item holds its engine as data, which setConnectionInfo() finds and connectionInfo()
    // reads back.
    m_engine->addItem(tx("vestavěná databáze (SQLite, jedna pracovní stanice)"), int(ConnectionInfo::Engine::SQLite));
    m_engine->addItem(tx("databázový server (PostgreSQL, více pracovních stanic)"),
                      int(ConnectionInfo::Engine::PostgreSQL));

    m_pages = new QStackedWidget(this);
    // The SQLite page is added first and the server page second, matching the combo order, because
    // updateEngine() uses the combo index as the page index.
    auto* sqlitePage = new QWidget(m_pages);
    auto* sqliteForm = new QFormLayout(sqlitePage);
    sqliteForm->setContentsMargins(0, 0, 0, 0);
    m_folder = new QLineEdit(sqlitePage);
    m_folder->setObjectName(QStringLiteral("folderle"));
    m_folder->setPlaceholderText(tx("složka programu"));
    auto* browse = new QToolButton(sqlitePage);
    browse->setText(QStringLiteral("..."));
    browse->setAccessibleName(tx("vybrat složku"));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString dir =
            DataModule::instance().dialogs().existingFolder(tx("složka s databázemi"), m_folder->text());
        if (!dir.isEmpty())
            m_folder->setText(dir);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);
    auto* folderLabel = new QLabel(tx("&složka s databázemi:"), sqlitePage);
    folderLabel->setBuddy(m_folder);
    sqliteForm->addRow(folderLabel, folderRow);
    m_pages->addWidget(sqlitePage);

    auto* serverPage = new QWidget(m_pages);
    auto* serverForm = new QFormLayout(serverPage);
    serverForm->setContentsMargins(0, 0, 0, 0);
    m_host = new QLineEdit(serverPage);
    m_host->setObjectName(QStringLiteral("hostle"));
    m_port = new QSpinBox(serverPage);
    m_port->setObjectName(QStringLiteral("portspine"));
    m_port->setRange(1, 65535);
    // Starts at PostgreSQL's usual port; the range 1 to 65535 rules out 0.
    m_port->setValue(5432);
    m_user = new QLineEdit(serverPage);
    m_user->setObjectName(QStringLiteral("userle"));
    m_password = new QLineEdit(serverPage);
    m_password->setObjectName(QStringLiteral("passwordle"));
    m_password->setEchoMode(QLineEdit::Password);
    const QList<QPair<QString, QWidget*>> rows = {
        {tx("&server:"), m_host}, {tx("&port:"), m_port}, {tx("&uživatel:"), m_user}, {tx("&heslo:"), m_password}};
    for (const auto& [text, widget] : rows) {
        auto* label = new QLabel(text, serverPage);
        label->setBuddy(widget);
        serverForm->addRow(label, widget);
    }
    m_pages->addWidget(serverPage);

    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("databasele"));
    // Only a hint is shown; an empty field stays empty in the result.
    m_database->setPlaceholderText(QStringLiteral("vornik1"));

    auto* form = new QFormLayout;
    auto* engineLabel = new QLabel(tx("&typ databáze:"), this);
    engineLabel->setBuddy(m_engine);
    form->addRow(engineLabel, m_engine);
    form->addRow(m_pages);
    auto* databaseLabel = new QLabel(tx("&databáze:"), this);
    databaseLabel->setBuddy(m_database);
    form->addRow(databaseLabel, m_database);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusl"));
    m_status->setWordWrap(true);
    // The text is selectable so that an error message can be copied.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* test = buttons->addButton(tx("&otestovat připojení"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("testb"));
    connect(test, &QPushButton::clicked, this, &ConnectionDialog::testConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionDialog::reject);
    connect(m_engine, &QComboBox::currentIndexChanged, this, &ConnectionDialog::updateEngine);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(buttons);

    ConnectionInfo info;
    // A file that cannot be parsed yields a default ConnectionInfo.
    if (!ConnectionInfo::parse(UdlFile::readConnectionString(udlFile), &info, nullptr))
        info = ConnectionInfo();
    setConnectionInfo(info);
    resize(520, sizeHint().height());
}

void ConnectionDialog::updateEngine()
{
    m_pages->setCurrentIndex(m_engine->currentIndex());
    m_status->clear();
}

void ConnectionDialog::setConnectionInfo(const ConnectionInfo& info)
{
    m_engine->setCurrentIndex(m_engine->findData(int(info.engine)));
    // Only the chosen engine's fields are filled; the other page keeps its current values.
    if (info.engine == ConnectionInfo::Engine::SQLite) {
        m_folder->setText(info.dataSource);
    } else {
        m_host->setText(info.dataSource);
        // A port of 0 or less falls back to 5432.
        m_port->setValue(info.port > 0 ? info.port : 5432);
        m_user->setText(info.user);
        m_password->setText(info.password);
    }
    m_database->setText(info.catalog);
    // This is called directly because setCurrentIndex() emits no change signal when the index
    // stays the same.
    updateEngine();
}

ConnectionInfo ConnectionDialog::connectionInfo() const
{
    ConnectionInfo info;
    info.engine = ConnectionInfo::Engine(m_engine->currentData().toInt());
    if (info.engine == ConnectionInfo::Engine::SQLite) {
        info.dataSource = m_folder->text().trimmed();
    } else {
        info.dataSource = m_host->text().trimmed();
        info.port = m_port->value();
        info.user = m_user->text().trimmed();
        // The password is taken as typed; the other texts are trimmed.
        info.password = m_password->text();
    }
    info.catalog = m_database->text().trimmed();
    return info;
}

QString ConnectionDialog::validationError() const
{
    const ConnectionInfo info = connectionInfo();
    // An empty name is allowed; the name is checked only when given.
    if (!info.catalog.isEmpty() && !Database::isValidName(info.catalog))
        return tx("Název databáze smí obsahovat jen písmena, číslice, \"_\" a \"-\" a musí začínat písmenem.");
    // Only the server needs a host. An empty SQLite folder passes and uses the placeholder's
    // program folder.
    if (info.engine == ConnectionInfo::Engine::PostgreSQL && info.dataSource.isEmpty())
        return tx("Zadejte server.");
    return {};
}

void ConnectionDialog::testConnection()
{
    const QString invalid = validationError();
    if (!invalid.isEmpty()) {
        m_status->setText(invalid);
        return;
    }
    m_status->setText(tx("připojuje se..."));
    // The repaint draws the status text before open() blocks the event loop.
    m_status->repaint();
    // The UUID gives the probe a connection name of its own, apart from any other open connection.
    Database probe(QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        probe.open(connectionInfo());
        m_status->setText(tx("Připojení je v pořádku (databáze %1).").arg(probe.currentDatabase()));
    } catch (const DbError& e) {
        // A failure shows its DbError message in the dialog instead of being raised.
        m_status->setText(tx("Připojení se nezdařilo: %1").arg(e.message()));
    }
}

// An invalid form or a failed write keeps the dialog open, with the reason shown in the status
// label.
void ConnectionDialog::accept()
{
    const QString invalid = validationError();
    if (!invalid.isEmpty()) {
        m_status->setText(invalid);
        m_database->setFocus();
        return;
    }
    QString error;
    if (!UdlFile::write(m_udlFile, connectionInfo().toInitString(), &error)) {
        m_status->setText(tx("Soubor %1 nelze uložit: %2").arg(m_udlFile, error));
        return;
    }
    QDialog::accept();
}
