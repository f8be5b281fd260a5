#pragma once

#include <QMap>
#include <QString>
#include <QVector>

// The ordered list of message texts. Every message box text is fetched by its index when it is shown, so it
// follows the current language; a language translates items by index.
class Lexicon
{
public:
    static constexpr int Count = 169;

    // The items the code names; the numbers are the language-file format and never change.
    enum Item
    {
        Error = 0,
        Information = 1,
        Warning = 2,
        Question = 3,
        SeparatorPrompt = 12,
        ColumnName = 13,
        DeleteDeviceQuestion = 8,
        OperationFailed = 9,
        ErrorOccurred = 10,
        DeviceFiltersMissing = 11,
        AddressFiltersMissing = 18,
        AddressFilterFileMissing = 19,
        ContactEmailMissing = 21,
        SmsUnavailable = 22,
        SmsModuleMissing = 23,
        InvalidPhoneNumber = 24,
        SearchAllPrompt = 25,
        SearchWordsCaption = 26,
        NoDeviceSelected = 27,
        ContactAsOwnerQuestion = 28,
        UnlinkContactQuestion = 29,
        BlacklistWarning = 30,
        Irreversible = 34,
        DeleteContactsQuestion = 35,
        Total = 36,
        PleaseWait = 37,
        DeleteFailed = 38,
        DeleteContactQuestion = 39,
        ServiceIn = 40,
        Days = 41,
        OpenDetailHint = 42,
        UpdateError = 43,
        ConnectionFailed = 44,
        UseLocalDatabaseQuestion = 45,
        RestartToApply = 46,
        LocalConnectionFailed = 47,
        DatabaseNotCreated = 48,
        TermsOfUse = 50,
        WrongLogin = 51,
        LoginError = 52,
        UserNameRequired = 55,
        PasswordRequired = 56,
        UserTypeRequired = 57,
        NextServiceQuestion = 58,
        CannotComplete = 59,
        ErrorHappened = 60,
        CreatedBy = 61,
        EditedBy = 62,
        TakesEffectAfterRestart = 64,
        AppTitle = 69,
        SchemaMissing = 73,
        LabelProgramMissing = 74,
        StatementRefused = 75,
        AboutText = 76,
        AttachmentDeleteFailed = 97,
        DeviceDeleteFailed = 98,
        FullyAfterRestart = 101,
        DevicesCaption = 102,
        SearchPrompt = 103,
        WrongDateFormat = 104,
        DeviceChangeDateTo = 105,
        ServiceBookQuestion = 106,
        IrreversibleOperation = 107,
        SaveRecordQuestion = 108,
        MandatoryFieldEmpty = 109,
        DeviceNotSaved = 110,
        LoanNumberTitle = 111,
        DateFromTitle = 112,
        DateToTitle = 113,
        CustomerTitle = 114,
        AdvanceTitle = 115,
        PriceTitle = 116,
        ReturnedTitle = 117,
        StatusBeforeTitle = 118,
        StatusAfterTitle = 119,
        AccessoriesTitle = 120,
        Person1Title = 121,
        Person2Title = 122,
        NoteTitle = 123,
        ChooseColumns = 124,
        OneColumnRequired = 125,
        LoanFiltersMissing = 126,
        SearchCaption = 127,
        SearchInLoans = 128,
        SearchByItemName = 129,
        NoDueDate = 130,
        OpenLoanRemaining = 131,
        Hours = 132,
        DeleteItemQuestion = 133,
        DeleteAllItemsQuestion = 134,
        ChangeDateTo = 135,
        AlreadyLent = 136,
        LendQuestion = 137,
        LoanNotSaved = 138,
        SaveChangesQuestion = 139,
        NoLoansInFilter = 141,
        NoDevicesInFilter = 142,
        NoLoanSelected = 143,
        ContactIntoLoanQuestion = 144,
        ImportEncodingHint = 150,
        ImportFinished = 151,
        ImportFromLine = 152,
        SetCounterQuestion = 157,
        CounterNotSet = 158,
        EditOwnNumberQuestion = 159,
        EditOwnNumberCaption = 160,
        DeleteLoanQuestion = 161,
        SecurityRiskAccepted = 167,
    };

    Lexicon();

    // The text of an item in the current language; empty for an index out of range.
    QString text(int index) const;
    QString operator[](int index) const { return text(index); }
    // The design-language (Czech) text of an item.
    static QString designText(int index);

    // Replaces the texts of the given items; items not named keep their design text.
    void setTranslation(const QMap<int, QString>& texts);
    void resetToDesign();

private:
    QVector<QString> m_texts;
};
