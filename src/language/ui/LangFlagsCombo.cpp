/*
 * A combo box of the engine's languages: item data holds the language name, the tool tip its code,
 * the icon its flag or a drawn badge. reload() rebuilds the list whenever the engine reports a
 * change of language or of the language list. Choosing an item asks the engine to switch, and the
 * outcome is reported through the optional dialogs and the languageSwitched signal.
 */
#include "LangFlagsCombo.h"
#include "TextContext.h"

#include "Dialogs.h"
#include "LanguageEngine.h"
#include "Lexicon.h"

#include <QPainter>
#include <QSignalBlocker>

VORNIK_TEXT_CONTEXT("LangFlagsCombo")

namespace {
// Lexicon item numbers for the dialog titles and the restart notice; their texts come from the
// engine's lexicon in the current language.
constexpr int ErrorItem = Lexicon::Error;
constexpr int InformationItem = Lexicon::Information;
constexpr int RestartNoticeItem = Lexicon::FullyAfterRestart;
} // namespace

LangFlagsCombo::LangFlagsCombo(LanguageEngine& engine, Dialogs* dialogs, QWidget* parent)
    : QComboBox(parent), m_engine(engine), m_dialogs(dialogs)
{
    // The fixed object name is what gives the combo its caption keys.
    setObjectName(QStringLiteral("LangFlagsCombo1"));
    setAccessibleName(tx("jazyk programu"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setIconSize(QSize(24, 16));
    reload();
    connect(this, &QComboBox::activated, this, &LangFlagsCombo::choose);
    connect(&engine, &LanguageEngine::languageChanged, this, &LangFlagsCombo::reload);
    connect(&engine, &LanguageEngine::languageListChanged, this, &LangFlagsCombo::reload);
}

QIcon LangFlagsCombo::iconFor(const QString& code) const
{
    const QString flag = m_engine.flagFile(code);
    if (!flag.isEmpty())
        return QIcon(flag);
    // Without a flag the ISO code stands in its place, drawn as a small badge of the flag's size.
    QPixmap badge(iconSize());
    // The frame rectangle is shrunk by one so its right and bottom lines stay inside the pixmap;
    // the badge font is the icon height less 5 pixels, e.g. 11 px for the 24x16 size set in the
    // constructor.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(badge.rect().adjusted(0, 0, -1, -1));
    QFont small = font();
    small.setPixelSize(iconSize().height() - 5);
    small.setBold(true);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(badge.rect(), Qt::AlignCenter, code.toUpper());
    return QIcon(badge);
}

void LangFlagsCombo::reload()
{
    // Signals stay blocked while clearing and refilling, so the rebuild reaches no listener as an
    // index change.
    const QSignalBlocker blocker(this);
    clear();
    for (const LanguageEngine::Language& language : m_engine.languages()) {
        addItem(iconFor(language.code), language.name, language.name);
        setItemData(count() - 1, language.code, Qt::ToolTipRole);
        // Names compare case-insensitively; when none matches, the selection stays on the first
        // item, where the first addItem after clear puts it.
        if (language.name.compare(m_engine.currentName(), Qt::CaseInsensitive) == 0)
            setCurrentIndex(count() - 1);
    }
}

void LangFlagsCombo::choose(int index)
{
    const QString name = itemData(index).toString();
    // Choosing the language already in use does nothing.
    if (name.isEmpty() || name == m_engine.currentName())
        return;
    QString error;
    if (!m_engine.setLanguage(name, &error)) {
        if (m_dialogs)
            m_dialogs->error(m_engine.lexiconText(ErrorItem), error);
        // After a failed switch, reload puts the selection back on the language still in use.
        reload();
        return;
    }
    emit languageSwitched(m_engine.currentName());
    if (m_dialogs)
        m_dialogs->information(m_engine.lexiconText(InformationItem), m_engine.lexiconText(RestartNoticeItem));
}
