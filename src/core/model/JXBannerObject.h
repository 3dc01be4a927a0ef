#pragma once

#include <QJsonValue>
#include <QString>

// A home banner, filled field by field from a banner object of the advertise answer.
class JXBannerObject
{
public:
    // Each field is the text form of the key of the same name ("id" for idBanner);
    // an absent key gives an empty text.
    static JXBannerObject bannerFromObject(const QJsonValue &banner);

    const QString &idBanner() const { return m_idBanner; }
    void setIdBanner(const QString &idBanner) { m_idBanner = idBanner; }
    // The picture address.
    const QString &image() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }
    // The target: "movie://<film id>" or "category://<genre id>".
    const QString &schema() const { return m_schema; }
    void setSchema(const QString &schema) { m_schema = schema; }
    const QString &url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    const QString &video() const { return m_video; }
    void setVideo(const QString &video) { m_video = video; }

private:
    QString m_idBanner;
    QString m_image;
    QString m_schema;
    QString m_url;
    QString m_video;
};
