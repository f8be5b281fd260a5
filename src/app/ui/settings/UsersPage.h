#pragma once

#include "SettingsPage.h"

class DataModule;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// "správa uživatelů": user management on or off, the remember-login box, the users grid and adding and
// editing users.
class UsersPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit UsersPage(DataModule& dm, QWidget* parent = nullptr);

    void load(const MainSettings& settings, const ExtraSettings& extra) override;
    void store(MainSettings& settings, ExtraSettings& extra) const override;

    QTableView* grid() const { return m_grid; }
    // Reads the users table again and makes the row of the given user (or the last row) current.
    void reload(qint64 userid = -1);
    void editCurrent();
    void saveUser();
    void cancelUserEdit();

private:
    void clearFields();
    void retitle();
    void rememberLoginToggled(bool checked);

    DataModule& m_dm;
    QSqlQueryModel* m_model;
    QCheckBox* m_usersOn;
    QCheckBox* m_rememberLogin;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QLineEdit* m_firstName;
    QLineEdit* m_lastName;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QComboBox* m_type;
    QLabel* m_userId;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QTableView* m_grid;
    bool m_fitted = false;
};
