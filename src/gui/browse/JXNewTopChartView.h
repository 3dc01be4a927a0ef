#pragma once

#include "gui/browse/BrowseHelper.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/BaseCollectionController.h"
#include "gui/ui/screens/BaseViewController.h"

#include <QJsonArray>
#include <QPointer>

#include <functional>

class BaseCollectionView;
class JXICarouseView;
class JXNewTopChartView;
class LoadingView;
class QPushButton;

// The banner row of a grid: an empty item the page's carousel lies over.
class JXNewTopBannerCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;
    // The carousel laid over it takes the keyboard itself.
    bool isKeyboardStop() const override { return false; }
};

// The grid's data source: section 0 the banner row (when there are banners),
// section 1 the films or the one empty-result item.
class JXNewTopChartController : public BaseCollectionController
{
    Q_OBJECT
public:
    explicit JXNewTopChartController(JXNewTopChartView *page);
    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    QSizeF sizeForItemAtIndexPath(const JXIndexPath &indexPath) const override;
    QRect cellRectForItemAtIndexPath(const JXIndexPath &indexPath,
                                     const QRect &place) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;
    void refreshHeaderDidChange() override;

private:
    JXNewTopChartView *m_page;
    QString m_filmCell;
};

// A page of film posters filled page by page from the service, with an optional
// banner carousel above, pull-to-refresh, loading more near the end and an empty
// state. The base is the "Hot" chart; subclasses replace the data call, the
// banner page and the analytics names, and may replace the film cell and its
// size, the loads, the selection and how the list is read.
class JXNewTopChartView : public BaseViewController
{
    Q_OBJECT
public:
    static inline const QString kNoResult = QStringLiteral("No Result");
    // How long the spinner shows at least after a retry that fails.
    static constexpr int kRetryFeedbackMs = 500;

    // What one page request brought.
    struct PageAnswer
    {
        enum class Kind {
            Films, // merge "films"
            Unchanged, // a refusal: the list stays
            NoResult, // show the empty state when the list is empty
            Failed, // transport failure
        };
        Kind kind = Kind::Unchanged;
        QJsonArray films;
        bool more = false;
        QString message;
        QString title; // the list's name, where the answer gives one
    };
    using PageDone = std::function<void(const PageAnswer &answer)>;

    explicit JXNewTopChartView(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXNewTopChartView() override;

    // 15 films a page, 30 on the tablet.
    static int pageSize();

    QString genreId() const { return m_genreId; }
    // A new genre drops the films of the previous one at once.
    void setGenreId(const QString &genreId);
    // A new search drops the previous results at once: its failure then shows as
    // one, never under the old films.
    void clearFilms();
    int indexNumber() const { return m_indexNumber; }
    void setIndexNumber(int index) { m_indexNumber = index; }

    const QList<QVariant> &listFilm() const { return m_listFilm; }
    const QList<JXBannerObject> &listBanner() const { return m_listBanner; }
    bool endloadmore() const { return m_endloadmore; }
    bool isLoading() const { return m_isLoading; }
    bool isFirstLoading() const { return m_isFirstLoading; }
    int generation() const { return m_generation; }
    BaseCollectionView *collectionView() const { return m_collectionView; }
    JXNewTopChartController *controller() const { return m_controller; }
    JXICarouseView *carousel() const { return m_carousel; }
    // Shown under the error of a failed first load; loads again.
    QPushButton *retryButton() const { return m_retry; }

    // First load from the start (also after a genre or keyword change): resets
    // paging, drops answers of earlier loads.
    virtual void setDataForCollectionView();
    // Pull to refresh.
    virtual void refershCollectionView();
    // Load more near the end.
    virtual void scrollViewDidScroll();
    virtual void didSelectItemAtRow(int row);
    void updateFrameForCollectionView();

    // Hooks.
    virtual void GAITracker();
    virtual void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                    const PageDone &done);
    // The banner request's page index; -1 for a page without banners.
    virtual int bannerPage() const { return 2; }
    // The film cell (registered under its class name) and its size.
    virtual BaseListCell *newFilmCell() const;
    virtual QSizeF sizeCell() const;
    // Adds the answer's films that are not in the list yet.
    virtual void getDataFromArray(const QJsonArray &films);
    virtual void ErrorCode3();

    // Helper for the chart and newest calls: an accepted answer merges "data"; a
    // refusal (code 3) is the empty state when asked; "more" always.
    static PageAnswer readListAnswer(const QJsonValue &answer, bool code3IsEmpty);
    const AppSeams &seams() const { return m_seams; }

Q_SIGNALS:
    // A first load's answer named the list (in the language it was asked in).
    void titleAnswered(const QString &title);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

    // For pages that read their list themselves.
    void setListFilm(const QList<QVariant> &items) { m_listFilm = items; }
    void setEndloadmore(bool end) { m_endloadmore = end; }
    void setIsLoading(bool loading) { m_isLoading = loading; }
    void reloadGrid();
    // Ends the pull-to-refresh spinner.
    void endRefreshing();
    // Passes a scroll on to the pager that shows the page.
    void handOffScroll();

    AppSeams m_seams;

private:
    // The grid moved out of its last points: the next arrival there is a new one.
    void leaveEndWhenAway();
    void callAPIGetBanner(int generation);
    void loadPage(int start, bool first);
    // Shows a page's answer: the first page replaces the list, later ones add to it.
    void applyPage(const PageAnswer &answer, bool first);
    void placeCarousel();
    void placeRetry();

    BaseCollectionView *m_collectionView = nullptr;
    JXNewTopChartController *m_controller = nullptr;
    JXICarouseView *m_carousel = nullptr;
    LoadingView *m_spinner = nullptr;
    QPushButton *m_retry = nullptr;
    qint64 m_retryFeedbackUntilMs = 0; // a failure after a retry waits for this time
    QList<QVariant> m_listFilm;
    QList<JXBannerObject> m_listBanner;
    QString m_genreId;
    QString m_failureText; // the list's one item after a failed first load
    int m_indexNumber = 0;
    int m_generation = 0;
    bool m_endloadmore = false;
    bool m_isLoading = false;
    // A load-more was asked at this stay at the bottom; cleared when the grid leaves
    // its last points (or a load-more fails), so each arrival there asks once.
    bool m_askedAtEnd = false;
    bool m_isFirstLoading = false;
    bool m_refreshing = false;
};
