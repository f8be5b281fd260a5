/*
 * Finds the translatable texts of one window by object name and wraps each in a CaptionSlot whose
 * key, getter and setter let callers read and write it without knowing the control's class. of()
 * adds the window title first, then walks the named descendants whose owner window is this window
 * and that sit outside Qt's composite widgets. Widgets get the properties listed for every class
 * they inherit, plus indexed tab, toolbox item or header texts; actions get text, their own tool
 * tip, status tip and what's this. The slots capture raw pointers, so they are usable only while
 * the window's objects live.
 */
#include "CaptionSlots.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>

namespace CaptionSlots {

namespace {

// Dynamic property name that exclude() sets to true and isCaptionWindow() reads; an absent
// property converts to false, so a window is captioned unless it was excluded.
constexpr char excludedProperty[] = "_lngExcluded";

// One row of classTexts: a class and the names of the properties that carry its captions.
struct ClassTexts
{
    // Matched with QMetaObject::inherits, so the entry also covers subclasses; QAbstractButton
    // covers push buttons, check boxes and radio buttons alike.
    const QMetaObject* meta;
    // Names handed to QObject::property and setProperty; they are string literals, so the pointers
    // captured by addProperty stay valid.
    std::initializer_list<const char*> properties;
};

// The properties that hold captions, by class. Texts that hold the user's data (a line edit's text) are
// not among them.
const ClassTexts classTexts[] = {
    {&QAbstractButton::staticMetaObject, {"text"}},
    {&QLabel::staticMetaObject, {"text"}},
    {&QGroupBox::staticMetaObject, {"title"}},
    {&QMenu::staticMetaObject, {"title"}},
    {&QLineEdit::staticMetaObject, {"placeholderText"}},
    {&QTextEdit::staticMetaObject, {"placeholderText"}},
    {&QPlainTextEdit::staticMetaObject, {"placeholderText"}},
    {&QComboBox::staticMetaObject, {"placeholderText"}},
    {&QSpinBox::staticMetaObject, {"prefix", "suffix"}},
    {&QDoubleSpinBox::staticMetaObject, {"prefix", "suffix"}},
    {&QDockWidget::staticMetaObject, {"windowTitle"}},
    {&QToolBar::staticMetaObject, {"windowTitle"}},
    {&QWidget::staticMetaObject, {"toolTip", "statusTip", "whatsThis", "accessibleName", "accessibleDescription"}},
};

// Only named objects can have keys, since the key is built from the object name; names starting
// with "qt_" are treated as Qt's own internal children and skipped.
bool hasName(const QObject* object)
{
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Parts Qt builds inside its own widgets (the scroll buttons of a tab bar, the line edit of a spin box) are
// captioned by Qt's translations, not by ours.
bool insideQtWidget(const QObject* object, const QWidget* window)
{
    // Walks up from the parent and stops at the window, so the window itself never counts; any
    // such ancestor is enough, however deep the object sits below it.
    for (const QObject* p = object->parent(); p && p != window; p = p->parent()) {
        if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p) || qobject_cast<const QScrollBar*>(p) ||
            qobject_cast<const QCalendarWidget*>(p))
            return true;
    }
    return false;
}

// Appends a slot for a plain Qt property: prefix "Main.okButton." and property "text" give key
// "Main.okButton.text" and id "text". The property pointer is captured, not copied, which is why
// callers pass string literals.
void addProperty(QList<CaptionSlot>& found, QObject* object, const QString& prefix, const char* property)
{
    found.append({object, prefix + QLatin1String(property), QByteArray(property),
                  [object, property] { return object->property(property).toString(); },
                  [object, property](const QString& text) { object->setProperty(property, text); }});
}

// An action's tool tip falls back to its text; only a tool tip set on its own is a caption.
QString ownToolTip(const QAction* action)
{
    // Rebuilds the text Qt falls back to: the action text without "..." and "&", trimmed. E.g.
    // text "&Open..." gives "Open", so a tip of exactly "Open" returns empty, while a tip "Open a
    // file" is returned as a caption.
    QString stripped = action->text();
    stripped.remove(QLatin1String("..."));
    stripped.remove(QLatin1Char('&'));
    const QString tip = action->toolTip();
    return tip == stripped.trimmed() ? QString() : tip;
}

// Actions are no widgets, so they get this fixed set instead of classTexts; the toolTip slot reads
// through ownToolTip but writes with setToolTip, so a written translation becomes a tip of its
// own.
void addActionSlots(QList<CaptionSlot>& found, QAction* action, const QString& prefix)
{
    addProperty(found, action, prefix, "text");
    found.append({action, prefix + QLatin1String("toolTip"), QByteArrayLiteral("toolTip"),
                  [action] { return ownToolTip(action); },
                  [action](const QString& text) { action->setToolTip(text); }});
    addProperty(found, action, prefix, "statusTip");
    addProperty(found, action, prefix, "whatsThis");
}

// Makes count slots for per-index texts: kind "tab" and count 3 give ids tab0, tab1, tab2 and keys
// prefix + "tab0" and so on. The index is captured by value, so each lambda keeps its own.
void addIndexed(QList<CaptionSlot>& found, QObject* object, const QString& prefix, const char* kind, int count,
                const std::function<QString(int)>& get, const std::function<void(int, const QString&)>& set)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray id = QByteArray(kind) + QByteArray::number(i);
        found.append({object, prefix + QString::fromLatin1(id), id, [get, i] { return get(i); },
                      [set, i](const QString& text) { set(i, text); }});
    }
}

void addWidgetSlots(QList<CaptionSlot>& found, QWidget* widget, const QString& prefix)
{
    const QMetaObject* meta = widget->metaObject();
    // Every matching entry applies, not only the first: a QLabel gets "text" from its own entry
    // and the tool tip and other texts from the QWidget entry.
    for (const ClassTexts& entry : classTexts) {
        if (!meta->inherits(entry.meta))
            continue;
        for (const char* property : entry.properties)
            addProperty(found, widget, prefix, property);
    }
    // Counts are taken now, so tabs, items or columns added later have no slot until of() runs
    // again.
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        addIndexed(
            found, tabs, prefix, "tab", tabs->count(), [tabs](int i) { return tabs->tabText(i); },
            [tabs](int i, const QString& text) { tabs->setTabText(i, text); });
    } else if (auto* box = qobject_cast<QToolBox*>(widget)) {
        addIndexed(
            found, box, prefix, "item", box->count(), [box](int i) { return box->itemText(i); },
            [box](int i, const QString& text) { box->setItemText(i, text); });
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        addIndexed(
            found, table, prefix, "header", table->columnCount(),
            [table](int i) {
                // A column without a header item reads as empty and a write to it is dropped, so a
                // translation never creates a header.
                return table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text() : QString();
            },
            [table](int i, const QString& text) {
                if (table->horizontalHeaderItem(i))
                    table->horizontalHeaderItem(i)->setText(text);
            });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        addIndexed(
            found, tree, prefix, "header", tree->columnCount(), [tree](int i) { return tree->headerItem()->text(i); },
            [tree](int i, const QString& text) { tree->headerItem()->setText(i, text); });
    }
}

} // namespace

// Rejects menus although they are windows, and popup, tool tip and desktop window types, then
// honours exclude(); e.g. a plain QDialog passes unless exclude() was called on it.
bool isCaptionWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || qobject_cast<const QMenu*>(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return false;
    return !widget->property(excludedProperty).toBool();
}

void exclude(QWidget* window)
{
    window->setProperty(excludedProperty, true);
}

QWidget* ownerWindow(const QObject* object)
{
    // Starts at the parent, so an object that is itself a window gets the window above it; menus
    // and popups are stepped over, which puts a menu's actions under the window that holds the
    // menu.
    for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent()) {
        if (p->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(p);
            if (widget->isWindow() && !qobject_cast<QMenu*>(widget) && widget->windowType() != Qt::Popup)
                return widget;
        }
    }
    return nullptr;
}

QString windowName(const QWidget* window)
{
    // E.g. an unnamed QDialog gives keys starting "QDialog.".
    return hasName(window) ? window->objectName() : QString::fromLatin1(window->metaObject()->className());
}

QList<CaptionSlot> of(QWidget* window)
{
    QList<CaptionSlot> found;
    const QString name = windowName(window);
    // The title slot needs no object name of the window, as windowName() supplies a class name
    // when the window has none.
    found.append({window, name + QStringLiteral(".windowTitle"), QByteArrayLiteral("windowTitle"),
                  [window] { return window->windowTitle(); },
                  [window](const QString& text) { window->setWindowTitle(text); }});
    // findChildren searches recursively, so nested controls are found; the ownerWindow check then
    // drops those that belong to a dialog or other window below this one.
    const QList<QObject*> children = window->findChildren<QObject*>();
    for (QObject* child : children) {
        if (!hasName(child) || ownerWindow(child) != window || insideQtWidget(child, window))
            continue;
        // E.g. window "MainWindow" and child "okButton" give prefix "MainWindow.okButton.".
        const QString prefix = name + QLatin1Char('.') + child->objectName() + QLatin1Char('.');
        if (child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            // A child window is captioned under its own name when its own slots are collected,
            // except a menu, which belongs to this window.
            if (!widget->isWindow() || qobject_cast<QMenu*>(widget))
                addWidgetSlots(found, widget, prefix);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            addActionSlots(found, action, prefix);
        }
    }
    return found;
}

} // namespace CaptionSlots
