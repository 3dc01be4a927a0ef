#pragma once

#include "core/library/FavoriteToggle.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/JXBaseView.h"

#include <QPointer>

#include <memory>
#include <optional>

class DXLoadingView;
class DetailFilmObject;
class DetailIconButton;
class JXHeaderFilmDetailView;
class QLabel;
class QProgressBar;
class StarRowView;
class WatchRingButton;

class JXHeaderFilmDetailDelegate
{
public:
    virtual ~JXHeaderFilmDetailDelegate() = default;
    virtual void headerViewHandlePlay(JXHeaderFilmDetailView *header, bool play)
    {
        Q_UNUSED(header)
        Q_UNUSED(play)
    }
    virtual void didHeaderPressTrailer() { }
    virtual void didHeaderPressShare() { }
};

// The block over the cover at the top of the film detail screen: names, IMDb line,
// badges, stars, counts, the Play button with the watched ring, and the film's
// actions (download of the current episode, favorite, new-episode notices, share).
class JXHeaderFilmDetailView : public JXBaseView
{
    Q_OBJECT
public:
    explicit JXHeaderFilmDetailView(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXHeaderFilmDetailView() override;

    void setupLayout() override;

    void setDelegate(JXHeaderFilmDetailDelegate *delegate) { m_delegate = delegate; }
    // The owner of the login overlay and of the toasts.
    void setDetailViewController(QWidget *controller) { m_detailViewController = controller; }

    void setDataForHeader(const std::shared_ptr<DetailFilmObject> &film);
    // The film's resume point changed: the current episode and the ring follow it.
    void refreshWatchState();
    // The chosen episode: label, ring, and the download display follow it.
    void updateHeaderWithEpisoderID(const QString &episodeId, int number, int total,
                                    double progress);
    // The watched ring: a fraction sets it, nothing clears its track only.
    void setWatchFraction(std::optional<double> fraction);
    // The film's comment count as the comment list last gave it.
    void setTotalComment(int total);
    void languageChangeHandle();

    // The height of the cover part the header leaves clear at its top.
    void setCoverHeight(int height);
    int coverHeight() const { return m_coverHeight; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Actions.
    void pressPlay();
    void pressDownload();
    void pressBookmark();
    void clickRegisterpush();
    void pressShare();

    QString currentEpisodeID() const { return m_currentEpisodeID; }
    QLabel *labelNameFilm() const { return m_labelNameFilm; }
    QLabel *labelIMDbRate() const { return m_labelIMDbRate; }
    QLabel *labelVote() const { return m_labelVote; }
    QLabel *labelCommentCount() const { return m_labelCommentCount; }
    QLabel *labelEpisode() const { return m_labelEpisode; }
    StarRowView *stars() const { return m_stars; }
    WatchRingButton *buttonPlay() const { return m_buttonPlay; }
    DetailIconButton *buttonDownload() const { return m_buttonDownload; }
    DetailIconButton *imageDownloaded() const { return m_imageDownloaded; }
    DetailIconButton *buttonBookmark() const { return m_buttonBookmark; }
    DetailIconButton *btnRegisterNotifi() const { return m_btnRegisterNotifi; }
    DetailIconButton *btnPLayerTRailer() const { return m_btnTrailer; }
    DXLoadingView *downloadAnimationView() const { return m_downloadAnimationView; }
    QProgressBar *progressDownloadView() const { return m_progressDownloadView; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppSeams m_seams;

    void configImdb();
    void configFilmName();
    // Sets the name label to what a box of width shows of the name.
    void showNameAt(int width);
    void configSubTitle();
    void configBookmark();
    void configRate();
    void configDownloadState();
    void showCommentCount();
    void addProgressViewWithDownloadLinkData();
    void updateProgress(const QString &episodeId, double fraction);
    void onDownloadNotice(const QVariant &object, int kind);
    bool noticeIsForCurrent(const QVariant &object) const;
    void showToast(const QString &key);
    void showServiceRefusal(const QString &message);
    void layoutHeader();
    int layoutInfo(int width, bool apply);
    // The IMDb line and the badges from y; answers the y under them.
    int layoutRateLine(int width, int y, bool apply);
    void retranslate();

    JXHeaderFilmDetailDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_detailViewController;
    std::shared_ptr<DetailFilmObject> m_film;
    QString m_currentEpisodeID;
    QString m_totalComment;
    bool m_isReview = false;
    FavoriteToggle m_favoriteToggle;
    int m_coverHeight = 160;
    bool m_imdbIcon = false;
    bool m_imdbHidden = false;
    int m_episodeNumber = 0;
    int m_episodeTotal = 0;
    QString m_nameLine; // the whole name line, as composed
    int m_nameWidth = -1; // the width the label's text was cut for

    QLabel *m_labelNameFilm = nullptr;
    QLabel *m_labelIMDb = nullptr; // the "IMDb" mark
    QLabel *m_labelIMDbRate = nullptr;
    QLabel *m_labelBadges = nullptr;
    StarRowView *m_stars = nullptr;
    QLabel *m_labelVote = nullptr;
    QLabel *m_labelCommentCount = nullptr;
    QLabel *m_labelEpisode = nullptr;
    WatchRingButton *m_buttonPlay = nullptr;
    DetailIconButton *m_btnTrailer = nullptr;
    DetailIconButton *m_buttonDownload = nullptr;
    DetailIconButton *m_imageDownloaded = nullptr;
    DetailIconButton *m_buttonBookmark = nullptr;
    DetailIconButton *m_btnRegisterNotifi = nullptr;
    DetailIconButton *m_buttonShare = nullptr;
    DXLoadingView *m_downloadAnimationView = nullptr;
    QProgressBar *m_progressDownloadView = nullptr;
};
