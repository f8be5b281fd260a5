/*
 * Shows one parent record's attachments as a one-column list of file names and runs the pop-up
 * menu, keyboard actions and double click against AttachmentStore. Each row carries its database
 * id. showFor sets the parent, reloads the list and runs the dialog modally, and every action that
 * changes the store reloads afterwards. Opening an attachment writes it into a TemporaryCopy,
 * keeps that copy in m_copies under its path and watches the path; copyChanged and done pass each
 * change to offerToStore, which asks whether to replace the stored content. Closing offers every
 * copy once more, drops the copies, saves the column layout and emits closedFor.
 */
#include "AttachmentsWindow.h"
#include "TextContext.h"

#include "AttachmentStore.h"
#include "DataModule.h"
#include "GridLayout.h"
#include "Lexicon.h"
#include "TemporaryCopy.h"
#include "Users.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("AttachmentsWindow")

namespace {

// Direction of the next title click, shared by every window and flipped on each click. It starts
// false, so the first click sorts descending and the second ascending.
bool ascendingNext = false;

// Item data role that holds each row's attachment id; currentId and the reselection after reload
// and sort read it back.
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

AttachmentsWindow::AttachmentsWindow(DataModule& dm, const AttachmentKind& kind, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_kind(kind)
{
    setObjectName(QLatin1String(kind.objectName));
    setSizeGripEnabled(true);
    if (kind.placement == AttachmentKind::Placement::CentredOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);

    // A single column of file names, whose rows are rebuilt by reload.
    m_model = new QStandardItemModel(0, 1, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QLatin1String(kind.gridName));
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(tx("přílohy"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status = new QLabel(status);
    m_status->setObjectName(QStringLiteral("prilohysb"));
    status->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
    createMenu();

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &AttachmentsWindow::copyChanged);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { open(); });
    connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The grid is disabled for read-only users and while add's file dialog is open, so no menu
        // appears then.
        if (m_grid->isEnabled())
            m_menu->popup(m_grid->viewport()->mapToGlobal(at));
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AttachmentsWindow::sortBy);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // showFor restores the layout before exec makes the window visible, so the resizes caused
        // by restoring are not written back; only the user's later drags are.
        if (isVisible())
            GridLayout::save(m_grid, objectName(), m_grid->objectName());
    });
    resize(520, 360);
}

AttachmentsWindow::~AttachmentsWindow()
{
    // Also unwatches and drops the copies when the window is destroyed without going through done.
    dropCopies();
}

bool AttachmentsWindow::nextSortAscending()
{
    return ascendingNext;
}

void AttachmentsWindow::createMenu()
{
    m_menu = new QMenu(this);
    // Each menu item is also added to the grid, so with WidgetShortcut its key works only while
    // the grid has focus.
    auto item = [this](const char* name, const QString& text, const QKeySequence& key,
                       void (AttachmentsWindow::*run)()) {
        auto* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_grid->addAction(action);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    item("pidatplohu1", tx("přidat přílohu"), QKeySequence(Qt::Key_Insert), &AttachmentsWindow::add);
    item("odebratplohu1", tx("odebrat přílohu"), QKeySequence(Qt::Key_Delete), &AttachmentsWindow::removeOne);
    item("smazatvechnyplohy1", tx("odstranit všechny přílohy"), {}, &AttachmentsWindow::removeAll);
    item("uloitplohujako1", tx("uložit přílohu jako "), QKeySequence(Qt::CTRL | Qt::Key_S), &AttachmentsWindow::saveAs);
    // Enter opens the current attachment as a double click does.
    auto* openAction = new QAction(this);
    openAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    openAction->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(openAction);
    connect(openAction, &QAction::triggered, this, [this] { open(); });
    m_menu->addSeparator();
    // The kind's filter texts are translated under this file's context here, not through tx.
    auto* thisOne = m_menu->addAction(QCoreApplication::translate("AttachmentsWindow", m_kind.filterThis));
    thisOne->setObjectName(QLatin1String(m_kind.filterThisObject));
    connect(thisOne, &QAction::triggered, this, [this] { filterParents(true); });
    auto* any = m_menu->addAction(QCoreApplication::translate("AttachmentsWindow", m_kind.filterAny));
    any->setObjectName(QLatin1String(m_kind.filterAnyObject));
    connect(any, &QAction::triggered, this, [this] { filterParents(false); });
}

bool AttachmentsWindow::readOnly() const
{
    // Read-only follows the logged-in user's type in the globals, and each action checks it for
    // itself.
    return Users::isReadOnly(m_dm.globals().userType);
}

void AttachmentsWindow::showFor(qint64 parent, const QString& captionEnd)
{
    m_parent = parent;
    setWindowTitle(m_dm.lex(m_kind.captionItem) + QLatin1Char(' ') + captionEnd);
    m_model->setHorizontalHeaderLabels({tx("název souboru přílohy")});
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("filename"), Qt::UserRole);
    m_status->setText(m_dm.lex(4));
    reload();
    GridLayout::restore(m_grid, objectName(), m_grid->objectName());
    // A user who may only look sees the names and nothing more.
    m_grid->setEnabled(!readOnly());
    if (m_kind.placement != AttachmentKind::Placement::Default) {
        // Kinds whose placement is not Default are centred on the parent's screen, or on the
        // primary screen when there is no parent.
        if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    m_grid->setFocus();
    // Blocks until the dialog closes; done then deals with the open copies.
    exec();
}

void AttachmentsWindow::reload(qint64 current)
{
    // Rows are cleared first, so a database error leaves an empty list behind its message.
    m_model->removeRows(0, m_model->rowCount());
    try {
        for (const AttachmentStore::Attachment& attachment : AttachmentStore::list(m_dm.db(), m_kind, m_parent)) {
            auto* item = new QStandardItem(attachment.fileName);
            item->setData(attachment.id, IdRole);
            m_model->appendRow(item);
        }
    } catch (const DbError& e) {
        m_dm.showError(e);
    }
    // Reselects the row whose id equals current and otherwise the first row. For example, add
    // passes the new attachment's id so that row becomes current, while a current that no row
    // carries leaves row 0.
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r)->data(IdRole).toLongLong() == current)
            row = r;
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

qint64 AttachmentsWindow::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // 0 when no row is current.
    return index.isValid() ? m_model->item(index.row())->data(IdRole).toLongLong() : 0;
}

QString AttachmentsWindow::currentName() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? m_model->item(index.row())->text() : QString();
}

void AttachmentsWindow::add()
{
    // Nothing is added without a parent record, that is a key of 0 or below.
    if (readOnly() || m_parent <= 0)
        return;
    // While the grid is disabled, the context menu and title clicks are ignored, so the list stays
    // as it is during the file dialog.
    m_grid->setEnabled(false);
    const QString path = m_dm.dialogs().openFileName(tx("přidat přílohu"), QString(), QString());
    m_grid->setEnabled(true);
    if (path.isEmpty())
        return;
    try {
        // The id returned for the new attachment is passed to reload, which makes that row
        // current.
        reload(AttachmentStore::add(m_dm.db(), m_kind, m_parent, path));
    } catch (const DbError& e) {
        m_dm.showError(e);
    }
}

void AttachmentsWindow::removeOne()
{
    // An empty name means there is no current row.
    if (readOnly() || currentName().isEmpty())
        return;
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_kind.removeOneQuestion(m_dm.lexicon())))
        return;
    try {
        AttachmentStore::remove(m_dm.db(), m_kind, currentId());
    } catch (const DbError& e) {
        m_dm.showError(e);
    }
    // Reloaded even after an error, so the list shows what the database holds.
    reload();
}

void AttachmentsWindow::removeAll()
{
    // Every attachment of the parent is removed, but only when the list has a current row.
    if (readOnly() || currentName().isEmpty())
        return;
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_kind.removeAllQuestion(m_dm.lexicon())))
        return;
    try {
        AttachmentStore::removeAll(m_dm.db(), m_kind, m_parent);
    } catch (const DbError& e) {
        m_dm.showError(e);
    }
    reload();
}

void AttachmentsWindow::saveAs()
{
    const QString name = currentName();
    if (readOnly() || name.isEmpty())
        return;
    const QString path =
        m_dm.dialogs().saveFileName(tx("uložit přílohu jako"), TemporaryCopy::safeFileName(name), QString());
    if (path.isEmpty())
        return;
    // Written beside the target and moved over it when complete, so a failure leaves the old file.
    QFile part(path + QStringLiteral(".part"));
    try {
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(DbError::Kind::Statement,
                          tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), part.errorString()));
        AttachmentStore::read(m_dm.db(), m_kind, currentId(), part);
        if (!part.flush())
            throw DbError(DbError::Kind::Statement, part.errorString());
        part.close();
        // QFile::rename does not replace an existing file, so the target is removed just before
        // the rename.
        QFile::remove(path);
        if (!part.rename(path))
            throw DbError(DbError::Kind::Statement,
                          tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), part.errorString()));
    } catch (const DbError& e) {
        // On any failure the partial file is closed and deleted.
        part.close();
        part.remove();
        m_dm.showError(e);
    }
}

void AttachmentsWindow::filterParents(bool thisOne)
{
    const QString name = currentName();
    // Filtering by this attachment needs a current name; the filter for any attachment passes an
    // empty name to parentsHolding.
    if (thisOne && name.isEmpty())
        return;
    try {
        const QString statement =
            m_kind.parentStatement(AttachmentStore::parentsHolding(m_dm.db(), m_kind, thisOne ? name : QString()));
        // Nothing is sent when the kind builds no statement or no opener has been set.
        if (!statement.isEmpty() && m_openParentList)
            m_openParentList(statement);
    } catch (const DbError& e) {
        m_dm.showError(e);
    }
}

void AttachmentsWindow::open()
{
    const QString name = currentName();
    const qint64 id = currentId();
    if (readOnly() || name.isEmpty())
        return;
    // The copy owns the private folder the file is written into; on an early return it is
    // destroyed along with that folder.
    auto copy = std::make_unique<TemporaryCopy>();
    QString error;
    const QString path = copy->create(name, &error);
    if (path.isEmpty()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
        return;
    }
    QFile file(path);
    try {
        // A new file in a new private folder: nothing there can be a link to elsewhere.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(DbError::Kind::Statement,
                          tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        AttachmentStore::read(m_dm.db(), m_kind, id, file);
        if (!file.flush())
            throw DbError(DbError::Kind::Statement, file.errorString());
        file.close();
        // The content just written from the database is marked seen, so only later writes count as
        // edits in offerToStore.
        copy->markSeen();
    } catch (const DbError& e) {
        m_dm.showError(e);
        return;
    }
    // From here the copy lives in m_copies until dropCopies, with its path watched.
    m_copies[path] = Open{id, std::move(copy)};
    m_watcher->addPath(path);
    if (!m_dm.shell().openFile(path, &error))
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
    // A viewer that saved before the shell came back.
    copyChanged(path);
}

void AttachmentsWindow::copyChanged(const QString& path)
{
    // Editors often save to a new file and rename it over the old one: watch the name again.
    if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    offerToStore(path);
}

void AttachmentsWindow::offerToStore(const QString& path)
{
    const auto it = m_copies.find(path);
    // Paths not opened here are skipped, and so is a path whose question is still open. The modal
    // question runs an event loop, so another change signal for the same path can arrive during
    // it.
    if (it == m_copies.end() || it->second.asking)
        return;
    Open& copy = it->second;
    // No write since the last mark means there is nothing to compare.
    if (!copy.copy->writtenSinceSeen())
        return;
    // The stamp before the comparison: a save that comes in later is looked at again.
    copy.copy->markSeen();
    try {
        // The same content as stored, or an undetermined answer (an empty optional), means no
        // question is asked.
        if (AttachmentStore::holds(m_dm.db(), m_kind, copy.id, path).value_or(true))
            return;
    } catch (const DbError& e) {
        // After a database error the mark is withdrawn, so this content is compared again on the
        // next change or on closing.
        copy.copy->forgetSeen();
        m_dm.showError(e);
        return;
    }
    // Set for the whole question; every path out below clears it again.
    copy.asking = true;
    const bool store = m_dm.dialogs().ask(m_dm.lex(m_kind.storeCaptionItem), m_dm.lex(53));
    // What the copy holds now, with a save made while the question was open: declined or stored, this content
    // is not asked about again; a later edit is.
    copy.copy->markSeen();
    if (store) {
        try {
            AttachmentStore::replace(m_dm.db(), m_kind, copy.id, path);
        } catch (const DbError& e) {
            copy.copy->forgetSeen();
            m_dm.showError(e);
            copy.asking = false;
            return;
        }
        // Reselects the same attachment after its content has been replaced.
        reload(copy.id);
    }
    copy.asking = false;
}

void AttachmentsWindow::sortBy(int column)
{
    // Ignored while the grid is disabled, that is for a read-only user or while the file dialog is
    // open.
    if (!m_grid->isEnabled())
        return;
    // The current id is kept because sorting moves rows, and the loop below finds its new row.
    const qint64 current = currentId();
    m_model->sort(column, ascendingNext ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascendingNext = !ascendingNext;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r)->data(IdRole).toLongLong() == current)
            m_grid->setCurrentIndex(m_model->index(r, 0));
    }
}

void AttachmentsWindow::dropCopies()
{
    for (auto& [path, copy] : m_copies)
        m_watcher->removePath(path);
    m_copies.clear(); // each copy's folder goes with it
}

void AttachmentsWindow::done(int result)
{
    // Nothing the user saved in a viewer is lost without a question.
    for (auto& entry : m_copies)
        offerToStore(entry.first);
    dropCopies();
    GridLayout::save(m_grid, objectName(), m_grid->objectName());
    QDialog::done(result);
    // Emitted after the dialog has closed, with the key it was shown for.
    emit closedFor(m_parent);
}
