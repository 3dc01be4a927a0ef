/*
 * Declares the grid pages that differ from the base in where their films come from, which banners
 * they ask for and what they report to analytics. Paging, merging and the empty state stay with
 * the base, which reaches these classes through its virtual hooks. A data call must answer through
 * done, with a failure as well as with films. The search and collection pages also carry a key,
 * which has to be set before they load.
 */
#pragma once

#include "gui/browse/JXNewTopChartView.h"

// The chart pages beside "Hot" (the base): Popular and Top IMDb.
class JXDownTopChartView : public JXNewTopChartView
{
    Q_OBJECT
public:
    using JXNewTopChartView::JXNewTopChartView;
    void GAITracker() override;
    void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                            const PageDone &done) override;
};

// Differs from the Popular page only in the service call and the names it reports.
class JXIMDbTopChartView : public JXNewTopChartView
{
    Q_OBJECT
public:
    using JXNewTopChartView::JXNewTopChartView;
    void GAITracker() override;
    void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                            const PageDone &done) override;
};

// The newest lists of the Movies tab, by type; banners of the "movie" page.
class JXNewestPage : public JXNewTopChartView
{
    Q_OBJECT
public:
    using JXNewTopChartView::JXNewTopChartView;
    // The type sent with the request. A further newest list needs only this and GAITracker().
    virtual QString filmType() const = 0;
    // Shared by the three pages below, so they ask for the same banners.
    int bannerPage() const override { return 4; }
    void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                            const PageDone &done) override;
};

class JXMovieMovieView : public JXNewestPage
{
    Q_OBJECT
public:
    using JXNewestPage::JXNewestPage;
    QString filmType() const override { return QStringLiteral("movie"); }
    void GAITracker() override;
};

class JXMovieMyTVView : public JXNewestPage
{
    Q_OBJECT
public:
    using JXNewestPage::JXNewestPage;
    QString filmType() const override { return QStringLiteral("series"); }
    void GAITracker() override;
};

class JXTVMovieShowView : public JXNewestPage
{
    Q_OBJECT
public:
    using JXNewestPage::JXNewestPage;
    QString filmType() const override { return QStringLiteral("tvshow"); }
    void GAITracker() override;
};

// The results of a keyword search; no banners. A spinner shows while it runs.
class JXSearchResultView : public JXNewTopChartView
{
    Q_OBJECT
public:
    using JXNewTopChartView::JXNewTopChartView;
    QString keyword() const { return m_keyword; }
    // Only stores the keyword. On a page already showing results, follow it with clearFilms() and
    // setDataForCollectionView(); otherwise the next load-more would add the new keyword's films
    // to the old list.
    void setKeyword(const QString &keyword) { m_keyword = keyword; }
    // Collections inherit this and have no banners either.
    int bannerPage() const override { return -1; }
    void GAITracker() override;
    void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                            const PageDone &done) override;

private:
    QString m_keyword;
};

// The films of one collection.
class JXCategoryDetailView : public JXSearchResultView
{
    Q_OBJECT
public:
    using JXSearchResultView::JXSearchResultView;
    QString categoryId() const { return m_categoryId; }
    // The id is what the request asks by, so set it before the first load; the inherited keyword
    // plays no part.
    void setCategoryId(const QString &categoryId) { m_categoryId = categoryId; }
    QString categoryName() const { return m_categoryName; }
    // Used as the analytics label only. The title on the bar belongs to the screen, which follows
    // titleAnswered.
    void setCategoryName(const QString &name) { m_categoryName = name; }
    void GAITracker() override;
    void callAPIgetDataFrom(int start, int limit, const QString &genreId,
                            const PageDone &done) override;
    // The films of an answer, and whether more can come.
    static PageAnswer readCategoryAnswer(const QJsonValue &answer, int limit);

private:
    QString m_categoryId;
    QString m_categoryName;
};
