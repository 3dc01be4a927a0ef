/*
 * Answers requests for screens, alerts and system services by building the matching screen or
 * calling its static opener. The screens that need services receive the bundle from seams(), which
 * also carries this navigator, so a screen opened here can ask for the next one through the same
 * object. Alerts and toasts pass through onGuiThread first; the other methods run directly on the
 * caller's thread. Web and mail addresses are checked before they reach the desktop.
 */
#include "gui/app/AppNavigator.h"

#include "core/analytics/JXFacebookHelper.h"
#include "core/application/AppState.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/RequestNewFilmViewController.h"
#include "gui/app/AppServices.h"
#include "gui/app/ForeUpdateViewController.h"
#include "gui/app/JXShareSheet.h"
#include "gui/browse/BrowseHelper.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/detail/PopoverFilm.h"
#include "gui/downloads/RegistedNotifiFilmViewController.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/PlayerTrailerViewController.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/screens/ScreenPresenter.h"
#include "gui/ui/seams/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSize>
#include <QThread>

namespace {

// Gives null when the requester is null or is a plain QObject and not a widget, so the openers
// below must cope with having no widget to attach to.
QWidget *widgetOf(QObject *from)
{
    return qobject_cast<QWidget *>(from);
}

// Runs now on the GUI thread, else on its next turn there.
template<typename Work> void onGuiThread(Work work)
{
    // A caller already on the GUI thread gets the work done before this returns. From another
    // thread the work is only queued on qApp, so the caller goes on before anything shows.
    if (QThread::currentThread() == qApp->thread())
        work();
    else
        QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

} // namespace

AppSeams AppNavigator::seams()
{
    // Built anew at each call, so a screen gets the state and shell that are current when it
    // opens, not those of launch.
    return appSeams(AppState::current(), Shell::current(), *this);
}

void AppNavigator::showAlert(const QString &title, const QString &message,
                             const QStringList &buttons, Dismissed dismissed)
{
    // Captures by value, because a queued run happens after the caller's arguments may have gone
    // out of scope.
    onGuiThread([title, message, buttons, dismissed = std::move(dismissed)] {
        JXAlertView::showAlertViewWithTitle(title, message, QString(), buttons, dismissed, {});
    });
}

void AppNavigator::showToast(const QString &text)
{
    onGuiThread([text] { JXPopUpInfo::popInfoViewWithText(text); });
}

void AppNavigator::openFilm(const QString &filmId)
{
    auto *detail = new JXFilmDetailViewController(filmId, seams());
    if (DeviceHelper::isDeviceIPad()) {
        JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
        // An open popover with a navigation stack takes the film as a further screen, marked as
        // not the first. Without one the film becomes the root of a new centred 600 by 600
        // popover.
        if (popover.popNavigationController()) {
            detail->setIsFirstViewController(false);
            popover.pushViewController(detail, true, [] {
                // Runs as the push's callback and sets the popover's queue count back to 0.
                JXCustomPopoverViewController::sharedInstance().setCountControllerQueue(0);
            });
        } else {
            detail->setIsFirstViewController(true);
            popover.createPopViewControllerCenterWithViewController(detail, QSize(600, 600));
        }
        // Recorded on both tablet paths; the phone path below leaves it alone.
        PopoverFilm::setLastFilmId(filmId);
        return;
    }
    Shell::current().pushScreen(detail);
}

// As a banner's category link on the home strip opens it: pushed on the stack on show.
void AppNavigator::openCategory(const QString &categoryId)
{
    // An empty id is dropped silently, so no screen opens.
    if (!categoryId.isEmpty())
        BrowseHelper::openCategory(seams(), categoryId, QString());
}

void AppNavigator::openLogin(QObject *from)
{
    JXShowLoginViewHelper::shareInstance().showLoginViewOnView(seams(), widgetOf(from));
}

void AppNavigator::openRegisteredFilms(QObject *from)
{
    ScreenPresenter::presentScreen(widgetOf(from), new RegistedNotifiFilmViewController(seams()),
                                   QSize(600, 600));
}

void AppNavigator::openFilmRequest(QObject *from)
{
    ScreenPresenter::presentScreen(widgetOf(from), new RequestNewFilmViewController(seams()),
                                   QSize(400, 300));
}

void AppNavigator::showUpdate(const QJsonObject &client, bool force)
{
    ForeUpdateViewController::showUpdateView(client, force);
}

void AppNavigator::openEpisode(const std::shared_ptr<DetailFilmObject> &film, QObject *)
{
    // A null film is ignored, so a caller need not test for it first.
    if (film)
        JXPlayerViewController::presentWithDetailFilm(seams(), film);
}

void AppNavigator::openLink(const std::shared_ptr<LinkDownloadObject> &link,
                            const std::shared_ptr<DetailFilmObject> &film, QObject *)
{
    JXPlayerViewController::presentWithLinkDownloadObject(seams(), link, film);
}

void AppNavigator::openTrailer(const QUrl &trailer, const QString &title, QObject *from)
{
    // The trailer screen takes the navigator itself and not the whole bundle.
    PlayerTrailerViewController::openTrailer(*this, trailer, title, widgetOf(from));
}

void AppNavigator::share(const QUrl &url, const QString &title, const QUrl &image,
                         const QString &description, QObject *from)
{
    JXShareSheet::present(JXFacebookHelper::ShareContent { url, title, image, description },
                          widgetOf(from));
}

// The one place that hands addresses to the system; only the schemes each opener
// names leave, whatever a caller or a service sent.
bool AppNavigator::openBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

bool AppNavigator::openMail(const QUrl &mail)
{
    // Kept apart from openBrowser because a mailto address has no host and would be refused there.
    if (!mail.isValid() || mail.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return false;
    return QDesktopServices::openUrl(mail);
}

void AppNavigator::quit()
{
    // Asks the event loop to end and then returns, so code after a call to quit() still runs.
    QCoreApplication::exit(0);
}
