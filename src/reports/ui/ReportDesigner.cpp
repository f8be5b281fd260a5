/*
 * Edits a report template's source in a dialog and shows a live preview of it, rendered on the
 * data sets the shared report engine holds at that moment. Typing restarts a single-shot timer, so
 * the preview is rebuilt once editing pauses. refreshPreview lends the edited template to the
 * engine that Printouts owns and then restores the engine's own template and path. Palette items
 * carry their snippet in the UserRole data of column 0, and a double click inserts it at the
 * cursor. openFile, save and saveAs share m_path, which also titles the window; while it is empty,
 * save asks for a name.
 */
#include "ReportDesigner.h"

#include "Barcode.h"
#include "ContactFields.h"
#include "DataModule.h"
#include "DeviceFields.h"
#include "LoanFields.h"
#include "Printouts.h"
#include "ReportDocument.h"
#include "ReportEngine.h"
#include "TextContext.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("ReportDesigner")

void TemplateHighlighter::highlightBlock(const QString& text)
{
    // Compiled once and shared by every call; each call sees one text block (one line), so a
    // construct spread over several lines is not coloured.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^>]*>"));
    // The optional third closing brace takes a triple-brace tag in as one match: in "{{{x}}}" the
    // span "{{" + "{x" + "}}}" covers all seven characters.
    static const QRegularExpression mustache(QStringLiteral("\\{\\{[^}]*\\}\\}\\}?"));
    static const QRegularExpression marker(QStringLiteral("<!--@[^>]*-->|<!--.*-->"));
    QTextCharFormat tagFormat;
    tagFormat.setForeground(QColor(0x1f, 0x4e, 0xa0));
    QTextCharFormat mustacheFormat;
    mustacheFormat.setForeground(QColor(0xa0, 0x30, 0x00));
    mustacheFormat.setFontWeight(QFont::Bold);
    QTextCharFormat markerFormat;
    markerFormat.setForeground(QColor(0x20, 0x80, 0x20));
    markerFormat.setFontItalic(true);
    // The passes run in this order, and a later setFormat overrides an earlier one on overlapping
    // characters. A tag such as src="barcode:qr/{{devicenumber}}" therefore keeps the Mustache
    // colour inside the HTML tag colour. The tag pattern needs a letter after "<", so marker
    // comments are coloured only by the marker pass.
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), tagFormat);
    }
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), markerFormat);
    }
    for (auto it = mustache.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), mustacheFormat);
    }
}

ReportDesigner::ReportDesigner(DataModule& dm, Printouts& printouts, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_printouts(printouts)
{
    setObjectName(QStringLiteral("frxDesigner"));
    setWindowTitle(tx("návrhář tiskových sestav"));
    m_palette = new QTreeWidget(this);
    m_palette->setObjectName(QStringLiteral("paletatv"));
    m_palette->setHeaderLabels({tx("značka"), tx("popis")});
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("zdrojm"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_source->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    // Parented to the editor's document, so it lives as long as that document.
    new TemplateHighlighter(m_source->document());
    m_preview = new QTextBrowser(this);
    m_preview->setObjectName(QStringLiteral("nahledtb"));
    m_preview->setDocument(new ReportDocument(m_preview)); // draws the barcodes
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(600);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    // Each change pushes the refresh 600 ms further away, so the report is prepared once after a
    // pause rather than on every key. The no-argument start() reuses the interval set above.
    connect(m_source, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    connect(m_palette, &QTreeWidget::itemDoubleClicked, this, &ReportDesigner::insertFromPalette);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_palette);
    splitter->addWidget(m_source);
    splitter->addWidget(m_preview);
    // Source and preview take the extra width when the dialog grows; the palette stays at the
    // default factor 0.
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(tx("uložit"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("ulozitb"));
    QPushButton* saveAsButton = buttons->addButton(tx("uložit jako..."), QDialogButtonBox::ActionRole);
    saveAsButton->setObjectName(QStringLiteral("ulozitjakob"));
    QPushButton* previewButton = buttons->addButton(tx("obnovit náhled"), QDialogButtonBox::ActionRole);
    QPushButton* closeButton = buttons->addButton(tx("zavřít"), QDialogButtonBox::RejectRole);
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(saveAsButton, &QPushButton::clicked, this, &ReportDesigner::saveAs);
    connect(previewButton, &QPushButton::clicked, this, &ReportDesigner::refreshPreview);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(1300, 800);
    // The palette reflects the engine's data sets as they are when the designer is built; it is
    // not refilled afterwards.
    fillPalette();
}

void ReportDesigner::fillPalette()
{
    m_palette->clear();
    ReportEngine& engine = m_printouts.engine();
    // Looks the field up as a loan field (lexicon item), then as a device field, then as a contact
    // field, so a name known to several gets the first title. An unknown name gets an empty title.
    auto titleOf = [this](const QString& field) {
        if (const int item = LoanFields::titleItem(field); item >= 0)
            return m_dm.lex(item);
        if (DeviceFields::find(field))
            return DeviceFields::title(field);
        if (ContactFields::find(field))
            return ContactFields::title(field);
        return QString();
    };
    auto* sets = new QTreeWidgetItem(m_palette, {tx("datové sady")});
    // The engine's own set names come first, in its order; the seven standard sets are added after
    // them unless already present. They are therefore offered even when they have not been filled,
    // and none appears twice.
    QStringList names = engine.dataSetNames();
    for (const QString& name :
         {QStringLiteral("loandataset"), QStringLiteral("loanthings"), QStringLiteral("loansdataset"),
          QStringLiteral("devicedataset"), QStringLiteral("devicesdataset"), QStringLiteral("adresardataset"),
          QStringLiteral("adresarseznamdataset")}) {
        if (!names.contains(name))
            names << name;
    }
    for (const QString& name : std::as_const(names)) {
        auto* set = new QTreeWidgetItem(sets, {QStringLiteral("{{#%1}}").arg(name), tx("řádky datové sady")});
        // A set's item inserts an opening and closing pair around an empty line, e.g.
        // "{{#loanthings}}\n\n{{/loanthings}}".
        set->setData(0, Qt::UserRole, QStringLiteral("{{#%1}}\n\n{{/%1}}").arg(name));
        QStringList fields = engine.fields(name);
        // Without fields from the engine, the names are guessed from the set's name. "loanthings"
        // gets its fixed four columns, and any other "loan…" name, "loansdataset" included, gets
        // the loan fields. "device…" names and "labelsdataset" get the device fields, and
        // everything else, "adresardataset" included, gets the contact fields.
        if (fields.isEmpty()) {
            if (name.startsWith(QLatin1String("loan")))
                fields = name == QLatin1String("loanthings")
                             ? QStringList{QStringLiteral("id"), QStringLiteral("borrowedid"),
                                           QStringLiteral("devicenumber"), QStringLiteral("description")}
                             : LoanFields::names();
            else if (name.startsWith(QLatin1String("device")) || name == QLatin1String("labelsdataset"))
                fields = DeviceFields::names();
            else
                fields = ContactFields::names();
        }
        for (const QString& field : std::as_const(fields)) {
            auto* item = new QTreeWidgetItem(set, {QStringLiteral("{{%1}}").arg(field), titleOf(field)});
            item->setData(0, Qt::UserRole, QStringLiteral("{{%1}}").arg(field));
        }
        // Every set also gets the row number tag and a count tag named after the set, e.g.
        // {{loanthings_count}}.
        auto* row = new QTreeWidgetItem(set, {QStringLiteral("{{_row}}"), tx("číslo řádku")});
        row->setData(0, Qt::UserRole, QStringLiteral("{{_row}}"));
        auto* count = new QTreeWidgetItem(set, {QStringLiteral("{{%1_count}}").arg(name), tx("počet řádků")});
        count->setData(0, Qt::UserRole, QStringLiteral("{{%1_count}}").arg(name));
    }
    auto* variables = new QTreeWidgetItem(m_palette, {tx("proměnné")});
    const struct
    {
        const char* tag;
        QString title;
    } helpers[] = {
        {"firm", tx("název firmy")},    {"address", tx("adresa firmy")}, {"shop", tx("provozovna")},
        {"today", tx("dnešní datum")},  {"now", tx("datum a čas")},      {"page", tx("číslo stránky")},
        {"pages", tx("počet stránek")},
    };
    for (const auto& helper : helpers) {
        const QString tag = QStringLiteral("{{%1}}").arg(QLatin1String(helper.tag));
        auto* item = new QTreeWidgetItem(variables, {tag, helper.title});
        item->setData(0, Qt::UserRole, tag);
    }
    auto* sections = new QTreeWidgetItem(m_palette, {tx("části stránky")});
    // Inserted verbatim, including sample arguments (page size and margins, query name and
    // statement) that the user then edits.
    for (const char* marker : {"<!--@header-->", "<!--@body-->", "<!--@footer-->",
                               "<!--@page size=A4 orientation=portrait margins=12,10,12,10-->",
                               "<!--@query nazev: select * from devices-->", "<!--@labels labelsdataset-->"}) {
        auto* item = new QTreeWidgetItem(sections, {QLatin1String(marker)});
        item->setData(0, Qt::UserRole, QLatin1String(marker));
    }
    auto* barcodes = new QTreeWidgetItem(m_palette, {tx("čárové kódy")});
    const struct
    {
        const char* tag;
        QString title;
    } codes[] = {
        {"<img src=\"barcode:qr/{{devicenumber}}\" width=\"76\" height=\"76\">", tx("QR kód čísla zařízení")},
        {"<img src=\"barcode:code128/{{devicenumber}}\" height=\"30\">", tx("čárový kód Code 128 čísla zařízení")},
    };
    for (const auto& code : codes) {
        auto* item = new QTreeWidgetItem(barcodes, {QLatin1String(code.tag), code.title});
        item->setData(0, Qt::UserRole, QLatin1String(code.tag));
    }
    // Only data sets and variables start expanded.
    m_palette->expandItem(sets);
    m_palette->expandItem(variables);
    m_palette->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void ReportDesigner::insertFromPalette(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString text = item->data(0, Qt::UserRole).toString();
    // The category items (data sets, variables, page parts, barcodes) carry no UserRole data, so a
    // double click on them inserts nothing.
    if (text.isEmpty())
        return;
    m_source->insertPlainText(text);
    m_source->setFocus();
}

bool ReportDesigner::openFile(const QString& path)
{
    QFile file(path);
    // On failure the editor, m_path and the title keep their previous state.
    if (!file.open(QIODevice::ReadOnly)) {
        m_dm.reportError(path + QStringLiteral("\n") + file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    // A leading UTF-8 byte order mark is dropped so that it does not appear as an invisible first
    // character in the editor. writeTo saves without it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    m_path = path;
    // setPlainText emits textChanged and starts the timer; refreshPreview below renders at once
    // and stops that timer, so the file is rendered only once.
    m_source->setPlainText(QString::fromUtf8(bytes));
    setWindowTitle(tx("návrhář tiskových sestav") + QStringLiteral(" - ") + QFileInfo(path).fileName());
    refreshPreview();
    return true;
}

void ReportDesigner::refreshPreview()
{
    m_timer->stop();
    ReportEngine& engine = m_printouts.engine();
    // The engine belongs to Printouts and is shared with the printouts, so its template and path
    // are saved here and put back at the end. A later printout then does not run the designer's
    // draft.
    const ReportTemplate before = engine.reportTemplate();
    const QString beforePath = engine.templatePath();
    engine.setTemplate(ReportTemplate::parse(m_source->toPlainText()), m_path);
    try {
        const auto report = engine.prepare();
        m_preview->setHtml(Barcode::withSafeSources(report->wholeHtml()));
    } catch (const DbError& e) {
        m_preview->setPlainText(e.message());
    }
    // Reached after both the prepared report and a DbError.
    engine.setTemplate(before, beforePath);
}

bool ReportDesigner::writeTo(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old template untouched. A short write (fewer bytes than the UTF-8
    // text) counts as a failure.
    QSaveFile file(path);
    const QByteArray bytes = m_source->toPlainText().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_dm.reportError(path + QStringLiteral("\n") + file.errorString());
        return false;
    }
    // m_path and the title change only after a successful commit.
    m_path = path;
    setWindowTitle(tx("návrhář tiskových sestav") + QStringLiteral(" - ") + QFileInfo(path).fileName());
    return true;
}

bool ReportDesigner::save()
{
    // A template never loaded or saved has no path yet, so the first save asks for one.
    if (m_path.isEmpty())
        return saveAs();
    return writeTo(m_path);
}

bool ReportDesigner::saveAs()
{
    // The dialog starts at the current path; cancelling returns false and writes nothing.
    const QString path = m_dm.dialogs().saveFileName(tx("uložit jako"), m_path, tx("tiskové sestavy (*.fr3)"));
    if (path.isEmpty())
        return false;
    // The suffix is added unless present in any case: "list" becomes "list.fr3", while "LIST.FR3"
    // is kept.
    return writeTo(path.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".fr3"));
}
