#pragma once

#include "AttachmentKind.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class DataModule;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QStandardItemModel;
class QTableView;
class TemporaryCopy;

// The attachments of one loan, device or contact: the list of file names, a pop-up menu to add, remove, save
// and filter the parent list, and a double click that opens a copy with the desktop's program. Edits saved in
// that program are offered for storing as soon as the copy changes, and at the latest when the window closes;
// the copies are removed then. One window per kind, created once and shown modally by its parent.
class AttachmentsWindow : public QDialog
{
    Q_OBJECT
public:
    AttachmentsWindow(DataModule& dm, const AttachmentKind& kind, QWidget* parent = nullptr);
    ~AttachmentsWindow() override;

    // Shows the parent's attachments; the caption ends with the given text (the key; a contact's firm).
    void showFor(qint64 parent, const QString& captionEnd);
    // Where the two filter items send the parent list's new statement.
    void setParentListOpener(std::function<void(const QString& statement)> open) { m_openParentList = std::move(open); }

    const AttachmentKind& kind() const { return m_kind; }
    qint64 parentKey() const { return m_parent; }
    // The shared direction of the next title click (ascending when true); false at program start.
    static bool nextSortAscending();

signals:
    // The window went away: the openers show whether the parent has attachments now.
    void closedFor(qint64 parent);

protected:
    void done(int result) override;

private:
    void createMenu();
    void reload(qint64 current = -1);
    qint64 currentId() const;
    QString currentName() const;
    bool readOnly() const;
    void add();
    void removeOne();
    void removeAll();
    void saveAs();
    void filterParents(bool thisOne);
    void open();
    void sortBy(int column);
    void copyChanged(const QString& path);
    // Asks whether to store a copy whose content differs from the database's; true when nothing is left to ask.
    void offerToStore(const QString& path);
    void dropCopies();

    struct Open
    {
        qint64 id;
        std::unique_ptr<TemporaryCopy> copy;
        bool asking = false;
    };

    DataModule& m_dm;
    const AttachmentKind& m_kind;
    qint64 m_parent = 0;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QLabel* m_status;
    QMenu* m_menu;
    QFileSystemWatcher* m_watcher;
    std::map<QString, Open> m_copies;
    std::function<void(const QString&)> m_openParentList;
};
