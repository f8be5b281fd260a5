/*
 * Builds the settings tab widget, creates each page and passes load and store on to every page in
 * m_pages. The "ostatnits" tab is a bare widget that is not in m_pages, so it takes part in
 * neither call. The order of m_pages differs from the tab order, and it is m_pages that decides
 * the order of load and store.
 */
#include "SettingsPages.h"

#include "AutofillPage.h"
#include "ColoursPage.h"
#include "DataModule.h"
#include "GeneralPage.h"
#include "LanguagePage.h"
#include "NumberingPage.h"
#include "TextContext.h"
#include "Users.h"
#include "UsersPage.h"

VORNIK_TEXT_CONTEXT("SettingsPages")

SettingsPages::SettingsPages(DataModule& dm, QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("nastavenizjvpc"));
    m_general = new GeneralPage(this);
    m_numbering = new NumberingPage(this);
    m_autofill = new AutofillPage(this);
    m_colours = new ColoursPage(&dm.dialogs(), this);
    m_users = new UsersPage(dm, this);
    auto* language = new LanguagePage(dm.language(), &dm.dialogs(), this);
    auto* other = new QWidget(this);
    other->setObjectName(QStringLiteral("ostatnits"));

    addTab(m_general, tx("základní"));
    addTab(m_numbering, tx("číselné řady"));
    addTab(m_autofill, tx("automatické doplňování"));
    addTab(other, tx("ostatní"));
    addTab(m_colours, tx("barvy"));
    addTab(m_users, tx("správa uživatelů"));
    addTab(language, tx("nastavení jazyka"));
    m_pages = {m_general, m_numbering, m_autofill, m_colours, m_users, language};
}

void SettingsPages::load(const MainSettings& settings, const ExtraSettings& extra)
{
    for (SettingsPage* page : m_pages)
        page->load(settings, extra);
}

void SettingsPages::store(MainSettings& settings, ExtraSettings& extra) const
{
    for (const SettingsPage* page : m_pages)
        page->store(settings, extra);
}

void SettingsPages::restrictTo(const QString& userType)
{
    if (!Users::isRestricted(userType))
        return;
    // removeTab only takes the tab out: the page stays a child of this widget and stays in
    // m_pages, so its settings are still loaded and stored. If the tab is already gone, indexOf
    // gives -1 and the page is only hidden and disabled again.
    for (QWidget* page : {static_cast<QWidget*>(m_users), static_cast<QWidget*>(m_numbering)}) {
        const int index = indexOf(page);
        if (index >= 0)
            removeTab(index);
        page->hide();
        page->setEnabled(false);
    }
}
