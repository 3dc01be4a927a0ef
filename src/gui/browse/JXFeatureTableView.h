#pragma once

#include "core/model/CollectionObject.h"
#include "core/model/JXBannerObject.h"
#include "gui/seams/AppSeams.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

#include "gui/browse/JXFeatureRows.h"
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"

class JXGetSizeItemHelper;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;

// The home's rows: banners, recents, one row per collection, information. It
// shows placeholder rows at once, then the cached answers, then the fresh ones;
// it reloads once both the banner and the collection calls have answered in
// any way. A failure with nothing to show offers a retry.
class JXFeatureTableView : public QScrollArea, public BaseRefreshTableHeaderDelegate
{
    Q_OBJECT
public:
    // What a collection's row is.
    enum class RowKind { CategoryBanner, Empty, TopFilm };
    struct RowSpec
    {
        RowKind kind;
        double height;
    };
    static RowSpec rowFor(const JXGetSizeItemHelper &sizes, CollectionObject &collection,
                          bool last);
    // The banner call's position, page and type: the header of the discover page.
    static constexpr int kBannerPosition = 0;
    static constexpr int kBannerPage = 1;
    static constexpr int kBannerType = 1;

    explicit JXFeatureTableView(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXFeatureTableView() override;

    // The start-up load.
    void initDelegateAndDataSource();
    void setdataForTableView();
    // Pull to refresh: the collections and the recents again.
    void refreshHeaderDidChange();
    void getListRecent();
    void reloadData();

    const QList<JXBannerObject> &listBanner() const { return m_listBanner; }
    const RecordList<CollectionObject> &listTopFilms() const { return m_listTopFilms; }
    bool isBannerResponse() const { return m_isBannerResponse; }
    bool isTopResponse() const { return m_isTopResponse; }
    bool isShowingPlaceholder() const { return m_placeholder; }
    bool isShowingError() const { return m_errorShown; }
    bool isRefreshing() const { return m_refreshing; }
    // Pulling at the top (a drag down or the wheel up) opens a gap over the rows where
    // the refresh header shows; a release past the header's threshold refreshes.
    static constexpr double kPullResistance = 0.5;
    static constexpr int kMaxPull = 140;
    static constexpr int kWheelReleaseMs = 220;
    BaseRefreshTableHeaderView *refreshHeaderView() const { return m_refreshHeaderView; }
    void pullTo(double distance);
    void releasePull();
    int contentInsetTop() const { return m_inset; }

    // The refresh header's questions.
    void egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(BaseRefreshTableHeaderView *view) override;
    QDateTime egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *view) override;
    int reloadCount() const { return m_reloadCount; }
    JXFeatureTopHeaderView *headerView() const { return m_header; }
    JXMyRecentTableViewCell *recentRow() const { return m_recentRow; }
    // The rows' widgets, top to bottom. Until Home is first painted, only those in the
    // window are built; the others follow right after that paint (or a scroll).
    QList<QWidget *> rows() const { return m_rows; }
    bool hasRowsToBuild() const { return !m_rowsToBuild.isEmpty(); }

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startRefresh();
    void setUpKvqRefreshHeader();
    void doneLoadingTableViewData();
    void setContentInsetTop(int inset, bool animated);
    void placeHeader();
    void watchForPulls(QWidget *widget);
    void callAPIGetListTop();
    void callAPIGetBanner();
    void callAPIGetRecent();
    void recentsChanged();
    void setRecentRowShown(bool shown);
    // Shows the stored catalogue and banners; false when no catalogue is stored.
    bool showStoredAnswers();
    void answered();
    void completeBlockSetDataForTableView();
    void dataDefualt();
    void rebuildRows();
    struct PendingRow
    {
        std::function<double()> height;
        std::function<QWidget *()> make;
    };
    void addRow(const PendingRow &row);
    void buildRowsBelow();
    void firstPainted();
    // Sets each row's height as the window's sizes give it now.
    void fitRowHeights();
    bool showsRecents() const;

    AppSeams m_seams;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    QList<PendingRow> m_rowsToBuild; // below the window, built once Home has been painted
    bool m_painted = false;
    bool m_recentsAfterPaint = false;
    QHash<const QWidget *, std::function<double()>> m_rowHeight; // by row
    QPointer<JXFeatureTopHeaderView> m_header;
    QPointer<JXMyRecentTableViewCell> m_recentRow;
    QList<JXBannerObject> m_listBanner;
    RecordList<CollectionObject> m_listTopFilms;
    bool m_isBannerResponse = false;
    bool m_isTopResponse = false;
    bool m_topFailed = false;
    bool m_placeholder = true;
    bool m_errorShown = false;
    // The answers the rows were built from, and whether they changed since.
    QJsonValue m_bannerAnswer;
    QJsonValue m_topAnswer;
    bool m_rowsStale = true;
    bool m_builtWithRecents = false;
    int m_reloadCount = 0;
    int m_generation = 0;
    bool m_refreshing = false;
    // The pull.
    QPointer<BaseRefreshTableHeaderView> m_refreshHeaderView;
    QTimer *m_wheelRelease = nullptr;
    QPointer<QVariantAnimation> m_insetAnimation;
    QPointF m_pressGlobal;
    double m_pull = 0;
    int m_inset = 0;
    bool m_pressAtTop = false;
    bool m_pulling = false;
};
