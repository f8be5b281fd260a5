// The controls and layout of the device card, made from the card's field table.
#include "DeviceCardDialog.h"
#include "TextContext.h"

#include "DataModule.h"
#include "DatePopup.h"
#include "DayNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("DeviceCard")

namespace {

// Creates a T with parent as its Qt parent, which then deletes it, and gives it the object name
// the card's controls are known by.
template <typename T> T* named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

// Picks the widget for the field's kind and names it after field.control; a kind the switch does
// not list gives nullptr.
QWidget* DeviceCardDialog::createControl(const DeviceCardFields::Field& field)
{
    using C = DeviceCardFields::Control;
    const QString name = QLatin1String(field.control);
    switch (field.kind) {
    case C::Check:
        return named<QCheckBox>(this, name);
    case C::Combo: {
        auto* box = named<QComboBox>(this, name);
        // The combo stays editable for typing, but NoInsert keeps typed text out of its items, so
        // the list holds only what the card puts there itself.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    }
    case C::Line:
        return named<QLineEdit>(this, name);
    case C::Date: {
        auto* edit = new DayNumberEdit(name, this);
        // m_datePopup must already exist here, which is why build creates it before any control.
        m_datePopup->attach(edit);
        // A changed date re-runs the date rule and then the status, in the same order as a change
        // made through the popup.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
            applyDateRule();
            updateStatus();
        });
        return edit;
    }
    case C::Whole: {
        auto* box = named<QSpinBox>(this, name);
        // Without this the spin box keeps Qt's default range of 0 to 99.
        box->setRange(-1000000, 1000000);
        return box;
    }
    case C::Decimal: {
        auto* box = named<QDoubleSpinBox>(this, name);
        box->setRange(-1e12, 1e12);
        // Two decimals with group separators: 1234567.5 shows as 1,234,567.50 in an English
        // locale.
        box->setDecimals(2);
        box->setGroupSeparatorShown(true);
        return box;
    }
    case C::Memo: {
        auto* memo = named<QPlainTextEdit>(this, name);
        // Tab moves on to the next control instead of typing a tab character into the memo.
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(60);
        return memo;
    }
    }
    return nullptr;
}

void DeviceCardDialog::build()
{
    // Created first because every date control attaches to it. Its texts come from a callable, so
    // the lexicon is read whenever the popup asks for them, not once here.
    m_datePopup = new DatePopup(this, m_dm.dialogs(), [this] {
        return DatePopup::Texts{m_dm.lex(Lexicon::DeviceChangeDateTo), m_dm.lex(Lexicon::Question),
                                m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::WrongDateFormat)};
    });
    connect(m_datePopup, &DatePopup::changed, this, [this] {
        applyDateRule();
        updateStatus();
    });

    auto* tabs = named<QTabWidget>(this, QStringLiteral("devicepc"));
    auto* page = named<QWidget>(tabs, QStringLiteral("zakladniudajets"));
    tabs->addTab(page, tx("základní údaje"));

    // The number, the status shape and the attachments picture at the top.
    m_number = named<QLabel>(page, QStringLiteral("cislozarizenil"));
    QFont big = m_number->font();
    // With a 10 pt base font the number shows at 16 pt, bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_number->setFont(big);
    m_number->setAccessibleDescription(tx("číslo zařízení"));
    m_number->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_shape = named<QFrame>(page, QStringLiteral("zarizenishape"));
    m_shape->setFrameShape(QFrame::Box);
    m_shape->setAutoFillBackground(true);
    m_shape->setMinimumSize(40, 24);
    m_shape->setAccessibleName(tx("stav servisu"));
    m_attachments = named<QToolButton>(page, QStringLiteral("prilohaimage"));
    m_attachments->setAccessibleName(tx("přílohy k zařízení"));
    m_attachments->setToolTip(tx("přílohy k zařízení"));
    m_attachments->setEnabled(false); // until the card has a device and the attachments window is there
    auto* top = new QHBoxLayout;
    top->addWidget(m_shape);
    top->addStretch(1);
    top->addWidget(m_attachments);
    top->addWidget(m_number);

    auto* grid = new QGridLayout;
    int row = 0;
    int column = 0;
    // Fields fill the grid downwards, twelve per label/control column pair. The field at index i
    // lands in row i % 12, with its label in column 2 × (i / 12) and its control one column to the
    // right, so index 13 sits in row 1, columns 2 and 3.
    const int rowsPerColumn = 12;
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        QWidget* control = createControl(field);
        m_controls.insert(QLatin1String(field.column), control);
        // A check box carries its caption itself and sits in the control column with no label, so
        // m_labels has no entry for its column.
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setText(DeviceCardFields::caption(field));
            grid->addWidget(check, row, column + 1);
        } else {
            auto* label = new QLabel(DeviceCardFields::caption(field), page);
            label->setObjectName(QLatin1String(field.control) + QStringLiteral("l"));
            label->setBuddy(control);
            m_labels.insert(QLatin1String(field.column), label);
            grid->addWidget(label, row, column);
            // The owner field gets the address book button and the removal button beside it, all
            // in the one grid cell.
            if (qstrcmp(field.column, "owner") == 0) {
                // The owner's name with the address book button and the removal of the contact.
                m_owner = named<QPushButton>(page, QStringLiteral("vlastnikzb"));
                m_owner->setToolTip(tx("vybrat z adresáře"));
                m_owner->setEnabled(false); // until the address book is there to choose from
                connect(m_owner, &QPushButton::clicked, this, [this] {
                    // Without a picker set, a click does nothing.
                    if (m_contactPicker)
                        m_contactPicker();
                });
                m_owner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                // Wide enough for seven digits plus 16 pixels, so a contact number fits without
                // the button growing.
                m_owner->setFixedWidth(m_owner->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
                m_removeOwner = named<QToolButton>(page, QStringLiteral("vlastnikzbsb"));
                m_removeOwner->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
                m_removeOwner->setToolTip(tx("zrušit přiřazení adresy"));
                m_removeOwner->setAccessibleName(tx("zrušit přiřazení adresy"));
                connect(m_removeOwner, &QToolButton::clicked, this, &DeviceCardDialog::removeOwner);
                auto* ownerRow = new QHBoxLayout;
                // Only the owner field takes the spare width of the row.
                ownerRow->addWidget(control, 1);
                ownerRow->addWidget(m_owner);
                ownerRow->addWidget(m_removeOwner);
                grid->addLayout(ownerRow, row, column + 1);
            } else {
                grid->addWidget(control, row, column + 1);
            }
        }
        if (++row == rowsPerColumn) {
            row = 0;
            column += 2;
        }
    }
    // Columns 1 and 3 are the control columns of the first two pairs; they take any spare width
    // while the label columns keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_log = named<QPlainTextEdit>(page, QStringLiteral("elogre"));
    m_log->hide();

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top);
    pageLayout->addLayout(grid);
    pageLayout->addWidget(m_log);

    m_save = named<QPushButton>(this, QStringLiteral("ulozitzarizenib"));
    m_save->setText(tx("uložit a zavřít"));
    // Enter anywhere in the card triggers save and close. The report button opts out of
    // auto-default so that focusing it does not take that over.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &DeviceCardDialog::saveAndClose);
    auto* report = named<QPushButton>(this, QStringLiteral("kartazarizenib"));
    report->setText(tx("karta zařízení"));
    report->setEnabled(false); // until the printouts are there
    report->setAutoDefault(false);
    m_report = report;
    connect(report, &QPushButton::clicked, this, &DeviceCardDialog::printDeviceCard);
    auto* serviceBook = named<QPushButton>(this, QStringLiteral("servisniknizkab"));
    serviceBook->setText(tx("sevisní knížka"));
    connect(serviceBook, &QPushButton::clicked, this, &DeviceCardDialog::showServiceBook);
    auto* buttons = new QHBoxLayout;
    m_buttons = buttons;
    buttons->addWidget(report);
    buttons->addWidget(serviceBook);
    buttons->addStretch(1);
    buttons->addWidget(m_save);

    m_status = named<QStatusBar>(this, QStringLiteral("devicesb"));
    m_status->setSizeGripEnabled(false);
    m_status->setAccessibleName(tx("stavový řádek"));

    // Tabs on top, the button row under them and the status bar at the bottom.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
}
