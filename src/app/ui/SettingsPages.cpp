/*
 * Builds the contents of the settings tab widget in code: one page per tab, each filled by its own
 * build step. Every widget gets an object name, so it can be found by name, and is owned by its
 * page through Qt parenting while the layouts only place it. The constructor creates all the page
 * members first, because each build step reads its page from a member. The check boxes, spin
 * boxes, swatches and line edits created here are the fields SettingsBinding reads and writes.
 */
#include "SettingsPages.h"

#include "ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A free function has no QObject context, so the context "SettingsPages" is fixed here and the
// translation files must list these strings under that name.
QString tr(const char* text)
{
    return QCoreApplication::translate("SettingsPages", text);
}

// The new widget is a child of parent, so the parent deletes it; the object name comes straight
// from the given text.
template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text)
{
    auto* box = named<QCheckBox>(parent, name);
    box->setText(tr(text));
    return box;
}

// A form row whose label is the field's buddy, so Alt+letter and screen readers reach the field.
void addRow(QFormLayout* form, QWidget* field, const char* labelName, const char* text)
{
    // The label takes the field's parent, so the field must already be parented; every field here
    // is created with named on its page before addRow is called.
    auto* label = new QLabel(tr(text), field->parentWidget());
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(field);
    form->addRow(label, field);
}

// The tab order follows the order of the calls in the constructor, and the page is owned by the
// tab widget from then on.
QWidget* page(QTabWidget* tabs, const char* name, const char* title)
{
    auto* w = named<QWidget>(tabs, name);
    tabs->addTab(w, tr(title));
    return w;
}

} // namespace

// dialogs is kept for the colour swatches built later in buildColours; tabs gets a fixed object
// name of its own.
SettingsPages::SettingsPages(QTabWidget* t, Dialogs* d) : tabs(t), dialogs(d)
{
    tabs->setObjectName(QStringLiteral("nastavenizjvpc"));
    zakladnits = page(tabs, "zakladnits", "základní");
    ciselneradts = page(tabs, "ciselneradts", "číselné řady");
    doplnovanits = page(tabs, "doplnovanits", "automatické doplňování");
    ostatnits = page(tabs, "ostatnits", "ostatní");
    barvyts = page(tabs, "barvyts", "barvy");
    usersts = page(tabs, "usersts", "správa uživatelů");
    languagets = page(tabs, "languagets", "nastavení jazyka");
    // Each build step fills one page; ostatnits gets no build step and stays empty here.
    buildBasic();
    buildNumbering();
    buildAutofill();
    buildColours();
    buildUsers();
    buildLanguage();
}

void SettingsPages::buildBasic()
{
    QWidget* p = zakladnits;
    nastavenidbb = named<QPushButton>(p, "nastavenidbb");
    nastavenidbb->setText(tr("nastavení připojení a výběr databáze"));
    newverchb = checkBox(p, "newverchb", "povolit zjišťování nových verzí");
    setuptodbchb = checkBox(p, "setuptodbchb", "ukládat nastavení do databáze");
    setupfromdbchb = checkBox(p, "setupfromdbchb", "načítat nastavení z databáze");
    reportstodbchb = checkBox(p, "reportstodbchb", "ukládat tiskové sestavy do databáze");
    reportsfromdbchb = checkBox(p, "reportsfromdbchb", "načítat tiskové sestavy z databáze");
    nazevfirmyle = named<QLineEdit>(p, "nazevfirmyle");
    adresafirmyle = named<QLineEdit>(p, "adresafirmyle");
    provozovnale = named<QLineEdit>(p, "provozovnale");
    defaultborrowdaysjvs = named<QDoubleSpinBox>(p, "defaultborrowdaysjvs");
    // The duration allows 0 to 36500 with two decimals, so fractions of a day can be entered.
    defaultborrowdaysjvs->setRange(0, 36500);
    defaultborrowdaysjvs->setDecimals(2);
    defaultborrowdayschb = checkBox(p, "defaultborrowdayschb", "u nové zápůjčky nastavit výchozí dobu zápůjčky");
    pracovnicim = named<QPlainTextEdit>(p, "pracovnicim");
    // Without this, Tab inside the staff list would insert a tab character instead of moving to
    // the next control.
    pracovnicim->setTabChangesFocus(true);

    auto* database = named<QGroupBox>(p, "databazegb");
    database->setTitle(tr("databáze"));
    auto* dbLayout = new QVBoxLayout(database);
    dbLayout->addWidget(nastavenidbb, 0, Qt::AlignLeft);
    for (QCheckBox* box : {setuptodbchb, setupfromdbchb, reportstodbchb, reportsfromdbchb})
        dbLayout->addWidget(box);

    // The form has no parent yet; addLayout on the left column takes ownership of it.
    auto* form = new QFormLayout;
    addRow(form, nazevfirmyle, "nazevfirmyl", "název f&irmy:");
    addRow(form, adresafirmyle, "adresafirmyl", "&adresa firmy/ provozovny, ičo apod.:");
    addRow(form, provozovnale, "provozovnal", "označení &provozovny:");
    addRow(form, defaultborrowdaysjvs, "defaultborrowdaysl", "výchozí &doba zápůjčky:");
    // Check boxes added without a label span the whole form row.
    form->addRow(defaultborrowdayschb);
    form->addRow(newverchb);

    auto* staffLabel = new QLabel(tr("pra&covníci:"), p);
    staffLabel->setObjectName(QStringLiteral("pracovnicil"));
    staffLabel->setBuddy(pracovnicim);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(database);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(staffLabel);
    right->addWidget(pracovnicim);
    auto* layout = new QHBoxLayout(p);
    // The stretch factors share the width 3:2 between the form side and the staff list.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void SettingsPages::buildNumbering()
{
    QWidget* p = ciselneradts;
    ciselnaradale = named<QLineEdit>(p, "ciselnaradale");
    vlastnipocitadlochb = checkBox(p, "vlastnipocitadlochb", "použít vlastní počítadlo místo hodnoty čísla zakázky");
    vlastnipocitadlospine = named<QSpinBox>(p, "vlastnipocitadlospine");
    // The upper bound is the largest int, so the whole non-negative int range is offered.
    vlastnipocitadlospine->setRange(0, 2147483647);
    vlastnipocitadlob = named<QPushButton>(p, "vlastnipocitadlob");
    vlastnipocitadlob->setText(tr("nastavit vlastní počítadlo"));

    // "instead of the plain loan number use: [prefix] + plain order number"
    auto* instead = new QLabel(tr("místo jednoduchého čísla zápůjčky použít"), p);
    instead->setObjectName(QStringLiteral("mistojednoduchehol"));
    auto* prefixLabel = new QLabel(tr("vlastní &začátek číselné řady (např. rok, středisko apod.)"), p);
    prefixLabel->setObjectName(QStringLiteral("ciselnaradal"));
    prefixLabel->setBuddy(ciselnaradale);
    // The plus sign is a plain symbol and is left untranslated.
    auto* plus = new QLabel(QStringLiteral("+"), p);
    plus->setObjectName(QStringLiteral("plusl"));
    auto* plain = new QLabel(tr("jednoduché číslo zakázky"), p);
    plain->setObjectName(QStringLiteral("jednoduchecislol"));
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(ciselnaradale);
    prefixRow->addWidget(plus);
    prefixRow->addWidget(plain);
    prefixRow->addStretch();

    auto* counterRow = new QHBoxLayout;
    counterRow->addWidget(vlastnipocitadlospine);
    counterRow->addWidget(vlastnipocitadlob);
    counterRow->addStretch();
    auto* counterLabel = new QLabel(tr("vlastní &počítadlo:"), p);
    counterLabel->setObjectName(QStringLiteral("vlastnipocitadlol"));
    // The buddy lets the mnemonic in the label text move focus to the counter spin box.
    counterLabel->setBuddy(vlastnipocitadlospine);

    auto* layout = new QVBoxLayout(p);
    layout->addWidget(instead);
    layout->addWidget(prefixLabel);
    layout->addLayout(prefixRow);
    layout->addWidget(vlastnipocitadlochb);
    layout->addWidget(counterLabel);
    layout->addLayout(counterRow);
    layout->addStretch();
}

void SettingsPages::buildAutofill()
{
    QWidget* p = doplnovanits;
    statusbeforezchb = checkBox(p, "statusbeforezchb", "celkový stav před zapůjčením");
    statusafterzchb = checkBox(p, "statusafterzchb", "celkový stav po zapůjčení");
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(statusbeforezchb);
    layout->addWidget(statusafterzchb);
    layout->addStretch();
}

void SettingsPages::buildColours()
{
    QWidget* p = barvyts;
    // These names must stay in the same order as the colours and thresholds tables in
    // SettingsBinding, since both are indexed by the same row number.
    static const char* const swatchNames[8] = {"zapnuladnus",  "zapjednadnus", "zapdvadnus",  "zaptridnus",
                                               "zapctyridnus", "zappetdnus",   "zapsestdnus", "zapvracenes"};
    static const char* const spinNames[6] = {"zapdnu0spine", "zapdnu1spine", "zapdnu2spine",
                                             "zapdnu3spine", "zapdnu4spine", "zapdnu5spine"};
    auto* grid = new QGridLayout;
    auto* intro = new QLabel(tr("barvy zápůjček dle dnů zbývajících do vrácení zápůjčky:"), p);
    intro->setObjectName(QStringLiteral("barvyl"));
    intro->setWordWrap(true);
    // Rows 0 to 5 are a "<=" label, a threshold spin box in column 1 and a swatch in column 2; row
    // 6 is ">" with a swatch only; row 7 holds the returned loans' swatch. Row 2, for example, is
    // "<=", zapdnu2spine and swatch zapdvadnus.
    for (int i = 0; i < 8; ++i) {
        swatches[i] = new ColorSwatch(QLatin1String(swatchNames[i]), dialogs, p);
        QLabel* label = nullptr;
        if (i < 6) {
            zapdnuspine[i] = named<QSpinBox>(p, spinNames[i]);
            // The range is symmetric around zero, so negative day counts can be entered as
            // thresholds too.
            zapdnuspine[i]->setRange(-100000, 100000);
            label = new QLabel(QStringLiteral("<="), p);
            label->setBuddy(zapdnuspine[i]);
            zapdnuspine[i]->setAccessibleName(tr("nejvýše dní do vrácení"));
            swatches[i]->setAccessibleName(tr("barva: nejvýše dní do vrácení"));
            grid->addWidget(zapdnuspine[i], i, 1);
        } else if (i == 6) {
            label = new QLabel(QStringLiteral(">"), p);
            swatches[i]->setAccessibleName(tr("barva: více dní do vrácení"));
        } else {
            label = new QLabel(tr("vrácené"), p);
            swatches[i]->setAccessibleName(tr("barva: vrácené"));
        }
        // Each label is named after its swatch plus "l", so row 2's label is "zapdvadnusl".
        label->setObjectName(QLatin1String(swatchNames[i]) + QStringLiteral("l"));
        grid->addWidget(label, i, 0);
        grid->addWidget(swatches[i], i, 2);
    }
    // Only the empty column 3 stretches, keeping the label, spin and swatch columns compact on the
    // left.
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addStretch();
}

void SettingsPages::buildUsers()
{
    QWidget* p = usersts;
    userschb = checkBox(p, "userschb", "zapnout správu uživatelů");
    pamatovatloginchb = checkBox(p, "pamatovatloginchb", "pamatovat si přihlašovací údaje");
    usernamele = named<QLineEdit>(p, "usernamele");
    userpwle = named<QLineEdit>(p, "userpwle");
    firstnamele = named<QLineEdit>(p, "firstnamele");
    lastnamele = named<QLineEdit>(p, "lastnamele");
    phonele = named<QLineEdit>(p, "phonele");
    emaille = named<QLineEdit>(p, "emaille");
    typecb = named<QComboBox>(p, "typecb");
    typecb->addItems({QStringLiteral("administrator"), QStringLiteral("user"), QStringLiteral("user readonly")});
    // Index -1 leaves no type chosen at first, even though three items are listed.
    typecb->setCurrentIndex(-1);
    uzidl = named<QLabel>(p, "uzidl");
    uzidl->setText(QStringLiteral("uzidl"));
    // uzidl is created hidden, and its text is its own object name.
    uzidl->hide();
    adduserb = named<QPushButton>(p, "adduserb");
    adduserb->setText(tr("přidat"));
    stornouserb = named<QPushButton>(p, "stornouserb");
    stornouserb->setText(tr("storno"));
    // The storno button starts hidden; only the add button shows at first.
    stornouserb->hide();
    usersdbgrid = named<QTableView>(p, "usersdbgrid");
    usersdbgrid->setAccessibleName(tr("uživatelé"));
    // The users grid is read-only and selects a single whole row at a time.
    usersdbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usersdbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    usersdbgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    usersdbgrid->verticalHeader()->hide();
    // The row height follows the font: text height plus 6 pixels.
    usersdbgrid->verticalHeader()->setDefaultSectionSize(usersdbgrid->fontMetrics().height() + 6);

    auto* form = new QFormLayout;
    addRow(form, usernamele, "usernamel", "&uživatelské jméno:");
    addRow(form, userpwle, "userpwl", "&heslo:");
    addRow(form, firstnamele, "firstnamel", "&jméno:");
    addRow(form, lastnamele, "lastnamel", "&příjmení:");
    addRow(form, phonele, "phonel", "&telefon:");
    addRow(form, emaille, "emaill", "&email:");
    addRow(form, typecb, "typel", "t&yp:");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(adduserb);
    buttons->addWidget(stornouserb);
    buttons->addStretch();
    form->addRow(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(userschb);
    left->addWidget(pamatovatloginchb);
    left->addLayout(form);
    left->addWidget(uzidl);
    left->addStretch();
    auto* layout = new QHBoxLayout(p);
    layout->addLayout(left, 2);
    // The form column and the users grid share the width 2:3.
    layout->addWidget(usersdbgrid, 3);
}

void SettingsPages::buildLanguage()
{
    QWidget* p = languagets;
    auto* label = new QLabel(tr("výběr a nastavení jazyka programu:"), p);
    label->setObjectName(QStringLiteral("LangFlagsCombo1l"));
    languagebox = named<QWidget>(p, "languagebox");
    // Constructing the layout with languagebox as parent installs it, which is what layout()
    // returns on the next line; the margins are zeroed so whatever goes into the box lines up with
    // the label above it.
    new QVBoxLayout(languagebox);
    languagebox->layout()->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(label);
    layout->addWidget(languagebox, 0, Qt::AlignLeft);
    layout->addStretch();
}
