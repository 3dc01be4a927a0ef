// What shows on screen at every size and in both languages: words that fit, toasts
// that never cover an alert's text, icons drawn rather than typed.
#include "UiTestUtil.h"
#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/SourceScan.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceProfile.h"
#include "gui/account/LoginView.h"
#include "gui/account/UpdateUserInfoView.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/ForeUpdateViewController.h"
#include "gui/app/JXShareSheet.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/downloads/JXTabDeleteView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "support/TestTime.h"

#include <QGraphicsEffect>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace {

// Columns of the picture that hold light (text) pixels: first and last, or -1.
QPair<int, int> inkColumns(const QImage &image)
{
    // Both stay -1 when no column holds a light pixel, so a caller can tell a blank picture from
    // one whose text starts at column 0.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // qGray() is a weighted brightness from 0 to 255, so the dim, smoothed edges of
            // letters stay below 170 and don't count. One light pixel is enough for a column,
            // hence the break. This only finds text on a darker ground: a light background would
            // make every column count.
            if (qGray(image.pixel(x, y)) > 170) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    // Both ends are inclusive and in the picture's own pixels, which on a scaled screen are more
    // than the widget's.
    return { first, last };
}

// The part of the window's picture under a widget.
QImage pictureUnder(QWidget *window, QWidget *widget)
{
    // The window is grabbed rather than the widget, because widget->grab() would paint only that
    // widget and its children and miss a toast lying over it. The window must be an ancestor of
    // the widget for mapTo() to work.
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(area).toImage();
}

// A graphics effect still attached is taken as a fade still running. Null counts as not settled,
// so a QTRY_VERIFY can poll with a findChild() result before the widget exists.
bool settled(QWidget *widget)
{
    return widget && !widget->graphicsEffect();
}

} // namespace

// Each test builds its own window, puts real widgets in it and judges geometry or grabbed pixels.
// Delays are passed by moving the shared manual clock, while fades and loads are awaited with QTRY
// macros. Language and device kind are global to the process, so cleanup() puts them back after
// every row.
class TestUiFinish : public QObject
{
    Q_OBJECT

private:
    // Handed to prepareWidgetTest() by address, so it has to live as long as the whole run. Delays
    // measured on it pass only through advance().
    ManualClock m_clock;
    QTemporaryDir m_home;
    StubShell m_shell;
    StubAppState m_state;

    // The name "fan-page-vi" becomes finish-fan-page-vi.png in the output directory. A failed
    // QVERIFY here marks the test as failed but returns only from this helper, so the caller goes
    // on.
    static void save(QWidget *widget, const QString &name)
    {
        QVERIFY(widget->grab().save(uiOutputDir() + QStringLiteral("/finish-%1.png").arg(name)));
    }

    // A window of that size on the window colour.
    static std::unique_ptr<QWidget> window(QSize size, bool tablet = false)
    {
        auto window = makeDeviceWindow(size, tablet);
        window->setAutoFillBackground(true);
        // The palette is copied, changed and set back, since palette() gives only read access to
        // the widget's own.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, JXColor::backgroundColor());
        window->setPalette(palette);
        return window;
    }

    // Lets every toast fade out and go.
    void toastsGone(QWidget *window)
    {
        // The clock ends the time a toast is shown; the fade and the deletion are then awaited in
        // real time. findChildren() searches the whole tree, so a toast inside a nested screen
        // must be gone too.
        m_clock.advance(JXPopUpInfo::kShowMs);
        QTRY_VERIFY(window->findChildren<JXPopUpInfo *>().isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { prepareWidgetTest(m_home.path(), &m_clock); }

    void cleanup()
    {
        // Runs after every data row, also a failed one. Time moves first, so that objects a due
        // timer marks for deletion are already in the queue that the next line empties.
        m_clock.advance(10000);
        // Deferred deletions wait for control to return to an event loop, so they are sent
        // explicitly to keep one row's widgets out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // ---- the fan-page button ----

    // Its whole title shows, with room on both sides, in both languages at every
    // phone width and beside the request button inside the row.
    void fanPageButtonFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const QString &language : { QStringLiteral("vi"), QStringLiteral("en") }) {
            // Two languages by three widths give six rows, named like "vi 320".
            for (int width : { 320, 375, 414 })
                QTest::addRow("%s %d", qPrintable(language), width) << language << width;
        }
    }
    void fanPageButtonFits()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // Set before the row is created, so that its texts are made in this language from the
        // start.
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        auto host = window({ width, 480 });
        // The window owns the row and deletes it when the test ends.
        auto *row = new JXFeatureInfoTableViewCell(Navigator::current(), host.get());
        row->setGeometry(0, 0, width, 140);
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get(), TestTime::ms(5000)));
        QPushButton *share = row->btnShare();
        QVERIFY(share->isVisible());
        QCOMPARE(share->text(), JXLocalizedString(QStringLiteral("Fan page")));
        // geometry() is relative to the parent, so comparing it with row->rect() needs no mapping
        // as long as the buttons sit directly in the row.
        QVERIFY(row->rect().contains(share->geometry()));
        QVERIFY(row->rect().contains(row->btnFeedBack()->geometry()));
        QVERIFY(!share->geometry().intersects(row->btnFeedBack()->geometry()));

        const QImage picture = share->grab().toImage();
        const auto [first, last] = inkColumns(picture);
        // Six widget pixels turned into picture pixels: 6 at a ratio of 1, 12 at a ratio of 2.
        const int margin = 6 * int(picture.devicePixelRatio());
        QVERIFY(first >= 0);
        // In a picture 100 wide at a ratio of 1, the text may reach from column 6 to column 93.
        // Text that is cut off at the button's edge runs into one of the margins.
        QVERIFY2(first >= margin && last < picture.width() - margin,
                 qPrintable(QStringLiteral("text from %1 to %2 in %3")
                                .arg(first)
                                .arg(last)
                                .arg(picture.width())));
        // Catches a title that was shortened and so has fine margins. The span is turned back into
        // widget pixels and compared with the full title's advance: for an advance of 80 it must
        // reach 72. The missing tenth allows for the blank space at both ends of the text and for
        // smoothed edges below the brightness limit.
        QVERIFY((last - first) / picture.devicePixelRatio()
                >= 0.9 * share->fontMetrics().horizontalAdvance(share->text()));
        if (width == 320)
            save(row, QStringLiteral("fan-page-%1").arg(language));
    }

    // ---- the share sheet ----

    // The film's title and the first lines of its description show whole, one under
    // the other, in a card inside the window, at every width, also once the film's
    // picture has joined the title.
    void shareSheetShowsItsWholeText_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("picture");
        for (const QSize size : { QSize(320, 480), QSize(375, 667), QSize(414, 736) })
            QTest::addRow("%dx%d", size.width(), size.height()) << size << false;
        QTest::newRow("320x480 with a picture") << QSize(320, 480) << true;
        QTest::newRow("tablet with a picture") << QSize(768, 1024) << true;
    }
    void shareSheetShowsItsWholeText()
    {
        QFETCH(QSize, size);
        QFETCH(bool, picture);
        // Declared before the window, so it is destroyed after it and can still serve while the
        // sheet exists. Rows without a picture never start it and pass an empty link instead.
        DemoService demo; // serves the film's picture
        if (picture)
            QVERIFY(demo.start());
        // Only the 768 wide row is above 700 and gets a tablet window.
        auto host = window(size, size.width() > 700);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get(), TestTime::ms(5000)));
        const JXFacebookHelper::ShareContent content {
            QUrl(QStringLiteral("https://vod.example/film/1001")),
            QStringLiteral("Dòng sông im lặng - The Silent River"),
            picture ? demo.url(QStringLiteral("/media/posters/poster-01.png")) : QUrl(),
            QStringLiteral("Dòng sông im lặng (2024) – thể loại Hành động, Lãng mạn. Một câu "
                           "chuyện đầy bất ngờ về những con người đi tìm điều họ đã đánh mất. "
                           "Một câu chuyện đầy bất ngờ về những con người đi tìm điều họ đã "
                           "đánh mất, giữa những dòng sông và những thành phố không ngủ.")
        };
        if (picture) {
            // Already in memory, as it is once the film's page has shown it: the sheet
            // gets it at once, while it builds itself.
            const QString address = content.imageLink.toString(QUrl::FullyEncoded);
            // Prefetch and lookup use the same fully encoded string, because the loader is asked
            // by address text and another spelling could miss the picture.
            ImageLoader::sharedInstance().prefetch(address);
            QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::sharedInstance().cachedImage(address).isNull(),
                                     10000);
        }
        // The QPointer turns null once the sheet is deleted, which is what the end of the test
        // waits for.
        QPointer<JXShareSheet> sheet = JXShareSheet::present(content, host.get());
        QVERIFY(sheet);
        QWidget *card = sheet->findChild<QWidget *>(QStringLiteral("shareCard"));
        QVERIFY(card);
        if (picture) {
            // The picture is the head's square (the tick beside "copied" is smaller).
            const auto pictureShows = [card] {
                // The labels are looked up again at each poll, so one created or filled later is
                // found as well.
                const QList<QLabel *> labels = card->findChildren<QLabel *>();
                return std::any_of(labels.cbegin(), labels.cend(), [](QLabel *label) {
                    return label->isVisible() && label->width() >= 40 && !label->pixmap().isNull();
                });
            };
            QTRY_VERIFY_WITH_TIMEOUT(pictureShows(), 10000);
            // Delivers the layout requests that the new picture posted, so that the checks below
            // measure the final positions and not those from before it came.
            QCoreApplication::sendPostedEvents();
        }
        QVERIFY(host->rect().contains(card->geometry()));
        const QList<QLabel *> labels = card->findChildren<QLabel *>();
        // Holds the areas of the labels already checked. Comparing each label with the earlier
        // ones covers every pair once: three labels take 0 + 1 + 2 comparisons.
        QList<QRect> taken;
        for (QLabel *label : labels) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // A wrapped label needs more height the narrower it is, and one squeezed below
            // heightForWidth() cuts off its last lines. With 54 needed, a label 36 high fails.
            QVERIFY2(!label->wordWrap() || label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 is %2 high of the %3 it needs")
                                    .arg(label->text().left(20))
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
            // Mapped to the card because labels may sit in inner widgets, where their own
            // geometry() would not be comparable.
            const QRect area(label->mapTo(card, QPoint(0, 0)), label->size());
            QVERIFY(card->rect().contains(area));
            for (const QRect &other : std::as_const(taken))
                QVERIFY2(!other.intersects(area), qPrintable(label->text().left(20)));
            taken << area;
        }
        // The loop above judges only the labels it finds, so it would also pass for a card without
        // a description.
        QVERIFY(sheet->findChild<QLabel *>(QStringLiteral("shareDescription")));
        if (size.width() == 320 || picture)
            save(host.get(),
                 QStringLiteral("share-sheet-%1%2")
                     .arg(size.width())
                     .arg(picture ? QStringLiteral("-picture") : QString()));
        sheet->dismiss();
        QTRY_VERIFY(!sheet);
    }

    // ---- icons drawn, not typed ----

    // No symbol character stands for an icon anywhere in the screens: such glyphs are
    // missing from many machines' fonts.
    void noCharacterIconsInTheScreens()
    {
        static const QRegularExpression symbol(QStringLiteral(
            "[\\x{2190}-\\x{21FF}\\x{2300}-\\x{23FF}\\x{25A0}-\\x{27BF}\\x{2B00}-\\x{2BFF}"
            "\\x{1F000}-\\x{1FAFF}]|\\\\u(21|2[3-7]|2[bB])[0-9a-fA-F]{2}|\\\\U0001[fF]"));
        const SourceScan::Read gui = SourceScan::read(QStringLiteral(VOD_SOURCE_DIR "/src/gui"),
                                                      SourceScan::kLeastGuiSources);
        // Checked before the search, since a failed read that gave no sources would find nothing
        // and pass.
        QVERIFY2(gui.fault.isEmpty(), qPrintable(gui.fault));
        QStringList found;
        for (const SourceScan::Source &source : gui.sources) {
            const QStringList lines = source.code.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (!lines.at(i).contains(symbol))
                    continue;
                // Hits are collected rather than failing at the first, so one run names every
                // place. Adding 1 turns the index into the line number an editor shows.
                found.append(QStringLiteral("%1:%2: %3")
                                 .arg(source.file)
                                 .arg(i + 1)
                                 .arg(lines.at(i).trimmed()));
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The Library's select-all box and the close crosses are pictures.
    void checkBoxAndCrossesArePictures()
    {
        auto host = window({ 320, 480 });
        auto *bar = JXBaseView::drawJXView<JXTabDeleteView>(host.get());
        // The first button in child order is taken as the select-all toggle, so a button created
        // ahead of it in the bar would be tested in its place. value(0) gives null on an empty
        // list.
        auto *toggle = bar->findChildren<QPushButton *>().value(0);
        QVERIFY(toggle);
        for (bool offer : { true, false }) {
            bar->updateStateSelectAll(offer);
            // Picture and text say different things: the box shows the present state, the text the
            // action on offer. While "Select all" is offered the box is the unselected one.
            QCOMPARE(bar->selectAllImageName(),
                     offer ? QStringLiteral("btn_library_unselect.png")
                           : QStringLiteral("btn_library_select.png"));
            QCOMPARE(bar->selectAllText(),
                     JXLocalizedString(offer ? QStringLiteral("Select all")
                                             : QStringLiteral("Unselect all")));
            QVERIFY(!toggle->icon().isNull());
        }
        bar->setGeometry(0, 0, 320, JXTabDeleteView::barHeight());
        bar->show();
        save(bar, QStringLiteral("delete-bar"));
        // Ticked and unticked boxes differ.
        const QImage ticked = JXImage::named(QStringLiteral("btn_library_select.png")).toImage();
        // Needed before the comparison, because a picture that failed to load would also differ
        // from one that loaded.
        QVERIFY(!ticked.isNull());
        QVERIFY(ticked != JXImage::named(QStringLiteral("btn_library_unselect.png")).toImage());

        LoginView *login = LoginView::showLoginView(installedSeams(), host.get());
        QVERIFY(login);
        UpdateUserInfoView *form = UpdateUserInfoView::initWithHandle(installedSeams(), {});
        form->show();
        // With no text on the button, the accessible name is the only words a screen reader has
        // for it.
        for (QPushButton *close : { login->btnClose(), form->btnClose() }) {
            QVERIFY(close->text().isEmpty());
            QVERIFY(!close->icon().isNull());
            QVERIFY(!close->accessibleName().isEmpty());
            // The cross shows: white strokes on the button.
            const auto [first, last] = inkColumns(close->grab().toImage());
            QVERIFY(first >= 0 && last > first);
        }
        save(form, QStringLiteral("profile-form-cross"));
        form->close();
        login->closeView();
    }

    // ---- toasts and alerts ----

    // A toast never covers an alert's text, whichever came first and wherever the
    // alert sits; the toast keeps its own time.
    void toastStaysUnderAlerts_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("toastFirst");
        QTest::addColumn<bool>("inPanel"); // the alert over a part of the window
        QTest::newRow("phone, alert then toast") << false << false << false;
        QTest::newRow("phone, toast then alert") << false << true << false;
        QTest::newRow("tablet, alert then toast") << true << false << false;
        QTest::newRow("tablet, toast then alert") << true << true << false;
        QTest::newRow("tablet, alert in a panel then toast") << true << false << true;
        QTest::newRow("tablet, toast then alert in a panel") << true << true << true;
    }
    void toastStaysUnderAlerts()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, toastFirst);
        QFETCH(bool, inPanel);
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        auto host = window(size, tablet);
        QWidget *container = host.get();
        if (inPanel) {
            container = new QWidget(host.get());
            // Centred on the 768x1024 tablet: (768 - 600) / 2 = 84 and (1024 - 600) / 2 = 212. Its
            // middle is therefore at height 512, just where the toast is asked for.
            container->setGeometry(84, 212, 600, 600);
            container->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(host.get(), TestTime::ms(5000)));
        // Where the profile screen puts its toast: mid-height on the tablet, over the
        // alert's card.
        const QString text = QStringLiteral("Cập nhật thông tin thất bại!");
        auto toast = [&] {
            // A failed check in here returns from the lambda only, and the test body goes on.
            JXPopUpInfo::popInfoViewWithTextOnView(text, host.get(), size.height() / 2.0);
            QTRY_VERIFY(host->findChild<JXPopUpInfo *>());
        };
        auto alert = [&] {
            return JXAlertView::showAlertViewWithTitle(
                QStringLiteral("Lỗi"), QStringLiteral("Lỗi kết nối vui lòng thử lại sau"),
                QString(), { QStringLiteral("Đồng ý") }, {}, {}, container);
        };
        // A new child widget is stacked above its older siblings by default, so the toast coming
        // second is the case where it would land on the alert. Both orders are run because the
        // rule must not depend on creation order.
        if (toastFirst)
            toast();
        QPointer<JXAlertView> shown = alert();
        if (!toastFirst)
            toast();
        QPointer<JXPopUpInfo> popped = host->findChild<JXPopUpInfo *>();
        // Pictures taken during a fade would differ from later ones through the fade alone.
        QTRY_VERIFY(settled(shown) && settled(popped));
        QVERIFY(popped->isVisible());
        QLabel *title = shown->findChildren<QLabel *>().value(0);
        QLabel *message = shown->findChildren<QLabel *>().value(1);
        QCOMPARE(title->text(), QStringLiteral("Lỗi"));
        // Taken with the toast still up and compared after it has gone. A picture from before the
        // toast is not possible in the rows where the toast comes first.
        const QImage titleWith = pictureUnder(host.get(), title);
        const QImage messageWith = pictureUnder(host.get(), message);
        const QString suffix = QStringLiteral("%1-%2%3").arg(
            tablet ? "tablet" : "phone", toastFirst ? "toast-first" : "alert-first",
            inPanel ? "-panel" : "");
        save(host.get(), QStringLiteral("toast-alert-%1").arg(suffix));

        toastsGone(host.get());
        QVERIFY(shown && shown->isVisible()); // the alert waits for its answer
        // Equal to the last pixel means the toast had painted nothing over the text. Only the two
        // labels are compared, since the rest of the window does change when the toast goes.
        QCOMPARE(pictureUnder(host.get(), title), titleWith);
        QCOMPARE(pictureUnder(host.get(), message), messageWith);
        shown->pressButtonAtIndex(0);
    }

    // Nor the update screen's text: a toast of the program goes under it, and the
    // screen's own toast sits above its title, in its own area.
    void toastStaysOffTheUpdateScreen_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void toastStaysOffTheUpdateScreen()
    {
        QFETCH(bool, tablet);
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        auto host = window(size, tablet);
        AppDelegate delegate;
        QPointer<ForeUpdateViewController> screen = ForeUpdateViewController::showUpdateView(
            QJsonObject { { "version", "9.0" }, { "content", "[update]Phiên bản mới đã có" } },
            true, host.get());
        QVERIFY(screen);
        // The screen reveals its parts only after this delay on the manual clock, so without the
        // step the waits below would time out.
        m_clock.advance(ForeUpdateViewController::kRevealDelayMs);
        QTRY_VERIFY(screen->notice().has_value());
        QLabel *title = screen->lbTitle();
        // These parts keep their opacity effect after the fade, so settled() would never accept
        // them; full opacity is awaited instead.
        for (QWidget *part : { title->parentWidget(), static_cast<QWidget *>(screen->txtAlert()),
                               screen->viewControl() }) {
            QTRY_COMPARE(qobject_cast<QGraphicsOpacityEffect *>(part->graphicsEffect())->opacity(),
                         1.0);
        }
        // Here the screen always comes before the toast, so the reference pictures can be taken
        // without one.
        const QImage titleBefore = pictureUnder(host.get(), title);
        const QImage textBefore = pictureUnder(host.get(), screen->txtAlert());

        // The program's toast, where the profile screen puts it.
        JXPopUpInfo::popInfoViewWithTextOnView(QStringLiteral("Cập nhật thông tin thất bại!"),
                                               host.get(), size.height() / 2.0);
        QTRY_VERIFY(settled(host->findChild<JXPopUpInfo *>()));
        QCOMPARE(pictureUnder(host.get(), title), titleBefore);
        QCOMPARE(pictureUnder(host.get(), screen->txtAlert()), textBefore);
        // The first toast must be gone before the screen shows its own, so that the later checks
        // and the saved picture deal with one toast only.
        toastsGone(host.get());

        // Escape on a forced update: the screen says why, clear of its text.
        QVERIFY(screen->goBack());
        // Searched from the screen and not from the window, so only a toast that belongs to the
        // screen is accepted.
        QTRY_VERIFY(settled(screen->findChild<JXPopUpInfo *>()));
        JXPopUpInfo *own = screen->findChild<JXPopUpInfo *>();
        QVERIFY(own->isVisible());
        // Toast and texts have different parents, so all are mapped to the window before they are
        // compared.
        const QRect ownArea(own->mapTo(host.get(), QPoint(0, 0)), own->size());
        for (QWidget *part :
             { static_cast<QWidget *>(title), static_cast<QWidget *>(screen->txtAlert()),
               screen->viewControl() }) {
            const QRect area(part->mapTo(host.get(), QPoint(0, 0)), part->size());
            // Rectangles that only touch do not intersect: a toast covering rows 0 to 39 passes
            // above a title that starts at row 40.
            QVERIFY2(!ownArea.intersects(area), qPrintable(part->metaObject()->className()));
        }
        QVERIFY(host->rect().contains(ownArea));
        save(host.get(), QStringLiteral("update-toast-%1").arg(tablet ? "tablet" : "phone"));
        toastsGone(host.get());
        // The window is declared before the delegate and so destroyed after it. Deleting the
        // screen here ends it while both still exist.
        delete screen.data();
    }
};

// Creates the application object and runs the private slots. The .moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestUiFinish)
#include "tst_ui_finish.moc"
