/*
 * Tests the language file reader and writer, the source text scanner and the merge of a design
 * dump into a translation. Data is built in LanguageData, written with
 * LanguageFileFormat::serialize and read back with parse. parse returns an empty result for input
 * without the signature line, and otherwise collects skipped lines into an optional problems list.
 * The merge test starts twice from the same target with different fill modes, then merges a third
 * time to check that nothing more is added.
 */
#include "LanguageFileFormat.h"
#include "LanguageMerge.h"
#include "SourceTextScanner.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

class TestLanguageFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryText();
    void readsToleratingBadInput_data();
    void readsToleratingBadInput();
    void savedFileIsRecognised();
    void scannerFindsTranslatableTexts_data();
    void scannerFindsTranslatableTexts();
    void mergeAddsMissingItemsAndKeepsTranslations();
    void fileNameForLanguage_data();
    void fileNameForLanguage();
    void unicodeSpacesAtTheEnds_data();
    void unicodeSpacesAtTheEnds();
    void unicodeSpacesFromFile();
};

void TestLanguageFile::roundTripKeepsEveryText()
{
    LanguageData data;
    data.name = QStringLiteral("English");
    data.code = QStringLiteral("en");
    // The values cover every character the writer must protect: leading and trailing spaces, a
    // newline, a tab, a backslash, '=' and '|'. Key 20 has an empty text, which must come back as
    // an entry rather than vanish.
    data.lexicon = {{0, QStringLiteral("error")},
                    {20, QString()},
                    {32, QStringLiteral("Really delete the attachment ? ")},
                    {40, QStringLiteral("  next service in ")},
                    {41, QStringLiteral("line one\nline two\ttabbed \\ backslash = equals | bar")}};
    // Caption values starting with '#' or '[' would look like a comment or a section header if
    // written raw. The third key itself holds '=', '|' and brackets.
    data.captions = {{QStringLiteral("zapujckyf.novaza.text"), QStringLiteral("&new loan")},
                     {QStringLiteral("zapujckyf.zapujckypc.tab3"), QStringLiteral("#not a comment")},
                     {QStringLiteral("w.weird=key|with[stuff]"), QStringLiteral("[not a section]")}};
    data.designs = {{QStringLiteral("zapujckyf.novaza.text"), QStringLiteral("&nová zápůjčka")}};
    data.setText(QStringLiteral("Database"), QStringLiteral("Schéma %1 je prázdné."),
                 QStringLiteral("The schema %1 is empty."));
    // This source text starts with '#' and holds '=', '|', a newline and a trailing space, so both
    // parts of a texts entry need escaping. The next call stores an empty translation.
    data.setText(QStringLiteral("Ctx"), QStringLiteral("#a=b|c\nd "), QStringLiteral(" x "));
    data.setText(QStringLiteral("Ctx"), QStringLiteral("[bracket"), QString());

    const QByteArray bytes = LanguageFileFormat::serialize(data);
    QVERIFY(bytes.startsWith("LANGUAGE_FILE\n"));
    QStringList problems;
    const auto read = LanguageFileFormat::parse(bytes, &problems);
    QVERIFY(read);
    // An empty problems list shows that the reader rejects nothing the writer produced.
    QCOMPARE(problems, QStringList());
    QCOMPARE(read->lexicon, data.lexicon);
    QCOMPARE(read->captions, data.captions);
    QCOMPARE(read->texts, data.texts);
    // The whole comparison also covers name, code and designs, which the three field checks above
    // leave out.
    QVERIFY(*read == data);
    QCOMPARE(LanguageFileFormat::serialize(*read), bytes); // deterministic
}

void TestLanguageFile::readsToleratingBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isLanguage");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item5");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("problems");

    // Every row below is a variation of this minimal valid file: the signature first, then
    // sections of key=value lines, with numeric lexicon keys and dotted caption keys.
    const QByteArray good = "LANGUAGE_FILE\n[language]\nname=English\ncode=en\n[lexicon]\n5=device attachments\n"
                            "[captions]\nw.b.text=save\n";
    QTest::newRow("plain") << good << true << "English"
                           << "device attachments"
                           << "save" << 0;
    // Without the signature, parse yields nothing and reports no problems, even though the rest
    // would be valid.
    QTest::newRow("no signature") << QByteArray("[language]\nname=English\n") << false << ""
                                  << ""
                                  << "" << 0;
    // One blank line before the signature is enough to reject the file. The next row shows that
    // the signature line must match as a whole, not by prefix.
    QTest::newRow("signature not first") << "\n" + good << false << ""
                                         << ""
                                         << "" << 0;
    QTest::newRow("other signature") << QByteArray("LANGUAGE_FILES\n5=x\n") << false << ""
                                     << ""
                                     << "" << 0;
    // A UTF-8 byte order mark, and UTF-16 little-endian text with its mark, must both be decoded
    // before the signature check.
    QTest::newRow("utf-8 bom") << "\xEF\xBB\xBF" + good << true << "English"
                               << "device attachments"
                               << "save" << 0;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("utf-16 bom") << QByteArray(utf16.encode(QString::fromUtf8(good))) << true << "English"
                                << "device attachments"
                                << "save" << 0;
    QByteArray crlf = good;
    crlf.replace("\n", "\r\n");
    QTest::newRow("crlf") << crlf << true << "English"
                          << "device attachments"
                          << "save" << 0;
    // Plain spaces around the signature, section names, keys and values are trimmed, so " 5 = a b
    // " gives key 5 the value "a b" with its inner space kept.
    QTest::newRow("spaces around =") << QByteArray("LANGUAGE_FILE \n name = English \n[ lexicon ]\n 5 = a b \n") << true
                                     << "English"
                                     << "a b"
                                     << "" << 0;
    // Six problems are expected from these lines, yet the name set before any section, key 5 and
    // the caption are still read. The line under the unknown section does not set the caption.
    QTest::newRow("bad lines skipped")
        << QByteArray("LANGUAGE_FILE\nname=English\n[lexicon]\nno equals sign\nabc=x\n-1=y\n5=kept\n=empty key\n"
                      "[whatever]\nw.b.text=ignored\n[texts]\nnobar=x\n[captions]\nw.b.text=save\n# comment\n"
                      "; comment\n")
        << true << "English"
        << "kept"
        << "save" << 6;
    // When a key repeats, the value read last is kept.
    QTest::newRow("later duplicate wins") << QByteArray("LANGUAGE_FILE\n[lexicon]\n5=first\n5=second\n") << true << ""
                                          << "second"
                                          << "" << 0;
    // An invalid UTF-8 byte does not reject the file. It decodes to the replacement character
    // U+FFFD.
    QTest::newRow("invalid utf-8 still reads") << QByteArray("LANGUAGE_FILE\nname=Eng\xFF\n[lexicon]\n5=ok\n") << true
                                               << QString::fromUtf8("Eng\xEF\xBF\xBD") << "ok"
                                               << "" << 0;
}

void TestLanguageFile::readsToleratingBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isLanguage);
    QStringList problems;
    const auto data = LanguageFileFormat::parse(bytes, &problems);
    QCOMPARE(bool(data), isLanguage);
    if (!data)
        return;
    QTEST(data->name, "name");
    QTEST(data->lexicon.value(5), "item5");
    QTEST(data->captions.value(QStringLiteral("w.b.text")), "caption");
    QTEST(int(problems.size()), "problems");
}

void TestLanguageFile::savedFileIsRecognised()
{
    QTemporaryDir dir;
    // The sub folder does not exist yet, so a successful save also creates missing folders.
    const QString path = dir.filePath(QStringLiteral("sub/english.lng"));
    LanguageData data;
    data.name = QStringLiteral("English");
    data.code = QStringLiteral("en");
    QString error;
    QVERIFY2(LanguageFileFormat::save(path, data, &error), qPrintable(error));
    QVERIFY(LanguageFileFormat::isLanguageFile(path));
    QCOMPARE(LanguageFileFormat::load(path, &error)->name, QStringLiteral("English"));

    QFile other(dir.filePath(QStringLiteral("notes.lng")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("name=English\n");
    other.close();
    QVERIFY(!LanguageFileFormat::isLanguageFile(other.fileName()));
    QVERIFY(!LanguageFileFormat::load(other.fileName(), &error));
    // The error names the rejected file. A missing file also leaves a non-empty error.
    QVERIFY(error.contains(QStringLiteral("notes.lng")));
    QVERIFY(!LanguageFileFormat::load(dir.filePath(QStringLiteral("missing.lng")), &error));
    QVERIFY(!error.isEmpty());
}

void TestLanguageFile::scannerFindsTranslatableTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("found");

    // Texts inside a Class::function definition take the class name as their context.
    QTest::newRow("member function") << QStringLiteral("void Foo::bar()\n{\n    x = tr(\"uložit\");\n}\n")
                                     << QStringList{"Foo|uložit"};
    // The context follows each new definition, and adjacent literals such as "b" "c" are joined
    // before they are reported.
    QTest::newRow("constructor and later function")
        << QStringLiteral("Foo::Foo(QWidget* p) : QWidget(p)\n{\n    tr(\"a\");\n}\n\nint Bar::baz() const\n{\n"
                          "    return tr(\"b\" \"c\").size();\n}\n")
        << QStringList{"Foo|a", "Bar|bc"};
    // translate and QT_TRANSLATE_NOOP carry their context as the first literal, so no enclosing
    // definition is needed.
    QTest::newRow("translate and noop")
        << QStringLiteral("x = QCoreApplication::translate(\"Database\", \"Schéma %1 je prázdné.\").arg(f);\n"
                          "const char* t[] = {QT_TRANSLATE_NOOP(\"MainWindow\", \"nová zápůjčka\")};\n")
        << QStringList{"Database|Schéma %1 je prázdné.", "MainWindow|nová zápůjčka"};
    // The file's own tr helper passes a non-literal argument to translate, so only the literal in
    // SettingsPages::build is reported.
    QTest::newRow("file with its own tr")
        << QStringLiteral("namespace {\nQString tr(const char* text)\n{\n    return QCoreApplication::translate("
                          "\"SettingsPages\", text);\n}\n}\nvoid SettingsPages::build()\n{\n    tr(\"barvy\");\n}\n")
        << QStringList{"SettingsPages|barvy"};
    // Comments are skipped, tr with a variable yields nothing, escapes are decoded and QObject::tr
    // uses its qualifier as context. A quote inside a character literal must not open a string
    // that would swallow the following tr call.
    QTest::newRow("escapes, comments and non-literals")
        << QStringLiteral("void A::b()\n{\n    // tr(\"commented\")\n    /* tr(\"block\") */\n    tr(text);\n"
                          "    tr(\"say \\\"hi\\\"\\n\");\n    QObject::tr(\"q\");\n    char c = '\"';\n"
                          "    tr(\"after char\");\n}\n")
        << QStringList{"A|say \"hi\"\n", "QObject|q", "A|after char"};
    // A qualified call inside a body must not count as a new definition that changes the context.
    QTest::newRow("calls inside a function are no definitions")
        << QStringLiteral("void A::b()\n{\n    Other::call(tr(\"x\"));\n}\n") << QStringList{"A|x"};
    QTest::newRow("header class body")
        << QStringLiteral("class Dlg : public QDialog\n{\n    QString t() { return tr(\"v hlavičce\"); }\n};\n")
        << QStringList{"Dlg|v hlavičce"};
}

void TestLanguageFile::scannerFindsTranslatableTexts()
{
    QFETCH(QString, code);
    QStringList found;
    // Each text is flattened to "context|source" so the whole result compares as one list, in
    // source order.
    for (const auto& text : SourceTextScanner::scan(code, QStringLiteral("src/x/File.cpp")))
        found << text.context + QLatin1Char('|') + text.source;
    QTEST(found, "found");
}

void TestLanguageFile::mergeAddsMissingItemsAndKeepsTranslations()
{
    LanguageData target;
    target.lexicon = {{0, QStringLiteral("error")}};
    target.captions = {{QStringLiteral("w.a.text"), QStringLiteral("save")},
                       {QStringLiteral("w.gone.text"), QStringLiteral("kept although no window has it")}};
    target.designs = {{QStringLiteral("w.a.text"), QStringLiteral("uložit")}};
    target.setText(QStringLiteral("Ctx"), QStringLiteral("nastavení"), QStringLiteral("settings"));

    // The dump stands for the current design: two lexicon items, three captions and one text. Its
    // design text for w.a.text differs from the one stored in target.
    const LanguageData dump =
        LanguageMerge::designDump({QStringLiteral("chyba"), QStringLiteral("informace")},
                                  {{QStringLiteral("w.a.text"), QStringLiteral("uložit záznam")},
                                   {QStringLiteral("w.tabs.tab1"), QStringLiteral("nastavení")},
                                   {QStringLiteral("w.b.text"), QStringLiteral("zavřít")}},
                                  {{QStringLiteral("Ctx"), {{QStringLiteral("nový"), QStringLiteral("nový")}}}});

    LanguageData empty = target;
    // Fill::Empty adds missing items with empty translations: key 1, the captions w.tabs.tab1 and
    // w.b.text, and the text "nový".
    const auto result = LanguageMerge::merge(empty, dump, LanguageMerge::Fill::Empty);
    QCOMPARE(result.lexicon, 1);
    QCOMPARE(result.captions, 2);
    QCOMPARE(result.texts, 1);
    // w.a.text is reported because its design text changed. Its translation is kept, and only the
    // stored design text is replaced.
    QCOMPARE(result.changedDesigns, QStringList{QStringLiteral("w.a.text")});
    QCOMPARE(empty.lexicon.value(0), QStringLiteral("error"));
    QCOMPARE(empty.lexicon.value(1), QString());
    QVERIFY(empty.lexicon.contains(1));
    QCOMPARE(empty.captions.value(QStringLiteral("w.a.text")), QStringLiteral("save"));
    QCOMPARE(empty.designs.value(QStringLiteral("w.a.text")), QStringLiteral("uložit záznam"));
    // w.tabs.tab1 is new, but its design text equals the source of an existing Ctx text, so it
    // takes that text's translation instead of staying empty.
    QCOMPARE(empty.captions.value(QStringLiteral("w.tabs.tab1")), QStringLiteral("settings")); // from the texts
    QCOMPARE(empty.captions.value(QStringLiteral("w.b.text")), QString());
    QVERIFY(empty.captions.contains(QStringLiteral("w.gone.text")));
    QCOMPARE(empty.text(QStringLiteral("Ctx"), QStringLiteral("nový")), QString());

    LanguageData prefilled = target;
    // Fill::Design fills new items with the design text itself.
    LanguageMerge::merge(prefilled, dump, LanguageMerge::Fill::Design);
    QCOMPARE(prefilled.lexicon.value(1), QStringLiteral("informace"));
    QCOMPARE(prefilled.captions.value(QStringLiteral("w.b.text")), QStringLiteral("zavřít"));
    QCOMPARE(prefilled.text(QStringLiteral("Ctx"), QStringLiteral("nový")), QStringLiteral("nový"));

    // A repeated merge of the same dump adds nothing.
    QCOMPARE(LanguageMerge::merge(prefilled, dump, LanguageMerge::Fill::Design).added(), 0);
}

void TestLanguageFile::fileNameForLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // Names are lowercased and accents dropped. Each run of spaces or punctuation becomes one
    // underscore, with none at the ends, and letters of other scripts stay. A name with no usable
    // letters falls back to "language.lng".
    QTest::newRow("plain") << "English"
                           << "english.lng";
    QTest::newRow("accents") << "Français"
                             << "francais.lng";
    QTest::newRow("words") << "Brazilian  Portuguese (BR)"
                           << "brazilian_portuguese_br.lng";
    QTest::newRow("other script") << "русский"
                                  << "русский.lng";
    QTest::newRow("nothing usable") << "?!"
                                    << "language.lng";
}

void TestLanguageFile::fileNameForLanguage()
{
    QFETCH(QString, name);
    QTEST(LanguageMerge::fileNameFor(name), "file");
}

void TestLanguageFile::unicodeSpacesAtTheEnds_data()
{
    QTest::addColumn<QString>("text");
    // The reader trims plain spaces, so texts that start or end with other white space must still
    // round-trip unchanged.
    QTest::newRow("no-break space first") << QStringLiteral("\u00A0indented");
    QTest::newRow("no-break space last") << QStringLiteral("kč\u00A0");
    QTest::newRow("narrow no-break space") << QStringLiteral("\u202F10\u202F");
    QTest::newRow("em space and ideographic space") << QStringLiteral("\u2003a\u3000");
    QTest::newRow("only no-break spaces") << QStringLiteral("\u00A0\u00A0");
    QTest::newRow("plain and no-break spaces mixed") << QStringLiteral(" \u00A0 x \u00A0 ");
    QTest::newRow("vertical tab and form feed") << QStringLiteral("\va\f");
}

void TestLanguageFile::unicodeSpacesAtTheEnds()
{
    QFETCH(QString, text);
    LanguageData data;
    data.name = text;
    data.lexicon.insert(7, text);
    // One text fills every field kind: name, lexicon value, caption key and value, and the text's
    // context, source and translation.
    data.captions.insert(QStringLiteral("form.x") + text, text);
    data.setText(text, text, text);
    const auto back = LanguageFileFormat::parse(LanguageFileFormat::serialize(data));
    QVERIFY(back);
    QCOMPARE(*back, data);
}

void TestLanguageFile::unicodeSpacesFromFile()
{
    // Reading a stored file, rather than serialize output, tests the reader alone: keys and values
    // keep their no-break and em spaces.
    QFile file(QStringLiteral(VORNIK_TEST_DATA "/lng/unicode-spaces.lng"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList problems;
    const auto data = LanguageFileFormat::parse(file.readAll(), &problems);
    QVERIFY(data);
    QCOMPARE(problems, QStringList());
    QCOMPARE(data->lexicon.value(1), QStringLiteral("\u00A0indented"));
    QCOMPARE(data->lexicon.value(2), QStringLiteral("kept\u2003"));
    QCOMPARE(data->captions.value(QStringLiteral("form.label\u00A0")), QStringLiteral("\u00A0\u00A0"));
}

QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"
