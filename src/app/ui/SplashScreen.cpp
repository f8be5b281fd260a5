/*
 * Draws a fixed-size, frameless splash window that stays on top during the start. It paints a blue
 * gradient with the application icon, a title and a subtitle by hand, puts a thin progress bar
 * along the bottom edge, and can show an optional status line. The start code calls setProgress
 * and setMessage while it works without returning to the event loop, so both of them handle
 * pending events themselves to get the window repainted.
 */
#include "SplashScreen.h"
#include "TextContext.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("SplashScreen")

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("uvodnif"));
    // The paint coordinates in paintEvent are fixed to this 440 by 220 size.
    setFixedSize(440, 220);
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setRange(0, 100);
    m_pb1->setTextVisible(false);
    m_pb1->setFixedHeight(6);
    m_pb1->setStyleSheet(
        QStringLiteral("QProgressBar{border:0;background:#ddd}QProgressBar::chunk{background:#d01010}"));
    auto* layout = new QVBoxLayout(this);
    // The stretch pushes the progress bar down to the bottom edge.
    layout->addStretch();
    layout->addWidget(m_pb1);
    // The window is centred only when a primary screen exists; otherwise it stays where the window
    // system places it.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashScreen::setProgress(int percent)
{
    m_pb1->setValue(percent);
    // Without this the bar would not repaint until the start returns to the event loop; user input
    // events are left unprocessed meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::setMessage(const QString& text)
{
    m_message = text;
    setAccessibleDescription(text);
    update();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    gradient.setColorAt(1, QColor(0x0b, 0x25, 0x3d));
    p.fillRect(rect(), gradient);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        icon.paint(&p, QRect(24, 24, 64, 64));
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("vornik"));
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    p.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, tx("evidence zápůjček"));
    // With an empty message the lower band stays blank.
    if (!m_message.isEmpty()) {
        sub.setPointSize(9);
        p.setFont(sub);
        // The message band runs from y 130 to 206, has 16 pixel side margins and wraps long text.
        p.drawText(rect().adjusted(16, 130, -16, -14), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
}
