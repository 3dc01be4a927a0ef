#pragma once

#include "gui/ui/ground/JXBaseView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <functional>

class JXDimView;
class QLineEdit;

// What a screen hears from its navigation bar. Every operation is optional.
class JXNavigationBarDelegate
{
public:
    virtual ~JXNavigationBarDelegate() = default;
    virtual void didPressEdit() { }
    virtual void didCancelEdit() { }
    // Right kinds 5 ("Send") and 6 ("Done").
    virtual void didPressSend() { }
    virtual void didPressShare() { }
    virtual void didSelectCategoryWithId(const QString &genreId, const QString &name)
    {
        Q_UNUSED(genreId)
        Q_UNUSED(name)
    }
    virtual void showSearchWithKeyWord(const QString &keyword) { Q_UNUSED(keyword) }
    // After every press of the left button.
    virtual void handleBackView() { }
    virtual void didPressRemoveAll() { }
};

// A button of the bar: an image, or a title in its colour, over an optional
// background picture.
class JXBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit JXBarButton(QWidget *parent = nullptr);

    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    QString backgroundImageName() const { return m_backgroundImageName; }
    void setBackgroundImageName(const QString &name);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    void setContentAlignment(Qt::Alignment alignment);
    // The width that shows the whole title.
    int fittedWidth() const;
    // The title painted on these lines (the text broken where the caller chose); a new
    // text drops them.
    void setTitleLines(const QStringList &lines);
    QStringList titleLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    QString m_backgroundImageName;
    QColor m_titleColor;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QStringList m_titleLines;
    QString m_titleLinesOf; // the text they break
};

// A label that shortens its plain text with an ellipsis instead of overflowing.
class JXElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit JXElidedLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The bar at the top of every screen with a navigation bar. A screen configures it
// by three kinds (LeftKind, RightKind, CenterKind).
// A press either acts inside the bar (back, search, genre menu, edit mode) or is
// passed to the delegate. The search field and the genre menu dim the screen
// under the bar; a tap there closes them.
class JXNavigationBar : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 62;
    static constexpr int kButtonSize = 44;
    static constexpr int kCancelExtraWidth = 30;
    static constexpr int kAnimationMs = 260;
    // The phone's genre menu is the visible screen's height less this.
    static constexpr int kMenuBottomGap = 20;
    static constexpr int kSearchDelayMs = 200;
    static constexpr int kPadSearchWidth = 240;
    static constexpr int kPadSearchRightInset = 260;
    static constexpr QSize kPadMenuSize { 300, 567 };

    // The kinds keep the numbers the system has always used for them.
    enum class LeftKind {
        BackWhite = 0,
        BackOrange = 1,
        Genres = 2, // opens the genre menu
        Cancel = 3,
        None = 4,
    };
    Q_ENUM(LeftKind)
    enum class RightKind {
        Search = 0,
        Share = 1,
        Edit = 2, // enters edit mode
        Cancel = 3, // closes the search, the genre menu or edit mode
        EditDone = 4, // "Done" in edit mode: leaves it
        Send = 5,
        Done = 6, // "Done" handed to the delegate like Send
        Clear = 7,
        None = 8,
    };
    Q_ENUM(RightKind)
    enum class CenterKind {
        AsIs = 0, // the centre area as it is
        BesideLeft = 1, // the centre area (segment strip) from the left button to the edge
        BesideLeftInset = 2, // the same, 2 px further in on the right
        Across = 3, // the centre area across the window
        Title = 4, // the title instead of the centre area
    };
    Q_ENUM(CenterKind)

    explicit JXNavigationBar(QWidget *parent = nullptr);
    ~JXNavigationBar() override;

    void setupLayout() override;

    // Views of the bar.
    JXBarButton *buttonLeft() const { return m_buttonLeft; }
    JXBarButton *buttonRight() const { return m_buttonRight; }
    QWidget *viewCenter() const { return m_viewCenter; }
    // Puts the bar's Tab stops in its reading order (again once a page switcher has
    // come into its centre).
    void chainStops();
    QLabel *title() const { return m_title; }
    // The bar's background; screens may give it a picture.
    QLabel *backgroundNavigation() const { return m_backgroundNavigation; }
    // The separator at the bottom; screens may hide it.
    QWidget *line() const { return m_line; }
    QWidget *viewSearch() const { return m_viewSearch; }
    QLabel *backgroundSearch() const { return m_backgroundSearch; }
    QLineEdit *searchText() const { return m_searchText; }

    void drawButtonLeftKind(LeftKind kind);
    void drawButtonRightKind(RightKind kind);
    void drawCenterViewWithKind(CenterKind kind);
    LeftKind leftNavi() const { return m_leftNavi; }
    RightKind rightNavi() const { return m_rightNavi; }
    CenterKind centerNavi() const { return m_centerNavi; }
    QSize navigationSize() const { return size(); }

    // 0: a submitted search opens a results screen; otherwise the delegate gets it.
    int showSearch() const { return m_showSearch; }
    void setShowSearch(int showSearch) { m_showSearch = showSearch; }
    // The back button pops to the root; every drawButtonLeftKind() clears it.
    bool isWantToPopToRoot() const { return m_isWantToPopToRoot; }
    void setIsWantToPopToRoot(bool popToRoot) { m_isWantToPopToRoot = popToRoot; }
    bool isSearch() const { return m_isSearch; }
    bool isDrawMenuBar() const { return m_isDrawMenuBar; }
    bool isEdit() const { return m_isEdit; }

    // The screen that carries the bar: its stack is popped and it gets the overlay.
    QWidget *lastController() const { return m_lastController; }
    void setLastController(QWidget *controller) { m_lastController = controller; }
    // Not owned. A delegate that is a QObject is not called once destroyed.
    JXNavigationBarDelegate *delegate() const;
    void setDelegate(JXNavigationBarDelegate *delegate);

    // The buttons' touch actions.
    void pressLeft();
    void pressRight();
    void pressButtonLeft();
    void pressButtonRight();

    // The dimmed layer over the screen under the bar.
    void drawOverlayView();
    void removeOverlayView();
    void handleTapInOverView();
    QWidget *overlayView() const;

    // The search field. A submitted keyword goes to the delegate, or to a results
    // screen made by the installed factory and pushed on the visible stack.
    using SearchScreenFactory = std::function<QWidget *(const QString &keyword)>;
    static void setSearchScreenFactory(SearchScreenFactory factory);
    // Every submitted keyword is handed to the installed recorder (the catalogue keeps
    // it for the field's suggestions).
    using SearchRecorder = std::function<void(const QString &keyword)>;
    static void setSearchRecorder(SearchRecorder recorder);
    // The bar whose search field is in use; only it answers the search notices.
    static JXNavigationBar *searchBarInUse();
    void updateSearchView();
    void hiddenSearchBar(bool hidden);
    void updateTitleFrame();
    void drawSearchBar();
    void cancelSearchBar();
    // Escape in the tablet's box: the keys go back where they came from.
    void leaveSearchBox();
    bool textFieldShouldReturn(QLineEdit *textField);
    void searchSuggestChange(const QVariant &keyword);
    void cancelSearch();

    // The genre menu. Its list comes from the installed factory, which gets the bar
    // (the list reports a choice with didSellectAtIndex) and the genre to mark.
    using GenreMenuFactory
        = std::function<QWidget *(JXNavigationBar *bar, const QString &selectedGenreId)>;
    static void setGenreMenuFactory(GenreMenuFactory factory);
    void drawMenuBar();
    void drawMenuBarIpad();
    void cancelMenuBar();
    void didSellectAtIndex(int index, const QString &genreId, const QString &name);
    QWidget *categoryFilmView() const { return m_categoryFilmView; }
    QString lastGenreId() const { return m_lastGenreId; }
    QString lastTitle() const { return m_lastTitle; }
    // The genre button's text: the button grows to fit it, up to the given share of
    // the bar's width, where a smaller font (down to a floor), then two lines and last
    // "…" fit it in, and the centre area follows, its right edge kept. A left button of
    // another kind keeps its look.
    static constexpr double kGenreButtonShare = 0.3;
    void setGenreButtonText(const QString &text, double maxShare = kGenreButtonShare);
    // The title of a text button of the right kind, in the language now; empty for
    // the kinds that show a picture.
    static QString rightTitle(RightKind kind);
    // The text buttons' titles again, from their kinds (after a language change).
    void retitleButtons();

    void drawButtonRightCancel();
    void drawButtonRightCancelNormal(RightKind kind);
    void drawButtonLeftCancel();
    void drawButtonLeftCancelNormal();
    void drawButtonRightDone();
    // A text button: the title in grey, no image.
    static void button(JXBarButton *button, const QString &title);

    // Scrolling screens report their offset; the bar does not react.
    void handleDidScroll() { }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutBar();
    void layoutSearchBox();
    void setBarHeight(int height);
    void setTabBarHidden(bool hidden);
    void subscribeToSearchNotices();
    // The tablet's box becomes a Tab stop, in its place in the bar's order.
    void makeSearchBoxAStop();
    void resetLook(JXBarButton *button);
    // The genre button's text, font and width for the name, within the share of the
    // bar's width.
    void fitGenreButton(const QString &text, double maxShare = kGenreButtonShare);
    // The centre area beside the left button follows its new width.
    void followLeftButton();
    void restoreLeftButtonWidth(int extra);

    JXBarButton *m_buttonLeft = nullptr;
    JXBarButton *m_buttonRight = nullptr;
    QWidget *m_viewCenter = nullptr;
    JXElidedLabel *m_title = nullptr;
    QLabel *m_backgroundNavigation = nullptr;
    QWidget *m_line = nullptr;
    QWidget *m_viewSearch = nullptr;
    QLabel *m_backgroundSearch = nullptr;
    QLabel *m_searchIcon = nullptr;
    QLineEdit *m_searchText = nullptr;

    LeftKind m_leftNavi = LeftKind::None;
    RightKind m_rightNavi = RightKind::None;
    CenterKind m_centerNavi = CenterKind::AsIs;
    RightKind m_lastRightKind = RightKind::None;
    int m_showSearch = 0;
    int m_leftExtraWidth = 0;
    bool m_isWantToPopToRoot = false;
    bool m_isSearch = false;
    bool m_isDrawMenuBar = false;
    bool m_isEdit = false;
    bool m_subscribed = false;

    QPointer<QWidget> m_lastController;
    JXNavigationBarDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QPointer<JXDimView> m_overlayView;
    QPointer<QWidget> m_categoryFilmView;
    // Where the keys came to the tablet's search box from: Escape takes them back.
    QPointer<QWidget> m_focusBeforeSearch;
    QString m_lastTitle;
    bool m_lastTitleVisible = false;
    QString m_lastGenreId;
};
