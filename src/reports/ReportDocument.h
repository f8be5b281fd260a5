#pragma once

#include <QTextDocument>

// A text document that draws the images a template asks for by a "barcode:" source (see Barcode.h); every other
// resource is looked up as QTextDocument does.
class ReportDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
