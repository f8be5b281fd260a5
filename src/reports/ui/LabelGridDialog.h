#pragma once

#include "LabelGrid.h"

#include <QDialog>
#include <QSizeF>

class DataModule;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Asks for the grid of a label sheet before it is printed: columns and rows, page margins and gaps in mm, and the
// first free label of the sheet. OK checks that the labels fit the page.
class LabelGridDialog : public QDialog
{
    Q_OBJECT
public:
    LabelGridDialog(DataModule& dm, const LabelGrid& grid, const QSizeF& pageMm, QWidget* parent = nullptr);

    void setGrid(const LabelGrid& grid);
    LabelGrid grid() const;

    void accept() override;

private:
    void updateSize();

    DataModule& m_dm;
    QSizeF m_page;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_bottom = nullptr;
    QDoubleSpinBox* m_gapX = nullptr;
    QDoubleSpinBox* m_gapY = nullptr;
    QSpinBox* m_first = nullptr;
    QLabel* m_size = nullptr;
};
