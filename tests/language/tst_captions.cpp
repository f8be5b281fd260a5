/*
 * Tests how window captions switch between the Czech design language and an English language file,
 * and how the tools built on that switching behave. Each test starts from a fresh program folder
 * that holds an english.lng written from testEnglish(). A Lexicon is attached to a LanguageEngine,
 * and a CaptionApplier recaptions windows whenever the language changes. TestWindow supplies
 * captions under keys made of window name, widget name and property, such as "testf.ulozitb.text".
 * The tests cover switching, caption collection, the flags combo, and the creator and editor
 * dialogs. The last two tests check the shipped English file against every known tool window and
 * every code text found in the sources.
 */
#include "CaptionApplier.h"
#include "DataModule.h"
#include "LangFlagsCombo.h"
#include "LanguageCreatorDialog.h"
#include "LanguageEditorDialog.h"
#include "LanguageEngine.h"
#include "LanguageFileFormat.h"
#include "Lexicon.h"
#include "LngToolWindows.h"
#include "ScriptedDialogs.h"
#include "SourceTextScanner.h"
#include "TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A small window captioned in Czech the way the program's windows are: by object name, and one button by tr().
class TestWindow : public QMainWindow
{
public:
    // Every captioned widget gets an object name because caption keys are built from those names.
    // The refresh button alone takes its text from QCoreApplication::translate, so it is reached
    // through the code texts and not through a caption key.
    TestWindow()
    {
        setObjectName(QStringLiteral("testf"));
        setWindowTitle(QStringLiteral("zkušební okno"));
        auto* central = new QWidget(this);
        save = add<QPushButton>(central, "ulozitb");
        save->setText(QStringLiteral("&uložit"));
        save->setToolTip(QStringLiteral("uložit záznam"));
        description = add<QLabel>(central, "popisl");
        description->setText(QStringLiteral("popis:"));
        data = add<QLabel>(central, "datal");
        data->setText(QStringLiteral("Novák"));
        group = add<QGroupBox>(central, "skupinag");
        group->setTitle(QStringLiteral("skupina"));
        name = add<QLineEdit>(central, "jmenole");
        name->setText(QStringLiteral("štítek"));
        name->setPlaceholderText(QStringLiteral("jméno"));
        // Tab labels are keyed by index, as tab0 and tab1, so reordering the addTab calls would
        // swap their translations.
        tabs = add<QTabWidget>(central, "stranky");
        tabs->addTab(new QWidget, QStringLiteral("první"));
        tabs->addTab(new QWidget, QStringLiteral("druhá"));
        table = add<QTableWidget>(central, "tabulka");
        table->setColumnCount(2);
        // Only the second header has an English caption in testEnglish(), so after a switch the
        // first header keeps its Czech text.
        table->setHorizontalHeaderLabels({QStringLiteral("sloupec A"), QStringLiteral("sloupec B")});
        refresh = add<QPushButton>(central, "obnovitb");
        // The context "TestWindow" and the source "obnovit" match the code text that testEnglish()
        // adds with setText, which is how this button reads "refresh" in English.
        refresh->setText(QCoreApplication::translate("TestWindow", "obnovit"));
        auto* layout = new QVBoxLayout(central);
        for (QWidget* w : std::initializer_list<QWidget*>{save, description, data, group, name, tabs, table, refresh})
            layout->addWidget(w);
        setCentralWidget(central);

        // The menu is keyed by its own object name under the window, giving "testf.souborg.title".
        // Its action gives "testf.novaa.text".
        menu = menuBar()->addMenu(QStringLiteral("&soubor"));
        menu->setObjectName(QStringLiteral("souborg"));
        action = new QAction(QStringLiteral("nový"), this);
        action->setObjectName(QStringLiteral("novaa"));
        menu->addAction(action);

        // A child dialog keyed under its own name "detailf" and not under "testf".
        // collectCaptions(&w) therefore leaves its captions out.
        detail = new QDialog(this);
        detail->setObjectName(QStringLiteral("detailf"));
        detail->setWindowTitle(QStringLiteral("detail"));
        detailLabel = add<QLabel>(detail, "detaill");
        detailLabel->setText(QStringLiteral("podrobnosti"));
    }

    // Creates a T under parent and gives it objectName. Qt's parent chain owns the widget, so the
    // returned pointer does not own it. editorSavesTranslations also uses this to add a label
    // after construction.
    template <typename T> T* add(QWidget* parent, const char* objectName)
    {
        auto* w = new T(parent);
        w->setObjectName(QLatin1String(objectName));
        return w;
    }

    // Pointers into the window's widget tree that do not own anything. The tests use them to read
    // captions back.
    QPushButton* save;
    QLabel* description;
    QLabel* data;
    QGroupBox* group;
    QLineEdit* name;
    QTabWidget* tabs;
    QTableWidget* table;
    QPushButton* refresh;
    QMenu* menu;
    QAction* action;
    QDialog* detail;
    QLabel* detailLabel;
};

// Builds the English data the fixture writes to disk: lexicon items 0, 1 and 101, fourteen
// captions each stored with both its Czech design text and its English caption, and one code text.
// With no "testf.tabulka.header0" entry, the first table header stays Czech.
LanguageData testEnglish()
{
    LanguageData english;
    english.name = QStringLiteral("English");
    english.code = QStringLiteral("en");
    english.lexicon = {{0, QStringLiteral("error")},
                       {1, QStringLiteral("information")},
                       {101, QStringLiteral("The changes take full effect after the program is restarted.")}};
    // The first text of each pair goes into designs and the second into captions. Where a design
    // text differs from what a widget actually shows, as for datal, the test expects that widget
    // to stay untouched after a switch.
    const QMap<QString, QPair<QString, QString>> captions{
        {"testf.windowTitle", {"zkušební okno", "test window"}},
        {"testf.ulozitb.text", {"&uložit", "&save"}},
        {"testf.ulozitb.toolTip", {"uložit záznam", "save the record"}},
        {"testf.popisl.text", {"popis:", "description:"}},
        {"testf.datal.text", {"štítek", "label"}}, // the program shows data there instead
        {"testf.skupinag.title", {"skupina", "group"}},
        {"testf.jmenole.placeholderText", {"jméno", "name"}},
        {"testf.stranky.tab0", {"první", "first"}},
        {"testf.stranky.tab1", {"druhá", "second"}},
        {"testf.tabulka.header1", {"sloupec B", "column B"}},
        {"testf.souborg.title", {"&soubor", "&file"}},
        {"testf.novaa.text", {"nový", "new"}},
        {"detailf.windowTitle", {"detail", "details"}},
        {"detailf.detaill.text", {"podrobnosti", "more details"}},
    };
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        english.designs.insert(it.key(), it.value().first);
        english.captions.insert(it.key(), it.value().second);
    }
    // Code texts are keyed by context and source text. This entry matches the translate call in
    // TestWindow's constructor.
    english.setText(QStringLiteral("TestWindow"), QStringLiteral("obnovit"), QStringLiteral("refresh"));
    return english;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowSwitchesToEnglishAndBack();
    void windowBuiltInEnglishKnowsItsDesignTexts();
    void collectsEveryCaptionWithItsDesignText();
    void flagsComboSwitchesLanguage();
    void creatorWritesStartingFile();
    void editorSavesTranslations();
    void shippedEnglishCaptionsEveryKnownWindow();
    void shippedEnglishTranslatesEveryCodeText();

private:
    // init() builds these folder first and applier last, and cleanup() resets them in reverse, so
    // each object goes before the one it was handed.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<Lexicon> m_lexicon;
    std::unique_ptr<LanguageEngine> m_engine;
    std::unique_ptr<CaptionApplier> m_applier;
    // Ends with a slash, so file names are appended directly.
    QString lngFolder() const { return m_folder->path() + QStringLiteral("setup/lng/"); }
};

void TestCaptions::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Writes the test English file into setup/lng/ of the new folder before the engine is created.
    QVERIFY(LanguageFileFormat::save(lngFolder() + QStringLiteral("english.lng"), testEnglish()));
    m_lexicon = std::make_unique<Lexicon>();
    m_engine = std::make_unique<LanguageEngine>();
    m_engine->attachLexicon(*m_lexicon);
    m_applier = std::make_unique<CaptionApplier>(*m_engine);
    // With auto-apply on, open windows are recaptioned on each language change. The tests rely on
    // this when they compare texts straight after setLanguage.
    m_applier->setAutoApply(true);
}

void TestCaptions::cleanup()
{
    m_applier.reset();
    m_engine.reset();
    m_lexicon.reset();
    m_folder.reset();
}

// Switches to English by name, back by the code "cs", and again by the code "en", so both ways of
// naming a language are used.
void TestCaptions::windowSwitchesToEnglishAndBack()
{
    TestWindow w;
    QVERIFY(m_engine->setLanguage(QStringLiteral("English")));

    QCOMPARE(w.windowTitle(), QStringLiteral("test window"));
    QCOMPARE(w.save->text(), QStringLiteral("&save"));
    QCOMPARE(w.save->toolTip(), QStringLiteral("save the record"));
    QCOMPARE(w.description->text(), QStringLiteral("description:"));
    QCOMPARE(w.data->text(), QStringLiteral("Novák")); // data, not the caption the file knows for it
    QCOMPARE(w.group->title(), QStringLiteral("group"));
    QCOMPARE(w.name->text(), QStringLiteral("štítek")); // the user's text is never translated
    QCOMPARE(w.name->placeholderText(), QStringLiteral("name"));
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("first"));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("second"));
    // No header0 caption exists, so the first header keeps "sloupec A" in English.
    QCOMPARE(w.table->horizontalHeaderItem(0)->text(), QStringLiteral("sloupec A"));
    QCOMPARE(w.table->horizontalHeaderItem(1)->text(), QStringLiteral("column B"));
    QCOMPARE(w.refresh->text(), QStringLiteral("refresh")); // through the texts of the code
    QCOMPARE(w.menu->title(), QStringLiteral("&file"));
    QCOMPARE(w.action->text(), QStringLiteral("new"));
    QCOMPARE(w.detail->windowTitle(), QStringLiteral("details"));
    QCOMPARE(w.detailLabel->text(), QStringLiteral("more details"));

    // The program fills a label while English is on; that text is its own from then on.
    w.description->setText(QStringLiteral("popis: 3 položky"));

    // Back in Czech, design texts return to the widgets, while the label the program changed keeps
    // "popis: 3 položky".
    QVERIFY(m_engine->setLanguage(QStringLiteral("cs")));
    QCOMPARE(w.windowTitle(), QStringLiteral("zkušební okno"));
    QCOMPARE(w.save->text(), QStringLiteral("&uložit"));
    QCOMPARE(w.save->toolTip(), QStringLiteral("uložit záznam"));
    QCOMPARE(w.description->text(), QStringLiteral("popis: 3 položky"));
    QCOMPARE(w.data->text(), QStringLiteral("Novák"));
    QCOMPARE(w.group->title(), QStringLiteral("skupina"));
    QCOMPARE(w.name->placeholderText(), QStringLiteral("jméno"));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("druhá"));
    QCOMPARE(w.table->horizontalHeaderItem(1)->text(), QStringLiteral("sloupec B"));
    QCOMPARE(w.refresh->text(), QStringLiteral("obnovit"));
    QCOMPARE(w.menu->title(), QStringLiteral("&soubor"));
    QCOMPARE(w.action->text(), QStringLiteral("nový"));
    QCOMPARE(w.detailLabel->text(), QStringLiteral("podrobnosti"));

    QVERIFY(m_engine->setLanguage(QStringLiteral("en")));
    QCOMPARE(w.save->text(), QStringLiteral("&save"));
}

void TestCaptions::windowBuiltInEnglishKnowsItsDesignTexts()
{
    QVERIFY(m_engine->setLanguage(QStringLiteral("English")));
    TestWindow w; // its tr() caption comes out in English
    QCOMPARE(w.refresh->text(), QStringLiteral("refresh"));
    QCOMPARE(w.save->text(), QStringLiteral("&uložit"));
    w.show(); // windows made after the change are captioned when first shown
    QCOMPARE(w.save->text(), QStringLiteral("&save"));

    // The collected texts are still the Czech design texts. Refresh gives "obnovit" although it
    // was built showing "refresh", and save gives "&uložit" although it now shows "&save".
    const auto captions = m_applier->collectCaptions(&w);
    QCOMPARE(captions.value(QStringLiteral("testf.obnovitb.text")), QStringLiteral("obnovit"));
    QCOMPARE(captions.value(QStringLiteral("testf.ulozitb.text")), QStringLiteral("&uložit"));

    QVERIFY(m_engine->setLanguage(QStringLiteral("cs")));
    // The tr() button was never given a Czech text on this window, yet it switches back to its
    // source text.
    QCOMPARE(w.refresh->text(), QStringLiteral("obnovit"));
    QCOMPARE(w.save->text(), QStringLiteral("&uložit"));
}

void TestCaptions::collectsEveryCaptionWithItsDesignText()
{
    TestWindow w;
    const auto captions = m_applier->collectCaptions(&w);
    // Unlike testEnglish(), this map includes header0, obnovitb and the datal label's actual text
    // "Novák". Collection reads what the widgets show, not the language file. The detail dialog's
    // captions are absent because it is keyed separately.
    const QMap<QString, QString> expected{
        {"testf.windowTitle", "zkušební okno"},
        {"testf.ulozitb.text", "&uložit"},
        {"testf.ulozitb.toolTip", "uložit záznam"},
        {"testf.popisl.text", "popis:"},
        {"testf.datal.text", "Novák"},
        {"testf.skupinag.title", "skupina"},
        {"testf.jmenole.placeholderText", "jméno"},
        {"testf.stranky.tab0", "první"},
        {"testf.stranky.tab1", "druhá"},
        {"testf.tabulka.header0", "sloupec A"},
        {"testf.tabulka.header1", "sloupec B"},
        {"testf.obnovitb.text", "obnovit"},
        {"testf.souborg.title", "&soubor"},
        {"testf.novaa.text", "nový"},
    };
    QCOMPARE(captions, expected); // no line edit text, no action tool tip that only repeats the text
    QCOMPARE(m_applier->collectCaptions(w.detail),
             (QMap<QString, QString>{{"detailf.windowTitle", "detail"}, {"detailf.detaill.text", "podrobnosti"}}));
    // collectAll also reaches the detail dialog, which collectCaptions(&w) left out.
    QVERIFY(m_applier->collectAll().contains(QStringLiteral("detailf.detaill.text")));
}

// The combo lists the design language first and English second, starts on the current language,
// and switches the engine when the user changes it.
void TestCaptions::flagsComboSwitchesLanguage()
{
    ScriptedDialogs dialogs;
    QWidget page;
    page.setObjectName(QStringLiteral("pagef"));
    auto* combo = new LangFlagsCombo(*m_engine, &dialogs, &page);
    QSignalSpy switched(combo, &LangFlagsCombo::languageSwitched);
    // The combo names itself "LangFlagsCombo1" and does not take the page's name.
    QCOMPARE(combo->objectName(), QStringLiteral("LangFlagsCombo1"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("čeština"));
    QCOMPARE(combo->itemText(1), QStringLiteral("English"));
    QVERIFY(!combo->itemIcon(1).isNull()); // the ISO code stands in for the missing flag
    QCOMPARE(combo->currentIndex(), 0);

    page.show();
    combo->setFocus();
    // One Down key moves from index 0, čeština, to English. The test expects this to switch the
    // engine, emit languageSwitched once and show exactly one box.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(m_engine->currentName(), QStringLiteral("English"));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(dialogs.shown.size(), 1);
    // The caption and text are English lexicon items 1 and 101 from testEnglish(), so the box is
    // worded in the language just switched to.
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("information"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("The changes take full effect after the program is restarted."));
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);

    // A change made elsewhere moves the list without switching again.
    QVERIFY(m_engine->setLanguage(QStringLiteral("cs")));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(dialogs.shown.size(), 1);
}

// Three rejected attempts come first. "english" differs from the existing English only in letter
// case, "d1" contains a digit, and "cs" is the design language's code. Three dialogs are shown,
// the first checked to be an error, and no file is written.
void TestCaptions::creatorWritesStartingFile()
{
    TestWindow w;
    ScriptedDialogs dialogs;
    LanguageCreatorDialog creator(*m_engine, dialogs);

    creator.setLanguage(QStringLiteral("english"), QStringLiteral("de"));
    QVERIFY(!creator.create());
    creator.setLanguage(QStringLiteral("Deutsch"), QStringLiteral("d1"));
    QVERIFY(!creator.create());
    creator.setLanguage(QStringLiteral("Deutsch"), QStringLiteral("cs"));
    QVERIFY(!creator.create());
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
    QVERIFY(!QFile::exists(lngFolder() + QStringLiteral("deutsch.lng")));

    // Upper-case "DE" is accepted and stored as "de". The file is named after the lower-cased
    // name, "deutsch.lng".
    creator.setLanguage(QStringLiteral("Deutsch"), QStringLiteral("DE"));
    QVERIFY(creator.create());
    QCOMPARE(creator.createdFile(), lngFolder() + QStringLiteral("deutsch.lng"));
    const auto created = LanguageFileFormat::load(creator.createdFile());
    QVERIFY(created);
    QCOMPARE(created->name, QStringLiteral("Deutsch"));
    QCOMPARE(created->code, QStringLiteral("de"));
    // The test expects the new file to start from Czech. It holds every lexicon item, with item 0
    // as "chyba". It also holds the captions of both open windows and the code text, each with its
    // design text as both design and translation.
    QCOMPARE(created->lexicon.size(), Lexicon::Count);
    QCOMPARE(created->lexicon.value(0), QStringLiteral("chyba"));
    QCOMPARE(created->captions.value(QStringLiteral("testf.ulozitb.text")), QStringLiteral("&uložit"));
    QCOMPARE(created->designs.value(QStringLiteral("testf.ulozitb.text")), QStringLiteral("&uložit"));
    QCOMPARE(created->captions.value(QStringLiteral("detailf.detaill.text")), QStringLiteral("podrobnosti"));
    QCOMPARE(created->text(QStringLiteral("TestWindow"), QStringLiteral("obnovit")), QStringLiteral("obnovit"));
    // The engine finds the new language at once, without being recreated.
    QVERIFY(m_engine->find(QStringLiteral("Deutsch")));
}

// English is current, and a label exists that the file has no caption for.
void TestCaptions::editorSavesTranslations()
{
    TestWindow w;
    w.add<QLabel>(w.centralWidget(), "novyl")->setText(QStringLiteral("nový popisek"));
    QVERIFY(m_engine->setLanguage(QStringLiteral("en")));
    ScriptedDialogs dialogs;
    LanguageEditorDialog editor(*m_engine, dialogs);
    QVERIFY(editor.openLanguage(QStringLiteral("English")));

    QStandardItemModel* model = editor.model();
    // Rows are looked up by kind and key. Lexicon keys are item numbers as strings, and code texts
    // also need their context.
    const int error = editor.rowOf(LanguageEntry::Kind::Lexicon, QStringLiteral("0"));
    QVERIFY(error >= 0);
    QCOMPARE(model->item(error, LanguageEditorDialog::DesignColumn)->text(), QStringLiteral("chyba"));
    QCOMPARE(model->item(error, LanguageEditorDialog::TranslationColumn)->text(), QStringLiteral("error"));
    // Item 168 is not in testEnglish() yet has a row, so the editor lists lexicon items beyond
    // those the file holds.
    QVERIFY(editor.rowOf(LanguageEntry::Kind::Lexicon, QStringLiteral("168")) >= 0);
    // A caption of an open window the file does not know yet.
    const int added = editor.rowOf(LanguageEntry::Kind::Caption, QStringLiteral("testf.novyl.text"));
    QVERIFY(added >= 0);
    QCOMPARE(model->item(added, LanguageEditorDialog::DesignColumn)->text(), QStringLiteral("nový popisek"));
    // A caption new to the file starts with an empty translation.
    QVERIFY(model->item(added, LanguageEditorDialog::TranslationColumn)->text().isEmpty());
    QVERIFY(editor.rowOf(LanguageEntry::Kind::Text, QStringLiteral("obnovit"), QStringLiteral("TestWindow")) >= 0);

    const int save = editor.rowOf(LanguageEntry::Kind::Caption, QStringLiteral("testf.ulozitb.text"));
    model->item(save, LanguageEditorDialog::TranslationColumn)->setText(QStringLiteral("&store"));
    model->item(added, LanguageEditorDialog::TranslationColumn)->setText(QStringLiteral("new label"));
    // Editing model items is enough to mark the editor modified, and a successful save clears the
    // flag.
    QVERIFY(editor.isModified());
    QVERIFY(editor.save());
    QVERIFY(!editor.isModified());
    QCOMPARE(w.save->text(), QStringLiteral("&store")); // the current language was read again
    // The added label is recaptioned too, now that the saved file knows its key.
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("novyl"))->text(), QStringLiteral("new label"));
    const auto saved = LanguageFileFormat::load(lngFolder() + QStringLiteral("english.lng"));
    QCOMPARE(saved->captions.value(QStringLiteral("testf.ulozitb.text")), QStringLiteral("&store"));
    QCOMPARE(saved->designs.value(QStringLiteral("testf.novyl.text")), QStringLiteral("nový popisek"));
    // The saved file holds every lexicon item, not only the three it started with, and keeps the
    // new caption's design text.
    QCOMPARE(saved->lexicon.size(), Lexicon::Count);

    // Closing with unsaved changes asks; No leaves the file as it was.
    model->item(save, LanguageEditorDialog::TranslationColumn)->setText(QStringLiteral("&keep"));
    // The queued answer is taken by the close question. The question's text is lexicon item 139 as
    // the current lexicon gives it.
    dialogs.answers.enqueue(Dialogs::No);
    editor.reject();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(dialogs.shown[0].text, m_lexicon->text(139));
    QCOMPARE(LanguageFileFormat::load(lngFolder() + QStringLiteral("english.lng"))
                 ->captions.value(QStringLiteral("testf.ulozitb.text")),
             QStringLiteral("&store"));
}

// A caption whose Czech text changed since it was translated shows in Czech, so it counts as untranslated too.
void TestCaptions::shippedEnglishCaptionsEveryKnownWindow()
{
    // Reads the English file shipped in resources, not the one in the test folder.
    const auto english = LanguageFileFormat::load(TestEnv::resourcesDir() + QStringLiteral("setup/lng/english.lng"));
    QVERIFY(english);
    DataModule dm;
    std::vector<std::unique_ptr<QWidget>> windows;
    // Creating every known tool window lets collectAll see their captions. The windows live until
    // the vector goes out of scope at the end of the test.
    for (const ToolWindow& known : lngToolWindows())
        windows.emplace_back(known.create(dm));
    // A separate engine left on the design language, so the collected texts are Czech design
    // texts.
    LanguageEngine design;
    const QMap<QString, QString> captions = CaptionApplier(design).collectAll();
    // Guards against an empty collection passing the loop without checking anything.
    QVERIFY(captions.contains(QStringLiteral("zapujckaf.windowTitle")));
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        // A caption counts only if it has a non-empty English caption and its stored design text
        // equals the Czech text collected now.
        const bool translated =
            !english->captions.value(it.key()).isEmpty() && english->designs.value(it.key()) == it.value();
        QVERIFY2(translated, qPrintable(it.key() + QStringLiteral(" \"") + it.value() +
                                        QStringLiteral("\" is not translated; see lngtool update and todo")));
    }
}

void TestCaptions::shippedEnglishTranslatesEveryCodeText()
{
    const auto english = LanguageFileFormat::load(TestEnv::resourcesDir() + QStringLiteral("setup/lng/english.lng"));
    QVERIFY(english);
    // Scans the source folder when the test runs. The result groups source texts by context, and
    // finding "MainWindow" shows the scan found something.
    const auto texts = SourceTextScanner::scanFolder(QStringLiteral(VORNIK_SOURCE_DIR "/src"));
    QVERIFY(texts.contains(QStringLiteral("MainWindow")));
    for (auto context = texts.cbegin(); context != texts.cend(); ++context) {
        for (const QString& source : context.value().keys()) {
            // A context missing from the file yields an empty map from value(), so each of its
            // texts fails as untranslated.
            QVERIFY2(!english->texts.value(context.key()).value(source).isEmpty(),
                     qPrintable(context.key() + QLatin1Char('|') + source +
                                QStringLiteral(" is not translated; see lngtool texts and todo")));
        }
    }
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
