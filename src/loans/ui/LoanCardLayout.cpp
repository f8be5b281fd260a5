// The controls and layout of the loan card.
#include "LoanCardDialog.h"
#include "TextContext.h"

#include "DataModule.h"
#include "DayNumberEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("LoanCard")

namespace {

// Creates a widget of type T owned by parent and gives it the object name that the language files
// and tests use to find it.
template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QDoubleSpinBox* amount(QWidget* parent, const char* name)
{
    auto* box = named<QDoubleSpinBox>(parent, name);
    // Amounts run from minus to plus 1e12 with two decimals and grouped digits, so negative values
    // are accepted.
    box->setRange(-1e12, 1e12);
    box->setDecimals(2);
    box->setGroupSeparatorShown(true);
    return box;
}

QComboBox* editableCombo(QWidget* parent, const char* name)
{
    auto* box = named<QComboBox>(parent, name);
    box->setEditable(true);
    // NoInsert keeps typed text as edit text only, so the list items stay those set from the
    // context.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // The buddy lets the label's & shortcut move focus to its control.
    l->setBuddy(buddy);
    return l;
}

} // namespace

void LoanCardDialog::build()
{
    cislozapujckyl = named<QLabel>(this, "cislozapujckyl");
    cislozapujckyl->setAlignment(Qt::AlignCenter);
    QFont big = cislozapujckyl->font();
    // The number is shown at 1.6 times the base size and bold; a 9 pt font becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    cislozapujckyl->setFont(big);
    cislozapujckyl->setAccessibleDescription(tx("číslo zápůjčky"));
    skutecnecislozapujckyl = named<QLabel>(this, "skutecnecislozapujckyl");
    // The real key label is hidden but stays in the layout, so loanId can read it.
    skutecnecislozapujckyl->hide();
    m_numberBox = named<QWidget>(this, "cislozapujckypanel");
    // autoFillBackground makes the panel paint the Window colour that setNumberColour sets.
    m_numberBox->setAutoFillBackground(true);
    m_numberBox->setMinimumWidth(160);
    auto* numberLayout = new QVBoxLayout(m_numberBox);
    numberLayout->addWidget(cislozapujckyl);

    datefromzdtp = new DayNumberEdit(QStringLiteral("datefromzdtp"), this);
    datetozdtp = new DayNumberEdit(QStringLiteral("datetozdtp"), this);
    returnedzdtp = new DayNumberEdit(QStringLiteral("returnedzdtp"), this);
    // One menu serves all three date edits; its actions work on m_target, which the right-click
    // sets just before the popup.
    m_datePopup = new QMenu(this);
    m_datePopup->setObjectName(QStringLiteral("zapdatumypopup"));
    m_datePopup->addAction(tx("vymazat"), this, &LoanCardDialog::clearDate)->setObjectName(QStringLiteral("vymazat1"));
    m_datePopup->addAction(tx("nastavit aktuální"), this, &LoanCardDialog::setDateToNow)
        ->setObjectName(QStringLiteral("nastavitaktuln1"));
    m_datePopup->addAction(tx("zadat ručně"), this, &LoanCardDialog::enterDateByHand)
        ->setObjectName(QStringLiteral("zadatrun1"));
    for (DayNumberEdit* edit : {datefromzdtp, datetozdtp, returnedzdtp}) {
        edit->setToolTip(tx("pravé tl. myši - možnosti"));
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // entered also sets the target, so the menu actions apply to the edit last entered.
        connect(edit, &DayNumberEdit::entered, this, &LoanCardDialog::setDateTarget);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& pos) {
            m_target = edit;
            m_datePopup->popup(edit->mapToGlobal(pos));
        });
        // Any date change reapplies the display rule and recomputes the status line.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &LoanCardDialog::applyDateRule);
    }

    customerzle = named<QLineEdit>(this, "customerzle");
    customerzb = named<QPushButton>(this, "customerzb");
    // ".." is the no-customer marker that unlinkCustomer and customerNumber test for.
    customerzb->setText(QStringLiteral(".."));
    customerzb->setToolTip(tx("vybrat zákazníka z adresáře"));
    customerzbsb = named<QToolButton>(this, "customerzbsb");
    customerzbsb->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    customerzbsb->setToolTip(tx("zrušit přiřazení adresy"));
    customerzbsb->setAccessibleName(tx("zrušit přiřazení adresy"));
    connect(customerzbsb, &QToolButton::clicked, this, &LoanCardDialog::unlinkCustomer);
    connect(customerzb, &QPushButton::clicked, this, &LoanCardDialog::pickCustomer);

    advancezjvs = amount(this, "advancezjvs");
    pricezjvs = amount(this, "pricezjvs");
    mileage0zjvs = amount(this, "mileage0zjvs");
    mileagezjvs = amount(this, "mileagezjvs");
    accessorieszle = named<QLineEdit>(this, "accessorieszle");
    statusbeforezcb = editableCombo(this, "statusbeforezcb");
    statusafterzcb = editableCombo(this, "statusafterzcb");
    person1zcb = editableCombo(this, "person1zcb");
    person2zcb = editableCombo(this, "person2zcb");
    notezm = named<QPlainTextEdit>(this, "notezm");
    // Tab moves focus out of the notes box instead of typing a tab.
    notezm->setTabChangesFocus(true);
    notezm->setMaximumHeight(90);
    logre = named<QPlainTextEdit>(this, "logre");
    // logre stays hidden; it carries the loan's log text between newLoan, saveLoan and the record.
    logre->hide();

    // The dialog owns the items model, and openItems fills it.
    m_items = new QSqlQueryModel(this);
    borrowedthingsgrid = named<QTableView>(this, "borrowedthingsgrid");
    borrowedthingsgrid->setModel(m_items);
    borrowedthingsgrid->setAccessibleName(tx("zapůjčené věci"));
    // The grid cannot be edited; items change only through the picker and the delete actions.
    borrowedthingsgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    borrowedthingsgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    borrowedthingsgrid->verticalHeader()->hide();
    borrowedthingsgrid->horizontalHeader()->setStretchLastSection(true);
    borrowedthingsb = named<QPushButton>(this, "borrowedthingsb");
    borrowedthingsb->setText(tx("zapůjčené věci"));
    borrowedthingsb->setEnabled(false); // until a devices window is there to pick from
    connect(borrowedthingsb, &QPushButton::clicked, this, &LoanCardDialog::pickItems);
    // The items grid's pop-up menu.
    borrowedthingsgrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* removeOne = new QAction(tx("vymazat položku"), borrowedthingsgrid);
    removeOne->setObjectName(QStringLiteral("vymazatpoloku1"));
    removeOne->setShortcut(QKeySequence::Delete);
    // WidgetShortcut limits Delete to the grid, so pressing Delete in another field never removes
    // an item.
    removeOne->setShortcutContext(Qt::WidgetShortcut);
    connect(removeOne, &QAction::triggered, this, &LoanCardDialog::removeItem);
    QAction* removeAll = new QAction(tx("vymazat vše"), borrowedthingsgrid);
    removeAll->setObjectName(QStringLiteral("vymazatve1"));
    connect(removeAll, &QAction::triggered, this, &LoanCardDialog::removeAllItems);
    borrowedthingsgrid->addAction(removeOne);
    borrowedthingsgrid->addAction(removeAll);

    prilohazaimage = named<QToolButton>(this, "prilohazaimage");
    prilohazaimage->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    prilohazaimage->setToolTip(tx("přílohy k zápůjčce"));
    prilohazaimage->setAccessibleName(tx("přílohy k zápůjčce"));
    prilohazaimage->setEnabled(false); // until the card has a loan and the attachments window is there
    connect(prilohazaimage, &QToolButton::clicked, this, &LoanCardDialog::showAttachments);
    zaplistb = named<QPushButton>(this, "zaplistb");
    zaplistb->setText(tx("zápůjční list"));
    zaplistb->setEnabled(false); // until the printouts are there
    // The two print buttons differ only in the template name they pass to printTemplate.
    connect(zaplistb, &QPushButton::clicked, this, [this] { printTemplate(QStringLiteral("loanlist.fr3")); });
    zapprotokol = named<QPushButton>(this, "zapprotokol");
    zapprotokol->setText(tx("zápůjční protokol"));
    zapprotokol->setEnabled(false);
    connect(zapprotokol, &QPushButton::clicked, this, [this] { printTemplate(QStringLiteral("loanprot.fr3")); });
    ulozitazavritzb = named<QPushButton>(this, "ulozitazavritzb");
    ulozitazavritzb->setText(tx("uložit a zavřít"));
    // Not auto-default, so Enter in a field does not save and close the card.
    ulozitazavritzb->setAutoDefault(false);
    connect(ulozitazavritzb, &QPushButton::clicked, this, &LoanCardDialog::saveAndClose);
    zapujckasb = named<QStatusBar>(this, "zapujckasb");
    zapujckasb->setSizeGripEnabled(false);
    zapujckasb->setAccessibleDescription(tx("stavový řádek"));

    // Six columns hold label and control pairs, three pairs per row. Wide controls span columns 1
    // to 5, and the stretch on columns 1, 3 and 5 gives extra width to controls rather than
    // labels.
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(this, "datefroml", tx("zapůjčeno &od"), datefromzdtp), row, 0);
    grid->addWidget(datefromzdtp, row, 1);
    grid->addWidget(label(this, "datetol", tx("zapůjčeno &do"), datetozdtp), row, 2);
    grid->addWidget(datetozdtp, row, 3);
    grid->addWidget(label(this, "returnedl", tx("&vráceno"), returnedzdtp), row, 4);
    grid->addWidget(returnedzdtp, row, 5);
    ++row;
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(customerzle, 1);
    customerRow->addWidget(customerzb);
    customerRow->addWidget(customerzbsb);
    grid->addWidget(label(this, "customerl", tx("&zákazník, jméno, označení..."), customerzle), row, 0);
    grid->addLayout(customerRow, row, 1, 1, 5);
    ++row;
    grid->addWidget(label(this, "advancel", tx("zá&loha"), advancezjvs), row, 0);
    grid->addWidget(advancezjvs, row, 1);
    grid->addWidget(label(this, "pricel", tx("&cena za zapůjčení"), pricezjvs), row, 2);
    grid->addWidget(pricezjvs, row, 3);
    ++row;
    grid->addWidget(label(this, "accessoriesl", tx("&příslušenství"), accessorieszle), row, 0);
    grid->addWidget(accessorieszle, row, 1, 1, 5);
    ++row;
    grid->addWidget(label(this, "statusbeforel", tx("celkový &stav před zapůjčením"), statusbeforezcb), row, 0);
    grid->addWidget(statusbeforezcb, row, 1);
    grid->addWidget(label(this, "mileage0l", tx("najeto [mth,km...]"), mileage0zjvs), row, 2);
    grid->addWidget(mileage0zjvs, row, 3);
    grid->addWidget(label(this, "person1l", tx("vyd&al"), person1zcb), row, 4);
    grid->addWidget(person1zcb, row, 5);
    ++row;
    grid->addWidget(label(this, "statusafterl", tx("celkový stav po vr&ácení"), statusafterzcb), row, 0);
    grid->addWidget(statusafterzcb, row, 1);
    grid->addWidget(label(this, "mileagel", tx("najeto [mth,km...]"), mileagezjvs), row, 2);
    grid->addWidget(mileagezjvs, row, 3);
    grid->addWidget(label(this, "person2l", tx("př&ijal"), person2zcb), row, 4);
    grid->addWidget(person2zcb, row, 5);
    ++row;
    grid->addWidget(label(this, "notel", tx("poz&námky:"), notezm), row, 0, Qt::AlignTop);
    grid->addWidget(notezm, row, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(m_numberBox, 0, Qt::AlignTop);

    auto* itemsRow = new QHBoxLayout;
    itemsRow->addWidget(borrowedthingsb, 0, Qt::AlignTop);
    itemsRow->addWidget(borrowedthingsgrid, 1);

    auto* buttons = new QHBoxLayout;
    // Kept so that setPrintouts can insert the own report buttons right after zapprotokol.
    m_bottomBar = buttons;
    buttons->addWidget(prilohazaimage);
    buttons->addWidget(zaplistb);
    buttons->addWidget(zapprotokol);
    buttons->addStretch();
    buttons->addWidget(ulozitazavritzb);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(itemsRow, 1);
    layout->addLayout(buttons);
    layout->addWidget(zapujckasb);
    // The hidden key and log widgets go last, so they never take space between visible rows.
    layout->addWidget(skutecnecislozapujckyl);
    layout->addWidget(logre);

    // Tab walks the card as it reads: row by row, left to right, then the items and the buttons.
    const QList<QWidget*> order = {datefromzdtp,    datetozdtp,         returnedzdtp,   customerzle,
                                   customerzb,      customerzbsb,       advancezjvs,    pricezjvs,
                                   accessorieszle,  statusbeforezcb,    mileage0zjvs,   person1zcb,
                                   statusafterzcb,  mileagezjvs,        person2zcb,     notezm,
                                   borrowedthingsb, borrowedthingsgrid, prilohazaimage, zaplistb,
                                   zapprotokol,     ulozitazavritzb,    logre};
    // Each call links the previous widget to the next, so the list order is the Tab order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // A starting size, used before WindowPlacement::restore runs on the first show.
    resize(900, 560);
}
