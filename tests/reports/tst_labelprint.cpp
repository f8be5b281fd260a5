/*
 * Tests printing service labels for selected devices from DevicesWindow through Printouts. Env
 * builds the main window, the devices window and the printouts, copies the shipped label template
 * into the test folder, and swaps two hooks for test callbacks. The viewer writes each prepared
 * report to a numbered PDF and records its label and page counts, a reprint of a page range and
 * the pages found for names. The grid question records what was asked and returns a prepared
 * answer. Text checks run only when pdftotext is present, barcode checks skip without pdftoppm and
 * zbarimg, and further tests cover the label-program path, unencodable barcodes, the designer
 * preview and the grid dialog's checks.
 */
#include "AppTestEnv.h"
#include "DayNumber.h"
#include "DeviceRecord.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "DevicesWindow.h"
#include "FindChild.h"
#include "IniFile.h"
#include "LabelGridDialog.h"
#include "ListView.h"
#include "MainWindow.h"
#include "PaintForPreview.h"
#include "PdfText.h"
#include "Printouts.h"
#include "ReportDesigner.h"
#include "ReportEngine.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QSpinBox>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

namespace {

// The devices window and the printouts wired as the program wires them, the shipped label template in place,
// and a viewer that writes each shown report to a PDF.
struct Env : Clocked, AppTestEnv
{
    Env()
    {
        prepareSettings();
        window = std::make_unique<MainWindow>(dm);
        // The result is kept in ok, which each printing test checks first.
        ok = window->start(nullptr);
        devices = std::make_unique<DevicesWindow>(dm, window.get());
        printouts = std::make_unique<Printouts>(dm);
        printouts->setVariablesSource([] {
            // The firm name holds an ampersand, and sheetOfSelectedDevices expects it verbatim in
            // the PDF text.
            return Printouts::Variables{QStringLiteral("Servis Novák & syn"), QString(), QString()};
        });
        printouts->setViewer([this](PreparedReport& report, const Printouts::Mail&) {
            // One entry of labelHtml per label, so this is the label count.
            labels = report.labelHtml.size();
            // shown counts viewer calls, so each report gets its own file and tests can check that
            // nothing was shown.
            pdf = folder.file(QStringLiteral("labels%1.pdf").arg(++shown));
            QString error;
            QVERIFY2(report.writePdf(pdf, &error), qPrintable(error));
            pages = report.pageCount();
            // VORNIK_KEEP_REPORTS=folder keeps a copy of every sheet for looking at it.
            if (const QString keep = qEnvironmentVariable("VORNIK_KEEP_REPORTS"); !keep.isEmpty()) {
                // Copies are named by label count, so a later run with the same count replaces the
                // file; the remove comes first because QFile::copy does not overwrite.
                const QString copy = QStringLiteral("%1/labels-%2.pdf").arg(keep).arg(labels);
                QFile::remove(copy);
                QFile::copy(pdf, copy);
            }
            if (!printRange.isEmpty()) {
                const QString file = folder.file(QStringLiteral("range.pdf"));
                {
                    QPdfWriter writer(file);
                    writer.setPageLayout(report.pageLayout());
                    // printRange uses page numbers from 1, so "2" is the second sheet.
                    report.paint(&writer, QPageRanges::fromString(printRange), false);
                }
                rangePages = pdfPages(file);
            }
            // findPage depends on the pages having been painted, so the preview paint comes first.
            paintForPreview(report);
            for (const QString& name : std::as_const(findOnPage))
                foundOn[name] = report.findPage(name, 0);
        });
        // Records the remembered grid and page size; an empty answer stands for a cancelled
        // dialog.
        printouts->setGridAsker([this](const LabelGrid& remembered, const QSizeF& page) {
            asked << remembered;
            askedPage = page;
            return answer;
        });
        devices->setPrintouts(printouts.get());
        devices->start();
        QDir().mkpath(folder.file(QStringLiteral("reports/cs")));
        // The template goes where the program looks for it; withoutSelectionOrTemplate names this
        // same path when it is missing.
        QFile::copy(QStringLiteral(VORNIK_RESOURCES_DIR "/reports/cs/servicelabels.fr3"),
                    folder.file(QStringLiteral("reports/cs/servicelabels.fr3")));
    }
    ~Env()
    {
        // Released in reverse order of creation: the devices window, which was given the printouts
        // and the window, goes first.
        devices.reset();
        printouts.reset();
        window.reset();
    }
    qint64 device(const QString& name, const QString& type, const QString& serial, const QString& inv, double next)
    {
        // Creates the row, then fills its fields by named parameters; next is a DayNumber value
        // and may be DayNumber::Empty.
        const qint64 n = DeviceRegister::create(dm.db(), QString());
        dm.db().exec(QStringLiteral("update devices set devicename=:name, devicetype=:type, serialnumber=:sn, "
                                    "invnumber=:inv, nextdate=:next where devicenumber=:n"),
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("type"), type},
                      {QStringLiteral("sn"), serial},
                      {QStringLiteral("inv"), inv},
                      {QStringLiteral("next"), next},
                      {QStringLiteral("n"), n}});
        return n;
    }
    void showAll()
    {
        // Ordered by number, so list rows follow creation order and select() can use row indexes.
        QVERIFY(devices->list().view().open(QStringLiteral("select * from devices order by devicenumber")));
    }
    void select(const QList<int>& rows)
    {
        QTableView* grid = devices->grid();
        // Clears first, so only the given whole rows end up selected.
        grid->clearSelection();
        for (const int row : rows)
            grid->selectionModel()->select(devices->list().model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString lastMessage() const { return dialogs->shown.isEmpty() ? QString() : dialogs->shown.last().text; }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DevicesWindow> devices;
    std::unique_ptr<Printouts> printouts;
    bool ok = false;
    // By default the grid question is answered with a default LabelGrid; reset() makes it a
    // cancel.
    std::optional<LabelGrid> answer = LabelGrid();
    QList<LabelGrid> asked;
    QSizeF askedPage;
    int shown = 0;
    qsizetype labels = 0;
    int pages = 0;
    QString pdf;
    QStringList findOnPage;
    QString printRange;     // pages to print again on their own, e.g. "2"
    QStringList rangePages; // the text of each page printed so
    QHash<QString, int> foundOn;
};

// What zbarimg reads from the first page of a PDF rendered at 300 dpi; empty without the tools.
QString decodedBarcodes(const QString& pdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // An empty result means the tools are missing; the test skips on that.
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        return QString();
    const QString stem = pdf + QStringLiteral("-page");
    QProcess render;
    // First page only at 300 dpi; -singlefile writes stem.png without a page suffix, which the
    // next step reads.
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-f"),
                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                            QStringLiteral("-singlefile"), pdf, stem});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return QStringLiteral("pdftoppm failed");
    QProcess decode;
    decode.start(zbarimg, {QStringLiteral("--quiet"), stem + QStringLiteral(".png")});
    if (!decode.waitForFinished(60000))
        return QStringLiteral("zbarimg timed out");
    return QString::fromUtf8(decode.readAllStandardOutput());
}

} // namespace

class TestLabelPrint : public QObject
{
    Q_OBJECT
private slots:
    void sheetOfSelectedDevices();
    void moreThanOneSheet();
    void withoutSelectionOrTemplate();
    void labelProgramStillUsed();
    void unencodableValue();
    void designer();
    void gridDialog();
};

// Two selected devices: the grid is asked with the remembered values, remembered again, and the PDF shows each
// device's texts and barcodes that scan to its number.
void TestLabelPrint::sheetOfSelectedDevices()
{
    Env env;
    QVERIFY(env.ok);
    const qint64 first =
        env.device(QStringLiteral("Kompresor Orlík"), QStringLiteral("pístový"), QStringLiteral("SN-4711"),
                   QStringLiteral("INV-88"), DayNumber::fromDate(QDate(2026, 4, 15)));
    // The unselected row sits between the two selected ones and must not appear on the sheet.
    env.device(QStringLiteral("Nevybraná pila"), QString(), QString(), QString(), DayNumber::Empty);
    const qint64 third = env.device(QStringLiteral("Svářečka Šídlo"), QStringLiteral("invertor"),
                                    QStringLiteral("SN-0815"), QStringLiteral("INV-90"), DayNumber::Empty);
    env.showAll();
    env.select({0, 2});
    LabelGrid chosen;
    // The answer differs from the remembered 1, to show the chosen position is stored.
    chosen.firstPosition = 2;
    env.answer = chosen;
    env.devices->serviceLabels();
    QVERIFY2(env.dialogs->shown.isEmpty(), qPrintable(env.lastMessage()));
    QCOMPARE(env.asked.size(), 1);
    QCOMPARE(env.asked.first().columns, 3); // the defaults on a fresh install
    QCOMPARE(env.asked.first().rows, 8);
    QCOMPARE(env.asked.first().firstPosition, 1);
    // A4 in millimetres.
    QCOMPARE(env.askedPage, QSizeF(210, 297));
    QCOMPARE(env.shown, 1);
    QCOMPARE(env.labels, 2);
    QCOMPARE(env.pages, 1);
    // No outside label program was started for a sheet print.
    QCOMPARE(env.shell->started.size(), 0);
    IniFile extra;
    QVERIFY(extra.load(env.folder.file(QStringLiteral("extra.ini"))));
    // The chosen first position is written to extra.ini under this section and key.
    QCOMPARE(extra.intValue(QStringLiteral("stitky"), QStringLiteral("prvnistitekspine"), 0), 2);

    if (havePdfToText()) {
        const QString text = pdfText(env.pdf);
        for (const QString& expected :
             {QStringLiteral("Kompresor Orlík"), QStringLiteral("pístový"), QStringLiteral("SN-4711"),
              QStringLiteral("INV-88"), QStringLiteral("15.04.2026"), QStringLiteral("Svářečka Šídlo"),
              QStringLiteral("invertor"), QStringLiteral("SN-0815"), QStringLiteral("Servis Novák & syn")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
        QVERIFY(!text.contains(QStringLiteral("Nevybraná")));
        QVERIFY(!text.contains(QStringLiteral("31.12.1899"))); // the empty date stays blank
        // Labels keep selection order.
        QVERIFY(text.indexOf(QStringLiteral("Kompresor")) < text.indexOf(QStringLiteral("Svářečka")));
    }
    const QString decoded = decodedBarcodes(env.pdf);
    if (decoded.isEmpty())
        QSKIP("pdftoppm or zbarimg (zbar-tools) missing: the barcodes were not scanned");
    for (const qint64 number : {first, third}) {
        for (const QString& kind : {QStringLiteral("QR-Code:"), QStringLiteral("CODE-128:")})
            QVERIFY2(decoded.contains(kind + QString::number(number) + QLatin1Char('\n')), qPrintable(decoded));
    }
    // Two devices times two barcode kinds make four decoded lines, none for the unselected device.
    QCOMPARE(decoded.count(QLatin1Char('\n')), 4);

    // The next print offers what was chosen; a cancelled grid prints nothing.
    env.answer.reset();
    env.devices->serviceLabels();
    QCOMPARE(env.asked.size(), 2);
    // The second question offers the stored 2; the cancelled answer leaves shown at 1.
    QCOMPARE(env.asked.last().firstPosition, 2);
    QCOMPARE(env.shown, 1);
}

// 26 labels from the fifth position of a 3 × 8 sheet: 20 on the first sheet, 6 on the second.
void TestLabelPrint::moreThanOneSheet()
{
    Env env;
    QVERIFY(env.ok);
    for (int i = 1; i <= 26; ++i)
        env.device(QStringLiteral("Přístroj %1").arg(i, 2, 10, QLatin1Char('0')), QString(), QString(), QString(),
                   DayNumber::Empty);
    env.showAll();
    env.devices->grid()->selectAll();
    LabelGrid chosen;
    chosen.firstPosition = 5;
    env.answer = chosen;
    env.findOnPage = {QStringLiteral("Přístroj 01"), QStringLiteral("Přístroj 20"), QStringLiteral("Přístroj 21"),
                      QStringLiteral("Přístroj 26")};
    env.printRange = QStringLiteral("2");
    env.devices->serviceLabels();
    QCOMPARE(env.labels, 26);
    QCOMPARE(env.pages, 2);
    // findPage counts pages from 0, so "Přístroj 21" on index 1 is the second sheet, which the
    // printRange "2" reprints.
    QCOMPARE(env.foundOn.value(QStringLiteral("Přístroj 01")), 0);
    QCOMPARE(env.foundOn.value(QStringLiteral("Přístroj 20")), 0);
    QCOMPARE(env.foundOn.value(QStringLiteral("Přístroj 21")), 1);
    QCOMPARE(env.foundOn.value(QStringLiteral("Přístroj 26")), 1);
    // The second sheet alone: one page with its six labels.
    QCOMPARE(env.rangePages.size(), 1);
    QVERIFY(env.rangePages.first().contains(QStringLiteral("Přístroj 21")));
    QVERIFY(!env.rangePages.first().contains(QStringLiteral("Přístroj 20")));
}

// Nothing selected: said plainly and nothing printed. A missing template is reported as the loan sheet's.
void TestLabelPrint::withoutSelectionOrTemplate()
{
    Env env;
    QVERIFY(env.ok);
    env.device(QStringLiteral("vrtačka"), QString(), QString(), QString(), DayNumber::Empty);
    env.showAll();
    env.devices->grid()->clearSelection();
    env.devices->serviceLabels();
    QCOMPARE(env.dialogs->shown.size(), 1);
    // A missing selection is an information message, not an error, and the grid is never asked.
    QCOMPARE(env.dialogs->shown.last().icon, Dialogs::Icon::Information);
    QVERIFY2(env.lastMessage().contains(QStringLiteral("Není vybráno žádné zařízení")), qPrintable(env.lastMessage()));
    QVERIFY(env.asked.isEmpty());
    QCOMPARE(env.shown, 0);

    // With the template gone, the error is lex entry 15 followed by the missing path.
    QVERIFY(QFile::remove(env.folder.file(QStringLiteral("reports/cs/servicelabels.fr3"))));
    env.select({0});
    env.devices->serviceLabels();
    QCOMPARE(env.lastMessage(),
             env.lex(15) + QLatin1Char(' ') + env.folder.file(QStringLiteral("reports/cs/servicelabels.fr3")));
    QCOMPARE(env.dialogs->shown.last().icon, Dialogs::Icon::Error);
    QVERIFY(env.asked.isEmpty());
    QCOMPARE(env.shown, 0);
}

// With a label program folder set, the labels still go to "ez.csv" and the program; no sheet is printed.
void TestLabelPrint::labelProgramStillUsed()
{
    Env env;
    QVERIFY(env.ok);
    env.device(QStringLiteral("vrtačka"), QString(), QString(), QString(), DayNumber::Empty);
    env.showAll();
    env.select({0});
    QTemporaryDir labels;
    // An empty file with this name is enough for the folder to hold the label program.
    QFile program(labels.filePath(QStringLiteral("etikor2.exe")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    // The folder goes into the devices window field named "etikoroem".
    child<QLineEdit>(*env.devices, "etikoroem")->setText(labels.path());
    env.devices->serviceLabels();
    QVERIFY(QFile::exists(labels.filePath(QStringLiteral("ez.csv"))));
    // The fake shell records one started program, and no sheet is shown.
    QCOMPARE(env.shell->started.size(), 1);
    QVERIFY(env.asked.isEmpty());
    QCOMPARE(env.shown, 0);
}

// A value that cannot be a barcode stops the print with a message naming it.
void TestLabelPrint::unencodableValue()
{
    Env env;
    QVERIFY(env.ok);
    // 200 characters are more than the code128 barcode here accepts.
    const QString longName(200, QLatin1Char('X'));
    env.device(longName, QString(), QString(), QString(), DayNumber::Empty);
    env.showAll();
    env.select({0});
    // A minimal template with only a labels block and a code128 barcode of the device name.
    env.folder.writeText(QStringLiteral("reports/cs/servicelabels.fr3"),
                         "<!--@labels labelsdataset-->\n<img src=\"barcode:code128/{{devicename}}\">");
    env.devices->serviceLabels();
    QCOMPARE(env.shown, 0);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown.last().icon, Dialogs::Icon::Error);
    // The message must name the value that could not be encoded.
    QVERIFY2(env.lastMessage().contains(longName), qPrintable(env.lastMessage()));
}

// The designer shows the label template on the current device, barcodes drawn.
void TestLabelPrint::designer()
{
    Env env;
    QVERIFY(env.ok);
    const qint64 number =
        env.device(QStringLiteral("Vysavač Bouře"), QString(), QString(), QString(), DayNumber::Empty);
    QString opened;
    // The designer hook records the chosen file instead of opening a window.
    env.printouts->setDesigner([&opened](const QString& file) { opened = file; });
    const QString path = env.folder.file(QStringLiteral("reports/cs/servicelabels.fr3"));
    // The queued path answers the file dialog that designDeviceSide opens.
    env.dialogs->files.enqueue(path);
    env.printouts->designDeviceSide(true, number, 0);
    QCOMPARE(opened, path);
    ReportDesigner designer(env.dm, *env.printouts);
    QVERIFY(designer.openFile(path));
    QTextDocument* shown = designer.preview()->document();
    QVERIFY2(shown->toPlainText().contains(QStringLiteral("Vysavač Bouře")), qPrintable(shown->toPlainText()));
    for (const QString& kind : {QStringLiteral("qr"), QStringLiteral("code128")}) {
        const QUrl source(QStringLiteral("barcode:%1/%2").arg(kind).arg(number));
        // Each barcode URL in the preview must resolve to a drawn image.
        QVERIFY(!shown->resource(QTextDocument::ImageResource, source).value<QImage>().isNull());
    }
}

// The grid dialog: labelled fields, focus on the first, the values it is given and returns, and OK refused for a
// grid whose labels would not fit.
void TestLabelPrint::gridDialog()
{
    Env env;
    LabelGrid g;
    g.columns = 2;
    g.marginLeft = 8;
    g.firstPosition = 3;
    // The dialog gets the grid and an A4 page in millimetres.
    LabelGridDialog dialog(env.dm, g, QSizeF(210, 297));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* columns = child<QSpinBox>(dialog, "sloupcespine");
    QCOMPARE(QApplication::focusWidget(), columns);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // "velikoststitkul" only shows the computed label size, so it is the one label without a
        // buddy.
        if (label->objectName() != QLatin1String("velikoststitkul"))
            QVERIFY2(label->buddy(), qPrintable(label->objectName()));
    }
    QCOMPARE(columns->value(), 2);
    QCOMPARE(child<QDoubleSpinBox>(dialog, "okrajlevyspine")->value(), 8.0);
    QCOMPARE(child<QSpinBox>(dialog, "prvnistitekspine")->value(), 3);
    // The size uses a decimal comma.
    QVERIFY(child<QLabel>(dialog, "velikoststitkul")->text().contains(QStringLiteral("101,0 × 36,0 mm")));

    columns->setValue(20);
    child<QDoubleSpinBox>(dialog, "okrajlevyspine")->setValue(20); // 9.5 mm wide labels
    dialog.accept();
    // A grid whose labels are too small is refused: the result stays Rejected and a message
    // containing "malé" is shown.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.dialogs->shown.size(), 1);
    QVERIFY2(env.dialogs->shown.last().text.contains(QStringLiteral("malé")),
             qPrintable(env.dialogs->shown.last().text));
    // The dialog stays open with the focus back on the columns.
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), columns);
    columns->setValue(4);
    child<QDoubleSpinBox>(dialog, "okrajlevyspine")->setValue(8);
    child<QDoubleSpinBox>(dialog, "mezeraradkyspine")->setValue(2);
    // A first free label beyond the sheet: refused, with the focus on that field.
    auto* first = child<QSpinBox>(dialog, "prvnistitekspine");
    // 33 lies past the last position of this grid, so OK is refused and the focus goes to this
    // field.
    first->setValue(33);
    dialog.accept();
    QCOMPARE(env.dialogs->shown.size(), 2);
    QCOMPARE(QApplication::focusWidget(), first);
    first->setValue(3);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // grid() returns the edited values; the row gap field maps to gapY.
    const LabelGrid back = dialog.grid();
    QCOMPARE(back.columns, 4);
    QCOMPARE(back.gapY, 2.0);
    QCOMPARE(back.marginLeft, 8.0);
    QCOMPARE(back.firstPosition, 3);
}

QTEST_MAIN(TestLabelPrint)
#include "tst_labelprint.moc"
