#pragma once

#include "core/model/CollectionObject.h"
#include "core/model/FilmObject.h"
#include "core/model/JXBannerObject.h"

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class Navigator;
struct AppSeams;

Q_DECLARE_METATYPE(JXBannerObject)
Q_DECLARE_METATYPE(QList<JXBannerObject>)

// What the catalogue screens share: where a banner leads, the name line of a
// film, and opening a film or a collection from any list.
class BrowseHelper
{
public:
    enum class LinkKind { None, Movie, Category };
    struct Link
    {
        LinkKind kind = LinkKind::None;
        QString id;
    };
    // "movie://<id>" and "category://<id>" count only at the start of the schema.
    static Link parseBannerLink(const QString &schema);

    // The banners of an advertise answer's "data"; banners without an image are
    // skipped, absent fields are empty texts.
    static QList<JXBannerObject> bannersFromAnswer(const QJsonValue &data);

    // "EN - VI (year)", "VI (year)", ...; "No name" without names; empty for a
    // catalogue film whose names are both present and empty.
    static QString nameLine(const QString &en, const QString &vi, const QString &year,
                            bool bothPresentAndEmpty);
    static QString nameLine(const FilmObject &film);

    // Opens a film's detail: pushed on the phone, in the centred popover on the tablet.
    static void openFilm(Navigator &navigator, const QString &filmId);
    // Opens a collection page. asPopoverOnPad: the carousels open it in a popover.
    static void openCategory(const AppSeams &seams, const QString &categoryId, const QString &name,
                             bool asPopoverOnPad = false);
};
