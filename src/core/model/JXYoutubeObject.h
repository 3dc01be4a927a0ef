#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The streams of a trailer on the video site, as the link parser delivers them.
// Every address is an http or https one, or empty.
class JXYoutubeObject
{
public:
    // The thumbnail's address (shown by whoever loads pictures).
    const QString &imageThumb() const { return m_imageThumb; }
    void setImageThumb(const QString &imageThumb) { m_imageThumb = imageThumb; }
    const QString &hd720() const { return m_hd720; }
    void setHd720(const QString &hd720) { m_hd720 = hd720; }
    const QString &h480p() const { return m_h480p; }
    void setH480p(const QString &h480p) { m_h480p = h480p; }
    const QString &h360p() const { return m_h360p; }
    void setH360p(const QString &h360p) { m_h360p = h360p; }
    const QString &h240p() const { return m_h240p; }
    void setH240p(const QString &h240p) { m_h240p = h240p; }
    const QString &live() const { return m_live; }
    void setLive(const QString &live) { m_live = live; }
    const QJsonObject &moreInfo() const { return m_moreInfo; }
    void setMoreInfo(const QJsonObject &moreInfo) { m_moreInfo = moreInfo; }

private:
    QString m_imageThumb;
    QString m_hd720;
    QString m_h480p;
    QString m_h360p;
    QString m_h240p;
    QString m_live;
    QJsonObject m_moreInfo;
};

Q_DECLARE_METATYPE(JXYoutubeObject)
