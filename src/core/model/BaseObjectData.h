#pragma once

#include "core/model/JsonValue.h"

#include <QList>

#include <memory>
#include <optional>

// Records are shared: a list, the screen that shows it and a pending callback may
// all hold the same record.
template<typename T> using RecordList = QList<std::shared_ptr<T>>;

// A record over one JSON object of an answer. Getters read the object on every
// call and fall back to a fixed default; a JSON null counts as absent.
class BaseObjectData
{
public:
    BaseObjectData() = default;
    // Any value is accepted: a non-object gives a record over an empty object.
    explicit BaseObjectData(const QJsonValue &objectDict);
    virtual ~BaseObjectData() = default;

    BaseObjectData(const BaseObjectData &) = default;
    BaseObjectData &operator=(const BaseObjectData &) = default;

    // One record of type T per element of an array (a non-object element gives a
    // record over an empty object); nothing for anything but an array.
    template<typename T> static std::optional<RecordList<T>> createListOf(const QJsonValue &list)
    {
        if (!list.isArray())
            return std::nullopt;
        RecordList<T> records;
        const QJsonArray array = list.toArray();
        records.reserve(array.size());
        for (const auto &element : array)
            records.append(std::make_shared<T>(element));
        return records;
    }
    static std::optional<RecordList<BaseObjectData>>
    createListDataFromListDict(const QJsonValue &list)
    {
        return createListOf<BaseObjectData>(list);
    }

    // False when "error_code" holds an integer other than 0.
    bool objectState() const { return m_objectState; }
    void setObjectState(bool state) { m_objectState = state; }
    const QJsonObject &objectDict() const { return m_objectDict; }
    // Replaces the object in place (lists refresh existing records this way); the
    // state is left as it was.
    void setObjectDict(const QJsonObject &objectDict) { m_objectDict = objectDict; }

    // The raw value of a key, undefined when absent or null.
    QJsonValue objectForKey(const QString &key) const;
    // The raw value of "message", undefined when absent.
    QJsonValue getObjectMessage() const;
    // "<Class: address> \"{json}\"", for logs.
    QString description() const;

    // The state rule, for records that build their object themselves.
    static bool stateOf(const QJsonObject &objectDict);

protected:
    virtual const char *className() const { return "BaseObjectData"; }

    // Getter families over the record's own object.
    QString text(const QString &key, const QString &fallback = {}) const
    {
        return JsonValue::text(m_objectDict, key, fallback);
    }
    std::optional<QString> optionalText(const QString &key) const
    {
        return JsonValue::optionalText(m_objectDict, key);
    }
    bool flag(const QString &key) const { return JsonValue::flag(m_objectDict, key); }
    int integer(const QString &key) const { return JsonValue::integer(m_objectDict, key); }
    std::optional<QJsonArray> list(const QString &key) const
    {
        return JsonValue::list(m_objectDict, key);
    }

    QJsonObject m_objectDict;
    bool m_objectState = true;
};
