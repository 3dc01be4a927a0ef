/*
 * Loads the films registered for notices, shows them in a grid and cancels them all on request.
 * Changes to the list pass through show, which stores the films, refreshes the grid and then emits
 * listChanged. Three things lead there: a loaded answer, an accepted cancel and a notice that a
 * listed film changed its state. Failures end in a toast and leave the list alone. The service
 * calls answer later, so their handlers check that the controller still exists.
 */
#include "gui/downloads/RegistedFilmsController.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/library/NoticeRegistration.h"
#include "core/model/FilmObject.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXColor.h"

#include <QJsonObject>

// The navigator is kept as a reference and must outlive this controller.
RegistedFilmsController::RegistedFilmsController(const AppSeams &seams, QObject *parent)
    : BaseCollectionController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
}

RegistedFilmsController::~RegistedFilmsController()
{
    // The film-change callback captures this object directly, so it has to be removed before the
    // object goes away.
    NotificationManager::removeObserver(this);
}

void RegistedFilmsController::registerNibWithCollection(BaseCollectionView *collectionView)
{
    QPalette palette = collectionView->palette();
    palette.setColor(QPalette::Base, JXColor::backgroundColor());
    collectionView->setPalette(palette);
    registerCell(new JXFilmCollectionViewCell(m_seams));
    NotificationManager::registerNotifiFilmChangeStateOnServer(
        this, [this](const QVariant &object) { detectAndRemove(object); });
}

QString RegistedFilmsController::getCellIdentifierWithItem(const QVariant &item) const
{
    Q_UNUSED(item)
    return QStringLiteral("JXFilmCollectionViewCell");
}

void RegistedFilmsController::getListFilm()
{
    QPointer<RegistedFilmsController> self(this);
    m_seams.api.getListRegistedNotifiFilmsWithStart(
        0, kLimit,
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            const ApiAnswer reply(answer);
            const auto films = FilmObject::createListDataFromListDict(reply.data());
            // A refused answer and one whose data cannot be read as a film list are treated alike:
            // the old list and m_loaded stay as they were.
            if (!reply.isAccepted() || !films) {
                self->toast(JXLocalizedString(QStringLiteral("Could not load data")));
                return;
            }
            QList<FilmPtr> list;
            for (const auto &film : *films) {
                // These films come from the list of registrations, so each is marked as registered
                // here, whatever its own data says.
                film->setFilmRegisterNotification(true);
                list.append(film);
                if (list.size() == kLimit)
                    break;
            }
            // Set before show, because listeners of listChanged read isLoaded() to tell an empty
            // result from a list not loaded yet.
            self->m_loaded = true;
            self->show(list);
        },
        [self](const ApiError &) {
            if (self)
                self->toast(JXLocalizedString(QStringLiteral("Could not load data")));
        });
}

// Sends the ids of all listed films in one request and empties the grid only once the service has
// accepted. A press while such a request is under way does nothing.
void RegistedFilmsController::removeAll()
{
    if (m_clearing)
        return;
    if (!DeviceHelper::detectInternet()) {
        toast(JXLocalizedString(
            QStringLiteral("Can not connect to server. Please check your network")));
        return;
    }
    // Nothing registered: nothing to tell the service.
    if (m_listItem.isEmpty())
        return;
    QStringList ids;
    for (const FilmPtr &film : std::as_const(m_listItem))
        ids << film->getFilmID().value_or(QString());
    // Set only after the early returns above; both ways the request can end clear it again, so a
    // later press can retry.
    m_clearing = true;
    QPointer<RegistedFilmsController> self(this);
    // Shows the service's own message if there is one, else a general text. It tests self again,
    // as it is called from a handler that runs later.
    const auto refused = [self](const QString &message) {
        if (!self)
            return;
        self->m_clearing = false;
        self->toast(message.isEmpty()
                        ? JXLocalizedString(QStringLiteral("Could not cancel the notification"))
                        : message);
    };
    NoticeRegistration::cancelAll(ids, [self, refused](const ApiOutcome &outcome) {
        if (!self)
            return;
        if (!outcome.isAccepted()) {
            // The registrations still stand: keep showing them.
            refused(outcome.isRefused() ? outcome.message() : QString());
            return;
        }
        self->m_clearing = false;
        self->show({});
        self->toast(JXLocalizedString(QStringLiteral("Receive notification canceled")));
    });
}

// Takes the changed film out of the list by its id, without looking at which state it now has. A
// notice that carries no film, or one about a film not listed, changes nothing and emits nothing.
void RegistedFilmsController::detectAndRemove(const QVariant &object)
{
    const FilmPtr changed = object.value<FilmPtr>();
    if (!changed)
        return;
    const QString id = changed->getFilmID().value_or(QString());
    // Works on a copy, so m_listItem changes only in show, together with the grid.
    QList<FilmPtr> kept = m_listItem;
    const qsizetype removed = kept.removeIf(
        [&](const FilmPtr &film) { return film->getFilmID().value_or(QString()) == id; });
    if (removed > 0)
        show(kept);
}

void RegistedFilmsController::show(const QList<FilmPtr> &films)
{
    // The list is set before the grid and the signal, so whoever reacts to either reads the new
    // films. An empty list still gives one section, with no cells.
    m_listItem = films;
    Section section;
    for (const FilmPtr &film : films)
        section.append(QVariant::fromValue(film));
    updateCollectionViewWithListItem({ section });
    Q_EMIT listChanged();
}

void RegistedFilmsController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    // value() gives a null film for a row outside the list, and the tap is then ignored. The row
    // alone is enough, as show makes a single section.
    const FilmPtr film = m_listItem.value(indexPath.row);
    if (film)
        m_navigator.openFilm(film->getFilmID().value_or(QString()));
}

void RegistedFilmsController::toast(const QString &text) const
{
    // The view is held weakly: once the screen is gone, or if none was set, the toast is shown
    // without a parent view. On an iPad it sits half the window height from the bottom, 512 for a
    // height of 1024.
    if (m_toastView)
        JXPopUpInfo::popInfoViewWithTextWithDistanceFromBottom(
            text,
            DeviceHelper::isDeviceIPad() ? DeviceHelper::getWinSize().height() / 2.0
                                         : double(JXPopUpInfo::kPhoneDistance),
            m_toastView);
    else
        JXPopUpInfo::popInfoViewWithText(text);
}
