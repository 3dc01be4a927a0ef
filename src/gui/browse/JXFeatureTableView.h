#pragma once

#include "core/model/CollectionObject.h"
#include "core/model/JXBannerObject.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "gui/browse/JXFeatureRows.h"
class QLabel;
class QPushButton;
class QVBoxLayout;

// The home's rows: banners, recents, one row per collection, information. It
// shows placeholder rows at once, then the cached answers, then the fresh ones;
// it reloads once both the banner and the collection calls have answered in
// any way. A failure with nothing to show offers a retry.
class JXFeatureTableView : public QScrollArea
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
    static RowSpec rowFor(CollectionObject &collection, bool last);

    explicit JXFeatureTableView(QWidget *parent = nullptr);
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
    // Pulled far enough at the top (drag down or wheel up): refresh.
    static constexpr int kPullDistance = 70;
    int reloadCount() const { return m_reloadCount; }
    JXFeatureTopHeaderView *headerView() const { return m_header; }
    JXMyRecentTableViewCell *recentRow() const { return m_recentRow; }
    // The rows' widgets, top to bottom.
    QList<QWidget *> rows() const { return m_rows; }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void startRefresh();
    void callAPIGetListTop();
    void callAPIGetBanner();
    void callAPIGetRecent();
    void answered();
    void completeBlockSetDataForTableView();
    void dataDefualt();
    void rebuildRows();
    bool showsRecents() const;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    QPointer<JXFeatureTopHeaderView> m_header;
    QPointer<JXMyRecentTableViewCell> m_recentRow;
    QList<JXBannerObject> m_listBanner;
    RecordList<CollectionObject> m_listTopFilms;
    bool m_isBannerResponse = false;
    bool m_isTopResponse = false;
    bool m_topFailed = false;
    bool m_placeholder = true;
    bool m_errorShown = false;
    int m_reloadCount = 0;
    int m_generation = 0;
    bool m_refreshing = false;
    bool m_pullTracking = false;
    int m_pullStartY = 0;
    int m_wheelPull = 0;
    class JXActivityIndicatorView *m_refreshSpinner = nullptr;
};
