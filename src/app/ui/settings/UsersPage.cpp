/*
 * Builds the user-management page: two settings check boxes that load and store copy, an entry
 * form, and a grid that shows the users table through a proxy that masks passwords. reload runs
 * the query, reads every row and makes one row current. editCurrent copies that row into the form
 * and switches to update mode. saveUser then adds or updates a user, depending on whether the
 * hidden id label holds a number. Header titles are set again by retitle after each query and
 * whenever the language changes.
 */
#include "UsersPage.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "MainSettings.h"
#include "SettingsForm.h"
#include "TextContext.h"
#include "Users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("UsersPage")

namespace {

// These values are the column positions of the select in reload and must keep that order, since
// records are read by these indices.
enum Column
{
    Username,
    Userpw,
    Firstname,
    Lastname,
    Usertype,
    Userid,
    Phone, // read for editing, not shown
    Email
};

// Passwords stay in the table as they are, but the grid shows only a mask.
class MaskedPasswords : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the shown and read-out text is masked, and other roles pass through with the real
        // value. An empty password shows as empty, so the grid still tells which users have none.
        if (index.column() == Userpw && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
            const QString pw = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            return pw.isEmpty() ? QString() : QStringLiteral("••••••");
        }
        return QIdentityProxyModel::data(index, role);
    }
    // Layouts are stored under the field names, which do not change with the language.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::UserRole && orientation == Qt::Horizontal) {
            // The field name comes from the query's record, so it is the same in every language;
            // any other source model gets the normal header.
            if (const auto* query = qobject_cast<const QSqlQueryModel*>(sourceModel()))
                return query->record().fieldName(section);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

UsersPage::UsersPage(DataModule& dm, QWidget* parent)
    : SettingsPage(parent), m_dm(dm), m_model(new QSqlQueryModel(this))
{
    using namespace SettingsForm;
    setObjectName(QStringLiteral("usersts"));
    // These labels name the SettingsPages context directly instead of going through tx, so they
    // share their translations with the other settings pages.
    m_usersOn = checkBox(this, "userschb", QCoreApplication::translate("SettingsPages", "zapnout správu uživatelů"));
    m_rememberLogin = checkBox(this, "pamatovatloginchb",
                               QCoreApplication::translate("SettingsPages", "pamatovat si přihlašovací údaje"));
    m_userName = named<QLineEdit>(this, "usernamele");
    m_password = named<QLineEdit>(this, "userpwle");
    m_firstName = named<QLineEdit>(this, "firstnamele");
    m_lastName = named<QLineEdit>(this, "lastnamele");
    m_phone = named<QLineEdit>(this, "phonele");
    m_email = named<QLineEdit>(this, "emaille");
    m_type = named<QComboBox>(this, "typecb");
    m_type->addItems({QStringLiteral("administrator"), QStringLiteral("user"), QStringLiteral("user readonly")});
    m_type->setCurrentIndex(-1);
    m_userId = named<QLabel>(this, "uzidl");
    // This text is not a number, so saveUser's number parse fails and it adds a new user;
    // editCurrent puts a real id here.
    m_userId->setText(QStringLiteral("uzidl"));
    m_userId->hide();
    m_save = named<QPushButton>(this, "adduserb");
    m_save->setText(QCoreApplication::translate("SettingsPages", "přidat"));
    m_cancel = named<QPushButton>(this, "stornouserb");
    m_cancel->setText(QCoreApplication::translate("SettingsPages", "storno"));
    m_cancel->hide();
    m_grid = named<QTableView>(this, "usersdbgrid");
    m_grid->setAccessibleName(QCoreApplication::translate("SettingsPages", "uživatelé"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

    auto* form = new QFormLayout;
    addRow(form, m_userName, "usernamel", QCoreApplication::translate("SettingsPages", "&uživatelské jméno:"));
    addRow(form, m_password, "userpwl", QCoreApplication::translate("SettingsPages", "&heslo:"));
    addRow(form, m_firstName, "firstnamel", QCoreApplication::translate("SettingsPages", "&jméno:"));
    addRow(form, m_lastName, "lastnamel", QCoreApplication::translate("SettingsPages", "&příjmení:"));
    addRow(form, m_phone, "phonel", QCoreApplication::translate("SettingsPages", "&telefon:"));
    addRow(form, m_email, "emaill", QCoreApplication::translate("SettingsPages", "&email:"));
    addRow(form, m_type, "typel", QCoreApplication::translate("SettingsPages", "t&yp:"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    form->addRow(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(m_usersOn);
    left->addWidget(m_rememberLogin);
    left->addLayout(form);
    left->addWidget(m_userId);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addWidget(m_grid, 3);

    m_model->setObjectName(QStringLiteral("uzivateletable"));
    auto* proxy = new MaskedPasswords(this);
    proxy->setSourceModel(m_model);
    m_grid->setModel(proxy);
    GridLayout::keepTitlesWhole(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &UsersPage::editCurrent);
    connect(m_save, &QPushButton::clicked, this, &UsersPage::saveUser);
    connect(m_cancel, &QPushButton::clicked, this, &UsersPage::cancelUserEdit);
    // clicked fires only on a user's click, not on setChecked. So load does not raise the warning,
    // and the box being unchecked after a refusal does not call the handler again.
    connect(m_rememberLogin, &QCheckBox::clicked, this, &UsersPage::rememberLoginToggled);
    connect(&m_dm.language(), &LanguageEngine::languageChanged, this, &UsersPage::retitle);
}

void UsersPage::load(const MainSettings& s, const ExtraSettings&)
{
    m_usersOn->setChecked(s.users);
    m_rememberLogin->setChecked(s.pamatovatloginchb);
}

void UsersPage::store(MainSettings& s, ExtraSettings&) const
{
    s.users = m_usersOn->isChecked();
    s.pamatovatloginchb = m_rememberLogin->isChecked();
}

void UsersPage::reload(qint64 userid)
{
    // With no open database, the grid keeps whatever it showed before.
    if (!m_dm.db().isOpen())
        return;
    m_model->setQuery(QStringLiteral("select username,userpw,firstname,lastname,usertype,userid,phone,email from users "
                                     "order by userid"),
                      m_dm.db().connection());
    if (m_model->lastError().isValid()) {
        m_dm.reportError(DbError::textOf(m_model->lastError()));
        return;
    }
    // The query model fetches rows in batches; fetching them all makes rowCount, and the search
    // for userid below, cover the whole table.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    retitle();
    for (int hidden : {Userid, Phone, Email})
        m_grid->setColumnHidden(hidden, true);
    // The fit happens only on the first successful load, so later reloads keep the column widths
    // already in place.
    if (!m_fitted) {
        // A stored layout, applied when the window is first shown, takes over from this.
        m_grid->resizeColumnsToContents();
        m_fitted = true;
    }
    // The last row is the fallback. With userids 3, 5 and 9, reload(5) picks row 1 and reload()
    // picks row 2; with no rows, row stays -1 and nothing is made current.
    int row = m_model->rowCount() - 1;
    for (int r = 0; userid >= 0 && r < m_model->rowCount(); ++r) {
        if (m_model->record(r).value(Userid).toLongLong() == userid)
            row = r;
    }
    if (row >= 0)
        m_grid->setCurrentIndex(m_grid->model()->index(row, Username));
}

void UsersPage::retitle()
{
    // QT_TRANSLATE_NOOP only marks these strings for translation, and tx translates them each time
    // retitle runs. The order follows Column, and the loop below sets exactly these six titles.
    static const char* const titles[] = {QT_TRANSLATE_NOOP("UsersPage", "uživatelské jméno"),
                                         QT_TRANSLATE_NOOP("UsersPage", "heslo"),
                                         QT_TRANSLATE_NOOP("UsersPage", "jméno"),
                                         QT_TRANSLATE_NOOP("UsersPage", "příjmení"),
                                         QT_TRANSLATE_NOOP("UsersPage", "typ uživatele"),
                                         "userid"};
    for (int i = 0; i < 6; ++i)
        m_model->setHeaderData(i, Qt::Horizontal, tx(titles[i]));
}

void UsersPage::editCurrent()
{
    // An empty grid leaves the form untouched.
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // Without a current index, the first row is edited.
    const QSqlRecord r = m_model->record(current.isValid() ? current.row() : 0);
    m_userName->setText(r.value(Username).toString());
    m_password->setText(r.value(Userpw).toString());
    m_firstName->setText(r.value(Firstname).toString());
    m_lastName->setText(r.value(Lastname).toString());
    m_phone->setText(r.value(Phone).toString());
    m_email->setText(r.value(Email).toString());
    // A type that is not in the combo gives index -1, so no type is shown.
    m_type->setCurrentIndex(m_type->findText(r.value(Usertype).toString()));
    m_userId->setText(r.value(Userid).toString());
    m_cancel->show();
    m_save->setText(tx("aktualizovat"));
}

void UsersPage::clearFields()
{
    for (QLineEdit* field : {m_userName, m_password, m_firstName, m_lastName, m_phone, m_email})
        field->clear();
    m_type->setCurrentIndex(-1);
}

void UsersPage::saveUser()
{
    const Users::UserFields fields{m_userName->text(), m_password->text(), m_type->currentText(), m_firstName->text(),
                                   m_lastName->text(), m_phone->text(),    m_email->text()};
    // missingField gives the lexicon item of the missing field, or 0 when nothing is missing.
    // Focus goes to the user name or password box for those two items and to the type box for any
    // other.
    if (const int missing = Users::missingField(fields)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(missing));
        QWidget* focus = missing == Lexicon::UserNameRequired   ? static_cast<QWidget*>(m_userName)
                         : missing == Lexicon::PasswordRequired ? static_cast<QWidget*>(m_password)
                                                                : static_cast<QWidget*>(m_type);
        focus->setFocus();
        return;
    }
    bool editing = false;
    // "uzidl", or any other text that is not a number, leaves editing false, so a new user is
    // added.
    const qint64 userid = m_userId->text().toLongLong(&editing);
    try {
        if (editing) {
            Users::updateUser(m_dm.db(), userid, fields);
            reload(userid);
        } else {
            reload(Users::addUser(m_dm.db(), fields));
        }
    } catch (const DbError& e) {
        m_dm.showError(e);
        return;
    }
    // The form is cleared and set back to adding mode only after a successful save.
    clearFields();
    m_cancel->hide();
    m_save->setText(tx("přidat"));
    m_userId->setText(QStringLiteral("uzidl"));
}

void UsersPage::cancelUserEdit()
{
    clearFields();
}

void UsersPage::rememberLoginToggled(bool checked)
{
    // Checking the box needs the user to accept the warning, and a refusal clears the box again;
    // unchecking it asks nothing.
    if (checked && !m_dm.dialogs().ask(m_dm.lex(Lexicon::Warning), m_dm.lex(Lexicon::SecurityRiskAccepted),
                                       Dialogs::Icon::Warning))
        m_rememberLogin->setChecked(false);
}
