#pragma once

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>

class BaseRefreshTableHeaderView;
class JXActivityIndicatorView;
class QLabel;
class QVariantAnimation;

// What the pull-to-refresh header asks of the list that owns it.
class BaseRefreshTableHeaderDelegate
{
public:
    virtual ~BaseRefreshTableHeaderDelegate() = default;
    virtual void egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *view) = 0;
    virtual bool egoRefreshTableHeaderDataSourceIsLoading(BaseRefreshTableHeaderView *view) = 0;
    // An invalid date when the list cannot tell.
    virtual QDateTime egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *view)
        = 0;
};

// The header above a list that the user pulls down to reload it: "Pull down to
// refresh...", then past the threshold "Release to refresh...", and on release
// "Loading..." with a spinner while the list reloads. Its bottom edge follows
// the top of the content, so the text shows in the gap the pull opens.
class BaseRefreshTableHeaderView : public QWidget
{
    Q_OBJECT
public:
    enum State { Pulling = 0, Normal = 1, Loading = 2 };

    // How far to pull before a release reloads, and the gap kept while loading.
    static constexpr int kTriggerDistance = 65;
    static constexpr int kLoadingInset = 60;
    static constexpr int kArrowMs = 180;
    static constexpr int kInsetMs = 300;
    static const QString kLastRefreshKey;

    explicit BaseRefreshTableHeaderView(QWidget *parent = nullptr);

    // Moves a list's top inset from `from` to `to`, at once or eased over kInsetMs,
    // handing apply each value; a move still running stops first.
    static void moveInset(QObject *owner, QPointer<QVariantAnimation> &running, int from, int to,
                          bool animated, const std::function<void(int)> &apply);

    BaseRefreshTableHeaderDelegate *delegate() const { return m_delegate; }
    void setDelegate(BaseRefreshTableHeaderDelegate *delegate) { m_delegate = delegate; }

    State state() const { return m_state; }
    void setState(State state);
    // "Last Updated: " and the delegate's date (also kept in the defaults store).
    void refreshLastUpdatedDate();
    // The locale of the interface's language ("vi" unless "en" was chosen).
    static QLocale interfaceLocale();

    // The list reports its pull (how far the content is drawn down) while the user
    // drags, and the release; a release past the threshold starts a reload.
    void scrollViewDidScroll(double pullDistance);
    void scrollViewDidEndDragging(double pullDistance);
    // The reload ended: back to the normal state.
    void scrollViewDataSourceDidFinishedLoading();

    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *lastUpdatedLabel() const { return m_lastUpdatedLabel; }

Q_SIGNALS:
    // The list closes the gap it kept open while loading.
    void loadingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void turnArrow(double to, bool animated);
    bool isLoading();

    BaseRefreshTableHeaderDelegate *m_delegate = nullptr;
    State m_state = Normal;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_lastUpdatedLabel = nullptr;
    JXActivityIndicatorView *m_activityView = nullptr;
    QPointer<QVariantAnimation> m_arrowAnimation;
    double m_arrowRotation = 0;
    bool m_arrowHidden = false;
};
