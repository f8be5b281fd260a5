// The version check at start and the action "aktualizace".
#include "MainWindow.h"

#include "DataModule.h"
#include "NewVersion.h"
#include "SelfReplace.h"
#include "UpdateClient.h"
#include "Updater.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

QString MainWindow::showStatus(const QString& text)
{
    const QString before = m_programStatus->text();
    m_programStatus->setText(text);
    m_programStatus->repaint();
    return before;
}

void MainWindow::startVersionCheck()
{
    // Once per process, when asked for, when there is a place to ask, and not in the freshly downloaded program
    // that is about to replace the old one.
    const MainSettings& settings = m_session.settings();
    if (m_versionCheck || !settings.newverchb || settings.updateurl.trimmed().isEmpty() ||
        SelfReplace::isUpdatePackage(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        return;
    m_versionCheck = std::make_unique<UpdateClient>();
    const QUrl location(settings.updateurl.trimmed());
    if (!UpdateClient::internetAvailable(location)) {
        showStatus(Updater::startCheckText(m_dm, NewVersion{}));
        return;
    }
    m_versionCheck->fetchVersionLater(
        UpdateLocation::documentUrl(settings.updateurl, m_dm.languageCode()),
        [this](const NewVersion& version) { showStatus(Updater::startCheckText(m_dm, version)); });
}

void MainWindow::installUpdate()
{
    QAction* update = action(QStringLiteral("updatea"));
    update->setEnabled(false); // one update at a time
    Updater::Hooks hooks;
    hooks.status = [this](const QString& text) { showStatus(text); };
    hooks.progress = [this](qint64 received, qint64 total) {
        m_progress->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            m_progress->setValue(int(received * 1000 / total));
    };
    // The new version replaces this program once it has ended: the window closes as at any end of work.
    hooks.quit = [this] {
        QTimer::singleShot(0, this, [this] {
            close();
            QCoreApplication::quit();
        });
    };
    Updater updater(m_dm, currentSettings().updateurl, m_dm.languageCode(), hooks);
    updater.run();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    update->setEnabled(true);
}
