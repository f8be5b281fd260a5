/*
 * Implements the data module, which holds the lexicon, the language engine, the database, the
 * globals and the dialog and shell seams. A new module starts with placeholder seams:
 * SilentDialogs answers No or nothing, and NoShell fails each call with "no shell". They stay
 * until setDialogs and setShell replace them. The constructor stores the module in a file-level
 * pointer that instance() returns, and instance() asserts that a module was built. The destructor
 * clears that pointer only while it still names this module.
 */
#include "DataModule.h"

namespace {
DataModule* theInstance = nullptr;

// Answers nothing and shows nothing: in place until the desktop seams are installed.
class SilentDialogs : public Dialogs
{
public:
    // Answers No whatever buttons the message offers, so nothing that waits on a Yes goes ahead.
    Button message(const Message&) override { return No; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    std::optional<unsigned> chooseColor(unsigned) override { return {}; }
    bool editConnection(const QString&) override { return false; }
};

class NoShell : public Shell
{
public:
    bool openFile(const QString&, QString* error) override { return fail(error); }
    bool startProgram(const QString&, const QStringList&, bool, const QString&, QString* error) override
    {
        return fail(error);
    }
    bool openUrl(const QString&, QString* error) override { return fail(error); }
    bool editTextFile(const QString&, const std::function<void()>&, QString* error) override { return fail(error); }

private:
    // Writes the text only when the caller passed a pointer; the result is always false, so each
    // shell action reports failure.
    static bool fail(QString* error)
    {
        if (error)
            *error = QStringLiteral("no shell");
        return false;
    }
};
} // namespace

DataModule::DataModule(QObject* parent)
    : QObject(parent), m_dialogs(std::make_unique<SilentDialogs>()), m_shell(std::make_unique<NoShell>())
{
    setObjectName(QStringLiteral("dm"));
    m_language.attachLexicon(m_lexicon);
    theInstance = this;
}

DataModule::~DataModule()
{
    // A module built later has already taken the pointer, and destroying an earlier one must not
    // clear it.
    if (theInstance == this)
        theInstance = nullptr;
}

DataModule& DataModule::instance()
{
    Q_ASSERT(theInstance);
    return *theInstance;
}

void DataModule::setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    // The old seam is destroyed here, so a reference taken earlier from dialogs() no longer points
    // to a live object.
    m_dialogs = std::move(dialogs);
}

void DataModule::setShell(std::unique_ptr<Shell> shell)
{
    m_shell = std::move(shell);
}

void DataModule::reportError(const QString& message)
{
    // Uses the error icon with Ok as the only and default button.
    m_dialogs->message({lex(Lexicon::Error), message, Dialogs::Icon::Error, Dialogs::Ok, Dialogs::Ok});
}

void DataModule::showError(const DbError& error)
{
    // The caption is the lexicon's error text, a colon and the error's type name, above the
    // error's own message.
    m_dialogs->error(lex(Lexicon::Error) + QStringLiteral(": ") + error.typeName(), error.message());
}
