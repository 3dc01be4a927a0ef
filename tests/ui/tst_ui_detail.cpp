#include "UiTestUtil.h"
#include "support/DemoService.h"

#include "analytics/JXFacebookHelper.h"
#include "api/JXAPIEngineer.h"
#include "app/AppWindow.h"
#include "app/JXTabarViewController.h"
#include "base/AppConfig.h"
#include "base/LocalizationSystem.h"
#include "detail/JXFilmDetailViewController.h"
#include "device/DeviceProfile.h"
#include "ui/JXColor.h"
#include "ui/JXCustomPopoverViewController.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The film detail as the service answers it, read without the screen.
QJsonObject serviceDetail(const QString &filmId)
{
    QJsonObject film;
    bool done = false;
    JXAPIEngineer::sharedInstance().getFilmDetailWithFilmId(
        filmId, QString(),
        [&](const QJsonValue &answer) {
            film = answer.toObject().value(QLatin1String("data")).toObject();
            done = true;
        },
        [&](const ApiError &) { done = true; });
    if (!QTest::qWaitFor([&done] { return done; }, 10000))
        qWarning("no answer from the service");
    return film;
}

QString tr_(const char *key)
{
    return JXLocalizedString(QString::fromUtf8(key));
}

} // namespace

class TestUiDetail : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    QList<JXFacebookHelper::ShareContent> m_shared;

    std::unique_ptr<QWidget> makeWindow(QSize size, bool tablet = false)
    {
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        return window;
    }

    static JXFilmDetailViewController *openFilm(QWidget *window, const QString &filmId,
                                                bool first = false)
    {
        auto *detail = new JXFilmDetailViewController(filmId, window);
        detail->setIsFirstViewController(first);
        detail->setGeometry(window->rect());
        detail->show();
        return detail;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        JXColor::applyApplicationAppearance();
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        JXFacebookHelper::setSharePresenter([this](const JXFacebookHelper::ShareContent &content,
                                                   QObject *) { m_shared.append(content); });
    }

    void cleanupTestCase()
    {
        JXFacebookHelper::setSharePresenter({});
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    void init()
    {
        m_shared.clear();
        m_demo.reset();
    }

    void showsTheFilmAndSharesIt_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("leftKind");
        QTest::newRow("phone") << false << false << 0;
        QTest::newRow("tablet, a new popover") << true << true << 4;
        QTest::newRow("tablet, pushed") << true << false << 0;
    }

    void showsTheFilmAndSharesIt()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, first);
        QFETCH(int, leftKind);
        const QJsonObject film = serviceDetail(QStringLiteral("1003"));
        const QString vi = film.value(QLatin1String("name_vi")).toString();
        const QString en = film.value(QLatin1String("name")).toString();
        QVERIFY(!vi.isEmpty() && !en.isEmpty());

        auto window = makeWindow(tablet ? QSize(600, 600) : QSize(375, 667), tablet);
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1003"), first);
        QVERIFY(detail->isLoading());
        QVERIFY(!detail->navigationBar()->buttonRight()->isVisible()); // nothing to share yet
        QTRY_VERIFY(detail->detailFilm().has_value());
        QCOMPARE(m_demo.lastRequest(QStringLiteral("/content/detail"))
                     .value(QLatin1String("form"))
                     .toObject()
                     .value(QLatin1String("movie_id"))
                     .toString(),
                 QStringLiteral("1003"));
        QCOMPARE(detail->nameLabel()->text(), vi);
        QCOMPARE(detail->englishNameLabel()->text(), en);
        QVERIFY(!detail->descriptionLabel()->text().contains(QLatin1Char('<'))); // plain text
        QTRY_VERIFY(detail->hasPosterPicture());

        JXNavigationBar *bar = detail->navigationBar();
        QCOMPARE(int(bar->leftNavi()), leftKind);
        QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::Share);
        QCOMPARE(bar->title()->text(), vi);
        QTest::mouseClick(bar->buttonRight(), Qt::LeftButton);
        QCOMPARE(m_shared.size(), 1);
        QCOMPARE(m_shared.first().url.toString(),
                 AppConfig::value(QStringLiteral("service/public_web")).toString());
        QCOMPARE(m_shared.first().title, vi + QStringLiteral(" - ") + en);
        QCOMPARE(
            m_shared.first().imageLink.toString(),
            film.value(QLatin1String("poster")).toObject().value(QLatin1String("320")).toString());
    }

    void shareTitle_data()
    {
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::addColumn<bool>("poster");
        QTest::addColumn<QString>("title"); // empty: nothing is shared
        QTest::newRow("both names") << "Mắt Biếc"
                                    << "Dreamy Eyes" << true << "Mắt Biếc - Dreamy Eyes";
        QTest::newRow("one-letter Vietnamese name") << "M"
                                                    << "Dreamy Eyes" << true << "Dreamy Eyes";
        QTest::newRow("no English name") << "Mắt Biếc"
                                         << "" << true << "Mắt Biếc";
        QTest::newRow("no poster") << "Mắt Biếc"
                                   << "Dreamy Eyes" << false << "";
    }

    void shareTitle()
    {
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QFETCH(bool, poster);
        QFETCH(QString, title);
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        QTRY_VERIFY(detail->detailFilm().has_value());
        QJsonObject data { { "id", "77" }, { "name_vi", vi }, { "name", en } };
        if (poster)
            data.insert("poster",
                        QJsonObject { { "320", m_demo.origin() + "/media/posters/poster1.png" } });
        detail->setDataForDetailWithDetailFilmObject(
            DetailFilmObject(QJsonObject { { "code", 0 }, { "data", data } }));
        QCOMPARE(detail->navigationBar()->buttonRight()->isVisible(), poster);
        detail->didPressShare();
        if (title.isEmpty()) {
            QVERIFY(m_shared.isEmpty());
            return;
        }
        QCOMPARE(m_shared.size(), 1);
        QCOMPARE(m_shared.first().title, title);
    }

    void unknownFilm()
    {
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("999999"));
        QTRY_VERIFY(!detail->isLoading());
        QVERIFY(!detail->detailFilm());
        QCOMPARE(detail->messageLabel()->text(), tr_("This film is not available."));
        QVERIFY(detail->messageLabel()->isVisible());
        QVERIFY(!detail->navigationBar()->buttonRight()->isVisible());
        detail->didPressShare();
        QVERIFY(m_shared.isEmpty());
    }

    void retriesAfterAFailure()
    {
        QVERIFY(m_demo.setFault(QStringLiteral("/content/detail"), QStringLiteral("drop"), 1));
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1002"));
        QTRY_VERIFY(detail->retryButton()->isVisible());
        QVERIFY(detail->messageLabel()->isVisible());
        QVERIFY(!detail->detailFilm());
        QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-failed-phone.png"));
        QTest::mouseClick(detail->retryButton(), Qt::LeftButton);
        QVERIFY(!detail->retryButton()->isVisible());
        QTRY_VERIFY(detail->detailFilm().has_value());
        QVERIFY(!detail->messageLabel()->isVisible());
    }

    void screenshots()
    {
        {
            auto window = makeWindow({ 375, 667 });
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1004"));
            QTRY_VERIFY(detail->hasPosterPicture());
            QTest::qWait(50);
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-phone.png"));
        }
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        DeviceProfile::setWindowSize({ 768, 1024 });
        AppWindow window;
        window.setRootWidget(new JXTabarViewController);
        window.show();
        QApplication::setActiveWindow(&window);
        auto *detail = new JXFilmDetailViewController(QStringLiteral("1005"));
        detail->setIsFirstViewController(true);
        auto &popover = JXCustomPopoverViewController::sharedInstance();
        popover.createPopViewControllerCenterWithViewController(detail, { 600, 600 });
        popover.setLastFilmId(detail->filmId());
        QTRY_VERIFY(detail->hasPosterPicture());
        QTest::qWait(900); // the popover's fade
        QVERIFY(window.grab().save(uiOutputDir() + "/ui-detail-popover-tablet.png"));
        popover.removePopNavigationAndBackground();
    }
};

QTEST_MAIN(TestUiDetail)
#include "tst_ui_detail.moc"
