/*
 * Builds the offline page and two helpers that other list screens use as well. The page joins a
 * list to a DownloadedController and reads the downloads again on each start, pause, finish or
 * delete notice. emptyStateLabel makes the line shown over an empty list and keeps it placed,
 * translated and out of the Tab order's way; listUnderNavigationBar lays out a list below the bar.
 * The caller decides when the line shows.
 */
#include "gui/downloads/JXLibDownloadedView.h"

#include "core/application/AppState.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

JXLibDownloadedView::JXLibDownloadedView(const AppSeams &seams, QWidget *parent)
    : BaseViewController(parent)
    , m_collectionView(new BaseCollectionView(this))
    , m_controller(new DownloadedController(seams, this))
{
    setScreenName(QStringLiteral("Downloaded View"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);
    m_controller->setReviewMode(seams.state.isReview());
    m_controller->initWithTargetCollection(m_collectionView);
    m_empty = emptyStateLabel(m_collectionView->viewport(), QStringLiteral("No downloads yet"));
    // The view's rows, not the list being read, decide: they change on the GUI thread's turn.
    connect(m_controller, &QAbstractItemModel::modelReset, this,
            [this] { m_empty->setVisible(m_controller->rowCount() == 0); });
}

JXLibDownloadedView::~JXLibDownloadedView()
{
    // The handlers registered in viewDidLoad capture this and must not outlive it.
    NotificationManager::removeObserver(this);
}

void JXLibDownloadedView::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    const auto reread = [this](const QVariant &) { m_controller->getData(); };
    NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenDeleteDownloadFilmWithObserver(this, reread);
    m_controller->getData();
}

void JXLibDownloadedView::updateFrameForCollectionView()
{
    m_controller->reloadCollectionView();
}

QLabel *emptyStateLabel(QWidget *list, const QString &key)
{
    auto *label = new QLabel(JXLocalizedString(key), list);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    JXStyleSheet::setLook(label, "grayClearText");
    // Clicks and drags go through the label to the list under it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto place
        = [label, list] { label->setGeometry(16, 40, qMax(0, list->width() - 32), 60); };
    // Places the label once now; later calls come from the list's resize events. A list 400 wide
    // gives a label 368 wide, 16 in from each side, and one narrower than 32 gives width 0.
    place();
    // Follows the list's size.
    class Follow : public QObject
    {
    public:
        Follow(QObject *parent, std::function<void()> place)
            : QObject(parent)
            , m_place(std::move(place))
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                m_place();
            // False lets the list handle its own resize as usual.
            return false;
        }

    private:
        std::function<void()> m_place;
    };
    // The filter is a child of the label, so it is deleted together with it.
    list->installEventFilter(new Follow(label, place));
    // While the line shows, the list holds nothing to reach: Tab passes it.
    class SkipWhileEmpty : public QObject
    {
    public:
        // The view's focus policy is remembered here and put back whenever the label hides, so a
        // list needs its final policy before emptyStateLabel is called.
        SkipWhileEmpty(QLabel *label, QWidget *view)
            : QObject(label)
            , m_view(view)
            , m_policy(view->focusPolicy())
        {
            label->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The ToParent events follow the label's own show and hide even while the page around
            // it is not visible, when plain Show and Hide events would not arrive.
            if (event->type() == QEvent::ShowToParent)
                m_view->setFocusPolicy(Qt::NoFocus);
            else if (event->type() == QEvent::HideToParent)
                m_view->setFocusPolicy(m_policy);
            return false;
        }

    private:
        QWidget *m_view;
        Qt::FocusPolicy m_policy;
    };
    // The label lives in the list's viewport, so the list outlives it.
    if (QWidget *view = list->parentWidget())
        new SkipWhileEmpty(label, view);
    // The key is kept, not the translated text, so that the new language's wording can be looked
    // up.
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        label, [label, key](const QVariant &) { label->setText(JXLocalizedString(key)); });
    // Starts hidden so that no empty line flashes up before the caller knows its rows.
    label->hide();
    return label;
}

BaseCollectionView *listUnderNavigationBar(QWidget *screen)
{
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    screen->setPalette(palette);
    auto *list = new BaseCollectionView(screen);
    auto *layout = new QVBoxLayout(screen);
    // The top margin leaves room for the navigation bar, which would otherwise cover the first
    // row.
    layout->setContentsMargins(0, JXNavigationBar::kBarHeight, 0, 0);
    layout->addWidget(list);
    return list;
}
