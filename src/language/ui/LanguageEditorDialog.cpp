/*
 * A dialog that loads one non-design language file into a three-column table of key, design text
 * and translation, lets the user edit translations behind a filter, and writes them back.
 * openLanguage() builds the rows from the file, the design lexicon and the captions of the open
 * windows; entries() reads them back for save(), which also reloads the engine when the file is
 * the current language. m_modified is raised by any item edit and cleared on load, save or a
 * declined save, and settleChanges() asks about it before switching language or closing.
 */
#include "LanguageEditorDialog.h"
#include "TextContext.h"

#include "CaptionApplier.h"
#include "CaptionSlots.h"
#include "Dialogs.h"
#include "LanguageEngine.h"
#include "LanguageFileFormat.h"
#include "Lexicon.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("LanguageEditorDialog")

namespace {
constexpr int ErrorItem = Lexicon::Error;
constexpr int QuestionItem = Lexicon::Question;
constexpr int SaveChangesItem = Lexicon::SaveChangesQuestion;
// Roles on the key column keep the entry's kind, raw key and context, because the shown key text
// differs from the stored key.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;
constexpr int ContextRole = Qt::UserRole + 3;
} // namespace

LanguageEditorDialog::LanguageEditorDialog(LanguageEngine& engine, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("LanguageEditorDialog"));
    // Marked as excluded, so isCaptionWindow() rejects it and its texts are left to tx().
    CaptionSlots::exclude(this);
    setWindowTitle(tx("upravit jazyk"));

    m_languages = new QComboBox(this);
    m_info = new QLabel(this);
    m_filter = new QLineEdit(this);
    m_filter->setClearButtonEnabled(true);
    auto* languageLabel = new QLabel(tx("&jazyk:"), this);
    languageLabel->setBuddy(m_languages);
    auto* filterLabel = new QLabel(tx("&hledat:"), this);
    filterLabel->setBuddy(m_filter);

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({tx("klíč"), tx("text v češtině"), tx("překlad")});
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Column -1 filters across every column, so a search matches key, design text or translation.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_table->setAccessibleName(tx("texty jazyka"));
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Editing also starts on typing; only the translation column takes it, since fillTable makes
    // the other two read only.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(tx("&uložit"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);

    auto* form = new QFormLayout;
    form->addRow(languageLabel, m_languages);
    form->addRow(QString(), m_info);
    form->addRow(filterLabel, m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(900, 600);

    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    // Any change of any item sets the flag; fillTable blocks the model's signals, so filling does
    // not.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] { m_modified = true; });
    connect(saveButton, &QPushButton::clicked, this, &LanguageEditorDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &LanguageEditorDialog::reject);
    // When settleChanges() refuses, the selection goes back to the language still open, found by
    // the name kept as item data; signals are blocked so this reopens nothing.
    connect(m_languages, &QComboBox::activated, this, [this](int index) {
        if (!settleChanges()) {
            const QSignalBlocker blocker(m_languages);
            m_languages->setCurrentIndex(m_languages->findData(m_data.name));
            return;
        }
        openLanguage(m_languages->itemData(index).toString());
    });
    // The constructor only lists languages; a file is opened later by openLanguage(), as run()
    // does.
    fillLanguages();
}

void LanguageEditorDialog::fillLanguages()
{
    const QSignalBlocker blocker(m_languages);
    m_languages->clear();
    for (const LanguageEngine::Language& language : m_engine.languages()) {
        // Only non-design languages have files to edit; the shown text adds the code, e.g.
        // "English (en)", while item data keeps the bare name that findData matches.
        if (!language.isDesign())
            m_languages->addItem(language.name + QStringLiteral(" (") + language.code + QLatin1Char(')'),
                                 language.name);
    }
}

bool LanguageEditorDialog::openLanguage(const QString& nameOrCode)
{
    // The engine resolves a name or code to its file; an empty result returns false without a
    // message.
    const QString file = m_engine.languageFile(nameOrCode);
    if (file.isEmpty())
        return false;
    QString error;
    auto languageData = LanguageFileFormat::load(file, &error);
    if (!languageData) {
        m_dialogs.error(m_engine.lexiconText(ErrorItem), error);
        return false;
    }
    // m_data and m_file are replaced only after a successful load, so a failure leaves the open
    // language and its table as they were.
    m_data = std::move(*languageData);
    m_file = file;
    CaptionApplier collector(m_engine);
    // Rows merge the file with the design lexicon and the captions collected now from the open
    // windows.
    fillTable(LanguageEntries::build(m_data, m_engine.designLexicon(), collector.collectAll()));
    m_info->setText(tx("název: %1, kód: %2, soubor: %3").arg(m_data.name, m_data.code, m_file));
    const QSignalBlocker blocker(m_languages);
    m_languages->setCurrentIndex(m_languages->findData(m_engine.find(nameOrCode)->name));
    // Loading is no change, so the flag is cleared last.
    m_modified = false;
    return true;
}

void LanguageEditorDialog::fillTable(const QList<LanguageEntry>& entries)
{
    // Signals are blocked so filling raises no itemChanged and leaves m_modified as it is.
    const QSignalBlocker blocker(m_model);
    m_model->removeRows(0, m_model->rowCount());
    for (const LanguageEntry& e : entries) {
        QString shownKey;
        // Lexicon keys are shown with a "lexicon." prefix, captions with their key and code texts
        // with their context; the raw key and context stay in roles for entries() and rowOf().
        switch (e.kind) {
        case LanguageEntry::Kind::Lexicon:
            shownKey = QStringLiteral("lexicon.") + e.key;
            break;
        case LanguageEntry::Kind::Caption:
            shownKey = e.key;
            break;
        case LanguageEntry::Kind::Text:
            shownKey = e.context;
            break;
        }
        auto* key = new QStandardItem(shownKey);
        key->setData(int(e.kind), KindRole);
        key->setData(e.key, KeyRole);
        key->setData(e.context, ContextRole);
        key->setEditable(false);
        auto* design = new QStandardItem(e.design);
        design->setEditable(false);
        m_model->appendRow({key, design, new QStandardItem(e.translation)});
    }
    // Row heights follow the wrapped texts.
    m_table->resizeRowsToContents();
}

int LanguageEditorDialog::rowOf(LanguageEntry::Kind kind, const QString& key, const QString& context) const
{
    // Searches the source model, not the proxy, so rows hidden by the filter are found and the
    // result is a source row.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row, KeyColumn);
        if (item->data(KindRole).toInt() == int(kind) && item->data(KeyRole).toString() == key &&
            item->data(ContextRole).toString() == context)
            return row;
    }
    return -1;
}

QList<LanguageEntry> LanguageEditorDialog::entries() const
{
    QList<LanguageEntry> result;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* key = m_model->item(row, KeyColumn);
        // Read from the source model in its own order, so the filter has no effect on what is
        // saved.
        result.append({LanguageEntry::Kind(key->data(KindRole).toInt()), key->data(KeyRole).toString(),
                       key->data(ContextRole).toString(), m_model->item(row, DesignColumn)->text(),
                       m_model->item(row, TranslationColumn)->text()});
    }
    return result;
}

bool LanguageEditorDialog::save()
{
    if (m_file.isEmpty())
        return false;
    // Entries are stored into a copy, so m_data keeps its old contents when writing fails.
    LanguageData languageData = m_data;
    LanguageEntries::store(entries(), languageData);
    QString error;
    if (!LanguageFileFormat::save(m_file, languageData, &error)) {
        m_dialogs.error(m_engine.lexiconText(ErrorItem), error);
        return false;
    }
    m_data = languageData;
    m_modified = false;
    // Only the current language's file is reloaded into the engine; a reload error is shown, but
    // save() still returns true because the file was written.
    if (m_file == m_engine.currentFile() && !m_engine.reload(&error))
        m_dialogs.error(m_engine.lexiconText(ErrorItem), error);
    m_engine.notifyLanguageFilesChanged();
    return true;
}

bool LanguageEditorDialog::settleChanges()
{
    if (!m_modified)
        return true;
    // Yes is the default button; answering Yes returns save()'s result, so a failed save keeps the
    // caller in place.
    const auto answer = m_dialogs.message({m_engine.lexiconText(QuestionItem), m_engine.lexiconText(SaveChangesItem),
                                           Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, Dialogs::Yes});
    if (answer == Dialogs::Yes)
        return save();
    // Answering No clears the flag; the edits are then dropped by what the caller does next,
    // opening another language or closing.
    m_modified = false;
    return true;
}

void LanguageEditorDialog::reject()
{
    // The Close button and Escape arrive here; the dialog stays open when settleChanges() refuses.
    if (settleChanges())
        QDialog::reject();
}

void LanguageEditorDialog::run(LanguageEngine& engine, Dialogs& dialogs, QWidget* parent, const QString& language)
{
    LanguageEditorDialog editor(engine, dialogs, parent);
    // Without an explicit language it takes the current one unless the engine is in the design
    // language, else the first listed file; e.g. with the design language active and "English"
    // listed first, English is opened.
    QString wanted = language.isEmpty() && !engine.isDesign() ? engine.currentName() : language;
    if (wanted.isEmpty() && editor.m_languages->count() > 0)
        wanted = editor.m_languages->itemData(0).toString();
    // With no language file at all, only a notice is shown and the editor never runs.
    if (wanted.isEmpty()) {
        dialogs.information(engine.lexiconText(1),
                            tx("Žádný jazykový soubor zatím neexistuje. Nový jazyk vytvoříte funkcí vytvořit jazyk."));
        return;
    }
    // exec runs only when the file loaded; a read error has already been shown by openLanguage().
    if (editor.openLanguage(wanted))
        editor.exec();
}
