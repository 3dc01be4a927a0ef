/*
 * Fits the shared top chart pager to films and series by supplying its pages, their titles and a
 * navigation bar with a genres button on the left. Pages and titles come from two separate methods
 * that both read the review flag, so their order and length must stay in step.
 */
#include "gui/browse/JXMovieViewController.h"

#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXTopChartPages.h"

#include "core/application/AppState.h"
#include "core/base/LocalizationSystem.h"
#include "gui/ui/screens/JXSegmentView.h"

JXMovieViewController::JXMovieViewController(const AppSeams &seams, QWidget *parent)
    : JXTopChartViewController(seams, parent)
    , m_state(seams.state)
{
}

void JXMovieViewController::viewDidLoad()
{
    // The base loads first, so the screen name set here is the one that stays.
    JXTopChartViewController::viewDidLoad();
    setScreenName(QStringLiteral("Movie"));
}

QList<JXNewTopChartView *> JXMovieViewController::createViewControllers()
{
    // No parent is passed here, so the caller has to take the pages over.
    QList<JXNewTopChartView *> pages { new JXMovieMovieView(m_seams),
                                       new JXMovieMyTVView(m_seams) };
    if (!m_state.isReview())
        pages.append(new JXTVMovieShowView(m_seams));
    return pages;
}

QStringList JXMovieViewController::setListTitle()
{
    QStringList titles { JXLocalizedString(QStringLiteral("  Movie  ")),
                         JXLocalizedString(QStringLiteral("  TV Series  ")) };
    // The same test as in createViewControllers: in review mode two titles for two pages,
    // otherwise three for three.
    if (!m_state.isReview())
        titles.append(JXLocalizedString(QStringLiteral("  TV Show  ")));
    return titles;
}

void JXMovieViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    // The base goes first, as the calls below change the bar it has set up.
    JXTopChartViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::Genres);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::BesideLeft);
    bar->title()->hide();
    bar->buttonLeft()->setBackgroundImageName(QString());
    drawNavigationBar();
}

QString JXMovieViewController::barTitle() const
{
    return JXCategoryFilmView::titleForBar(navigationBar(), QStringLiteral("Movies"));
}

QString JXMovieViewController::genresButtonText() const
{
    // The spaces are part of the lookup key.
    return JXLocalizedString(QStringLiteral(" Genres "));
}
