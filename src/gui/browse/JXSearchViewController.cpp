/*
 * Runs a screen that holds one grid page, filled from a keyword or, in the subclass, from a
 * collection. createViewControllers() builds the page, hands it the key it loads by and keeps it
 * in m_searchView, through which later searches and language changes reach it. Bar set-up runs the
 * base's version first and then replaces the kinds chosen there.
 */
#include "gui/browse/JXSearchViewController.h"

#include "gui/browse/JXCategoryDetailViewController.h"
#include "gui/browse/JXTopChartPages.h"

#include "core/device/DeviceHelper.h"

JXSearchViewController::JXSearchViewController(const AppSeams &seams, QWidget *parent)
    : JXTopChartViewController(seams, parent)
{
}

QString JXSearchViewController::capitalizedTitle(const QString &keyword)
{
    // The split keeps empty parts, so double or trailing spaces survive the join. Letters after
    // the first are lowered: "iron MAN" gives "Iron Man", and "McQueen" gives "Mcqueen".
    QStringList words = keyword.split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString JXSearchViewController::barTitle() const
{
    return capitalizedTitle(m_keyword);
}

void JXSearchViewController::viewDidLoad()
{
    JXTopChartViewController::viewDidLoad();
    // Comes after the base call, which sets "Top Chart" as the name.
    setScreenName(QStringLiteral("Search-View"));
}

QList<JXNewTopChartView *> JXSearchViewController::createViewControllers()
{
    m_searchView = new JXSearchResultView(m_seams);
    m_searchView->setKeyword(m_keyword);
    return { m_searchView };
}

void JXSearchViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXTopChartViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->setDelegate(this);
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->drawButtonRightKind(searchesHere() ? JXNavigationBar::RightKind::Search
                                            : JXNavigationBar::RightKind::None);
    bar->updateSearchView();
    if (DeviceHelper::isDeviceIPad())
        bar->buttonRight()->hide();
    // The base hid the title in favour of the segment strip; this screen has no strip titles, so
    // the keyword shows there.
    bar->title()->show();
    // The base drew the bar while its left kind was still Genres. Drawing again applies this
    // screen's own kinds.
    drawNavigationBar();
}

bool JXSearchViewController::showsSearchBox() const
{
    // The tablet searches again from here, in either turn.
    return DeviceHelper::isDeviceIPad() && searchesHere();
}

void JXSearchViewController::viewDidAppear(bool animated)
{
    // The base sets the bar's search flag to 0, so it must run before the flag is set below.
    JXTopChartViewController::viewDidAppear(animated);
    if (JXNavigationBar *bar = navigationBar()) {
        bar->title()->show();
        bar->title()->raise();
        // A search typed here goes to this screen.
        bar->setShowSearch(searchesHere() ? 1 : 0);
    }
}

void JXSearchViewController::viewDidDisappear(bool animated)
{
    JXTopChartViewController::viewDidDisappear(animated);
    if (navigationBar())
        navigationBar()->setShowSearch(0);
}

void JXSearchViewController::showSearchWithKeyWord(const QString &keyword)
{
    // Stored before the bar is drawn, because barTitle() reads it. Without a page yet, storing is
    // enough: createViewControllers() passes the keyword on.
    m_keyword = keyword;
    drawNavigationBar();
    if (m_searchView) {
        m_searchView->setKeyword(keyword);
        // Clearing comes before the load, so a refused or failed search cannot leave the old
        // keyword's films under the new title.
        m_searchView->clearFilms();
        if (m_searchView->isViewLoaded())
            m_searchView->setDataForCollectionView();
    }
}

// ---- collection screen ----

void JXCategoryDetailViewController::viewDidLoad()
{
    JXSearchViewController::viewDidLoad();
    setScreenName(QStringLiteral("Category-View"));
}

QList<JXNewTopChartView *> JXCategoryDetailViewController::createViewControllers()
{
    auto *page = new JXCategoryDetailView(m_seams);
    page->setCategoryId(m_categoryId);
    page->setCategoryName(m_categoryName);
    // A named collection takes the name the service gives in the language now; one
    // opened from a banner stays without a title.
    connect(page, &JXNewTopChartView::titleAnswered, this, [this](const QString &name) {
        if (m_categoryName.isEmpty() || name == m_categoryName)
            return;
        // Only the screen's copy changes. The page keeps the name it was given, which it reports
        // to analytics.
        m_categoryName = name;
        drawNavigationBar();
    });
    // Held as the search page so that the language change below can reload it.
    m_searchView = page;
    return { page };
}

void JXCategoryDetailViewController::notificationChangeLanguage()
{
    // This redraws the bar with the old name; the reload's titleAnswered brings the new one.
    JXSearchViewController::notificationChangeLanguage();
    // Its name comes from the service, in the language it is asked in.
    if (!m_categoryName.isEmpty() && m_searchView && m_searchView->isViewLoaded())
        m_searchView->setDataForCollectionView();
}

void JXCategoryDetailViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXSearchViewController::setCustomNavigationBarInViewController(controller);
    navigationBar()->drawButtonRightKind(JXNavigationBar::RightKind::None);
}
