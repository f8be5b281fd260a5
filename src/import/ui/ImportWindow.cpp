/*
 * A modal dialog that lets the user pick a CSV file and separator, previews its first lines, maps
 * each table column to a file column through combo boxes and runs the import. openFile parses only
 * the preview lines, adds their column names as choices, restores the remembered mapping and, with
 * a header line, matches names. runImport reads the whole file, resolves each choice to a file
 * column through columnIndexFor, stores the mapping and hands the records to ImportEngine. prepare
 * must run for a target before the dialog is shown, because the mapping rows depend on the target
 * and the grid columns. While m_running is set, opening, importing, changing the mapping and
 * closing are all held off.
 */
#include "ImportWindow.h"
#include "TextContext.h"

#include "AppPaths.h"
#include "Clock.h"
#include "ContactFields.h"
#include "DataModule.h"
#include "DeviceFields.h"
#include "ImportEngine.h"
#include "ImportMappingStore.h"
#include "LanguageFileFormat.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("ImportWindow")

namespace {

// This is also the record limit when openFile reads the file, so the preview never parses the
// whole file.
constexpr int PreviewRows = 9; // below the top row of column names

// A title as a header line may write it: letters and digits only, without accents and case ("E-mail" is
// "email", "Název zákazníka, firma" is "nazevzakaznikafirma").
QString folded(const QString& text)
{
    // Decomposition splits an accented letter into its base letter and a non-spacing mark, and the
    // mark is dropped below, so "Kód" becomes "kod".
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toCaseFolded();
    QString out;
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out;
}

} // namespace

ImportWindow::ImportWindow(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("importf"));
    setWindowTitle(tx("import csv"));
    setSizeGripEnabled(true);
    setModal(true);

    m_targetLabel = new QLabel(this);
    m_targetLabel->setObjectName(QStringLiteral("importvaluel"));
    m_targetLabel->hide();

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("importtb"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* open = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), tx("otevřít soubor csv"), this);
    open->setObjectName(QStringLiteral("otevrita"));
    auto* run = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), tx("provést import"), this);
    run->setObjectName(QStringLiteral("importovata"));
    // The action stays disabled until updateImportEnabled finds a mapping box with text.
    run->setEnabled(false);
    for (QAction* a : {open, run}) {
        m_actions.insert(a->objectName(), a);
        toolbar->addAction(a);
    }
    connect(open, &QAction::triggered, this, &ImportWindow::openFile);
    connect(run, &QAction::triggered, this, &ImportWindow::runImport);
    m_header = new QCheckBox(tx("první řádek je záhlaví"), toolbar);
    m_header->setObjectName(QStringLiteral("zahlavichb"));
    m_header->setToolTip(tx("Sloupce se přiřadí podle názvů v prvním řádku souboru a první řádek se neimportuje."));
    toolbar->addSeparator();
    toolbar->addWidget(m_header);
    // Turning the header on matches names against the first previewed line. Turning it off leaves
    // the current choices as they are.
    connect(m_header, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_firstLine.isEmpty())
            matchHeader(m_firstLine);
        updateImportEnabled();
    });

    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("csvsg"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->setDefaultSectionSize(22);
    m_preview->setAccessibleName(tx("náhled souboru"));

    // Column 0 shows a table column's title and keeps its field name in UserRole; column 1 holds
    // that row's combo box.
    m_mapping = new QTableWidget(0, 2, this);
    m_mapping->setObjectName(QStringLiteral("datavl"));
    m_mapping->setHorizontalHeaderLabels({tx("hodnota"), tx("sloupec")});
    m_mapping->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->setColumnWidth(0, 260);
    m_mapping->verticalHeader()->hide();
    m_mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mapping->setAccessibleName(tx("přiřazení sloupců"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("importsplitter"));
    splitter->addWidget(m_preview);
    splitter->addWidget(m_mapping);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({250, 330}); // the nine preview lines whole

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("importpb"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(10);
    m_progress->setValue(0);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("importsb"));
    status->setSizeGripEnabled(false);
    m_status = new QLabel(status);
    m_status->setObjectName(QStringLiteral("importsbl"));
    status->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setMenuBar(toolbar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_progress);
    layout->addWidget(status);
    resize(900, 640);
}

// The target lives only in the hidden label's text. Every target-dependent step reads it back from
// there.
QString ImportWindow::target() const
{
    return m_targetLabel->text();
}

QString ImportWindow::statusText() const
{
    return m_status->text();
}

// The same text is used as preview header and combo entry, and the two are matched by exact text.
// For example, index 2 gives the ColumnName lexicon text followed by 2.
QString ImportWindow::choiceName(int index) const
{
    return m_dm.lex(Lexicon::ColumnName) + QString::number(index);
}

QComboBox* ImportWindow::mappingBox(int row) const
{
    return qobject_cast<QComboBox*>(m_mapping->cellWidget(row, 1));
}

void ImportWindow::showFor(const QString& target, const QList<GridColumn>& gridColumns)
{
    prepare(target, gridColumns);
    exec();
}

// Order matters: the target must be set before rebuildMapping, which picks rows by target.
// updateImportEnabled then sees the fresh, empty boxes.
void ImportWindow::prepare(const QString& target, const QList<GridColumn>& gridColumns)
{
    m_targetLabel->setText(target);
    m_allGrid = gridColumns;
    m_status->clear();
    m_progress->setValue(0);
    clearPreview();
    rebuildMapping();
    updateImportEnabled();
}

// Only the texts are blanked. The preview's size and headers stay until openFile replaces them.
void ImportWindow::clearPreview()
{
    for (int r = 0; r < m_preview->rowCount(); ++r)
        for (int c = 0; c < m_preview->columnCount(); ++c)
            if (QTableWidgetItem* item = m_preview->item(r, c))
                item->setText(QString());
    m_firstLine.clear();
}

void ImportWindow::rebuildMapping()
{
    // Columns the program fills itself are not offered for mapping. A target outside this table
    // gets no mapping rows at all.
    static const QHash<QString, QStringList> leftOut = {
        {QStringLiteral("adresar"), {QStringLiteral("contactid"), QStringLiteral("pico")}},
        {QStringLiteral("ez"), {QStringLiteral("devicenumber"), QStringLiteral("ownerid"), QStringLiteral("active")}},
    };
    m_mapping->setRowCount(0);
    m_columns.clear();
    m_choices.clear();
    if (!leftOut.contains(target()))
        return;
    for (const GridColumn& column : m_allGrid) {
        if (!leftOut.value(target()).contains(column.field))
            m_columns << column;
    }
    m_mapping->setRowCount(int(m_columns.size()));
    for (int row = 0; row < m_columns.size(); ++row) {
        auto* key = new QTableWidgetItem(m_columns.at(row).title);
        key->setData(Qt::UserRole, m_columns.at(row).field);
        m_mapping->setItem(row, 0, key);
        // The box is editable so a name can be typed, and NoInsert keeps typed text out of the
        // list. The empty first entry means "not mapped".
        auto* box = new QComboBox(m_mapping);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setObjectName(QStringLiteral("datavl_") + m_columns.at(row).field);
        box->addItem(QString());
        box->setCurrentIndex(0);
        box->setAccessibleName(m_columns.at(row).title);
        connect(box, &QComboBox::currentTextChanged, this, &ImportWindow::updateImportEnabled);
        m_mapping->setCellWidget(row, 1, box);
    }
}

// Import is possible once any box has non-blank text and no import is running.
void ImportWindow::updateImportEnabled()
{
    bool any = false;
    for (int row = 0; row < m_mapping->rowCount() && !any; ++row) {
        if (QComboBox* box = mappingBox(row))
            any = !box->currentText().trimmed().isEmpty();
    }
    m_actions.value(QStringLiteral("importovata"))->setEnabled(any && !m_running);
}

// Matches rows by displayed title, and the first match wins. Returns false when no row has that
// title.
bool ImportWindow::setMapping(const QString& title, const QString& value)
{
    for (int row = 0; row < m_mapping->rowCount(); ++row) {
        if (m_mapping->item(row, 0)->text() == title) {
            mappingBox(row)->setCurrentText(value);
            return true;
        }
    }
    return false;
}

// Candidate names for header matching, in order of preference: grid title, field name, the title
// from the field tables and that title's English translation.
QStringList ImportWindow::namesOf(const GridColumn& column) const
{
    QStringList names{column.title, column.field};
    const char* design = nullptr;
    QString context;
    if (target() == QLatin1String("ez")) {
        if (const DeviceFields::Column* c = DeviceFields::find(column.field))
            design = c->title;
        context = QStringLiteral("DeviceFields");
    } else {
        if (const ContactFields::Column* c = ContactFields::find(column.field))
            design = c->title;
        context = QStringLiteral("ContactFields");
    }
    if (design && *design) {
        names << QString::fromUtf8(design);
        // The English title from the shipped English language file, whatever language is on.
        static QHash<QString, QString> english;
        // The English table is loaded once per process and shared by every window. Since loaded is
        // set first, a missing file leaves the table empty and is not tried again.
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            const QString path = m_dm.language().languageFolder() + QStringLiteral("english.lng");
            if (const auto file = LanguageFileFormat::load(path)) {
                for (auto ctx = file->texts.cbegin(); ctx != file->texts.cend(); ++ctx)
                    for (auto it = ctx->cbegin(); it != ctx->cend(); ++it)
                        english.insert(ctx.key() + QLatin1Char('|') + it.key(), it.value());
            }
        }
        const QString translated = english.value(context + QLatin1Char('|') + QString::fromUtf8(design));
        if (!translated.isEmpty())
            names << translated;
    }
    return names;
}

// Each folded header name points at its first position, so a repeated title maps to its leftmost
// column. For each row the first of its names that matches wins; header "E-mail" at position 3
// sets the email row to choiceName(3). Rows with no match keep their choice.
void ImportWindow::matchHeader(const QStringList& header)
{
    QHash<QString, int> byName;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = folded(header.at(i));
        if (!name.isEmpty() && !byName.contains(name))
            byName.insert(name, i);
    }
    for (int row = 0; row < m_columns.size(); ++row) {
        for (const QString& name : namesOf(m_columns.at(row))) {
            const auto found = byName.constFind(folded(name));
            if (found != byName.constEnd()) {
                mappingBox(row)->setCurrentText(choiceName(*found));
                break;
            }
        }
    }
}

// Fills only boxes that are still empty, and only with values that name a column of the current
// preview, so a remembered column beyond this file's width is ignored. Signals are blocked while
// the header is ticked so that the toggle handler does not run; openFile matches the header itself
// afterwards.
void ImportWindow::applyRemembered()
{
    const ImportMappingStore::Remembered remembered = ImportMappingStore::load(AppPaths::extraIni(), target());
    if (remembered.header && !m_header->isChecked()) {
        const QSignalBlocker block(m_header);
        m_header->setChecked(true);
    }
    const int columns = m_preview->columnCount();
    for (int row = 0; row < m_columns.size(); ++row) {
        QComboBox* box = mappingBox(row);
        const QString value = remembered.values.value(m_columns.at(row).field.toLower());
        if (!box->currentText().isEmpty() || value.isEmpty())
            continue;
        for (int c = 0; c < columns; ++c) {
            if (m_preview->horizontalHeaderItem(c) && m_preview->horizontalHeaderItem(c)->text() == value) {
                box->setCurrentText(value);
                break;
            }
        }
    }
}

// Field names are stored as they stand, and load lower-cases them. Only the first non-empty value
// per field is kept.
void ImportWindow::rememberMapping()
{
    ImportMappingStore::Remembered remembered;
    remembered.header = m_header->isChecked();
    for (int row = 0; row < m_columns.size(); ++row) {
        const QString value = mappingBox(row)->currentText().trimmed();
        if (!value.isEmpty() && !remembered.values.contains(m_columns.at(row).field))
            remembered.values.insert(m_columns.at(row).field, value);
    }
    QString error;
    // Not being able to remember the mapping is no reason to refuse the import.
    ImportMappingStore::store(AppPaths::extraIni(), target(), remembered, &error);
}

void ImportWindow::openFile()
{
    if (m_running)
        return;
    const QString chosen =
        m_dm.dialogs().openFileName(tx("otevřít soubor csv"), AppPaths::programFolder(), QStringLiteral("csv (*.csv)"));
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    m_fileName = chosen;
    // The separator prompt always starts from ";", not from the separator used last.
    m_separator = QStringLiteral(";");
    const std::optional<QString> answer =
        m_dm.dialogs().inputText(QString(), m_dm.lex(Lexicon::SeparatorPrompt), m_separator);
    if (!answer)
        return;
    m_separator = *answer;
    QList<CsvReader::Record> lines;
    QString error;
    // Only PreviewRows records are parsed here; runImport reads the whole file again.
    if (!CsvReader::readFile(m_fileName, m_separator, &lines, &error, PreviewRows)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             error + QLatin1Char(' ') + m_dm.lex(Lexicon::ImportEncodingHint));
        return;
    }
    // An empty file still gives one column, so the preview and the choices are not empty.
    const CsvReader::Record first = lines.isEmpty() ? CsvReader::Record{QString()} : lines.first();
    const int columns = int(first.size());
    m_preview->clear();
    m_preview->setColumnCount(columns);
    m_preview->setRowCount(PreviewRows);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << choiceName(c);
    m_preview->setHorizontalHeaderLabels(names);
    // The new names are added behind each box's existing entries with its signals blocked, and its
    // previous text is then put back.
    for (int row = 0; row < m_mapping->rowCount(); ++row) {
        QComboBox* box = mappingBox(row);
        const QSignalBlocker block(box);
        const QString current = box->currentText();
        box->addItems(names);
        box->setCurrentText(current);
    }
    m_choices += names;
    for (int r = 0; r < PreviewRows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text =
                r < lines.size() && c < lines.at(r).size() ? CsvReader::trimmed(lines.at(r).at(c)) : QString();
            m_preview->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Kept for the header checkbox, which can match names later without reading the file again.
    m_firstLine = first;
    applyRemembered();
    if (m_header->isChecked())
        matchHeader(first);
    updateImportEnabled();
}

// Negative results mean not usable: -2 for an empty column name, -3 for an unknown target, -4 when
// the column is not in the grid or not mapped, and -1 when the choice names no preview column.
// runImport keeps only 0 and above.
int ImportWindow::columnIndexFor(const QString& column) const
{
    if (column.isEmpty())
        return -2;
    const QString t = target();
    if (t != QLatin1String("adresar") && t != QLatin1String("ez"))
        return -3;
    QString title;
    bool found = false;
    for (const GridColumn& c : m_allGrid) {
        if (c.field == column) {
            title = c.title;
            found = true;
            break;
        }
    }
    if (!found)
        return -4;
    QString value;
    for (int row = 0; row < m_mapping->rowCount(); ++row) {
        if (m_mapping->item(row, 0)->text() == title) {
            value = mappingBox(row)->currentText().trimmed();
            break;
        }
    }
    if (value.isEmpty())
        return -4;
    // The chosen or typed text must equal a preview header exactly, so a hand-typed name counts
    // only if it matches a choiceName text.
    for (int c = 0; c < m_preview->columnCount(); ++c) {
        if (m_preview->horizontalHeaderItem(c) && m_preview->horizontalHeaderItem(c)->text() == value)
            return c;
    }
    return -1;
}

void ImportWindow::reject()
{
    // Closing is refused while an import runs; the window closes once it has ended.
    if (m_running)
        return;
    QDialog::reject();
}

void ImportWindow::runImport()
{
    if (m_running || m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return;
    const QString initial = m_header->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    const std::optional<QString> answer =
        m_dm.dialogs().inputText(m_dm.lex(Lexicon::ImportFromLine), m_dm.lex(Lexicon::Question), initial);
    if (!answer)
        return;
    bool isNumber = false;
    // Text that is not a number becomes 0, which is refused below as a line that does not exist.
    qsizetype startRow = answer->trimmed().toLongLong(&isNumber);
    if (!isNumber)
        startRow = 0;

    QList<CsvReader::Record> lines;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = CsvReader::readFile(m_fileName, m_separator, &lines, &error);
    QApplication::restoreOverrideCursor();
    if (!read) {
        m_dm.reportError(error + QLatin1Char(' ') + m_dm.lex(Lexicon::ImportEncodingHint));
        return;
    }
    const qsizetype count = lines.size();
    m_progress->setMaximum(int(qMin<qsizetype>(count, INT_MAX)));
    // A start past the end returns with no message. For example, 10 records and start 12 return
    // here, while 0 and negative starts go on to the error below.
    if (count < startRow)
        return; // silently
    const auto finish = [this] {
        m_progress->setValue(0);
        m_status->setText(m_dm.lex(Lexicon::ImportFinished));
    };
    if (startRow <= 0) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), tx("Řádek %1 v souboru neexistuje.").arg(startRow));
        finish();
        return;
    }
    // With a header line the header is never imported.
    if (m_header->isChecked() && startRow < 2)
        startRow = 2;
    m_progress->setValue(0);
    m_status->setText(m_dm.lex(Lexicon::PleaseWait));

    const ImportEngine::Target engineTarget = ImportEngine::targetOf(target());
    ImportEngine::Mapping mapping;
    // Only parameters whose column resolves to a preview index are mapped. The rest import as
    // empty text, 0 or the empty date.
    for (const ImportEngine::Parameter& p : ImportEngine::parameters(engineTarget)) {
        const int index = columnIndexFor(p.column);
        if (index >= 0)
            mapping.insert(p.column, index);
    }
    // The mapping is stored before the import runs, so it is kept even when the import fails.
    rememberMapping();

    m_running = true;
    m_actions.value(QStringLiteral("otevrita"))->setEnabled(false);
    updateImportEnabled();
    m_mapping->setEnabled(false);
    m_header->setEnabled(false);
    ImportEngine::Options options;
    // processEvents keeps the window painting between batches. New clicks meanwhile are held off
    // by m_running and the disabled controls.
    options.progress = [this](qsizetype line) {
        m_progress->setValue(int(qMin<qsizetype>(line, INT_MAX)));
        QCoreApplication::processEvents();
    };
    ImportEngine::Result result;
    // startRow is one-based, so start 1 passes record index 0 to the engine.
    if (startRow <= count)
        result = ImportEngine::run(m_dm.db(), engineTarget, lines, startRow - 1, mapping, Clock::instance().locale(),
                                   options);
    m_running = false;
    m_actions.value(QStringLiteral("otevrita"))->setEnabled(true);
    m_mapping->setEnabled(true);
    m_header->setEnabled(true);
    updateImportEnabled();
    // The message names the one-based file line where the engine stopped; the lines before it stay
    // imported.
    if (result.failed)
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             result.error + QLatin1Char(' ') + tx("(řádek %1 souboru)").arg(result.failedLine));
    finish();
}
