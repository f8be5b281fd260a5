#pragma once

#include "CsvReader.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DataModule;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;

// The import window "import csv": opens a CSV file, previews its first nine lines, maps the
// target table's fields to the file's columns and runs the import engine into `contacts` ("adresar") or
// `devices` ("ez"). Made once at program start; the address book and the devices list show it modally.
class ImportWindow : public QDialog
{
    Q_OBJECT
public:
    struct GridColumn
    {
        QString field; // the column of the table the grid shows
        QString title; // as the grid shows it
    };

    explicit ImportWindow(DataModule& dm, QWidget* parent = nullptr);

    // Sets the target and the target list's grid columns (in grid order, hidden ones included) and shows the
    // window modally.
    void showFor(const QString& target, const QList<GridColumn>& gridColumns);
    // What showing does without running the modal loop (tests).
    void prepare(const QString& target, const QList<GridColumn>& gridColumns);

    // "otevřít soubor csv" (`otevritaExecute`) and "provést import" (`importovataExecute`).
    void openFile();
    void runImport();

    // `getcislopole`: the zero-based file column mapped to the table column; negative when not mapped.
    int columnIndexFor(const QString& column) const;

    QString target() const;
    QString separator() const { return m_separator; }
    QString fileName() const { return m_fileName; }
    bool isRunning() const { return m_running; }
    QTableWidget* preview() const { return m_preview; }
    QTableWidget* mappingList() const { return m_mapping; }
    QComboBox* mappingBox(int row) const;
    // Sets the value of the first mapping row with that key (title); false when there is none.
    bool setMapping(const QString& title, const QString& value);
    QCheckBox* headerSwitch() const { return m_header; }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QString statusText() const;
    QProgressBar* progressBar() const { return m_progress; }

public slots:
    void reject() override;

private:
    void updateImportEnabled();
    void clearPreview();
    void rebuildMapping();
    void matchHeader(const QStringList& header);
    void applyRemembered();
    void rememberMapping();
    QStringList namesOf(const GridColumn& column) const;
    QString choiceName(int index) const;

    DataModule& m_dm;
    QLabel* m_targetLabel;   // "importvaluel", hidden
    QTableWidget* m_preview; // "csvsg"
    QTableWidget* m_mapping; // "datavl"
    QCheckBox* m_header;
    QProgressBar* m_progress;
    QLabel* m_status;
    QHash<QString, QAction*> m_actions;
    QList<GridColumn> m_columns; // the mapping rows' columns, in row order
    QList<GridColumn> m_allGrid; // the target grid's columns (for the titles)
    QStringList m_choices;       // offered in every row's drop-down
    QString m_separator;
    QString m_fileName;
    QStringList m_firstLine;
    bool m_running = false;
};
