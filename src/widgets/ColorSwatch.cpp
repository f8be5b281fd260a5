/*
 * A round button that shows a color held as 0xBBGGRR, with red in the low byte. Clicking it opens
 * the color dialog through Dialogs, converts the RGB answer back, and stores it through setBgr.
 * setBgr repaints and emits colorChanged only when the value actually changes.
 */
#include "ColorSwatch.h"

#include "Dialogs.h"

#include <QPainter>

namespace {
QColor fromBgr(unsigned bgr)
{
    // For example 0x0000FF gives pure red, because the low byte is red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

ColorSwatch::ColorSwatch(const QString& objectName, Dialogs* dialogs, QWidget* parent)
    : QAbstractButton(parent), m_dialogs(dialogs)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorSwatch::choose);
}

void ColorSwatch::setBgr(unsigned bgr)
{
    // The top byte is dropped, and an equal value neither repaints nor signals, so a handler that
    // sets the same color back does not loop.
    bgr &= 0xFFFFFFu;
    if (bgr == m_bgr)
        return;
    m_bgr = bgr;
    setToolTip(fromBgr(bgr).name());
    update();
    emit colorChanged(bgr);
}

void ColorSwatch::choose()
{
    if (!m_dialogs)
        return;
    const QColor current = fromBgr(m_bgr);
    // QColor::rgb puts alpha in the top byte; the mask leaves 0xRRGGBB.
    const auto chosen = m_dialogs->chooseColor(current.rgb() & 0xFFFFFFu);
    if (!chosen)
        return;
    const unsigned rgb = *chosen;
    // Swaps the red and blue bytes: 0x112233 becomes 0x332211.
    setBgr(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves a 2-pixel margin on each side and centers the circle on the shorter side.
    const int side = qMin(width(), height()) - 4;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(QPen(hasFocus() ? palette().highlight().color() : palette().mid().color(), hasFocus() ? 2 : 1));
    p.setBrush(fromBgr(m_bgr));
    p.drawEllipse(circle);
}
