#pragma once

#include <QList>
#include <QString>

class Lexicon;

// What makes the attachments of loans, devices and contacts different: one window and one store serve all
// three, driven by this data.
struct AttachmentKind
{
    enum class Placement
    {
        Default,
        CentredOnTop, // centred on the screen and above the program's other windows
        Centred
    };

    const char* objectName;    // the window's object name
    const char* gridName;      // its grid's (the layout in grids.ini goes under both)
    QString table;             // "loanattachments"
    QString parentColumn;      // "borrowedid"
    QString parentTable;       // "loans"
    QString parentKey;         // "id"
    int captionItem;           // followed by " " and the parent key (contacts: the firm)
    QList<int> removeOneItems; // the question's lexicon items, joined as they stand
    QList<int> removeAllItems; // joined with a space
    int storeCaptionItem;      // the caption of the question whether to store a changed file
    const char* filterThis;    // the pop-up items that filter the parent list
    const char* filterAny;
    const char* filterThisObject; // their object names
    const char* filterAnyObject;
    Placement placement;

    static const AttachmentKind& loans();
    static const AttachmentKind& devices();
    static const AttachmentKind& contacts();
    static const QList<const AttachmentKind*>& all();

    QString removeOneQuestion(const Lexicon& lexicon) const;
    QString removeAllQuestion(const Lexicon& lexicon) const;
    // The parent list's statement that shows the parents with the given keys (each once, newest first), or an
    // empty text for no keys.
    QString parentStatement(const QList<qint64>& keys) const;
};
