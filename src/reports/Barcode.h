#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <vector>

// Barcodes and QR codes for printouts, encoded by libzint. A template shows one with an image whose source names
// the kind and the data, e.g. <img src="barcode:qr/{{devicenumber}}" width="76" height="76"> or
// <img src="barcode:code128/{{devicenumber}}" height="30">; the report engine draws those images.
namespace Barcode {

enum class Kind
{
    Qr,
    Code128
};

// The modules of an encoded symbol, row by row (a Code 128 symbol has one row), without the quiet zone.
struct Symbol
{
    Kind kind = Kind::Qr;
    int rows = 0;
    int columns = 0;
    std::vector<bool> modules;

    bool isSet(int row, int column) const { return modules[size_t(row) * size_t(columns) + size_t(column)]; }
};

// Encodes the text (UTF-8); false with *error (zint's reason) when it cannot be encoded.
bool encode(Kind kind, const QString& data, Symbol* symbol, QString* error);

// The symbol as a black-and-white image with its quiet zone (4 modules around a QR code, 10 before and after
// a Code 128), pixelsPerModule pixels per module; a Code 128 is barHeight modules high. The image's
// device pixel ratio gives it a natural size of moduleMm millimetres per module, which an <img> without width and
// height keeps.
QImage image(const Symbol& symbol, int pixelsPerModule = 8, double moduleMm = 0.33, int barHeight = 24);

// The kind and data of an image source as written, "barcode:qr/DATA" or "barcode:code128/DATA" (DATA taken as it
// stands: "#", "?" and "%" are data, not parts of a URL); false when the source is not a barcode.
bool parseSource(const QString& source, Kind* kind, QString* data);
// The image for such a source; false with *error when the source names no barcode or its data cannot be encoded.
bool imageForSource(const QString& source, QImage* result, QString* error);
// The barcode sources of the <img> tags of an HTML text, as written (entities decoded).
QStringList sourcesIn(const QString& html);
// The HTML with every barcode source in a form that reaches a text document's resource loader unchanged
// ("barcode:qr/~" + the data's UTF-8 in base64url), and the image for such a resource.
QString withSafeSources(const QString& html);
bool imageForResource(const QUrl& resource, QImage* result, QString* error);
// The HTML with every barcode as a PNG inside the text (for a browser).
QString withImages(const QString& html);

} // namespace Barcode
