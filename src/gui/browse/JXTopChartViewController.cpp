/*
 * Pages film grids under a segment strip and keeps the navigation bar in step with the genre, the
 * language and the window. createViewControllers() is the hook for the grids, and createPages()
 * passes them to the pager. Set-up, a language change and a resize all end in drawNavigationBar(),
 * which takes its texts from virtual methods, so a subclass changes the look by overriding those.
 * A chosen genre instead goes straight to the button and to each grid.
 */
#include "gui/browse/JXTopChartViewController.h"

#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXNewTopChartView.h"
#include "gui/browse/JXTopChartPages.h"

#include "core/base/FormFactor.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/screens/JXSegmentView.h"

#include <QPointer>
#include <QTimer>

JXTopChartViewController::JXTopChartViewController(const AppSeams &seams, QWidget *parent)
    : JXPagerViewController(parent)
    , m_seams(seams)
{
}

JXTopChartViewController::~JXTopChartViewController()
{
    // The callback registered in viewDidLoad() captures this, so it must not outlive the screen.
    NotificationManager::removeObserver(this);
}

void JXTopChartViewController::viewDidLoad()
{
    JXPagerViewController::viewDidLoad();
    setScreenName(QStringLiteral("Top Chart"));
    // The callback calls a virtual method, so a subclass only overrides
    // notificationChangeLanguage() and needs no registration of its own.
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { notificationChangeLanguage(); });
}

QList<JXNewTopChartView *> JXTopChartViewController::createViewControllers()
{
    // The order must match setListTitle(): Popular, Hot, Top IMDb.
    return { new JXDownTopChartView(m_seams), new JXNewTopChartView(m_seams),
             new JXIMDbTopChartView(m_seams) };
}

QList<BaseViewController *> JXTopChartViewController::createPages()
{
    const QList<JXNewTopChartView *> grids = createViewControllers();
    // A list of derived pointers does not convert to a list of base pointers, so the pointers are
    // copied one by one into a new list.
    return QList<BaseViewController *>(grids.begin(), grids.end());
}

void JXTopChartViewController::didAddPage(BaseViewController *page, int index)
{
    // The index counts all pages, not just the grids; a page of another kind is passed over.
    if (auto *grid = qobject_cast<JXNewTopChartView *>(page))
        grid->setIndexNumber(index);
}

QList<JXNewTopChartView *> JXTopChartViewController::viewControllers() const
{
    // A subclass may mix in other pages through createPages(), so a position in this list need not
    // be the pager's index.
    QList<JXNewTopChartView *> grids;
    for (BaseViewController *page : pages())
        if (auto *grid = qobject_cast<JXNewTopChartView *>(page))
            grids.append(grid);
    return grids;
}

JXNewTopChartView *JXTopChartViewController::getCurrentViewController() const
{
    // Null when the current page is not a grid, so callers have to check.
    return qobject_cast<JXNewTopChartView *>(currentPage());
}

QStringList JXTopChartViewController::setListTitle()
{
    // The spaces are part of the text that is looked up; trimming them here would ask for a
    // different key.
    return { JXLocalizedString(QStringLiteral("  Popular  ")),
             JXLocalizedString(QStringLiteral(" Hot ")),
             JXLocalizedString(QStringLiteral("  Top IMDb  ")) };
}

QString JXTopChartViewController::setNameForTitle()
{
    m_nameTitle = QString();
    return m_nameTitle;
}

void JXTopChartViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXPagerViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->setDelegate(this);
    // The segment strip takes the centre of the bar, so the title gives way to it. Screens without
    // a strip show the title again after this call.
    bar->title()->hide();
    bar->viewCenter()->show();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::Genres);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::BesideLeftInset);
    if (DeviceHelper::isDeviceIPad())
        bar->buttonRight()->hide();
    bar->buttonLeft()->setBackgroundImageName(QString());
    bar->updateSearchView();
    drawNavigationBar();
}

void JXTopChartViewController::drawNavigationBar()
{
    JXNavigationBar *bar = navigationBar();
    // Callers such as resizeEvent() can therefore run without checking for a bar.
    if (!bar)
        return;
    if (segmentView())
        segmentView()->changeTitleLanguageWithListName(setListTitle());
    bar->title()->setText(barTitle());
    // Screens with another left button, such as search with its back button, must not get a genre
    // text on it.
    if (bar->leftNavi() == JXNavigationBar::LeftKind::Genres) {
        // The chosen genre keeps its place on the button, in the language now.
        const QString genre = JXCategoryFilmView::titleForBar(bar, QString());
        bar->setGenreButtonText(genre.isEmpty() ? genresButtonText() : genre);
    }
    bar->hiddenSearchBar(!showsSearchBox());
}

QString JXTopChartViewController::barTitle() const
{
    return JXCategoryFilmView::titleForBar(navigationBar(), QString());
}

bool JXTopChartViewController::showsSearchBox() const
{
    // Read afresh at each call, so a turn takes effect on the next draw. A window of 1024 by 768
    // shows the box; 768 by 1024, or a square one, does not.
    const QSize window = FormFactor::windowSize();
    return DeviceHelper::isDeviceIPad() && window.width() > window.height();
}

void JXTopChartViewController::resizeEvent(QResizeEvent *event)
{
    JXPagerViewController::resizeEvent(event);
    // A turn, or a new window size.
    drawNavigationBar();
}

void JXTopChartViewController::viewDidAppear(bool animated)
{
    JXPagerViewController::viewDidAppear(animated);
    // Searches typed in the bar do not go to this screen; the search screen sets the flag again
    // after calling this.
    if (navigationBar())
        navigationBar()->setShowSearch(0);
}

void JXTopChartViewController::didSelectCategoryWithId(const QString &genreId, const QString &name)
{
    // Compared with the untranslated word. Choosing "All" puts the button back to its neutral text
    // instead of naming a genre.
    const bool all = name == QLatin1String("All");
    QPointer<JXTopChartViewController> self(this);
    // Runs once control is back in the event loop, so this text is set after anything the bar does
    // while handling the choice. The screen or its bar may be gone by then, hence the check
    // inside.
    QTimer::singleShot(0, this, [self, all, name] {
        if (!self || !self->navigationBar())
            return;
        // The genre button names the chosen genre on both devices: the phone's
        // title place is taken by the segment strip.
        self->navigationBar()->setGenreButtonText(all ? self->genresButtonText() : name);
    });
    for (JXNewTopChartView *page : viewControllers()) {
        // A null id becomes an empty, non-null string, so the pages get one form for no genre.
        page->setGenreId(genreId.isNull() ? QStringLiteral("") : genreId);
        // A page not loaded yet only receives the genre; its own first load uses it later.
        if (page->isViewLoaded())
            page->setDataForCollectionView();
    }
}

void JXTopChartViewController::notificationChangeLanguage()
{
    // Only the bar's texts change here and the films stay. A subclass whose content depends on the
    // language reloads in its override.
    drawNavigationBar();
}

QString JXTopChartViewController::genresButtonText() const
{
    // Looked up at each call, not kept, so a redraw after a language change gets the new text.
    return JXLocalizedString(QStringLiteral("Genres"));
}
