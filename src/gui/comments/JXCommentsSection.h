#pragma once

#include "gui/comments/JXCommentCustomView.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXDetailCommentHeader.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/overlays/JXDimView.h"

#include "core/api/JXCommentObject.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class JXCommentListView;
class JXCommentsSection;
class JXDetailRateCell;
class JXPendingKeys;
class QScrollArea;
class Shell;

// What the screen showing the comments section does for it. Every operation has a
// default, so a host overrides only what it has.
class JXCommentsSectionDelegate
{
public:
    virtual ~JXCommentsSectionDelegate() = default;
    // A comment answer was taken (the rows are already rebuilt).
    virtual void commentsSectionDidLoadData(JXCommentsSection *section) { Q_UNUSED(section) }
    // Where the comment bar and its dim layer open; null: the screen the section is on.
    virtual QWidget *commentsOverlayHost(JXCommentsSection *section)
    {
        Q_UNUSED(section)
        return nullptr;
    }
    // The tab bar hides while the comment bar is open; by default the
    // application's tab bar, on phones.
    virtual void commentsSectionSetTabBarHidden(JXCommentsSection *section, bool hidden);
};

// The comments of a film's description: the header with "Comment (n)", the rows
// of the loaded comments (with likes and replies), paging as the last row scrolls
// into view, the comment bar over the screen, and the rating row that goes with them.
//
// The host adds this widget as the last section of its description and
// rateCell() where the rating row goes, calls setFilm() whenever a film (re)loads,
// and may override the delegate's operations. The section keeps itself current:
// after the user's own comment, after "JX_NOTIFICATION_POST_COMMENT" for its film,
// and on "did Press Reply Comment".
class JXCommentsSection : public QWidget,
                          public JXDetailCommentDelegate,
                          public JXCommentCustomViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageLimit = 10;
    static constexpr int kBarDelayMs = 100;
    static constexpr int kDimMs = 100;
    static constexpr double kDimOpacity = 0.75;
    static constexpr int kReplyScroll = 100;
    static constexpr int kReplyReloadMs = 100;

    explicit JXCommentsSection(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXCommentsSection() override;

    JXCommentsSectionDelegate *delegate() const { return m_delegate; }
    void setDelegate(JXCommentsSectionDelegate *delegate) { m_delegate = delegate; }
    // The rating row; the host puts it in its layout (which takes it).
    JXDetailRateCell *rateCell() const { return m_rateCell; }
    Shell &shell() const { return m_shell; }
    // A rating row the host made itself replaces the section's own.
    void setRateCell(JXDetailRateCell *cell);
    // Texts again in the current language (also done on the language notice).
    void changeLanguage();

    // A film was (re)loaded: its id, the user's own rating ("0" for none) and the
    // comment count of the film's detail. Reloads the comments from the start.
    void setFilm(const QString &filmId, const QString &userRate, int totalComment = 0);
    QString filmId() const { return m_filmId; }
    // Off while the host is not showing (answers are still taken, not reported).
    bool isActive() const { return m_isActive; }
    void setActive(bool active) { m_isActive = active; }

    // One page of comments from start (0: the first, with the top comments).
    void setListComment(int start, int limit);
    // Empties the list and asks for the first page.
    void reloadFromStart();
    // The next page, when the last row is in view and more can come.
    void loadMoreIfNeeded();
    int nextStart() const { return int(listComment().size()) - m_totalTopComment; }
    // A comment posted elsewhere (the player) on this film.
    void receiveNotificationPostCommentFromFilmWithFilmId(const QString &filmId);

    // The header's action: opens the comment bar.
    void didClickComment() override;
    // The bar's answer: nothing closes it, a text is posted.
    void didPressPostCommentWithComment(const std::optional<QString> &comment) override;
    void removeCommentView();
    void removeOverlayView();

    const RecordList<JXCommentObject> &listComment() const;
    int totalComment() const { return m_totalComment; }
    int totalTopComment() const { return m_totalTopComment; }
    bool noloadmorecomment() const { return m_noloadmorecomment; }
    QString numberOfRate() const { return m_numberOfRate; }
    bool isAddCommentView() const { return m_isAddCommentView; }
    bool isLoading() const { return m_loading; }

    JXDetailCommentHeader *header() const { return m_header; }
    JXCommentCustomView *commentCustomView() const { return m_commentCustomView; }
    JXDimView *overlayView() const { return m_overlayView; }
    // The comment rows.
    JXCommentListView *listView() const { return m_listView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // An answer's records made ready for the list, the top comments first.
    struct Page
    {
        JXCommentListModel::Page rows;
        int topCount = 0;
        QString lastNewId; // empty when no new comment had an id
    };
    // Answers are read here; their records are made on a worker and taken back here.
    void takeAnswer(int start, int limit, const QJsonObject &answer);
    static Page makeRecords(const QString &filmId, const QJsonArray &top, const QJsonArray &fresh,
                            QThread *home);
    void takeRecords(int start, Page page);
    void pageTaken();
    void setListCommentFromNotice(const QVariant &object);
    void recieveDidClickReply(const QVariant &object);
    void scrollToRowWithIDComment(const QString &commentId);
    void watchScrollArea();
    QWidget *overlayHost();
    void setTabBarHidden(bool hidden);
    static std::shared_ptr<JXCommentObject> recordFrom(const QJsonValue &item,
                                                       const QString &filmId);

    AppSeams m_seams;
    Shell &m_shell;
    JXCommentsSectionDelegate *m_delegate = nullptr;
    QString m_filmId;
    QString m_lastNewId; // the last "new" comment of the loaded pages
    int m_totalComment = 0;
    int m_totalTopComment = 0;
    bool m_noloadmorecomment = false;
    bool m_loading = false;
    bool m_isActive = true;
    bool m_isAddCommentView = false;
    QString m_numberOfRate;
    int m_generation = 0; // answers of an older list are dropped

    JXDetailCommentHeader *m_header = nullptr;
    JXCommentListView *m_listView = nullptr;
    QPointer<JXDetailRateCell> m_rateCell;
    QPointer<JXCommentCustomView> m_commentCustomView;
    QPointer<JXDimView> m_overlayView;
    QPointer<JXPendingKeys> m_pendingKeys; // keys typed while the bar is on its way
    QPointer<QScrollArea> m_scrollArea;
};
