/*
 * Shows one episode as a row and keeps its download button, ring and mark in step with the
 * transfer. setDataForCell resets the row and fills it from the episode record, then
 * attachListener joins the row to a running transfer. Progress reaches onProgress both from that
 * listener and from the notifications, and in either case it is dropped unless the episode id
 * matches the one shown. The checked state of the download button stands for a transfer under way,
 * and pressDown reads it to choose between pausing and starting. Choosing and playing are only
 * signalled, with the row number, to whoever owns the row.
 */
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/ui/lists/CellText.h"

#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JsonValue.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/detail/DetailLoginGate.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

// Creates the children without placing them; resizeEvent does that. The labels are transparent to
// the mouse, so a click on the name lands on the row and reaches mouseReleaseEvent.
JXDetailEpisodeCell::JXDetailEpisodeCell(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    setCursor(Qt::PointingHandCursor);
    m_buttonPlay = new QPushButton(this);
    m_buttonPlay->setFixedSize(30, 30);
    m_buttonPlay->setCursor(Qt::PointingHandCursor);
    m_buttonPlay->setAccessibleName(QStringLiteral("Play"));
    KeyboardFocus::enable(m_buttonPlay);
    JXStyleSheet::setLook(m_buttonPlay, "episodePlay");
    // m_row is read at the press, not when connecting, so a later setRow is respected.
    connect(m_buttonPlay, &QPushButton::clicked, this, [this] { Q_EMIT playPressed(m_row); });
    m_labelName = new QLabel(this);
    m_labelName->setTextFormat(Qt::PlainText);
    m_labelName->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(m_labelName, "whiteText");
    m_labelName->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_labelWatched = new QLabel(this);
    m_labelWatched->setFont(JXFontFormat::normalFontWithSize(11));
    JXStyleSheet::setLook(m_labelWatched, "grayText");
    m_labelWatched->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labelWatched->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_labelWatched->hide();
    m_buttonDown = new DetailIconButton(DetailIconButton::Download, this);
    m_buttonDown->setCheckable(true);
    m_buttonDown->setAccessibleName(QStringLiteral("Download"));
    connect(m_buttonDown, &QAbstractButton::clicked, this, [this] {
        // Undoes the toggle the click has just made. pressDown then finds the state from before
        // the press and sets the new one itself, so a refused login leaves the button as it was.
        m_buttonDown->setChecked(!m_buttonDown->isChecked());
        pressDown();
    });
    m_downloadedMark = new DetailIconButton(DetailIconButton::Downloaded, this);
    m_downloadedMark->setEnabled(false);
    m_downloadedMark->hide();
    m_ring = new ProgressRingView(this);
    m_ring->hide();

    // These notices concern downloads in general, so each handler first asks isForShown. That test
    // also guarantees that m_episode is set before the handlers use it.
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(
        this, [this](const QVariant &object) {
            if (!isForShown(object))
                return;
            m_ring->hide();
            m_buttonDown->setChecked(false);
        });
    NotificationManager::registerNotificationUpdateProgressWhenDownloadingFilmWithObserver(
        this, [this](const QVariant &object) {
            const QVariant progress = object.toMap().value(QStringLiteral("progress"));
            if (isForShown(object) && progress.isValid())
                onProgress(m_episode->getID(), progress.toDouble());
        });
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
        this, [this](const QVariant &object) {
            if (!isForShown(object))
                return;
            // Written to the record as well as shown, so that the next setDataForCell with this
            // record still gives the mark and not the download button.
            m_episode->setIsDownloaded(QStringLiteral("1"));
            m_ring->hide();
            m_buttonDown->setChecked(false);
            m_buttonDown->hide();
            m_downloadedMark->show();
        });
}

// A notice without an episode id matches no row, and neither does a row that has not been given
// its episode yet.
bool JXDetailEpisodeCell::isForShown(const QVariant &object) const
{
    const QString epid = object.toMap().value(QStringLiteral("epid")).toString();
    return m_episode && !epid.isEmpty() && epid == m_episode->getID();
}

bool JXDetailEpisodeCell::isDownloadedMarkShown() const
{
    // Asks relative to the row, so the answer is right even while the row or its page is hidden;
    // plain isVisible would say false then.
    return m_downloadedMark->isVisibleTo(this);
}

// A null episode leaves the row as it was. Otherwise the download look and the watched part are
// reset first, because the record may belong to another episode than the one shown before.
void JXDetailEpisodeCell::setDataForCell(const std::shared_ptr<JXEpisodeObject> &episode,
                                         const QString &recentEpisodeId)
{
    if (!episode)
        return;
    m_episode = episode;
    m_buttonDown->setChecked(false);
    m_ring->hide();
    m_labelName->setText(CellText::capped(episode->getName()));
    const QString duration = text(episode->duration());
    const QString last = text(episode->lastDuration());
    m_watchedShown = false;
    m_labelWatched->hide();
    // A duration of "1", or a last position that is "0" or missing, counts as nothing watched and
    // skips the division.
    if (duration == QLatin1String("1") || last == QLatin1String("0") || last.isEmpty()) {
        m_progressEachFilm = 0;
    } else {
        const int l = JsonValue::textIntegerValue(last);
        const int d = JsonValue::textIntegerValue(duration);
        // The test on d keeps the division away from zero. A last position of 30 in a duration of
        // 120 gives 0.25; 150 in 120 gives 1.25, which the clamp brings down to 1.
        const float fraction = d >= 1 ? float(l) / float(d) : 0.f;
        if (d >= 1 && fraction > 0) {
            m_progressEachFilm = std::clamp(double(fraction), 0.0, 1.0);
            // The watched part shows on the film's last watched episode only.
            if (!recentEpisodeId.isEmpty() && recentEpisodeId == episode->getID()) {
                m_watchedShown = true;
                m_labelWatched->setText(DetailTexts::watchedText(l, d));
                m_labelWatched->show();
            }
        }
    }
    m_ribbon = JsonValue::textReadsTrue(text(episode->selected()));
    const bool downloaded = JsonValue::textReadsTrue(text(episode->isDownloaded()));
    m_buttonDown->setVisible(!downloaded);
    m_downloadedMark->setVisible(downloaded);
    if (text(episode->isDownloading()) == QLatin1String("2"))
        m_buttonDown->setChecked(true);
    // Comes after the reset and the stored flags, since it may call onProgress at once, and that
    // checks the button and shows the ring. Run earlier, its result would be wiped.
    attachListener();
    update();
}

// Needs m_episode. The listener holds the row through a QPointer because a transfer can go on
// reporting after the row has been deleted.
void JXDetailEpisodeCell::attachListener()
{
    QPointer<JXDetailEpisodeCell> self(this);
    const QString id = m_episode->getID();
    DLManager::attachListenerWithObject(
        [self](const QString &episodeId, float fraction) {
            if (self)
                self->onProgress(episodeId, double(fraction));
        },
        {}, id);
    // Reports may have gone to another view meanwhile: the ring starts where the
    // transfer is, not at the next report.
    const std::shared_ptr<LinkDownloadObject> link
        = m_seams.downloads.linkDownloadsDictionay().value(id);
    // A transfer that has brought nothing yet shows no ring here; its first report does that.
    if (link && link->lastDownload() > 0)
        onProgress(id, double(link->lastDownload()));
}

void JXDetailEpisodeCell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The row the user looks at follows its download, whoever listened meanwhile.
    if (m_episode)
        attachListener();
}

// Any accepted report also checks the button, so a transfer started elsewhere turns the next press
// here into a pause.
void JXDetailEpisodeCell::onProgress(const QString &episodeId, double fraction)
{
    if (!m_episode || episodeId != m_episode->getID())
        return;
    m_buttonDown->setChecked(true);
    m_ring->show();
    m_ring->setValue(fraction);
}

// The login is asked for before pausing as well as before starting. An episode without its film
// can still be paused, but not started, as the film's id and names are needed for that.
void JXDetailEpisodeCell::pressDown()
{
    if (!m_episode)
        return;
    if (!m_seams.login.checkIsLogin()) {
        DetailLoginGate::ask(m_seams.navigator,
                             JXLocalizedString(QStringLiteral("You need login to download")),
                             window());
        return;
    }
    const std::shared_ptr<DetailFilmObject> film = m_episode->detailFilmObject();
    if (m_buttonDown->isChecked()) {
        m_seams.downloads.pauseDownloadEpisodeWithID(m_episode->getID());
        m_buttonDown->setChecked(false);
    } else if (film) {
        m_seams.tracker.trackEventWithView(film->getFilmNameVI(), QStringLiteral("Click"),
                                           QStringLiteral("Download"));
        m_seams.facebook.trackEventShowInforWithView(QStringLiteral("Download Film"));
        JXDatabaseHelper::saveOneEpisode(*m_episode, *film);
        m_seams.downloads.downloadWithFilmID(film->getID(), m_episode->getID(),
                                             text(m_episode->id_season()));
        m_buttonDown->setChecked(true);
        // A pause dropped the listener; the row pressed follows what it started.
        attachListener();
    }
    // Covers the pause and the press that could not start. After a start the button is checked, so
    // a ring that attachListener has just shown stays.
    if (!m_buttonDown->isChecked())
        m_ring->hide();
}

// Lays the row out from both edges and leaves the rest to the name. At a width of 400 the download
// button starts at 356 and the watched label at 292; the name runs from 52 to 288. The watched
// label's 60 pixels stay reserved when it is hidden, so names are cut at the same place in rows of
// equal width.
void JXDetailEpisodeCell::resizeEvent(QResizeEvent *)
{
    const int h = height();
    m_buttonPlay->move(12, (h - 30) / 2);
    m_buttonDown->setGeometry(width() - 44, 0, 40, h);
    m_downloadedMark->setGeometry(width() - 44, 0, 40, h);
    m_ring->setGeometry(width() - 44 + 5, (h - 30) / 2, 30, 30);
    const int watchedWidth = 60;
    m_labelWatched->setGeometry(width() - 44 - watchedWidth - 4, 0, watchedWidth, h - 4);
    const int nameX = 52;
    m_labelName->setGeometry(nameX, 0, std::max(0, width() - nameX - 44 - watchedWidth - 8), h);
}

void JXDetailEpisodeCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), JXColor::backgroundColor());
    painter.fillRect(QRect(52, height() - 1, width() - 52, 1), JXColor::dividerColor());
    if (m_ribbon)
        painter.fillRect(QRect(0, 4, 4, height() - 8), JXColor::orangeColor());
    // The play glyph inside the round button.
    const QRectF play = QRectF(m_buttonPlay->geometry()).adjusted(9, 8, -7, -8);
    drawDetailIcon(painter, DetailIconButton::Play, play, JXColor::whiteColor(), true);
    if (m_watchedShown) {
        // The bar begins under the name and stops short of the download button. A width of 400
        // gives a track of 296, of which a progress of 0.25 fills 74.
        const int track = std::max(0, width() - 52 - 44 - 8);
        painter.fillRect(QRect(52, height() - 4, track, 2), JXColor::trackColor());
        painter.fillRect(QRect(52, height() - 4, int(track * m_progressEachFilm), 2),
                         JXColor::orangeColor());
    }
}

// Letting go outside the row emits nothing, so a press can be abandoned by dragging away.
void JXDetailEpisodeCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen(m_row);
    QWidget::mouseReleaseEvent(event);
}
