#pragma once

#include <QWidget>

class QProgressBar;

// The splash window shown while the windows are created.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    void setProgress(int percent);
    // A line under the title about what takes long (an empty text for none).
    void setMessage(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QProgressBar* m_pb1;
    QString m_message;
};
