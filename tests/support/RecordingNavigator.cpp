/*
 * Takes the place of the current navigator and turns each call into a stored record. Requests
 * other than alerts and toasts go through record(), while alerts are kept in m_alerts with their
 * callbacks at the same index in m_pending. One mutex guards the records and the preset answers,
 * and the readers return copies. Callbacks run outside that mutex, so they may call the navigator
 * again.
 */
#include "support/RecordingNavigator.h"

#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"

#include <utility>

RecordingNavigator::RecordingNavigator()
    : m_previous(Navigator::install(this))
{
}

RecordingNavigator::~RecordingNavigator()
{
    // A navigator installed after this one and still current is left in place.
    if (&Navigator::current() == this)
        Navigator::install(m_previous);
}

void RecordingNavigator::setAnswer(int buttonIndex)
{
    QMutexLocker lock(&m_mutex);
    m_answer = buttonIndex;
}

bool RecordingNavigator::answerAlert(int index, int buttonIndex)
{
    Dismissed dismissed;
    {
        QMutexLocker lock(&m_mutex);
        // The callback is empty once it has been used, and from the start for an alert raised
        // without one or answered by setAnswer(); all of these give false.
        if (index < 0 || index >= m_pending.size() || !m_pending.at(index))
            return false;
        // Emptying the slot under the lock means two calls for the same alert cannot both run its
        // callback, and the list keeps its length, so later indices still hold.
        dismissed = std::exchange(m_pending[index], Dismissed());
    }
    // Called after the lock is released, because it may raise the next alert and the mutex is not
    // recursive.
    dismissed(buttonIndex);
    return true;
}

void RecordingNavigator::setBrowserOpens(bool opens)
{
    QMutexLocker lock(&m_mutex);
    m_browserOpens = opens;
}

void RecordingNavigator::clear()
{
    QMutexLocker lock(&m_mutex);
    // Both lists go together to keep their indices matched; callbacks still waiting are dropped
    // without being called.
    m_alerts.clear();
    m_pending.clear();
    m_toasts.clear();
    m_requests.clear();
}

QList<RecordingNavigator::Alert> RecordingNavigator::alerts() const
{
    QMutexLocker lock(&m_mutex);
    return m_alerts;
}

QStringList RecordingNavigator::alertTitles() const
{
    QStringList titles;
    // alerts() locks and returns a copy, so this method must not hold the mutex itself.
    for (const Alert &alert : alerts())
        titles.append(alert.title);
    return titles;
}

QStringList RecordingNavigator::alertMessages() const
{
    QStringList messages;
    for (const Alert &alert : alerts())
        messages.append(alert.message);
    return messages;
}

QStringList RecordingNavigator::toasts() const
{
    QMutexLocker lock(&m_mutex);
    return m_toasts;
}

QList<RecordingNavigator::Request> RecordingNavigator::requestList() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList RecordingNavigator::requests() const
{
    QStringList texts;
    for (const Request &request : requestList())
        texts.append(request.text);
    return texts;
}

void RecordingNavigator::record(Request request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(std::move(request));
}

void RecordingNavigator::showAlert(const QString &title, const QString &message,
                                   const QStringList &buttons, Dismissed dismissed)
{
    int answer = -1;
    {
        QMutexLocker lock(&m_mutex);
        m_alerts.append({ title, message, buttons });
        answer = m_answer;
        // An alert answered at once still gets an empty slot. If the first is answered at once and
        // the second left open, the second is index 1 in both lists.
        m_pending.append(answer < 0 ? dismissed : Dismissed());
    }
    if (answer >= 0 && dismissed)
        dismissed(answer);
}

void RecordingNavigator::showToast(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_toasts.append(text);
}

void RecordingNavigator::openFilm(const QString &filmId)
{
    record(Request(QStringLiteral("film:") + filmId));
}

void RecordingNavigator::openCategory(const QString &categoryId)
{
    record(Request(QStringLiteral("category:") + categoryId));
}

void RecordingNavigator::openLogin(QObject *from)
{
    record(Request(QStringLiteral("login"), from));
}

void RecordingNavigator::openRegisteredFilms(QObject *from)
{
    record(Request(QStringLiteral("registeredFilms"), from));
}

void RecordingNavigator::openFilmRequest(QObject *from)
{
    record(Request(QStringLiteral("filmRequest"), from));
}

void RecordingNavigator::showUpdate(const QJsonObject &client, bool force)
{
    Request request(force ? QStringLiteral("update:forced") : QStringLiteral("update"));
    request.client = client;
    record(std::move(request));
}

void RecordingNavigator::openEpisode(const std::shared_ptr<DetailFilmObject> &film, QObject *from)
{
    // The id is read at the time of the request, so the text keeps it even if the shared film
    // moves to another episode later. Without a film or a current episode the text is just
    // "episode".
    QString text = QStringLiteral("episode");
    if (film && film->currentEpisoderObject())
        text += QLatin1Char(':') + film->currentEpisoderObject()->getID();
    record(Request(text, from, film));
}

void RecordingNavigator::openLink(const std::shared_ptr<LinkDownloadObject> &link,
                                  const std::shared_ptr<DetailFilmObject> &film, QObject *from)
{
    // A null link is still recorded, as "link:" with nothing after it.
    record(
        Request(QStringLiteral("link:") + (link ? link->getLink() : QString()), from, film, link));
}

void RecordingNavigator::openTrailer(const QUrl &trailer, const QString &title, QObject *from)
{
    Request request(QStringLiteral("trailer:") + trailer.toString(), from);
    request.url = trailer;
    request.title = title;
    record(std::move(request));
}

void RecordingNavigator::share(const QUrl &url, const QString &title, const QUrl &image,
                               const QString &description, QObject *from)
{
    Request request(QStringLiteral("share:") + url.toString(), from);
    request.url = url;
    request.title = title;
    request.image = image;
    request.description = description;
    record(std::move(request));
}

bool RecordingNavigator::openBrowser(const QUrl &url)
{
    Request request(QStringLiteral("browser:") + url.toString());
    request.url = url;
    record(std::move(request));
    // record() has taken and released the mutex by now; locking before that call would deadlock.
    QMutexLocker lock(&m_mutex);
    return m_browserOpens;
}

bool RecordingNavigator::openMail(const QUrl &mail)
{
    Request request(QStringLiteral("mail:") + mail.toString());
    request.url = mail;
    record(std::move(request));
    QMutexLocker lock(&m_mutex);
    return m_browserOpens;
}

void RecordingNavigator::quit()
{
    record(Request(QStringLiteral("quit")));
}
