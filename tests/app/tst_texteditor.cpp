/*
 * Table-driven checks of TextEditorCommand::forFile, which picks a program and its arguments from
 * VISUAL, EDITOR and a lookup of installed programs. Each row gives the two variables, the names
 * taken as installed, and the expected command line with the file path last.
 */
#include "TextEditorCommand.h"

#include <QtTest>

// The text editor the program starts for a filter file, on machines with different programs installed.
class TestTextEditor : public QObject
{
    Q_OBJECT
private slots:
    void chooses_data();
    void chooses();
};

void TestTextEditor::chooses_data()
{
    QTest::addColumn<QString>("visual");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("command"); // program, then arguments; empty for none

    // A set VISUAL wins over everything else and is split into words; its program is used by name
    // as written, without going through the lookup.
    QTest::newRow("VISUAL with arguments") << "code --wait"
                                           << "vi" << QStringList{"gedit"} << QStringList{"code", "--wait", "/f.txt"};
    QTest::newRow("empty VISUAL, desktop editor")
        << ""
        << "" << QStringList{"kate", "xdg-open"} << QStringList{"/usr/bin/kate", "/f.txt"};
    // VISUAL holding only spaces counts as empty, so the choice falls through to an installed
    // desktop editor.
    QTest::newRow("blank VISUAL") << "   "
                                  << "" << QStringList{"mousepad"} << QStringList{"/usr/bin/mousepad", "/f.txt"};
    QTest::newRow("desktop editor before EDITOR")
        << ""
        << "nano" << QStringList{"gedit", "xterm"} << QStringList{"/usr/bin/gedit", "/f.txt"};
    // A terminal EDITOR is wrapped as x-terminal-emulator -e followed by its words, with its own
    // arguments kept; without a terminal the choice falls to xdg-open.
    QTest::newRow("terminal EDITOR in a terminal window")
        << ""
        << "vim -n" << QStringList{"x-terminal-emulator", "xdg-open"}
        << QStringList{"/usr/bin/x-terminal-emulator", "-e", "vim", "-n", "/f.txt"};
    QTest::newRow("terminal EDITOR without a terminal")
        << ""
        << "nano" << QStringList{"xdg-open"} << QStringList{"/usr/bin/xdg-open", "/f.txt"};
    // When nothing is found, forFile returns an empty program, which the comparison turns into an
    // empty list.
    QTest::newRow("nothing installed") << ""
                                       << "nano" << QStringList{} << QStringList{};
}

void TestTextEditor::chooses()
{
    QFETCH(QString, visual);
    QFETCH(QString, editor);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, command);
    // The lookup returns a /usr/bin path for names in the row and an empty string otherwise, so
    // the real PATH is never searched.
    const auto find = [&](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    const auto chosen = TextEditorCommand::forFile(QStringLiteral("/f.txt"), visual, editor, find);
    QCOMPARE(chosen.program.isEmpty() ? QStringList{} : QStringList{chosen.program} + chosen.arguments, command);
}

QTEST_GUILESS_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
