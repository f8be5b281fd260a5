#pragma once

#include <QAbstractButton>

class Dialogs;

// A coloured circle that shows one colour setting; a click lets the user choose another colour.
class ColorSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    // The colour dialog is asked through the dialogs seam; without one the swatch only shows its colour.
    ColorSwatch(const QString& objectName, Dialogs* dialogs, QWidget* parent = nullptr);

    // Colours are kept as the settings file stores them: 0x00BBGGRR.
    unsigned bgr() const { return m_bgr; }
    void setBgr(unsigned bgr);
    QSize sizeHint() const override { return {28, 28}; }

signals:
    void colorChanged(unsigned bgr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();
    Dialogs* m_dialogs;
    unsigned m_bgr = 0xFFFFFF;
};
