/*
 * Turns barcode image sources in report HTML into pictures with libzint. parseSource reads the
 * kind and data from a source, encode fills a Symbol with zint's modules, and image draws it with
 * its quiet zone and a physical size; imageForSource chains those three. eachSource finds the
 * barcode sources of <img> tags and rewrites them for withSafeSources, withImages and sourcesIn.
 * imageForResource turns the safe form back into the data before drawing.
 */
#include "Barcode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <zint.h>

namespace Barcode {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ReportEngine", text);
}

} // namespace

bool encode(Kind kind, const QString& data, Symbol* symbol, QString* error)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z) {
        *error = tr("Nedostatek paměti pro čárový kód.");
        return false;
    }
    z->symbology = kind == Kind::Qr ? BARCODE_QRCODE : BARCODE_CODE128;
    z->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int result =
        ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Return codes below ZINT_ERROR are warnings and still give a symbol; an error, or a symbol
    // with no rows or columns, gives zint's own text.
    if (result >= ZINT_ERROR || z->rows < 1 || z->width < 1) {
        *error = QString::fromUtf8(z->errtxt);
        return false;
    }
    symbol->kind = kind;
    symbol->rows = z->rows;
    symbol->columns = z->width;
    symbol->modules.assign(size_t(z->rows) * size_t(z->width), false);
    for (int r = 0; r < z->rows; ++r) {
        for (int c = 0; c < z->width; ++c)
            symbol->modules[size_t(r) * size_t(z->width) + size_t(c)] = (z->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    }
    return true;
}

QImage image(const Symbol& symbol, int pixelsPerModule, double moduleMm, int barHeight)
{
    const bool qr = symbol.kind == Kind::Qr;
    const int quietX = qr ? 4 : 10;
    const int quietY = qr ? 4 : 0;
    // A Code 128 has one stored row, drawn barHeight times to make the bars; a QR code draws its
    // own rows.
    const int rows = qr ? symbol.rows : barHeight;
    const int k = qMax(1, pixelsPerModule);
    // With the defaults, a QR code of 21 modules is (21 + 8) × 8 = 232 pixels a side; colour index
    // 0 is white and 1 black, so fill(0) clears the image to white.
    QImage out((symbol.columns + 2 * quietX) * k, (rows + 2 * quietY) * k, QImage::Format_Mono);
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    out.fill(0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < symbol.columns; ++c) {
            if (!symbol.isSet(qr ? r : 0, c))
                continue;
            for (int y = 0; y < k; ++y) {
                for (int x = 0; x < k; ++x)
                    out.setPixel((quietX + c) * k + x, (quietY + r) * k + y, 1);
            }
        }
    }
    // Natural size in device-independent pixels (1/96 inch): moduleMm per module.
    const double modulePixels = moduleMm / 25.4 * 96.0;
    // At 0.33 mm a module is about 1.25 device-independent pixels, so the ratio is 8 / 1.25 ≈ 6.4,
    // and the 232-pixel QR code shows about 36 pixels wide.
    out.setDevicePixelRatio(k / modulePixels);
    return out;
}

namespace {

// "~" and the data's UTF-8 in base64url: characters no URL parsing changes.
const QLatin1String SafeMark("~");

// Calls `use` for the barcode source of every <img> tag of the HTML, as written (entities decoded), with the
// place of its value in the text; returns the text with each value replaced by what `use` returns.
QString eachSource(const QString& html, const std::function<QString(const QString&)>& use)
{
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("barcode:"), Qt::CaseInsensitive))
        return html;
    QString out;
    qsizetype from = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 2 holds a double-quoted value and group 3 a single-quoted one.
        const int group = m.captured(2).isNull() ? 3 : 2;
        QString src = m.captured(group);
        if (!src.startsWith(QLatin1String("barcode:"), Qt::CaseInsensitive))
            continue;
        // &amp; is decoded last so that a written &amp;quot; becomes &quot; rather than a quote.
        src.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        out += html.mid(from, m.capturedStart(group) - from) + use(src);
        from = m.capturedEnd(group);
    }
    return out + html.mid(from);
}

} // namespace

bool parseSource(const QString& source, Kind* kind, QString* data)
{
    if (!source.startsWith(QLatin1String("barcode:"), Qt::CaseInsensitive))
        return false;
    // 8 skips the "barcode:" prefix; the data is everything after the first slash, so
    // "barcode:QR/a/b" gives kind Qr and data a/b.
    const QString rest = source.mid(8);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString name = rest.left(slash).toLower();
    if (name == QLatin1String("qr"))
        *kind = Kind::Qr;
    else if (name == QLatin1String("code128"))
        *kind = Kind::Code128;
    else
        return false;
    *data = rest.mid(slash + 1);
    return true;
}

QString withSafeSources(const QString& html)
{
    return eachSource(html, [](const QString& source) {
        Kind kind = Kind::Qr;
        QString data;
        if (!parseSource(source, &kind, &data))
            return source;
        // The prefix up to the data is kept as written and only the data is replaced: barcode:qr/
        // followed by ~ and the base64url of the data's UTF-8.
        return source.left(source.size() - data.size()) + SafeMark +
               QString::fromLatin1(data.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    });
}

QString withImages(const QString& html)
{
    return eachSource(html, [](const QString& source) {
        QImage picture;
        QString error;
        // A source that cannot be drawn stays as it was.
        if (!imageForSource(source, &picture, &error))
            return source;
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64());
    });
}

bool imageForResource(const QUrl& resource, QImage* result, QString* error)
{
    // The fully encoded form keeps the base64url text as written; when it is in the safe form and
    // decodes cleanly, the data is rebuilt behind the same prefix.
    const QString source = resource.toString(QUrl::FullyEncoded);
    Kind kind = Kind::Qr;
    QString data;
    if (parseSource(source, &kind, &data) && data.startsWith(SafeMark)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            data.mid(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return imageForSource(source.left(source.size() - data.size()) + QString::fromUtf8(*decoded), result,
                                  error);
    }
    // Anything else, including a safe form that fails to decode, is read from the URL's default
    // string.
    return imageForSource(resource.toString(), result, error);
}

bool imageForSource(const QString& source, QImage* result, QString* error)
{
    Kind kind = Kind::Qr;
    QString data;
    if (!parseSource(source, &kind, &data)) {
        *error = tr("Neznámý druh čárového kódu: %1").arg(source);
        return false;
    }
    Symbol symbol;
    QString why;
    if (!encode(kind, data, &symbol, &why)) {
        *error = tr("Hodnotu „%1“ nelze zakódovat do čárového kódu: %2").arg(data, why);
        return false;
    }
    *result = image(symbol);
    return true;
}

QStringList sourcesIn(const QString& html)
{
    QStringList sources;
    eachSource(html, [&sources](const QString& source) {
        sources << source;
        // The source is returned unchanged and the rebuilt text is discarded; only the list is
        // kept, in document order.
        return source;
    });
    return sources;
}

} // namespace Barcode
