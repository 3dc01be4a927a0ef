// A film's page left open follows what changes behind it as a page opened afresh
// would show it: the comment count of its header, the downloads deleted elsewhere,
// the account signed in or out; and its header's texts fit every phone width in
// both languages.
#include "detail/DetailTestUtil.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXCommentObject.h"
#include "core/base/DownloadPath.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/ServiceText.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/account/JXSettingViewController.h"
#include "gui/app/AppServices.h"
#include "gui/comments/JXCommendViewController.h"
#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXDetailRateCell.h"
#include "gui/comments/JXRateView.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/detail/JXDescriptionTableView.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/detail/JXHeaderFilmDetailView.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "support/TestTime.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kMovie = QStringLiteral("1004");
const QString kSeries = QStringLiteral("1006");

QString commentsText(int count)
{
    return JXLocalizedString(QStringLiteral("%1 comments"))
        .arg(ServiceText::isolated(QString::number(count)));
}

JXCommentsSection *commentsOf(JXFilmDetailViewController *detail)
{
    return qobject_cast<JXCommentsSection *>(detail->descriptionTableView()->commentSection());
}

int likedComments(JXFilmDetailViewController *detail)
{
    int liked = 0;
    for (const auto &comment : commentsOf(detail)->listComment())
        liked += comment->getisLike() == QLatin1String("1") ? 1 : 0;
    return liked;
}

int litStars(JXFilmDetailViewController *detail)
{
    auto *rate = qobject_cast<JXDetailRateCell *>(detail->descriptionTableView()->ratingSection());
    return rate ? rate->rateView()->litStars() : -1;
}

// The labels of the header a text does not fit: a one-line label narrower than its
// text, a wrapping one lower than its lines, or one running past the header.
QStringList clippedLabels(QWidget *header)
{
    QStringList clipped;
    for (QLabel *label : header->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(header) || label->text().isEmpty())
            continue;
        const bool fits = label->wordWrap()
            ? label->heightForWidth(label->width()) <= label->height()
            : label->sizeHint().width() <= label->width();
        if (!fits || label->geometry().right() >= header->width())
            clipped << QStringLiteral("\"%1\" in %2x%3")
                           .arg(label->text())
                           .arg(label->width())
                           .arg(label->height());
    }
    return clipped;
}

} // namespace

class TestDetailFollows : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;

    std::unique_ptr<QWidget> makeWindow(QSize size)
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        return window;
    }

    // A finished download of the episode: its stored row and its file.
    static void storeDownload(const QString &episodeId)
    {
        JXFilmObject film;
        film.id_film = kSeries;
        film.name_en = QStringLiteral("Series");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        const QString path = DownloadPath::getPathWithURL(QStringLiteral("x.mp4"), episodeId);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(2048, 'v')) == 2048);
        file.close();
        EpisodeRow row;
        row.id_episode = episodeId;
        row.name_vi = QStringLiteral("Tập 1");
        row.isDownloaded = QStringLiteral("1");
        row.isDownloading = QStringLiteral("0");
        row.lastDownload = QStringLiteral("1.000000");
        row.totalByte = QStringLiteral("2048.000000");
        row.path = path;
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        QVERIFY(JXDatabaseHelper::setupStore());
        Reachability::setShared(std::make_unique<FakeReachability>(Reachability::ReachableViaWiFi));
    }

    void cleanupTestCase()
    {
        Reachability::setShared(nullptr);
        DeviceProfile::setWindowSize({});
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        m_navigator.clear();
        // No recent of an earlier test chooses the episode a page starts on.
        JXUserObject::sharedInstance().logoutSequence();
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // A comment posted on the rate screen or in the player: the header counts what
    // the comment section lists, as the page opened afresh would.
    void headerCountFollowsPostedComments()
    {
        logIn();
        QVERIFY(m_demo.setComments(kMovie.toInt(), 12));
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), kMovie);
        QLabel *count = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        count = detail->headerView()->labelCommentCount();
        QTRY_COMPARE(count->text(), commentsText(12));

        QVERIFY(m_demo.setComments(kMovie.toInt(), 13));
        NotificationCenter::defaultCenter().post(JXNotification::Comment,
                                                 JXCommendViewController::notice(kMovie, 4));
        QTRY_COMPARE(commentsOf(detail)->totalComment(), 13);
        QTRY_COMPARE(count->text(), commentsText(13));

        QVERIFY(m_demo.setComments(kMovie.toInt(), 14));
        NotificationCenter::defaultCenter().post(JXNotification::CommentFromPlayer,
                                                 QVariantMap { { "id_film", kMovie } });
        QTRY_COMPARE(
            commentsOf(detail)->header()->labelComment()->text(),
            QStringLiteral("%1 (%2)").arg(JXLocalizedString(QStringLiteral("Comment"))).arg(14));
        QTRY_COMPARE(count->text(), commentsText(14));
        // Another film's comment changes nothing.
        NotificationCenter::defaultCenter().post(JXNotification::CommentFromPlayer,
                                                 QVariantMap { { "id_film", kSeries } });
        QVERIFY(!commentsOf(detail)->isLoading());
    }

    // A download deleted on the Offline page, or with the cache in Settings, leaves no
    // downloaded mark on a page left open, and its episode no longer plays from the file.
    void deletedDownloadLeavesNoMark_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::newRow("offline page") << false;
        QTest::newRow("clear cache") << true;
    }

    void deletedDownloadLeavesNoMark()
    {
        QFETCH(bool, fromSettings);
        auto window = makeWindow({ 375, 667 });
        // The episode the page starts on, downloaded; then the page opened again.
        JXFilmDetailViewController *detail = openFilm(window.get(), kSeries);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        const QString episodeId = detail->detailFilm()->currentEpisoderObject()->getID();
        delete detail;
        storeDownload(episodeId);
        detail = openFilm(window.get(), kSeries);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        JXHeaderFilmDetailView *header = detail->headerView();
        JXDetailEpisodeCell *row = detail->descriptionTableView()->episodeCell(0);
        QVERIFY(row);
        QCOMPARE(row->episodeObject()->getID(), episodeId);
        QVERIFY(header->imageDownloaded()->isVisibleTo(header));
        QVERIFY(row->isDownloadedMarkShown());
        QVERIFY(EpisodeLinkResolver::localLink(episodeId));

        if (fromSettings) {
            JXSettingViewController settings(installedSeams(m_navigator));
            settings.clearCache();
        } else {
            JXLibDownloadedView offline(appSeams(m_state, m_shell, m_navigator));
            offline.show();
            QTRY_COMPARE(offline.getListItem().size(), 1);
            offline.editHandle(true);
            offline.selectedAllHandle(true);
            m_navigator.setAnswer(1); // "OK"
            offline.deleteHandle();
            QCOMPARE(offline.getListItem().size(), 0);
        }
        QVERIFY(!JXDatabaseHelper::getOneEpisodeFromEpID(episodeId));
        QVERIFY(!EpisodeLinkResolver::localLink(episodeId));
        QVERIFY(!header->imageDownloaded()->isVisibleTo(header));
        QVERIFY(header->buttonDownload()->isVisibleTo(header));
        row = detail->descriptionTableView()->episodeCell(0);
        QVERIFY(!row->isDownloadedMarkShown());
        QVERIFY(row->buttonDown()->isVisibleTo(row));
        QVERIFY(detail->detailFilm()->currentEpisoderObject()->isDownloaded()
                != QStringLiteral("1"));
    }

    // Signed in from the page: the comments the account liked show so and the rating
    // row holds its stars; signed out again, neither shows.
    void accountChangeReloadsWhatItShows()
    {
        QVERIFY(m_demo.setComments(kMovie.toInt(), 12)); // every fifth liked by the account
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), kMovie);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        QTRY_VERIFY(commentsOf(detail)->listComment().size() >= 10);
        QCOMPARE(likedComments(detail), 0);
        QCOMPARE(litStars(detail), 0);

        logIn();
        NotificationManager::postNotificationWhenUserDidLoginWithObject({});
        QTRY_VERIFY_WITH_TIMEOUT(likedComments(detail) >= 2, 10000);
        QTRY_COMPARE(litStars(detail), 5);
        QVERIFY(!detail->messageLabel()->isVisible());

        JXUserObject::sharedInstance().logoutSequence();
        QTRY_COMPARE_WITH_TIMEOUT(likedComments(detail), 0, 10000);
        QTRY_COMPARE(litStars(detail), 0);
    }

    // The header's lines and the season strip fit the narrowest phone in English too:
    // the IMDb line with the running time per episode, the badges, the votes, the
    // comment count, and every season's title whole and in sight.
    void textsFit_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        for (const char *film : { "1004", "1006", "1007" }) {
            for (const QSize size : { QSize(320, 480), QSize(375, 667) }) {
                for (const char *language : { "vi", "en" })
                    QTest::addRow("%s %dx%d %s", film, size.width(), size.height(), language)
                        << QString::fromLatin1(film) << size << QString::fromLatin1(language);
            }
        }
    }

    void textsFit()
    {
        QFETCH(QString, film);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        logIn();
        auto window = makeWindow(size);
        JXFilmDetailViewController *detail = openFilm(window.get(), film);
        QTRY_VERIFY_WITH_TIMEOUT(detail->hasPosterPicture(), 10000);
        QVERIFY(waitForAnimations(window.get()));
        QStringList clipped = clippedLabels(detail->headerView());
        JXDescriptionTableView *table = detail->descriptionTableView();
        for (QPushButton *season : table->seasonButtons()) {
            const QRect shown(season->mapTo(table, QPoint()), season->size());
            if (shown.left() < 0 || shown.right() >= table->viewport()->width()
                || season->fontMetrics().horizontalAdvance(season->text()) > season->width())
                clipped << QStringLiteral("\"%1\" at %2..%3")
                               .arg(season->text())
                               .arg(shown.left())
                               .arg(shown.right());
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        const QString picture = uiOutputDir()
            + QStringLiteral("/detail-%1-%2x%3").arg(film).arg(size.width()).arg(size.height())
            + QStringLiteral("-%1.png").arg(language);
        QVERIFY(window->grab().save(picture));
        if (!table->seasonButtons().isEmpty()) {
            table->ensureWidgetVisible(table->seasonButtons().first(), 0, 120);
            QVERIFY(waitForAnimations(window.get()));
            QVERIFY(window->grab().save(QString(picture).replace(".png", "-seasons.png")));
        }
    }
};

QTEST_MAIN(TestDetailFollows)
#include "tst_detail_follows.moc"
