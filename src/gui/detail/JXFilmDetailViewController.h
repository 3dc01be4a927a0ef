#pragma once

#include "gui/detail/JXDescriptionTableView.h"
#include "gui/detail/JXHeaderFilmDetailView.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QPixmap>
#include <QPointer>

#include <memory>

class DetailFilmObject;
class JXMyRecentObject;
class JXQWActivityView;
class QLabel;
class QPushButton;

// A film's detail screen: the cover behind a scrolling table whose header shows the
// film and its actions; Play, choosing an episode and a row's play button reach the
// player. Loading shows a spinner; a failure or being offline shows a message with
// Retry (and loads again by itself when the network comes back).
class JXFilmDetailViewController : public JXBaseViewController,
                                   public JXNavigationBarDelegate,
                                   public JXHeaderFilmDetailDelegate,
                                   public JXDescriptionTableViewDelegate
{
    Q_OBJECT
public:
    JXFilmDetailViewController(const QString &filmId, const AppSeams &seams,
                               QWidget *parent = nullptr);
    ~JXFilmDetailViewController() override;

    QString filmId() const { return m_filmId; }
    // On the tablet: the screen opens a new popover (no back button) rather than
    // being pushed.
    bool isFirstViewController() const { return m_isFirstViewController; }
    void setIsFirstViewController(bool first) { m_isFirstViewController = first; }

    // The loaded film, once its answer came.
    std::shared_ptr<DetailFilmObject> detailFilm() const { return m_film; }
    bool isLoading() const { return m_loading; }

    // Shows a film's accepted detail answer, building its seasons first.
    void setDataForDetailWithDetailFilmObject(const DetailFilmObject &film);
    void setDataForDetailWithDetailFilmObject(const std::shared_ptr<DetailFilmObject> &film);
    bool hasPosterPicture() const { return !m_coverPicture.isNull(); }

    // Play from the header (also the trailer in review mode).
    void handlePlay();
    void playRv();

    void didPressShare() override;
    // The description a share carries: the film's description as plain text.
    static QString shareDescription(const QString &description);
    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // Header and table.
    void headerViewHandlePlay(JXHeaderFilmDetailView *header, bool play) override;
    void didHeaderPressTrailer() override { playRv(); }
    void didHeaderPressShare() override { didPressShare(); }
    void didSelectEpisodeFilm(int row, int total, const std::shared_ptr<JXEpisodeObject> &episode,
                              double progress) override;
    void descriptionTableViewDidScrollOffset(int offset) override;
    void descriptionTableViewDidLoadComments(int totalComment) override;

    JXHeaderFilmDetailView *headerView() const { return m_header; }
    JXDescriptionTableView *descriptionTableView() const { return m_table; }
    QLabel *imageHeaderView() const { return m_cover; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *retryButton() const { return m_retry; }
    // The navigation bar's background opacity, 0..1, as the scroll left it.
    double barAlpha() const { return m_barAlpha; }
    int coverHeight() const;

    // Delay before a chosen episode plays (the row shows it chosen first).
    static constexpr int kChosenEpisodeDelayMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // quiet: the page stays as it is while the answer comes, and when none comes.
    void callAPIgetDataWithFilmId(const QString &filmId, bool quiet = false);
    // The logged-in user's resume point in the film.
    void callAPIgetRecent();
    void registerNotification();
    // The account changed: the film's answer (the user's rating, favorite, notices,
    // comments and likes) is asked again.
    void followAccount();
    // Episodes whose download was deleted show as not downloaded.
    void followDeletedDownload(const QVariant &object);
    void setImageForHeader();
    void showLoading();
    void showFailure(const QString &message);
    void applyRecent(const JXMyRecentObject &recent);
    void layoutContent();
    // The bar's look from where the page is scrolled now, at the page's width now.
    void followScrollPosition();
    void goBack();
    void playDecided(const std::shared_ptr<JXEpisodeObject> &episode, bool fromHeader);

    QString m_filmId;
    AppSeams m_seams;
    bool m_isFirstViewController = false;
    bool m_loading = false;
    bool m_failed = false;
    bool m_playWhenLoaded = false;
    std::shared_ptr<DetailFilmObject> m_film;
    JXHeaderFilmDetailView *m_header = nullptr;
    JXDescriptionTableView *m_table = nullptr;
    QLabel *m_cover = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
    QPointer<JXQWActivityView> m_activity;
    QPixmap m_coverPicture;
    QSize m_coverShownAt; // the size the cover was last scaled to, in pixels
    double m_barAlpha = 0;
    int m_offset = 0;
    quint64 m_loadGeneration = 0;
};
