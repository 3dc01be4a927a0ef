#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class JXAPIEngineer;

class DetailFilmObject;
class JXEpisodeObject;
class LinkDownloadObject;

// Asks the service for an episode's viewing link and, for the cloud video host,
// reads the stream from the host's page. One attempt at a time: a new attempt makes
// the answers of the earlier one stale, so they never play with a newer record.
class EpisodeLinkResolver : public QObject
{
    Q_OBJECT
public:
    // Either a link whose getLink() is not empty, or an alert to show.
    struct Outcome
    {
        std::shared_ptr<LinkDownloadObject> link;
        QString alertTitle;
        QString alertMessage;
        QString alertButton;
        bool ok() const { return link != nullptr; }
    };
    using Done = std::function<void(const Outcome &outcome)>;

    explicit EpisodeLinkResolver(JXAPIEngineer &api, QObject *parent = nullptr)
        : QObject(parent)
        , m_api(api)
    {
    }

    void resolve(const QString &filmId, const QString &episodeId, Done done);
    // Drops the attempt in flight; its answers are ignored.
    void cancel() { ++m_attempt; }

    // The link of a finished download of the episode (by its stored row), or null.
    static std::shared_ptr<LinkDownloadObject> localLink(const QString &episodeId);
    // Fills the link's film id, name, season, episode id and resume point from the
    // stored rows, falling back to the film record and the episode shown.
    static void completeLink(LinkDownloadObject &link, const DetailFilmObject &film,
                             const JXEpisodeObject *episode);
    // The alert of an attempt that found no stream.
    static Outcome noStream();

private:
    void finish(quint64 attempt, const Outcome &outcome);

    JXAPIEngineer &m_api;
    quint64 m_attempt = 0;
    Done m_done;
};
