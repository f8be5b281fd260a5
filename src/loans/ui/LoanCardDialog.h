#pragma once

#include "LoanColours.h"
#include "LoanItems.h"
#include "LoanNumbering.h"
#include "LoanRecord.h"

#include <QDialog>
#include <functional>

class DayNumberEdit;
class Printouts;
class QHBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;
class QToolButton;
class DataModule;

// The loan card: edits one loan. A new loan is written to the database when it is asked for; the card then
// edits that row and every save rewrites all of its fields.
class LoanCardDialog : public QDialog
{
    Q_OBJECT
public:
    // What the card takes from the main window each time it is shown.
    struct Context
    {
        LoanNumbering::Settings numbering;
        bool presetDueDate = true; // defaultborrowdayschb
        double defaultDays = 30;   // defaultborrowdaysjvs
        QStringList staff;         // the "pracovníci" lines
        LoanColours colours;
    };

    explicit LoanCardDialog(DataModule& dm, QWidget* parent = nullptr);

    void setContext(const Context& context) { m_context = context; }
    // Creates an empty loan and fills the card for it; the id of the new loan, or 0 when it failed
    // (the failure has been reported).
    qint64 newLoan();
    // Fills the card from a stored loan; false when it does not exist.
    bool openLoan(qint64 id);
    // What the attachments icon does with the card's loan.
    void setAttachmentsOpener(std::function<void(qint64 loan)> open) { m_openAttachments = std::move(open); }
    qint64 loanId() const;

    // Writes the card into its row; false (reported) when that failed.
    bool saveLoan();
    void saveAndClose();
    // The desktop session is ending: saves the open card as "Ano" to the close question would (with its log
    // line) and closes it without asking.
    void endForTermination();
    void unlinkCustomer();
    // The date pop-up menu on the target picker.
    void clearDate();
    void setDateToNow();
    void enterDateByHand();
    QMenu* datePopup() const { return m_datePopup; }
    void setDateTarget(DayNumberEdit* edit) { m_target = edit; }

    // Who shows the devices to add to the loan (the devices window); without one the button stays disabled.
    void setItemsPicker(std::function<void(const LoanItems::Target&)> picker);
    // "zapůjčené věci": the devices window for this loan, standing on the device of the current item.
    void pickItems();
    // The items grid's "vymazat položku" and "vymazat vše".
    void removeItem();
    void removeAllItems();
    QTableView* itemsGrid() const { return borrowedthingsgrid; }

    // The customer chosen in the address book.
    void setCustomer(qint64 contactid, const QString& firm);
    // The number in the customer selector; 0 for none.
    qint64 customerNumber() const;
    // Who shows the address book for choosing the customer (the ".." button).
    void setContactPicker(std::function<void()> picker) { m_contactPicker = std::move(picker); }
    void pickCustomer();

    // The printouts; without them the print buttons stay disabled. Builds the own report buttons from
    // "ownloan.txt" of the current language, once.
    void setPrintouts(Printouts* printouts);
    // "zápůjční list" / "zápůjční protokol": saves the card and prints the template.
    void printTemplate(const QString& templateName);
    // An own report button, tagged with its line of "ownloan.txt".
    void printOwnReport(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public slots:
    void reject() override;

private:
    void build();
    void clearControls();
    void fill(const LoanRecord& loan);
    LoanRecord fromControls() const;
    void applyDateRule();
    void updateStatus();
    void openItems(qint64 id);
    void showAttachments();
    void updateAttachmentsIcon();
    void setNumberColour(const QColor& colour);
    void applyReadOnly();
    bool readOnly() const;

    // The controls, named after their object names (the language files and the tests find them by those).
    QLabel* cislozapujckyl;
    QLabel* skutecnecislozapujckyl;
    DayNumberEdit* datefromzdtp;
    DayNumberEdit* datetozdtp;
    DayNumberEdit* returnedzdtp;
    QLineEdit* customerzle;
    QPushButton* customerzb;
    QToolButton* customerzbsb;
    QDoubleSpinBox* advancezjvs;
    QDoubleSpinBox* pricezjvs;
    QLineEdit* accessorieszle;
    QComboBox* statusbeforezcb;
    QDoubleSpinBox* mileage0zjvs;
    QComboBox* person1zcb;
    QComboBox* statusafterzcb;
    QDoubleSpinBox* mileagezjvs;
    QComboBox* person2zcb;
    QPlainTextEdit* notezm;
    QPlainTextEdit* logre;
    QTableView* borrowedthingsgrid;
    QPushButton* borrowedthingsb;
    QToolButton* prilohazaimage;
    std::function<void(qint64)> m_openAttachments;
    QPushButton* zaplistb;
    QPushButton* zapprotokol;
    QPushButton* ulozitazavritzb;
    QStatusBar* zapujckasb;
    QHBoxLayout* m_bottomBar = nullptr;
    Printouts* m_printouts = nullptr;
    bool m_ownReportsBuilt = false;

    DataModule& m_dm;
    Context m_context;
    QSqlQueryModel* m_items;
    std::function<void(const LoanItems::Target&)> m_itemsPicker;
    std::function<void()> m_contactPicker;
    QMenu* m_datePopup;
    DayNumberEdit* m_target = nullptr;
    QWidget* m_numberBox;
    bool m_readOnlyApplied = false;
    bool m_ending = false;
    bool m_placementRestored = false;
};
