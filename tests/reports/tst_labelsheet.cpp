/*
 * Checks the label-sheet geometry and the barcode encoder through their public results, using Qt
 * Test data-driven cases. `LabelGrid` is tested for where each label lands on an A4 page, for how
 * many sheets a run needs, for rejecting impossible grids, and for storing and reloading through
 * an INI file. `Barcode` is tested in stages: `encode` builds a module matrix, `image` renders it,
 * and the source helpers find `barcode:` image sources in HTML. Those sources are then resolved to
 * images, both directly and through a URL, and are inlined as PNG data.
 */
#include "Barcode.h"
#include "IniFile.h"
#include "LabelGrid.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Page size in millimetres; every placement and check case lays its grid on this page.
const QSizeF A4(210, 297);

// Builds a grid with all four margins equal to `margin` and both gaps equal to `gap`, so each data
// row needs only one call.
LabelGrid grid(int columns, int rows, double margin, double gap, int first)
{
    LabelGrid g;
    g.columns = columns;
    g.rows = rows;
    g.marginLeft = g.marginTop = g.marginRight = g.marginBottom = margin;
    g.gapX = g.gapY = gap;
    g.firstPosition = first;
    return g;
}

} // namespace

class TestLabelSheet : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void sheetCount_data();
    void sheetCount();
    void check_data();
    void check();
    void remembered();
    void encode();
    void encodeErrors();
    void image();
    void sources_data();
    void sources();
    void htmlImages();
};

// Each row gives a zero-based label index and expects the sheet, the one-based position on that
// sheet and the label rectangle in millimetres.
void TestLabelSheet::placement_data()
{
    QTest::addColumn<LabelGrid>("g");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("position");
    QTest::addColumn<QRectF>("rect");
    const LabelGrid defaults;
    // The default grid is 3 × 8 labels of 70 × 36 mm; 8 × 36 = 288 leaves 9 mm of the 297 mm
    // height, so the first row starts at 4.5.
    QTest::newRow("defaults: the first label") << defaults << 0 << 0 << 1 << QRectF(0, 4.5, 70, 36);
    QTest::newRow("defaults: end of the first row") << defaults << 2 << 0 << 3 << QRectF(140, 4.5, 70, 36);
    // Index 4 is position 5, the middle label of the second row: x = 70, y = 4.5 + 36 = 40.5.
    QTest::newRow("defaults: second row") << defaults << 4 << 0 << 5 << QRectF(70, 40.5, 70, 36);
    QTest::newRow("defaults: last on the sheet") << defaults << 23 << 0 << 24 << QRectF(140, 256.5, 70, 36);
    // Index 24 is past the 24 positions of one sheet, so it starts sheet 1 at position 1.
    QTest::newRow("defaults: more than a sheet") << defaults << 24 << 1 << 1 << QRectF(0, 4.5, 70, 36);
    LabelGrid used = defaults;
    used.firstPosition = 5;
    // `firstPosition` shifts only the first sheet: index 0 goes to position 5, index 19 to
    // position 24, and index 20 to the start of sheet 1.
    QTest::newRow("first free 5: first label") << used << 0 << 0 << 5 << QRectF(70, 40.5, 70, 36);
    QTest::newRow("first free 5: last on the sheet") << used << 19 << 0 << 24 << QRectF(140, 256.5, 70, 36);
    QTest::newRow("first free 5: on to the second sheet") << used << 20 << 1 << 1 << QRectF(0, 4.5, 70, 36);
    // With 2 × 5 labels, 10 mm margins and 5 mm gaps, the width is (210 − 20 − 5) / 2 = 92.5 and
    // the height is (297 − 20 − 20) / 5 = 51.4. Index 3 is position 4 in column 1, row 1, giving x
    // = 10 + 92.5 + 5 = 107.5 and y = 10 + 51.4 + 5 = 66.4.
    QTest::newRow("margins and gaps") << grid(2, 5, 10, 5, 1) << 3 << 0 << 4 << QRectF(107.5, 66.4, 92.5, 51.4);
    // A 2 × 2 grid has 4 positions, so a first free position of 9 places the first label at
    // position 4, the bottom-right quarter of the page.
    QTest::newRow("first free beyond the sheet counts as its last")
        << grid(2, 2, 0, 0, 9) << 0 << 0 << 4 << QRectF(105, 148.5, 105, 148.5);
}

void TestLabelSheet::placement()
{
    QFETCH(LabelGrid, g);
    QFETCH(int, index);
    QFETCH(int, sheet);
    QFETCH(int, position);
    QFETCH(QRectF, rect);
    const LabelGrid::Place p = g.place(index, A4);
    QCOMPARE(p.sheet, sheet);
    QCOMPARE(p.position, position);
    // Compares with a small tolerance because the coordinates come from floating-point division;
    // the failure message prints the actual rectangle.
    QVERIFY2(
        qAbs(p.rect.x() - rect.x()) < 1e-6 && qAbs(p.rect.y() - rect.y()) < 1e-6 &&
            qAbs(p.rect.width() - rect.width()) < 1e-6 && qAbs(p.rect.height() - rect.height()) < 1e-6,
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(p.rect.x()).arg(p.rect.y()).arg(p.rect.width()).arg(p.rect.height())));
}

void TestLabelSheet::sheetCount_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("sheets");
    QTest::newRow("none") << 0 << 1 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("a full sheet") << 24 << 1 << 1;
    QTest::newRow("one more than a sheet") << 25 << 1 << 2;
    // Starting at position 5 leaves 20 free places on the first sheet, so 20 labels fit on it and
    // 21 need a second sheet.
    QTest::newRow("a used sheet fills up") << 20 << 5 << 1;
    QTest::newRow("a used sheet overflows") << 21 << 5 << 2;
    // Forty-nine labels fill two sheets of 24, and the one left over needs a third.
    QTest::newRow("three sheets") << 49 << 1 << 3;
}

void TestLabelSheet::sheetCount()
{
    QFETCH(int, labels);
    QFETCH(int, first);
    QFETCH(int, sheets);
    LabelGrid g;
    g.firstPosition = first;
    QCOMPARE(g.sheetCount(labels), sheets);
}

void TestLabelSheet::check_data()
{
    QTest::addColumn<LabelGrid>("g");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("says");
    QTest::newRow("defaults") << LabelGrid() << true << QString();
    QTest::newRow("no columns") << grid(0, 8, 0, 0, 1) << false << QStringLiteral("sloupců");
    QTest::newRow("negative margin") << grid(3, 8, -1, 0, 1) << false << QStringLiteral("záporné");
    // Thirty columns across 210 mm give 7 mm labels; the message must name the size quoted in the
    // row.
    QTest::newRow("labels too narrow") << grid(30, 8, 0, 0, 1) << false << QStringLiteral("10 × 5 mm");
    // Margins of 120 mm on each side exceed the 210 mm page width.
    QTest::newRow("margins eat the page") << grid(1, 1, 120, 0, 1) << false << QStringLiteral("malé");
    // The first free position must lie within 1 to 24 for a 3 × 8 grid; rows 119–121 test both
    // ends and the last valid value.
    QTest::newRow("first free past the sheet") << grid(3, 8, 0, 0, 25) << false << QStringLiteral("1 a 24");
    QTest::newRow("first free 0") << grid(3, 8, 0, 0, 0) << false << QStringLiteral("1 a 24");
    QTest::newRow("last position") << grid(3, 8, 0, 0, 24) << true << QString();
}

void TestLabelSheet::check()
{
    QFETCH(LabelGrid, g);
    QFETCH(bool, ok);
    QFETCH(QString, says);
    QString error;
    QCOMPARE(g.check(A4, &error), ok);
    // Only failing rows check the message, because passing rows leave `error` unspecified.
    if (!ok)
        QVERIFY2(error.contains(says), qPrintable(error));
}

// The grid is remembered in extra.ini next to the keys already there; a missing file gives the defaults.
void TestLabelSheet::remembered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extra.ini"));
    // The temporary directory is new, so the file does not exist yet and `load` must fall back to
    // the default 3 × 8 grid.
    const LabelGrid fresh = LabelGrid::load(path);
    QCOMPARE(fresh.columns, 3);
    QCOMPARE(fresh.rows, 8);
    QCOMPARE(fresh.marginTop, 4.5);
    QCOMPARE(fresh.firstPosition, 1);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A key from another section is written first, with CRLF line ends, so the test can show
        // that `store` keeps it.
        f.write("[setup]\r\ncurrentlanguage=en\r\n");
    }
    LabelGrid g = grid(2, 7, 3.5, 1.5, 4);
    // A right margin that differs from the left one proves that the four margins are stored
    // separately rather than as one value.
    g.marginRight = 6;
    QString error;
    QVERIFY2(LabelGrid::store(path, g, &error), qPrintable(error));
    const LabelGrid back = LabelGrid::load(path);
    QCOMPARE(back.columns, 2);
    QCOMPARE(back.rows, 7);
    QCOMPARE(back.marginLeft, 3.5);
    QCOMPARE(back.marginRight, 6.0);
    QCOMPARE(back.gapY, 1.5);
    QCOMPARE(back.firstPosition, 4);
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("setup"), QStringLiteral("currentlanguage")), QStringLiteral("en"));
    // The stored file must not be readable by group or others.
    QCOMPARE(QFile(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// The module matrix: a QR code has its three finder patterns, a Code 128 of digits starts with Start C and ends
// with the stop pattern.
void TestLabelSheet::encode()
{
    Barcode::Symbol qr;
    QString error;
    QVERIFY2(Barcode::encode(Barcode::Kind::Qr, QStringLiteral("12345"), &qr, &error), qPrintable(error));
    QCOMPARE(qr.rows, 21);
    QCOMPARE(qr.columns, 21);
    // True when the 7 × 7 block at (top, left) has a dark outer ring, a light inner ring and a
    // dark 3 × 3 centre.
    const auto finderAt = [&](int top, int left) {
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
                const bool centre = r >= 2 && r <= 4 && c >= 2 && c <= 4;
                if (qr.isSet(top + r, left + c) != (ring || centre))
                    return false;
            }
        }
        return true;
    };
    QVERIFY(finderAt(0, 0));
    QVERIFY(finderAt(0, 14));
    QVERIFY(finderAt(14, 0));
    // A 21 × 21 symbol has finder patterns at three corners only; the bottom-right block must not
    // match.
    QVERIFY(!finderAt(14, 14));

    Barcode::Symbol bars;
    QVERIFY2(Barcode::encode(Barcode::Kind::Code128, QStringLiteral("12345"), &bars, &error), qPrintable(error));
    QCOMPARE(bars.rows, 1);
    QString pattern;
    for (int c = 0; c < bars.columns; ++c)
        pattern += bars.isSet(0, c) ? QLatin1Char('1') : QLatin1Char('0');
    QVERIFY2(pattern.startsWith(QLatin1String("11010011100")), qPrintable(pattern)); // Start C
    QVERIFY2(pattern.endsWith(QLatin1String("1100011101011")), qPrintable(pattern)); // Stop
    // 12, 34 in set C, then 5 in set B: start, 3 symbols, code B, check symbol, stop.
    QCOMPARE(bars.columns, 6 * 11 + 13);
}

void TestLabelSheet::encodeErrors()
{
    Barcode::Symbol symbol;
    QString error;
    // Two hundred letters exceed the Code 128 length limit and must be refused with a message
    // naming the cause.
    QVERIFY(!Barcode::encode(Barcode::Kind::Code128, QString(200, QLatin1Char('A')), &symbol, &error));
    QVERIFY2(error.contains(QLatin1String("too long")), qPrintable(error));
    QVERIFY(!Barcode::encode(Barcode::Kind::Code128, QString(), &symbol, &error));
    QVERIFY(!error.isEmpty());
    QImage image;
    QVERIFY(
        !Barcode::imageForSource(QStringLiteral("barcode:code128/") + QString(200, QLatin1Char('7')), &image, &error));
    QVERIFY2(error.contains(QString(200, QLatin1Char('7'))), qPrintable(error));
    // An unknown symbology name in the source is refused.
    QVERIFY(!Barcode::imageForSource(QStringLiteral("barcode:ean99/1"), &image, &error));
}

// Black modules on white with the quiet zone, and a natural size of 0.33 mm per module.
void TestLabelSheet::image()
{
    Barcode::Symbol qr;
    QString error;
    QVERIFY(Barcode::encode(Barcode::Kind::Qr, QStringLiteral("7"), &qr, &error));
    // Four pixels per module and 0.5 mm per module; the quiet zone adds 4 modules on each side, so
    // the image is (21 + 8) × 4 = 116 pixels square.
    const QImage img = Barcode::image(qr, 4, 0.5);
    QCOMPARE(img.size(), QSize((21 + 8) * 4, (21 + 8) * 4));
    QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
    // The quiet zone is 4 modules × 4 pixels = 16 pixels, so pixel 15 is its last one and pixel 16
    // is the finder's top-left module.
    QCOMPARE(img.pixelColor(15, 15), QColor(Qt::white)); // last pixel of the quiet zone
    QCOMPARE(img.pixelColor(16, 16), QColor(Qt::black)); // first module of the finder
    // One module inward from the finder's corner lies in its light inner ring.
    QCOMPARE(img.pixelColor(16 + 4, 16 + 4), QColor(Qt::white));
    // The image's device-independent width at 96 dpi, converted to millimetres, must equal 29
    // modules × 0.5 mm = 14.5 mm.
    const double mm = img.deviceIndependentSize().width() / 96.0 * 25.4;
    QVERIFY2(qAbs(mm - 29 * 0.5) < 0.01, qPrintable(QString::number(mm)));

    Barcode::Symbol bars;
    QVERIFY(Barcode::encode(Barcode::Kind::Code128, QStringLiteral("7"), &bars, &error));
    // With the last argument 20, the image is 40 pixels tall and 20 modules wider than the symbol,
    // so the bars begin at pixel 20.
    const QImage line = Barcode::image(bars, 2, 0.33, 20);
    QCOMPARE(line.size(), QSize((bars.columns + 20) * 2, 40));
    QCOMPARE(line.pixelColor(19, 0), QColor(Qt::white));
    // The bottom row at x = 20 is dark, which shows that the first bar runs the full height.
    QCOMPARE(line.pixelColor(20, 39), QColor(Qt::black)); // the start pattern's first bar, full height
}

void TestLabelSheet::sources_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("data");
    // Each row gives HTML, the barcode sources that should be found in it, and the kind and data
    // parsed from the first source.
    QTest::newRow("qr") << QStringLiteral("<p><img width=\"76\" src=\"barcode:qr/12345\"></p>")
                        << QStringList{QStringLiteral("barcode:qr/12345")} << QStringLiteral("qr")
                        << QStringLiteral("12345");
    // The tag and attribute may be upper case and single-quoted, and `&amp;` in the attribute must
    // be decoded to `&` in the returned source.
    QTest::newRow("code 128, single quotes, escaped")
        << QStringLiteral("<IMG SRC='barcode:code128/A&amp;B 1'>")
        << QStringList{QStringLiteral("barcode:code128/A&B 1")} << QStringLiteral("code128") << QStringLiteral("A&B 1");
    QTest::newRow("other images are not barcodes")
        << QStringLiteral("<img src=\"logo.png\"><img src=\"barcode:qr/1\">")
        << QStringList{QStringLiteral("barcode:qr/1")} << QStringLiteral("qr") << QStringLiteral("1");
    // `#`, `?` and `%` would be split off or decoded by a URL parser, so they must survive
    // unchanged as part of the data.
    QTest::newRow("characters a URL would take as its own")
        << QStringLiteral("<img src=\"barcode:qr/AB#12?x=50%41 č\">")
        << QStringList{QStringLiteral("barcode:qr/AB#12?x=50%41 č")} << QStringLiteral("qr")
        << QStringLiteral("AB#12?x=50%41 č");
}

void TestLabelSheet::sources()
{
    QFETCH(QString, html);
    QFETCH(QStringList, sources);
    QFETCH(QString, kind);
    QFETCH(QString, data);
    QCOMPARE(Barcode::sourcesIn(html), sources);
    Barcode::Kind k = Barcode::Kind::Qr;
    QString d;
    // The kind is preset to Qr, so the Code 128 rows prove that `parseSource` actually writes it.
    QVERIFY(Barcode::parseSource(sources.first(), &k, &d));
    QCOMPARE(k, kind == QLatin1String("qr") ? Barcode::Kind::Qr : Barcode::Kind::Code128);
    QCOMPARE(d, data);
    // A source without the `barcode:` scheme is not parsed.
    QVERIFY(!Barcode::parseSource(QStringLiteral("http://example.org/qr/1"), &k, &d));

    // What a text document's resource loader gets draws the same symbol as the source itself.
    const QStringList safe = Barcode::sourcesIn(Barcode::withSafeSources(html));
    QCOMPARE(safe.size(), sources.size());
    QImage direct, loaded;
    QString error;
    QVERIFY2(Barcode::imageForSource(sources.first(), &direct, &error), qPrintable(error));
    QVERIFY2(Barcode::imageForResource(QUrl(safe.first()), &loaded, &error), qPrintable(error));
    // The image resolved from the rewritten URL must equal the one drawn from the raw source pixel
    // for pixel.
    QCOMPARE(loaded, direct);
}

// The HTML export carries each barcode as its own picture: "qr/1" does not eat the start of "qr/12".
void TestLabelSheet::htmlImages()
{
    // The first and third images share a source, and the second one's source begins with the
    // first's text.
    const QString html = Barcode::withImages(
        QStringLiteral("<img src=\"barcode:qr/1\"><img src=\"barcode:qr/12\"><img src=\"barcode:qr/1\">"));
    static const QRegularExpression png(QStringLiteral("src=\"data:image/png;base64,([^\"]+)\""));
    QStringList images;
    // Collects the base64 payload of each inlined PNG in document order.
    for (auto it = png.globalMatch(html); it.hasNext();)
        images << it.next().captured(1);
    QCOMPARE(images.size(), 3);
    // Identical sources must give identical PNG data, while "qr/12" must give different data even
    // though its source begins with "qr/1".
    QCOMPARE(images.at(0), images.at(2));
    QVERIFY(images.at(0) != images.at(1));
    QImage twelve;
    QVERIFY(twelve.loadFromData(QByteArray::fromBase64(images.at(1).toLatin1()), "PNG"));
    QImage expected;
    QString error;
    QVERIFY(Barcode::imageForSource(QStringLiteral("barcode:qr/12"), &expected, &error));
    // The decoded PNG must have the same size as the image drawn directly from the source.
    QCOMPARE(twelve.convertToFormat(QImage::Format_Mono).size(), expected.size());
}

QTEST_GUILESS_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
