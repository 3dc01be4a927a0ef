/*
 * Pages the comments of one film into a list and runs the bar that posts a new one. setFilm() and
 * reloadFromStart() lead to setListComment(); its answer passes through takeAnswer(), then
 * makeRecords() on a worker, then takeRecords() back on the section's thread. m_loading holds from
 * the request until the records are taken, so a list has one page on its way at a time, and
 * m_generation makes the callbacks of an emptied list do nothing. A taken page ends in
 * pageTaken(), which queues the check for the next. The comment bar and its dim layer are children
 * of a host widget, not of the section.
 */
#include "gui/comments/JXCommentsSection.h"

#include "core/base/BackgroundWork.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXDetailCommendCell.h"
#include "gui/comments/JXDetailRateCell.h"
#include "gui/comments/JXPendingKeys.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationCenter.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

JXCommentsSection::JXCommentsSection(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
    , m_shell(seams.shell)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = JXBaseView::drawJXView<JXDetailCommentHeader>(m_seams, this);
    m_header->setDelegate(this);
    m_header->prepareForHeader();
    m_header->setTotalComment(0);
    column->addWidget(m_header);
    m_listView = new JXCommentListView(m_seams, this);
    column->addWidget(m_listView);

    // The rating row is no part of the column. It stays hidden so that it does not float over the
    // header until a host places it.
    m_rateCell = new JXDetailRateCell(m_seams, this);
    m_rateCell->hide();

    m_seams.notifications.addObserver(
        this, JXNotification::Comment,
        [this](const QVariant &object) { setListCommentFromNotice(object); });
    NotificationManager::registerNotiWhenPressShowReplyOnServer(
        this, [this](const QVariant &object) { recieveDidClickReply(object); });
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { changeLanguage(); });
    // Login and logout redo the header only; the rows stay as they were fetched, though the
    // request carries the user's id.
    auto refreshUser = [this](const QVariant &) { m_header->prepareForHeader(); };
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, refreshUser);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, refreshUser);
}

JXCommentsSection::~JXCommentsSection()
{
    // The observer's callback holds a bare this, so it must be gone before the section is.
    m_seams.notifications.removeObserver(this);
    // The bar and its dim layer live on the host, not under the section.
    if (m_commentCustomView)
        m_commentCustomView->deleteLater();
    if (m_overlayView)
        m_overlayView->deleteLater();
}

void JXCommentsSectionDelegate::commentsSectionSetTabBarHidden(JXCommentsSection *section,
                                                               bool hidden)
{
    // On an iPad the tab bar is left as it is, both on opening and on closing.
    if (DeviceHelper::isDeviceIPad())
        return;
    section->shell().setTabBarHidden(hidden);
}

void JXCommentsSection::setRateCell(JXDetailRateCell *cell)
{
    if (!cell || cell == m_rateCell)
        return;
    // The old row is deleted only while it is still a child of the section; once a host's layout
    // has taken it, it belongs to that host.
    if (m_rateCell && m_rateCell->parentWidget() == this)
        delete m_rateCell;
    // The new row is brought up to the current film, comments and rating, so it may be set before
    // or after setFilm(). An empty rating means no film has given one yet.
    m_rateCell = cell;
    m_rateCell->setFilmId(m_filmId);
    m_rateCell->setListComment(listComment());
    if (!m_numberOfRate.isEmpty())
        m_rateCell->setDataForRate(m_numberOfRate);
}

void JXCommentsSection::changeLanguage()
{
    m_header->prepareForHeader();
    m_header->setTotalComment(m_totalComment);
    if (m_rateCell && !m_numberOfRate.isEmpty())
        m_rateCell->setDataForRate(m_numberOfRate);
    else if (m_rateCell)
        m_rateCell->setDataForRate(QStringLiteral("0"));
    m_listView->refreshOpenRows();
}

const RecordList<JXCommentObject> &JXCommentsSection::listComment() const
{
    return m_listView->model()->comments();
}

// The id must be stored before the reload, since setListComment() does nothing without one. The
// count given here shows until an answer's "total" replaces it.
void JXCommentsSection::setFilm(const QString &filmId, const QString &userRate, int totalComment)
{
    m_filmId = filmId;
    m_numberOfRate = userRate;
    m_totalComment = totalComment;
    m_header->setTotalComment(totalComment);
    if (m_rateCell) {
        m_rateCell->setFilmId(filmId);
        m_rateCell->setDataForRate(userRate);
    }
    reloadFromStart();
}

// The flags are reset before the request because setListComment() refuses while either is set.
// m_loading is cleared by hand: the answer still under way belongs to the old generation and will
// be dropped without clearing it.
void JXCommentsSection::reloadFromStart()
{
    m_listView->model()->clear();
    m_lastNewId.clear();
    m_noloadmorecomment = false;
    m_loading = false;
    ++m_generation;
    setListComment(0, kPageLimit);
}

// Paging goes by comment id, not by number: start only decides whether m_lastNewId is sent (start
// 10) or an empty id for the first page (start 0).
void JXCommentsSection::setListComment(int start, int limit)
{
    if (m_noloadmorecomment || m_filmId.isEmpty() || m_loading)
        return;
    m_loading = true;
    const int generation = m_generation;
    QPointer<JXCommentsSection> self(this);
    m_seams.api.getListCommentWithFilm(
        m_filmId, m_seams.user.getIdOfUser(), start > 0 ? m_lastNewId : QString(),
        QString::number(limit),
        [self, generation, start, limit](const QJsonValue &answer) {
            if (self && generation == self->m_generation)
                self->takeAnswer(start, limit, answer.toObject());
        },
        [self, generation](const ApiError &) {
            // The end flag stays unset too, so the next scroll with the last row in view asks for
            // the same page again.
            if (self && generation == self->m_generation)
                self->m_loading = false; // a failed page changes nothing
        });
}

std::shared_ptr<JXCommentObject> JXCommentsSection::recordFrom(const QJsonValue &item,
                                                               const QString &filmId)
{
    std::shared_ptr<JXCommentObject> record = JXCommentObject::getJXCommentFromObject(item);
    record->setObjectDict(item.toObject());
    record->setIdFilm(filmId);
    // The reply list opens with an entry that stands for the reply field, not for a reply. Code
    // that counts replies has to leave it out, as JXDetailCommendCell::replyCount() does.
    QJsonObject header { { QStringLiteral("title"), QStringLiteral("Reply Comment") },
                         { QStringLiteral("filmId"), filmId } };
    if (const std::optional<QString> id = record->getCommentID())
        header.insert(QStringLiteral("ownerId"), *id);
    record->setListSubComment(std::make_shared<JXSubCommentList>(JXSubCommentList { header }));
    return record;
}

// Runs on a worker, so it is static and works only on what it is given. The top comments come
// first and topCount marks where the new ones begin.
JXCommentsSection::Page JXCommentsSection::makeRecords(const QString &filmId, const QJsonArray &top,
                                                       const QJsonArray &fresh, QThread *home)
{
    Page page;
    RecordList<JXCommentObject> &records = page.rows.records;
    records.reserve(top.size() + fresh.size());
    page.topCount = int(top.size());
    for (const QJsonArray &items : { top, fresh }) {
        for (const QJsonValue item : items) {
            records.append(recordFrom(item, filmId));
            // Only the thread an object lives in may move it to another, so this has to happen
            // here and not after the hand-over.
            records.last()->moveToThread(home); // the list's thread uses and deletes it
        }
    }
    // Looks backwards through the new comments only, for the last one with an id. With 2 top and 3
    // new comments it tries rows 4, 3 and 2; a top comment's id would be the wrong place to page
    // on from.
    for (qsizetype at = records.size() - 1; at >= page.topCount && page.lastNewId.isEmpty(); --at) {
        if (const std::optional<QString> id = records.at(at)->getCommentID())
            page.lastNewId = *id;
    }
    return page;
}

void JXCommentsSection::takeAnswer(int start, int limit, const QJsonObject &answer)
{
    const ApiAnswer reply(answer);
    // A refused answer ends the paging until the next reload, but is still reported through
    // pageTaken() so the host learns that the load is over.
    if (!reply.isAccepted() && !reply.isStatusAccepted()) {
        m_loading = false;
        m_noloadmorecomment = true;
        pageTaken();
        return;
    }
    const QJsonObject data = reply.data().toObject();
    m_totalComment = JsonValue::integerValue(data.value(QLatin1String("total")));
    m_header->setTotalComment(m_totalComment);
    const QJsonArray top = data.value(QLatin1String("top")).toArray();
    const QJsonArray fresh = data.value(QLatin1String("new")).toArray();
    // The end is reached when both lists fall short of the limit. With a limit of 10, 3 top and 7
    // new comments end it, while 3 top and 10 new leave it open.
    if (top.size() < limit && fresh.size() < limit)
        m_noloadmorecomment = true;
    // A page may hold thousands of comments: a worker makes their records and the
    // list takes them on a later turn here (still loading until then).
    // The repeats are dropped there too, against the ids listed now (a first page
    // comes to an empty list).
    const JXCommentListModel *list = m_listView->model();
    const int generation = m_generation;
    QPointer<JXCommentsSection> self(this);
    // The worker gets copies of the ids, the row count and the revision, so it reads neither the
    // model nor the section; self is only passed along. Top comments count on the first page
    // alone, so a later page hands over an empty array.
    BackgroundWork::pool().start(
        [self, generation, start, filmId = m_filmId, topItems = start == 0 ? top : QJsonArray(),
         fresh, listed = start == 0 ? QHash<QString, int>() : list->ids(),
         rows = start == 0 ? 0 : list->rowCount(), revision = list->revision(), home = thread()] {
            Page page = makeRecords(filmId, topItems, fresh, home);
            page.rows = JXCommentListModel::prepare(page.rows.records, listed, rows, revision);
            // The result is posted to the application object, not to the section, which may be
            // destroyed while the worker runs. self is tested only inside the posted call, on the
            // application's thread.
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [self, generation, start, page = std::move(page)]() mutable {
                    if (self && generation == self->m_generation)
                        self->takeRecords(start, std::move(page));
                },
                Qt::QueuedConnection);
        });
}

// Ends the loading that setListComment() began. The list is cleared again for a first page, so its
// rows replace whatever is there.
void JXCommentsSection::takeRecords(int start, Page page)
{
    m_loading = false;
    JXCommentListModel *model = m_listView->model();
    if (start == 0) {
        model->clear();
        if (page.topCount > 0)
            m_totalTopComment = page.topCount;
    }
    // A page whose new comments had no id keeps the earlier paging position.
    if (!page.lastNewId.isEmpty())
        m_lastNewId = page.lastNewId;
    // Only now may a notice reach them: one the worker dropped as listed already died
    // there, never heard.
    for (const std::shared_ptr<JXCommentObject> &record : page.rows.records)
        record->markComplete();
    model->append(std::move(page.rows)); // the comments already listed are dropped
    pageTaken();
}

// Closes a page, taken or refused: the rating row gets the comments, an active host is told, and
// the check for the next page is queued.
void JXCommentsSection::pageTaken()
{
    if (m_rateCell)
        m_rateCell->setListComment(listComment());
    if (m_isActive && m_delegate)
        m_delegate->commentsSectionDidLoadData(this);
    // The last row may be in view already (a short page, or one whose comments
    // were all repeats): the scroll bar would not move to ask again.
    QMetaObject::invokeMethod(this, &JXCommentsSection::loadMoreIfNeeded, Qt::QueuedConnection);
}

void JXCommentsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrollArea();
}

// Called again on each show and each check, because the section may not be inside a scroll area
// when it is made. Once one is found its signals are connected a single time; if that area is
// destroyed, the pointer turns null and the next call searches anew.
void JXCommentsSection::watchScrollArea()
{
    if (m_scrollArea)
        return;
    m_scrollArea = JXCommentListView::scrollAreaAround(this);
    if (!m_scrollArea)
        return;
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &JXCommentsSection::loadMoreIfNeeded);
    // The range changes when rows are added or removed, which can bring the last row into view
    // without the value moving.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &JXCommentsSection::loadMoreIfNeeded);
}

void JXCommentsSection::loadMoreIfNeeded()
{
    if (m_noloadmorecomment || m_loading || m_listView->count() == 0 || !isVisible())
        return;
    watchScrollArea();
    // Rows just added are placed by pending layout passes; place them first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The layout pass just forced can change the scroll range, which calls this method again from
    // inside itself. That inner call may already have asked for the page, so the conditions are
    // tested a second time.
    if (m_noloadmorecomment || m_loading || m_listView->count() == 0)
        return;
    const QRect last = m_listView->rowRect(m_listView->count() - 1);
    QWidget *viewport = m_scrollArea ? m_scrollArea->viewport() : window();
    const QRect inView(m_listView->mapTo(viewport, last.topLeft()), last.size());
    // One visible pixel is enough: in a viewport 600 high, a last row starting at 590 asks for
    // more and one starting at 600 does not.
    if (!inView.intersects(viewport->rect()))
        return;
    // With 13 rows of which 3 are top comments, nextStart() gives 10, so the request carries
    // m_lastNewId.
    setListComment(nextStart(), kPageLimit);
}

void JXCommentsSection::receiveNotificationPostCommentFromFilmWithFilmId(const QString &filmId)
{
    if (!m_filmId.isEmpty() && filmId == m_filmId)
        reloadFromStart();
}

// The notice is a map that must name this film in "id_film". A "numberOfStar" in it updates the
// rating row first; the comments reload with or without it.
void JXCommentsSection::setListCommentFromNotice(const QVariant &object)
{
    const QVariantMap notice = object.toMap();
    if (m_filmId.isEmpty() || notice.value(QStringLiteral("id_film")).toString() != m_filmId)
        return;
    if (notice.contains(QStringLiteral("numberOfStar"))) {
        m_numberOfRate = notice.value(QStringLiteral("numberOfStar")).toString();
        if (m_rateCell)
            m_rateCell->setDataForRate(m_numberOfRate);
    }
    reloadFromStart();
}

// The notice comes in three forms: a string is ignored, a comment refreshes its own row, and
// anything else refreshes the open rows.
void JXCommentsSection::recieveDidClickReply(const QVariant &object)
{
    if (object.typeId() == QMetaType::QString)
        return; // the record reloads its replies and posts again with nothing
    auto *record = qobject_cast<JXCommentObject *>(object.value<QObject *>());
    if (!record) {
        m_listView->refreshOpenRows();
        return;
    }
    const int row = m_listView->model()->rowOf(record);
    if (row < 0)
        return; // another section's comment
    m_listView->refreshRow(row);
    // Read now, because the state may have changed by the time the delayed scroll runs.
    const bool opened = record->isExpanding();
    QPointer<JXCommentsSection> self(this);
    QPointer<JXCommentObject> comment(record);
    m_seams.clock.singleShot(kReplyReloadMs, this, [self, opened, comment] {
        if (!self || !self->m_scrollArea)
            return;
        QScrollBar *bar = self->m_scrollArea->verticalScrollBar();
        // Moves 100 down for replies just opened and 100 up for closed ones; the scroll bar itself
        // keeps the value within its range.
        bar->setValue(bar->value() + (opened ? kReplyScroll : -kReplyScroll));
        // Never so far that the count pressed, or the reply box it opened, goes
        // under a bar or out of sight.
        if (comment)
            self->m_listView->showReplies(self->m_listView->model()->rowOf(comment.data()));
    });
}

// Without a delegate, a temporary one supplies the default, so the tab bar behaves as it does for
// a host that does not override the call.
void JXCommentsSection::setTabBarHidden(bool hidden)
{
    if (m_delegate)
        m_delegate->commentsSectionSetTabBarHidden(this, hidden);
    else
        JXCommentsSectionDelegate().commentsSectionSetTabBarHidden(this, hidden);
}

// The first that exists wins: the delegate's widget, the nearest BaseViewController above the
// section, then the window.
QWidget *JXCommentsSection::overlayHost()
{
    if (m_delegate) {
        if (QWidget *host = m_delegate->commentsOverlayHost(this))
            return host;
    }
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<BaseViewController *>(up))
            return up;
    }
    return window();
}

void JXCommentsSection::didClickComment()
{
    // m_isAddCommentView is set from the press on, before the bar exists, so a second press during
    // the delay opens nothing.
    if (m_isAddCommentView || m_overlayView)
        return;
    setTabBarHidden(true);
    QWidget *host = overlayHost();
    m_overlayView = new JXDimView(JXColor::blackColor(), 0.0, host);
    JXLayoutHelper::alightTopBotLeftRight(m_overlayView, host);
    m_overlayView->show();
    m_overlayView->raise();
    m_overlayView->animateOpacity(kDimOpacity, kDimMs);
    // The order matters: removeCommentView() still needs m_overlayView to let the mouse through
    // it, and removeOverlayView() sets that pointer to null.
    connect(m_overlayView, &JXDimView::tapped, this, [this] {
        removeCommentView();
        removeOverlayView();
    });

    // Lets paging ask again even where the end had been reached.
    m_noloadmorecomment = false;
    m_isAddCommentView = true;
    // What is typed from the press on goes into the bar's field once it is there.
    delete m_pendingKeys;
    m_pendingKeys = new JXPendingKeys(host->window(), this);
    QPointer<JXCommentsSection> self(this);
    QPointer<QWidget> target(host);
    m_seams.clock.singleShot(kBarDelayMs, this, [self, target] {
        if (!self)
            return;
        // The host may be gone, or the bar called off during the delay, since removeCommentView()
        // clears the flag. The key catcher then has nothing to wait for.
        if (!target || !self->m_isAddCommentView) {
            delete self->m_pendingKeys;
            return;
        }
        auto *bar = JXBaseView::drawJXView<JXCommentCustomView>(self->m_seams, target);
        bar->setListComment(self->listComment());
        bar->setDelegate(self);
        bar->prepareForHeader();
        if (DeviceHelper::isDeviceIPad()) {
            bar->resize(qMin(600, target->width()), qMin(400, target->height()));
            JXLayoutHelper::centerView(bar, target);
        } else {
            // The dim layer stays in sight above the bar, so a tap there closes it.
            const int top = target->height() / 4;
            JXLayoutHelper::alightTopBotLeftRightWithConstrainTop(bar, target, top, 0, 0, 0);
        }
        LayerStack::open(bar);
        bar->show();
        bar->raise();
        bar->showButtonPost();
        bar->commentTextField()->setFocus();
        self->m_commentCustomView = bar;
        const QString expanded = UserDefaults::string(JXDetailCommendCell::kExpandedKey);
        if (!expanded.isEmpty())
            self->scrollToRowWithIDComment(expanded);
        if (JXPendingKeys *keys = self->m_pendingKeys) {
            // The pointer is cleared before the keys are delivered: should one of them close the
            // bar, removeCommentView() finds nothing to delete under the running call.
            self->m_pendingKeys = nullptr;
            keys->deliverTo(bar->commentTextField());
            keys->deleteLater();
        }
    });
}

void JXCommentsSection::scrollToRowWithIDComment(const QString &commentId)
{
    const int row = m_listView->model()->rowOf(commentId);
    if (row < 0 || !m_scrollArea)
        return;
    // The row's position is mapped to the scrolled content, not to the viewport, so its y can
    // serve directly as the scroll value that puts the row at the top.
    m_scrollArea->verticalScrollBar()->setValue(
        m_listView->mapTo(m_scrollArea->widget(), m_listView->rowRect(row).topLeft()).y());
}

void JXCommentsSection::removeOverlayView()
{
    if (m_overlayView) {
        JXDimView *dim = m_overlayView;
        // Forgotten before the fade starts, so a new bar can open meanwhile. The old layer deletes
        // itself when its fade ends and needs no section for that.
        m_overlayView = nullptr;
        QAbstractAnimation *fade = dim->animateOpacity(0.0, kDimMs);
        connect(fade, &QAbstractAnimation::finished, dim, &QObject::deleteLater);
    }
    setTabBarHidden(false);
}

// Also right with no bar open: clearing the flag first makes a bar still waiting on its delay give
// up.
void JXCommentsSection::removeCommentView()
{
    m_isAddCommentView = false;
    delete m_pendingKeys; // the bar is not coming: keys go where they went before
    if (!m_commentCustomView)
        return;
    JXCommentCustomView *bar = m_commentCustomView;
    m_commentCustomView = nullptr;
    // The bar lives on through its fade, so it is cut off from the section first and lets clicks
    // through to what lies under it.
    bar->setDelegate(nullptr);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dim goes with it (it fades after): the keys go back to the page under both.
    if (m_overlayView)
        m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerStack::close(bar);
    bar->setEnabled(false); // fading away, it is no stop for Tab
    JXFade::fade(bar, 1.0, 0.0, 200, [bar] { bar->deleteLater(); });
}

// Posting keeps the bar open until the outcome is known. A post that was not sent leaves it there
// and usable again; one that was sent closes it and reloads the list from the first page.
void JXCommentsSection::didPressPostCommentWithComment(const std::optional<QString> &comment)
{
    if (!comment) {
        removeCommentView();
        removeOverlayView();
        return;
    }
    if (!JXNetworkHelper::detectInternet()) {
        JXCommentText::showOfflineAlert(); // the bar stays, with the text
        return;
    }
    if (m_commentCustomView)
        m_commentCustomView->setPosting(true);
    QPointer<JXCommentsSection> self(this);
    JXCommentPosting::postComment(
        m_seams, m_filmId, *comment, [self](const JXCommentPosting::Outcome &outcome) {
            if (!self)
                return;
            if (!outcome.sent) {
                // The user may have closed the bar while the post was under way.
                if (self->m_commentCustomView)
                    self->m_commentCustomView->setPosting(false);
                return;
            }
            self->removeCommentView();
            self->removeOverlayView();
            JXPopUpInfo::popInfoViewWithText(
                JXLocalizedString(QStringLiteral("Your comment had been sent")));
            self->reloadFromStart();
        });
}
