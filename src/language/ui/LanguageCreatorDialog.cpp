/*
 * A dialog that takes a new language's name and ISO code and writes a language file for it.
 * create() refuses an empty name, a code that is not two or three letters, a name or code the
 * engine already finds and a file that already exists; it then builds the data from the design
 * lexicon, the captions of the windows and the texts of the other language files, saves it and
 * tells the engine its files changed. run() shows the dialog modally and hands back the created
 * name.
 */
#include "LanguageCreatorDialog.h"
#include "TextContext.h"

#include "CaptionApplier.h"
#include "CaptionSlots.h"
#include "Dialogs.h"
#include "LanguageEngine.h"
#include "LanguageFileFormat.h"
#include "LanguageMerge.h"
#include "Lexicon.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

VORNIK_TEXT_CONTEXT("LanguageCreatorDialog")

namespace {
constexpr int ErrorItem = Lexicon::Error;
constexpr int InformationItem = Lexicon::Information;
} // namespace

LanguageCreatorDialog::LanguageCreatorDialog(LanguageEngine& engine, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("LanguageCreatorDialog"));
    // Marked as excluded, so isCaptionWindow() rejects it and its texts are left to tx().
    CaptionSlots::exclude(this);
    setWindowTitle(tx("vytvořit jazyk"));

    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(tx("např. English"));
    m_code = new QLineEdit(this);
    m_code->setPlaceholderText(tx("např. en"));
    // Length and validator only hold the code to at most three letters while typing; create()
    // still demands two or three after trimming, so "e" is let in here but refused there.
    m_code->setMaxLength(3);
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), this));
    auto* nameLabel = new QLabel(tx("&název jazyka:"), this);
    nameLabel->setBuddy(m_name);
    auto* codeLabel = new QLabel(tx("&kód jazyka (ISO 639):"), this);
    codeLabel->setBuddy(m_code);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* createButton = buttons->addButton(tx("&vytvořit"), QDialogButtonBox::AcceptRole);
    createButton->setDefault(true);
    // Accepts only after a successful create(), so a refused input keeps the dialog open with what
    // the user typed.
    connect(createButton, &QPushButton::clicked, this, [this] {
        if (create())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(nameLabel, m_name);
    form->addRow(codeLabel, m_code);
    form->addRow(buttons);
}

void LanguageCreatorDialog::setLanguage(const QString& name, const QString& code)
{
    m_name->setText(name);
    m_code->setText(code);
}

bool LanguageCreatorDialog::fail(const QString& text)
{
    m_dialogs.error(m_engine.lexiconText(ErrorItem), text);
    return false;
}

bool LanguageCreatorDialog::create()
{
    const QString name = m_name->text().trimmed();
    // Lowercased before the check, so "EN" passes and is stored as "en".
    const QString code = m_code->text().trimmed().toLower();
    if (name.isEmpty())
        return fail(tx("Zadejte název jazyka."));
    static const QRegularExpression isoCode(QStringLiteral("^[a-z]{2,3}$"));
    if (!isoCode.match(code).hasMatch())
        return fail(tx("Zadejte kód jazyka podle ISO 639: dvě nebo tři písmena, např. en."));
    // Name and code are each looked up with find(), and the first one found stops creation with
    // its own text in the message.
    for (const QString& taken : {name, code}) {
        if (m_engine.find(taken))
            return fail(tx("Jazyk %1 již existuje.").arg(taken));
    }
    // The file name is derived from the language name; an existing file blocks creation even when
    // no language lists it.
    const QString file = m_engine.languageFolder() + LanguageMerge::fileNameFor(name);
    if (QFileInfo::exists(file))
        return fail(tx("Soubor %1 již existuje.").arg(file));

    // Design languages are skipped and unreadable files left out without a message; the loaded
    // ones supply the known texts of the code.
    QList<LanguageData> known;
    for (const LanguageEngine::Language& language : m_engine.languages()) {
        if (language.isDesign())
            continue;
        if (auto languageData = LanguageFileFormat::load(language.file))
            known << *languageData;
    }
    // A collector that is never asked to apply only reads captions, it changes no window.
    CaptionApplier collector(m_engine);
    LanguageData created;
    created.name = name;
    created.code = code;
    LanguageMerge::merge(
        created,
        LanguageMerge::designDump(m_engine.designLexicon(), collector.collectAll(), LanguageMerge::textSources(known)),
        LanguageMerge::Fill::Design);
    QString error;
    if (!LanguageFileFormat::save(file, created, &error))
        return fail(error);
    // Name and file are stored only after a successful save, so createdName() stays empty on every
    // failure.
    m_createdName = name;
    m_createdFile = file;
    // Notified after the file is written, so listeners of the engine see the new file.
    m_engine.notifyLanguageFilesChanged();
    m_dialogs.information(
        m_engine.lexiconText(InformationItem),
        tx("Jazyk %1 byl vytvořen v souboru %2. Přeložte jeho texty funkcí upravit jazyk.").arg(name, file));
    return true;
}

QString LanguageCreatorDialog::run(LanguageEngine& engine, Dialogs& dialogs, QWidget* parent)
{
    LanguageCreatorDialog creator(engine, dialogs, parent);
    // Cancel gives an empty string; Accepted is reached only through a successful create().
    return creator.exec() == QDialog::Accepted ? creator.createdName() : QString();
}
