#include "ReportDocument.h"

#include "Barcode.h"

QVariant ReportDocument::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource &&
        name.scheme().compare(QLatin1String("barcode"), Qt::CaseInsensitive) == 0) {
        QImage image;
        QString error;
        // A source that cannot be encoded was reported when the report was prepared; here it stays empty.
        if (Barcode::imageForResource(name, &image, &error)) {
            addResource(type, name, image);
            return image;
        }
        return QVariant();
    }
    return QTextDocument::loadResource(type, name);
}
