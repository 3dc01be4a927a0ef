#pragma once

#include "core/model/BaseObjectData.h"

#include <QMap>

// The answer of the link call for one episode: what to play or download, the other
// servers, the subtitles and, for the cloud video host, the stream addresses by
// format code; with the local progress of its download.
class LinkDownloadObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;

    // 0 on the cloud video host ("type" "drive.google"), 1 without "type", 2 otherwise.
    int getType() const;
    // The address to play or download: the local file of a finished download, else the
    // cloud host's stream (720, then 480, then 1080), else the first "download" url.
    QString getLink();
    // The quality choices: the "download" list, or on the cloud host one object per
    // format present ({"720": address}, {"480": ...}, {"1080": ...}), built once.
    std::optional<QJsonArray> getListHQ();
    std::optional<QString> getLink480() const;
    std::optional<QString> getLink720() const;
    std::optional<QString> getLink1080() const;
    std::optional<QJsonArray> getListServer() const;
    QString getToken() const;
    std::optional<QJsonArray> getVietSubTitle() const;
    std::optional<QJsonArray> getEnglishSubtile() const;
    std::optional<QString> getVietSubTitleURL() const;
    std::optional<QString> getEnglishSubtileURL() const;
    // The picker's choices: the first Vietnamese then the first English subtitle, titled.
    QJsonArray getSubTitle() const;

    // The cloud host writes "\uXXXX" escapes into its addresses; each becomes its
    // character, anything else stays.
    static QString decodeStreamAddress(const QString &address);

    const QString &filmID() const { return m_filmID; }
    void setFilmID(const QString &id) { m_filmID = id; }
    const QString &filmName() const { return m_filmName; }
    void setFilmName(const QString &name) { m_filmName = name; }
    // Format code to stream address, as read from the cloud host's page.
    const std::optional<QMap<QString, QString>> &listLinkGoogleDrive() const
    {
        return m_listLinkGoogleDrive;
    }
    void setListLinkGoogleDrive(const std::optional<QMap<QString, QString>> &links)
    {
        m_listLinkGoogleDrive = links;
    }
    // Resume position, seconds.
    qint64 lastDuration() const { return m_lastDuration; }
    void setLastDuration(qint64 seconds) { m_lastDuration = seconds; }
    const QString &idSeason() const { return m_idSeason; }
    void setIdSeason(const QString &id) { m_idSeason = id; }
    const QString &episodeId() const { return m_episodeId; }
    void setEpisodeId(const QString &id) { m_episodeId = id; }
    // The record refers to a finished local copy.
    bool downloaded() const { return m_downloaded; }
    void setDownloaded(bool downloaded) { m_downloaded = downloaded; }
    // Fraction already downloaded, 0..1.
    float lastDownload() const { return m_lastDownload; }
    void setLastDownload(float fraction) { m_lastDownload = fraction; }
    // Expected bytes.
    double totalbyte() const { return m_totalbyte; }
    void setTotalbyte(double bytes) { m_totalbyte = bytes; }
    // Where the finished copy was downloaded from.
    const std::optional<QString> &linkSource() const { return m_linkSource; }
    void setLinkSource(const std::optional<QString> &source) { m_linkSource = source; }
    const std::optional<QJsonArray> &listLinkHQ() const { return m_listLinkHQ; }
    void setListLinkHQ(const std::optional<QJsonArray> &list) { m_listLinkHQ = list; }

protected:
    const char *className() const override { return "LinkDownloadObject"; }

private:
    std::optional<QString> streamOf(const char *formatCode) const;

    QString m_filmID;
    QString m_filmName;
    std::optional<QMap<QString, QString>> m_listLinkGoogleDrive;
    qint64 m_lastDuration = 0;
    QString m_idSeason;
    QString m_episodeId;
    bool m_downloaded = false;
    float m_lastDownload = 0;
    double m_totalbyte = 0;
    std::optional<QString> m_linkSource;
    std::optional<QJsonArray> m_listLinkHQ;
};
