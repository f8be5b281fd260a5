/*
 * Dialog that edits a LabelGrid against a fixed page size in mm. The constructor builds one spin
 * box per grid value, connects every change to updateSize, and only then loads the starting grid
 * with setGrid. grid() reads the boxes back into a new LabelGrid, which updateSize uses for the
 * size line and accept uses for the final check; the boxes are the only state these share.
 */
#include "LabelGridDialog.h"

#include "Clock.h"
#include "DataModule.h"
#include "TextContext.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("LabelGridDialog")

namespace {

// Millimetre field from 0 to maximum, with one decimal and half-millimetre steps.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double maximum)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximum);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Count field from 1 to maximum; QSpinBox clamps any value outside that range when it is set.
QSpinBox* count(QWidget* parent, const char* name, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, maximum);
    return box;
}

} // namespace

LabelGridDialog::LabelGridDialog(DataModule& dm, const LabelGrid& grid, const QSizeF& pageMm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_page(pageMm)
{
    setObjectName(QStringLiteral("stitkyf"));
    setWindowTitle(tx("arch štítků"));
    // Limits: up to 20 columns, 40 rows, margins of 100 mm, gaps of 50 mm and a first free label
    // of 800. A stored grid beyond these shows clamped values, and grid() then returns the clamped
    // values.
    m_columns = count(this, "sloupcespine", 20);
    m_rows = count(this, "radkyspine", 40);
    m_left = millimetres(this, "okrajlevyspine", 100);
    m_top = millimetres(this, "okrajhornispine", 100);
    m_right = millimetres(this, "okrajpravyspine", 100);
    m_bottom = millimetres(this, "okrajdolnispine", 100);
    m_gapX = millimetres(this, "mezerasloupcespine", 50);
    m_gapY = millimetres(this, "mezeraradkyspine", 50);
    m_first = count(this, "prvnistitekspine", 800);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("velikoststitkul"));

    auto* form = new QFormLayout;
    // Each label's text carries a mnemonic, and the label is made the buddy of its field, so that
    // key combination moves the focus to the field.
    const struct
    {
        QString text;
        const char* name;
        QWidget* field;
    } rows[] = {
        {tx("počet &sloupců:"), "sloupcel", m_columns},
        {tx("počet řá&dků:"), "radkyl", m_rows},
        {tx("&levý okraj:"), "okrajlevyl", m_left},
        {tx("&horní okraj:"), "okrajhornil", m_top},
        {tx("p&ravý okraj:"), "okrajpravyl", m_right},
        {tx("d&olní okraj:"), "okrajdolnil", m_bottom},
        {tx("mezera mezi slo&upci:"), "mezerasloupcel", m_gapX},
        {tx("mezera mezi řád&ky:"), "mezeraradkyl", m_gapY},
        {tx("&první volný štítek na archu:"), "prvnistitekl", m_first},
    };
    for (const auto& row : rows) {
        auto* label = new QLabel(row.text, this);
        label->setObjectName(QLatin1String(row.name));
        label->setBuddy(row.field);
        form->addRow(label, row.field);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LabelGridDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_size);
    layout->addWidget(buttons);

    // These are connected before setGrid so that filling the boxes keeps the size line current.
    for (QSpinBox* box : {m_columns, m_rows, m_first})
        connect(box, &QSpinBox::valueChanged, this, &LabelGridDialog::updateSize);
    for (QDoubleSpinBox* box : {m_left, m_top, m_right, m_bottom, m_gapX, m_gapY})
        connect(box, &QDoubleSpinBox::valueChanged, this, &LabelGridDialog::updateSize);
    // setGrid calls updateSize itself because a box emits no valueChanged when the stored value
    // equals its current one, for example a grid of 1 column.
    setGrid(grid);
    m_columns->setFocus();
}

void LabelGridDialog::setGrid(const LabelGrid& grid)
{
    m_columns->setValue(grid.columns);
    m_rows->setValue(grid.rows);
    m_left->setValue(grid.marginLeft);
    m_top->setValue(grid.marginTop);
    m_right->setValue(grid.marginRight);
    m_bottom->setValue(grid.marginBottom);
    m_gapX->setValue(grid.gapX);
    m_gapY->setValue(grid.gapY);
    m_first->setValue(grid.firstPosition);
    updateSize();
}

LabelGrid LabelGridDialog::grid() const
{
    LabelGrid grid;
    grid.columns = m_columns->value();
    grid.rows = m_rows->value();
    grid.marginLeft = m_left->value();
    grid.marginTop = m_top->value();
    grid.marginRight = m_right->value();
    grid.marginBottom = m_bottom->value();
    grid.gapX = m_gapX->value();
    grid.gapY = m_gapY->value();
    grid.firstPosition = m_first->value();
    return grid;
}

void LabelGridDialog::updateSize()
{
    // Recomputed from the boxes on every change; the label size and the count per sheet come from
    // LabelGrid for the fixed page.
    const LabelGrid g = grid();
    const QSizeF size = g.labelSize(m_page);
    const QLocale locale = Clock::instance().locale();
    // The two-argument arg fills %1 and %2 together, and the count then fills %3. Sizes use the
    // clock's locale with one decimal, so 63.5 shows as "63,5" in a locale that uses a decimal
    // comma.
    m_size->setText(tx("štítek %1 × %2 mm, %3 štítků na archu")
                        .arg(locale.toString(size.width(), 'f', 1), locale.toString(size.height(), 'f', 1))
                        .arg(g.perSheet()));
}

void LabelGridDialog::accept()
{
    QString error;
    const LabelGrid chosen = grid();
    // When the check fails, the dialog stays open and shows the message from LabelGrid.
    if (!chosen.check(m_page, &error)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
        // The focus goes where the fault is: the first free label when the grid itself is fine.
        LabelGrid fromStart = chosen;
        // Checking again with the first free label at 1 shows whether that field alone caused the
        // failure. If this check passes, the first-label field gets the focus; otherwise the
        // columns field does.
        fromStart.firstPosition = 1;
        QString ignored;
        QWidget* wrong = fromStart.check(m_page, &ignored) ? static_cast<QWidget*>(m_first) : m_columns;
        wrong->setFocus();
        return;
    }
    QDialog::accept();
}
