/*
 * Implements the Dialogs interface with Qt's standard boxes, each parented to the active modal
 * widget or else the active window. Every call first checks whether termination has been
 * requested. If so it shows nothing and returns what a cancelled box would give: No or Cancel,
 * nullopt, an empty string or false, so callers carry on as if the user declined. message
 * translates the Dialogs button flags to Qt standard buttons and back through one table, and
 * writes a "question" line through ReadyMarker just before the box opens.
 */
#include "QtDialogs.h"

#include "ConnectionDialog.h"
#include "ReadyMarker.h"
#include "UnixSignals.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Prefers the modal widget so a box opened from inside a dialog stacks over that dialog rather
// than the main window; the result may be null when no window of the application is active.
QWidget* owner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// None, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Once the session is ending nobody is there to answer: the text goes to the log and the box answers as a
// cancelled one would.
bool ending()
{
    return UnixSignals::terminationRequested();
}

} // namespace

Dialogs::Button QtDialogs::message(const Message& message)
{
    if (ending()) {
        qWarning("%s: %s", qPrintable(message.caption), qPrintable(message.text));
        // No is preferred over Cancel when the box offers it, so a Yes/No question counts as
        // answered No; a Yes/Ok box gives Cancel.
        return (message.buttons & No) ? No : Cancel;
    }
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::NoButton, owner());
    // The same table adds the buttons in the order Yes, No, Ok, Cancel and afterwards turns Qt's
    // result back into our button.
    const QPair<Button, QMessageBox::StandardButton> map[] = {
        {Yes, QMessageBox::Yes}, {No, QMessageBox::No}, {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel}};
    for (const auto& [ours, qt] : map) {
        if (message.buttons & ours) {
            box.addButton(qt);
            if (message.defaultButton == ours)
                box.setDefaultButton(qt);
        }
    }
    ReadyMarker::note(QStringLiteral("question"));
    const int result = box.exec();
    for (const auto& [ours, qt] : map) {
        if (result == qt)
            return ours;
    }
    // A result matching no offered button, for example a box without buttons that is closed, gets
    // the same No-or-Cancel answer as an ending session.
    return (message.buttons & No) ? No : Cancel;
}

std::optional<QString> QtDialogs::inputText(const QString& caption, const QString& prompt, const QString& initial)
{
    if (ending())
        return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    if (ending())
        return {};
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& path, const QString& filter)
{
    if (ending())
        return {};
    return QFileDialog::getSaveFileName(owner(), caption, path, filter);
}

QString QtDialogs::existingFolder(const QString& caption, const QString& folder)
{
    if (ending())
        return {};
    return QFileDialog::getExistingDirectory(owner(), caption, folder);
}

std::optional<unsigned> QtDialogs::chooseColor(unsigned initial)
{
    if (ending())
        return std::nullopt;
    const QColor color = QColorDialog::getColor(QColor::fromRgb(initial), owner());
    if (!color.isValid())
        return std::nullopt;
    // rgb() carries the alpha channel in the top byte; the mask keeps only the 24 colour bits, so
    // opaque red 0xFFFF0000 comes back as 0xFF0000.
    return color.rgb() & 0xFFFFFFu;
}

bool QtDialogs::editConnection(const QString& udlFile)
{
    if (ending())
        return false;
    ConnectionDialog dialog(udlFile, owner());
    // Only an accepted dialog counts as a change; any other close returns false.
    return dialog.exec() == QDialog::Accepted;
}
