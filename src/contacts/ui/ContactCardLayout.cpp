// How the contact card is laid out: its fields in two columns, the note below them, the tool bar above.
#include "ContactCardDialog.h"
#include "TextContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

VORNIK_TEXT_CONTEXT("ContactCard")

namespace {

// The buddy lets the & mnemonic in the label's text move focus to its input.
QLabel* buddyLabel(QWidget* parent, const QString& name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Registers the edit in m_edits under its column name. clear, fill, fromControls and applyReadOnly
// all walk this map, so a row added to build's tables is loaded, saved and locked with no other
// change here.
QLineEdit* ContactCardDialog::lineEdit(const char* column, const char* control)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(control));
    m_edits.insert(QLatin1String(column), edit);
    return edit;
}

void ContactCardDialog::build()
{
    // column is the key in m_edits and in record.values, control the object name. caption is only
    // marked for translation and is translated when its label is made.
    struct Row
    {
        const char* column;
        const char* control;
        const char* caption;
    };
    // In the card's order: the person or firm on the left, where to reach and find it on the right.
    static const Row left[] = {
        {"firm", "firmale", QT_TRANSLATE_NOOP("ContactCard", "&klient (jméno, název firmy ...)")},
        {"firstname", "jmenole", QT_TRANSLATE_NOOP("ContactCard", "&jméno:")},
        {"lastname", "prijmenile", QT_TRANSLATE_NOOP("ContactCard", "&příjmení:")},
        {"id", "icole", QT_TRANSLATE_NOOP("ContactCard", "&ičo")},
        {"vatid", "dicle", QT_TRANSLATE_NOOP("ContactCard", "&dič")},
        {"item1", "ople", QT_TRANSLATE_NOOP("ContactCard", "čí&slo OP")},
        {"item2", "rcle", QT_TRANSLATE_NOOP("ContactCard", "&rodné číslo")},
    };
    static const Row right[] = {
        {"phone1", "telefonle", QT_TRANSLATE_NOOP("ContactCard", "&telefon")},
        {"phone2", "mobille", QT_TRANSLATE_NOOP("ContactCard", "&mobil")},
        {"im", "skypele", QT_TRANSLATE_NOOP("ContactCard", "skype, &voip apod.")},
        {"email", "emaille", QT_TRANSLATE_NOOP("ContactCard", "&email")},
        {"www", "weble", QT_TRANSLATE_NOOP("ContactCard", "&web")},
        {"street", "ulicele", QT_TRANSLATE_NOOP("ContactCard", "&ulice")},
        {"city", "obecle", QT_TRANSLATE_NOOP("ContactCard", "o&bec")},
        {"postcode", "pscle", QT_TRANSLATE_NOOP("ContactCard", "ps&č")},
    };

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("zakaznicitb"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text and the tool tip are the same string.
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(hint);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolbar->addWidget(b);
        return b;
    };
    QToolButton* save = button("ulozitb", tx("uložit zákazníka"), QStyle::SP_DialogSaveButton);
    // Saves without closing; a failed save is reported and the typed values stay.
    connect(save, &QToolButton::clicked, this, &ContactCardDialog::saveContact);
    QToolButton* print = button("tiskb", tx("tisk zákazníka"), QStyle::SP_FileDialogDetailedView);
    print->setEnabled(false); // until the printouts are there
    m_print = print;
    connect(print, &QToolButton::clicked, this, &ContactCardDialog::print);
    m_attachments = button("prilohyb", tx("přílohy"), QStyle::SP_DirIcon);
    m_attachments->setEnabled(false); // until the card has a contact and the attachments window is there
    toolbar->addSeparator();
    // Takes the same path as reject.
    QToolButton* close = button("zavritb", tx("uložit a zavřít"), QStyle::SP_DialogOkButton);
    connect(close, &QToolButton::clicked, this, &ContactCardDialog::saveAndClose);

    // Four columns: label and input at columns 0 and 1 for the left rows, 2 and 3 for the right
    // ones. Row 0 on the left holds the number.
    auto* grid = new QGridLayout;
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("idzakaznikal"));
    // The number is a selectable label, not an edit: it can be copied but is set only by
    // openContact and newContact.
    m_number->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(buddyLabel(this, QStringLiteral("evidencnicislol"), tx("evidenční číslo:"), m_number), 0, 0);
    grid->addWidget(m_number, 0, 1);
    QList<QWidget*> order;
    // A column of labelled inputs from the row on; the row after the last.
    auto addEdits = [&](std::span<const Row> rows, int row, int column) {
        for (const Row& r : rows) {
            QLineEdit* edit = lineEdit(r.column, r.control);
            // A label's object name is its control's name plus 'l', so "firmale" gets the label
            // "firmalel".
            grid->addWidget(buddyLabel(this, QLatin1String(r.control) + QLatin1Char('l'),
                                       QCoreApplication::translate("ContactCard", r.caption), edit),
                            row, column);
            grid->addWidget(edit, row++, column + 1);
            order << edit;
        }
        return row;
    };
    // The number takes row 0, so the 7 left rows fill rows 1 to 7 and belowLeft is 8. The
    // blacklist sits at row 8 in the input column, with no label beside it.
    const int belowLeft = addEdits(left, 1, 0);
    m_blacklist = new QCheckBox(tx("černá &listina"), this);
    m_blacklist->setObjectName(QStringLiteral("blacklistchb"));
    grid->addWidget(m_blacklist, belowLeft, 1);
    order << m_blacklist;
    // The 8 right rows fill rows 0 to 7, so row is 8: the country goes to row 8 and the fee to row
    // 9.
    int row = addEdits(right, 0, 2);
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("countrycb"));
    m_country->setEditable(true);
    // Typed text stays as edit text and is not added to the list. fromControls reads it through
    // currentText.
    m_country->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(buddyLabel(this, QStringLiteral("countryl"), tx("&země, stát"), m_country), row, 2);
    grid->addWidget(m_country, row++, 3);
    m_fee = new QDoubleSpinBox(this);
    m_fee->setObjectName(QStringLiteral("pausaljvspine"));
    // The fee takes ±1e9 with two decimals and is shown without thousands grouping.
    m_fee->setRange(-1e9, 1e9);
    m_fee->setDecimals(2);
    m_fee->setGroupSeparatorShown(false);
    grid->addWidget(buddyLabel(this, QStringLiteral("pausall"), tx("p&aušál"), m_fee), row, 2);
    grid->addWidget(m_fee, row++, 3);
    order << m_country << m_fee;
    // Only the input columns stretch, so the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("poznamkam"));
    // Tab leaves the note instead of typing a tab, so the tab chain can pass through it.
    m_note->setTabChangesFocus(true);
    order << m_note;

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("zakaznicisb"));
    m_status->setSizeGripEnabled(false);
    m_status->setAccessibleName(tx("stav adresy"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolbar);
    layout->addLayout(grid);
    layout->addWidget(buddyLabel(this, QStringLiteral("poznamkal"), tx("p&oznámka:"), m_note));
    // The stretch factor of 1 gives the note all extra height when the dialog grows.
    layout->addWidget(m_note, 1);
    layout->addWidget(m_status);
    // Chains the inputs in order: the 7 left edits, the blacklist, the 8 right edits, the country,
    // the fee and the note, each tabbing to the next.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    resize(760, 520);
}
