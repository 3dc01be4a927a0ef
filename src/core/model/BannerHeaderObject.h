#pragma once

#include "core/model/BaseObjectData.h"

// An item of the home screen's header banner list; its readers use the object.
class BannerHeaderObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;

    static std::optional<RecordList<BannerHeaderObject>>
    createListDataFromListDict(const QJsonValue &list)
    {
        return createListOf<BannerHeaderObject>(list);
    }

    // Always empty: the service gives header banners no id of their own.
    QString getBannerID() const { return {}; }

protected:
    const char *className() const override { return "BannerHeaderObject"; }
};
