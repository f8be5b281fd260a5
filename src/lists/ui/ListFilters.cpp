#include "ListFilters.h"

#include "DataModule.h"
#include "ListQueryModel.h"
#include "ListView.h"
#include "SearchStatement.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>

ListFilters::ListFilters(DataModule& dm, ListView& list, QMenu* menu, QObject* parent)
    : QObject(parent), m_dm(dm), m_list(list), m_menu(menu)
{
    // The file is per language: after a switch the menu and the default come from the new language's file,
    // so that an item's position and the line it runs belong to the same file.
    connect(&dm.language(), &LanguageEngine::languageChanged, this, [this] {
        if (!m_dm.globals().settingsFolder.isEmpty())
            load(false);
    });
}

QString ListFilters::fileName() const
{
    return m_list.description().filterKind.fileName(m_dm.languageCode());
}

QString ListFilters::filePath() const
{
    return m_dm.globals().settingsFolder + fileName();
}

QString ListFilters::defaultStatement() const
{
    return m_dm.globals().*m_list.description().defaultStatement;
}

void ListFilters::load(bool warn)
{
    const FilterFileKind& kind = m_list.description().filterKind;
    QString& defaultStatement = m_dm.globals().*m_list.description().defaultStatement;
    defaultStatement = kind.builtInDefault;
    m_menu->clear();
    const QString path = filePath();
    FilterFile file;
    if (!file.load(path)) {
        if (!warn)
            return;
        if (!QFile::exists(path))
            m_dm.dialogs().message({m_dm.lex(Lexicon::Error) + QStringLiteral(": ") + path,
                                    m_dm.lex(m_list.description().missingFilterFileItem), Dialogs::Icon::Warning,
                                    Dialogs::Ok, Dialogs::Ok});
        else
            m_dm.reportError(file.errorString());
        return;
    }
    defaultStatement = file.defaultStatement(kind);
    buildMenu(file);
}

void ListFilters::buildMenu(const FilterFile& file)
{
    for (int i = 0; i < file.count(); ++i) {
        const FilterLine& line = file.lines().at(i);
        // A blank line parts groups of filters; a line without a statement has nothing to run.
        if (line.isBlank()) {
            m_menu->addSeparator();
            continue;
        }
        QAction* item = m_menu->addAction(line.caption());
        item->setData(i);
        item->setEnabled(line.hasStatement());
        connect(item, &QAction::triggered, this, [this, i] { runFilter(i); });
    }
}

QString ListFilters::missingNotice(const QString& file) const
{
    // Some of the lists' texts end in a colon of their own.
    const QString text = m_dm.lex(m_list.description().missingFilterFileItem);
    return text + (text.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(": ")) + file;
}

void ListFilters::runFilter(int index)
{
    const QString path = filePath();
    if (!QFile::exists(path)) {
        m_list.showStatus(missingNotice(fileName()));
        return;
    }
    FilterFile file;
    if (!file.load(path)) {
        m_dm.reportError(file.errorString());
        return;
    }
    // The captions are those of the last reading; the statement is the file's line at the position now.
    if (const auto sql = file.statementAt(index))
        m_list.open(*sql);
}

void ListFilters::restoreDefaultFilter()
{
    const qint64 id = m_list.currentKey();
    if (m_list.open(defaultStatement()) && id != 0)
        m_list.positionOn(id);
    m_list.updateRowStatus();
}

void ListFilters::refreshFilter()
{
    m_list.refresh();
    m_list.updateRowStatus();
}

void ListFilters::editFilters()
{
    const QString path = filePath();
    if (!QFile::exists(path)) {
        m_list.showStatus(missingNotice(path));
        return;
    }
    // New lines and captions show as soon as the editor closes rather than after the next start.
    QPointer<ListFilters> self(this);
    QString error;
    if (!m_dm.shell().editTextFile(
            path,
            [self] {
                if (self)
                    self->load(false);
            },
            &error))
        m_dm.reportError(error);
}

void ListFilters::searchAll()
{
    const ListDescription& list = m_list.description();
    const auto text = m_dm.dialogs().inputText(m_dm.lex(list.searchCaptionItem), m_dm.lex(list.searchPromptItem), {});
    if (!text)
        return;
    const QStringList words = SearchStatement::words(*text);
    if (words.isEmpty() || !list.searchSource)
        return;
    const SearchStatement::Source source = list.searchSource(m_list.model()->resultFields());
    m_list.open(SearchStatement::allWords(source, words, m_dm.db()));
}
