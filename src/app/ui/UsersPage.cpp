/*
 * Drives the users widgets held by SettingsPages against the users table. A query model reads all
 * users, a proxy masks the password column and gives field names as headers, and the grid shows
 * the result with the id, phone and email columns hidden. Double-clicking a row fills the edit
 * fields; the add button then either updates that user or adds a new one, after
 * Users::missingField has checked the fields. The user id label decides which: if it holds a
 * number, the save is an update. Headers are retitled whenever the language changes.
 */
#include "UsersPage.h"
#include "TextContext.h"

#include "DataModule.h"
#include "SettingsPages.h"
#include "Users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

VORNIK_TEXT_CONTEXT("UsersPage")

namespace {

// The column order matches the select in reload, and the record and index lookups below rely on
// it.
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
        // An empty password shows as empty and any other as a fixed six-dot mask, whatever its
        // length; the accessible text is masked the same way.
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
            // The field name comes from the record of the query; with any other source model the
            // normal header is returned.
            if (const auto* query = qobject_cast<const QSqlQueryModel*>(sourceModel()))
                return query->record().fieldName(section);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

UsersPage::UsersPage(DataModule& dm, SettingsPages& pages, QObject* parent)
    : QObject(parent), m_dm(dm), m_pages(pages), m_model(new QSqlQueryModel(this))
{
    m_model->setObjectName(QStringLiteral("uzivateletable"));
    auto* proxy = new MaskedPasswords(this);
    proxy->setSourceModel(m_model);
    m_pages.usersdbgrid->setModel(proxy);
    connect(m_pages.usersdbgrid, &QTableView::doubleClicked, this, &UsersPage::editCurrent);
    connect(m_pages.adduserb, &QPushButton::clicked, this, &UsersPage::saveUser);
    connect(m_pages.stornouserb, &QPushButton::clicked, this, &UsersPage::cancelUserEdit);
    connect(m_pages.pamatovatloginchb, &QCheckBox::clicked, this, &UsersPage::rememberLoginToggled);
    connect(&m_dm.language(), &LanguageEngine::languageChanged, this, &UsersPage::retitle);
}

void UsersPage::reload(qint64 userid)
{
    // With no open database, the model keeps its previous rows.
    if (!m_dm.db().isOpen())
        return;
    m_model->setQuery(QStringLiteral("select username,userpw,firstname,lastname,usertype,userid,phone,email from users "
                                     "order by userid"),
                      m_dm.db().connection());
    // All rows are fetched so that rowCount covers the whole table for the search below.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    retitle();
    for (int hidden : {Userid, Phone, Email})
        m_pages.usersdbgrid->setColumnHidden(hidden, true);
    if (!m_fitted) {
        // A stored layout, applied when the window is first shown, takes over from this.
        m_pages.usersdbgrid->resizeColumnsToContents();
        m_fitted = true;
    }
    // The last row is the default. For example, with three users and userid -1, row 2 becomes
    // current; a matching id replaces the default, and an empty table gives -1, so no row is made
    // current.
    int row = m_model->rowCount() - 1;
    for (int r = 0; userid >= 0 && r < m_model->rowCount(); ++r) {
        if (m_model->record(r).value(Userid).toLongLong() == userid)
            row = r;
    }
    if (row >= 0)
        m_pages.usersdbgrid->setCurrentIndex(m_pages.usersdbgrid->model()->index(row, Username));
}

void UsersPage::retitle()
{
    // Only the first six columns get titles, so phone and email have none; "userid" is not marked
    // for translation.
    static const char* const titles[] = {QT_TRANSLATE_NOOP("UsersPage", "uživatelské jméno"),
                                         QT_TRANSLATE_NOOP("UsersPage", "heslo"),
                                         QT_TRANSLATE_NOOP("UsersPage", "jméno"),
                                         QT_TRANSLATE_NOOP("UsersPage", "příjmení"),
                                         QT_TRANSLATE_NOOP("UsersPage", "typ uživatele"),
                                         "userid"};
    for (int i = 0; i < 6; ++i)
        m_model->setHeaderData(i, Qt::Horizontal, tr(titles[i]));
}

void UsersPage::editCurrent()
{
    // There is nothing to edit in an empty grid.
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = m_pages.usersdbgrid->currentIndex();
    // Without a current index, the first row is edited.
    const QSqlRecord r = m_model->record(current.isValid() ? current.row() : 0);
    m_pages.usernamele->setText(r.value(Username).toString());
    m_pages.userpwle->setText(r.value(Userpw).toString());
    m_pages.firstnamele->setText(r.value(Firstname).toString());
    m_pages.lastnamele->setText(r.value(Lastname).toString());
    m_pages.phonele->setText(r.value(Phone).toString());
    m_pages.emaille->setText(r.value(Email).toString());
    // A type that is not among the entries of the box gives index -1 and leaves the box empty.
    m_pages.typecb->setCurrentIndex(m_pages.typecb->findText(r.value(Usertype).toString()));
    // A numeric id in this label makes the next saveUser update that user.
    m_pages.uzidl->setText(r.value(Userid).toString());
    m_pages.stornouserb->show();
    m_pages.adduserb->setText(tx("aktualizovat"));
}

void UsersPage::clearFields()
{
    for (QLineEdit* field : {m_pages.usernamele, m_pages.userpwle, m_pages.firstnamele, m_pages.lastnamele,
                             m_pages.phonele, m_pages.emaille})
        field->clear();
    m_pages.typecb->setCurrentIndex(-1);
}

void UsersPage::saveUser()
{
    const Users::UserFields fields{m_pages.usernamele->text(),    m_pages.userpwle->text(),
                                   m_pages.typecb->currentText(), m_pages.firstnamele->text(),
                                   m_pages.lastnamele->text(),    m_pages.phonele->text(),
                                   m_pages.emaille->text()};
    // Users::missingField returns zero when nothing is missing; otherwise its lexicon code also
    // picks the focus: 55 the user name field, 56 the password field, and any other code the type
    // box.
    if (const int missing = Users::missingField(fields)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(missing));
        QWidget* focus = missing == 55   ? static_cast<QWidget*>(m_pages.usernamele)
                         : missing == 56 ? static_cast<QWidget*>(m_pages.userpwle)
                                         : static_cast<QWidget*>(m_pages.typecb);
        focus->setFocus();
        return;
    }
    bool editing = false;
    // If the label text parses as a number, the save updates that user; the placeholder "uzidl"
    // does not parse, so the save adds a user.
    const qint64 userid = m_pages.uzidl->text().toLongLong(&editing);
    try {
        if (editing) {
            Users::updateUser(m_dm.db(), userid, fields);
            reload(userid);
        } else {
            // The id returned by addUser makes the new row current.
            reload(Users::addUser(m_dm.db(), fields));
        }
    } catch (const DbError& e) {
        m_dm.showError(e);
        // On failure the fields keep their text, so the user can correct it and save again.
        return;
    }
    clearFields();
    m_pages.stornouserb->hide();
    m_pages.adduserb->setText(tx("přidat"));
    // Resetting the label to a text that is not a number makes the next save add a new user.
    m_pages.uzidl->setText(QStringLiteral("uzidl"));
}

void UsersPage::cancelUserEdit()
{
    clearFields();
}

void UsersPage::rememberLoginToggled(bool checked)
{
    // Turning the box on requires the warning to be accepted, and declining turns the box back
    // off; turning it off asks nothing.
    if (checked && !m_dm.dialogs().ask(m_dm.lex(Lexicon::Warning), m_dm.lex(Lexicon::SecurityRiskAccepted),
                                       Dialogs::Icon::Warning))
        m_pages.pamatovatloginchb->setChecked(false);
}
