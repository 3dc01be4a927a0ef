/*
 * Keeps a comment with its replies and reloads the replies when a notice names the comment's id.
 * Each record enters LiveRecords when constructed and leaves it when destroyed; LiveRecords hears
 * the notice once and passes it to updatedata of the records that are complete. A match starts
 * getNewListSubCommentOnCommplete, whose answer setListSubCommentFromAnswer turns into the stored
 * list before the callback runs. The text getters prefer a record's own fields and fall back to
 * its JSON object.
 */
#include "core/api/JXCommentObject.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationManager.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace {

// The live records, each hearing "did Press Reply Comment" through one registration
// with the notification centre: a thread of thousands of replies costs one hash
// entry a record, not a registration of its own. The serial tells a record from a
// later one at the same address.
class LiveRecords
{
public:
    static LiveRecords &shared()
    {
        static auto *records = new LiveRecords; // records may outlive static destruction
        return *records;
    }

    void add(JXCommentObject *record)
    {
        // Held over the listener's creation too, so two threads making the first records can't
        // both register.
        QMutexLocker lock(&m_mutex);
        if (!m_listener) {
            m_listener = new QObject;
            // Records may be made on a worker; the listener belongs to the main thread.
            if (QCoreApplication *app = QCoreApplication::instance())
                m_listener->moveToThread(app->thread());
            // Capturing this is sound because the shared LiveRecords is never destroyed.
            NotificationManager::registerNotiWhenPressShowReplyOnServer(
                m_listener, [this](const QVariant &object) { deliver(object); });
        }
        m_records.insert(record, ++m_serial);
    }

    void remove(JXCommentObject *record)
    {
        QMutexLocker lock(&m_mutex);
        m_records.remove(record);
    }

private:
    // Every record live when the post began, in no set order; one destroyed by an
    // earlier handler is skipped, and so is one still being made on another thread.
    void deliver(const QVariant &object)
    {
        // A copy is walked instead of the hash, because handlers may create or destroy records and
        // so change the hash during the loop.
        QList<std::pair<JXCommentObject *, quint64>> targets;
        {
            QMutexLocker lock(&m_mutex);
            targets.reserve(m_records.size());
            for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
                targets.append({ it.key(), it.value() });
        }
        for (const auto &[record, serial] : targets) {
            {
                // Held for the check only. updatedata may build or destroy records, which lock
                // this same mutex again, and a QMutex is not recursive: calling it under the lock
                // would deadlock.
                QMutexLocker lock(&m_mutex);
                // The serial is compared first, so a destroyed record is never dereferenced.
                // Serials start at 1 and value() gives 0 for a missing key, so a removed record
                // can't match. If the record with serial 5 is gone and a new one with serial 9
                // sits at its address, 9 differs from 5 and it is skipped.
                if (m_records.value(record) != serial || !record->isComplete())
                    continue;
            }
            record->updatedata(object);
        }
    }

    // Guards the listener, the hash and the serial counter below.
    QMutex m_mutex;
    QObject *m_listener = nullptr;
    QHash<JXCommentObject *, quint64> m_records;
    quint64 m_serial = 0;
};

} // namespace

// A record made on the main thread, or with no application object, is complete at once. One made
// on a worker starts incomplete, and deliver passes it over until markComplete is called.
JXCommentObject::JXCommentObject(const QJsonValue &objectDict)
    : BaseObjectData(objectDict)
    , m_complete(!QCoreApplication::instance()
                 || QThread::currentThread() == QCoreApplication::instance()->thread())
{
    LiveRecords::shared().add(this);
}

JXCommentObject::~JXCommentObject()
{
    // Done while the members still exist; waiting for the lock also keeps deliver from testing a
    // record that is being torn down.
    LiveRecords::shared().remove(this);
}

const JXCommentObject::Fields &JXCommentObject::fields() const
{
    // One shared empty set serves the records without own fields, so reading never allocates.
    static const Fields none;
    return m_fields ? *m_fields : none;
}

JXCommentObject::Fields &JXCommentObject::ownFields()
{
    if (!m_fields)
        m_fields = std::make_unique<Fields>();
    return *m_fields;
}

std::shared_ptr<JXCommentObject> JXCommentObject::getJXCommentFromObject(const QJsonValue &comment)
{
    auto record = std::make_shared<JXCommentObject>();
    const QJsonObject object = comment.toObject();
    // Some lists send the id as a number: its decimal text is the same id.
    const QJsonValue id = object.value(QLatin1String("id"));
    // The number 42 becomes "42", which then compares equal to the string id in updatedata. An id
    // of another type leaves the field unset.
    if (id.isString())
        record->ownFields().idComment = id.toString();
    else if (id.isDouble())
        record->ownFields().idComment = JsonValue::numberText(id.toDouble());
    record->ownFields().username = JsonValue::optionalText(object, QStringLiteral("username"));
    record->ownFields().comment = JsonValue::optionalText(object, QStringLiteral("comment"));
    record->ownFields().likes = JsonValue::optionalText(object, QStringLiteral("likes"));
    record->ownFields().mark = JsonValue::optionalText(object, QStringLiteral("mark"));
    record->ownFields().published_time
        = JsonValue::optionalText(object, QStringLiteral("published_time"));
    // Unlike the fields above, this one gets "0" when the service leaves it out.
    record->ownFields().is_like
        = JsonValue::text(object, QStringLiteral("is_like"), QStringLiteral("0"));
    const QJsonValue avatar = object.value(QLatin1String("avatar"));
    // An empty avatar is left unset, the same as a missing one.
    if (avatar.isString() && !avatar.toString().isEmpty())
        record->ownFields().avatar = avatar.toString();
    return record;
}

void JXCommentObject::getNewListSubCommentOnCommplete(SubCommentCompletion complete,
                                                      JXErrorBlock error)
{
    // The id the service knows the comment by, however the record was built.
    const std::optional<QString> commentId = getCommentID();
    // QPointer clears itself when the record is destroyed, so the lambdas can test it without
    // keeping the record alive.
    QPointer<JXCommentObject> guard(this);
    JXAPIEngineer::sharedInstance().getDetailCommentWithCommentID(
        commentId.value_or(QString()),
        [guard, complete = std::move(complete)](const QJsonValue &answer) {
            if (!guard)
                return;
            const JXSubCommentList list = guard->setListSubCommentFromAnswer(answer);
            if (complete)
                complete(list);
        },
        [guard, error = std::move(error)](const ApiError &failure) {
            if (guard && error)
                error(failure);
        });
}

JXSubCommentList JXCommentObject::setListSubCommentFromAnswer(const QJsonValue &answer)
{
    QJsonObject header;
    header.insert(QStringLiteral("title"), QStringLiteral("Reply Comment"));
    // Without an id the header simply lacks "ownerId"; "filmId" below is treated the same way.
    if (const std::optional<QString> owner = getCommentID())
        header.insert(QStringLiteral("ownerId"), *owner);
    if (const Field &film = fields().idFilm)
        header.insert(QStringLiteral("filmId"), *film);
    const QJsonValue data = answer.toObject().value(QLatin1String("data"));
    JXSubCommentList list;
    // One extra place for the header: three replies reserve four.
    list.reserve(1 + (data.isArray() ? data.toArray().size() : 0));
    list.append(header);
    // When "data" is missing or not an array, the list holds the header alone.
    if (data.isArray()) {
        for (const auto &reply : data.toArray())
            list.append(std::make_shared<JXCommentObject>(reply));
    }
    // The existing list is overwritten so that whoever holds the shared pointer sees the new
    // replies; a new pointer would leave them with the old ones.
    if (m_listSubComment)
        *m_listSubComment = list;
    else
        m_listSubComment = std::make_shared<JXSubCommentList>(list);
    return list;
}

std::shared_ptr<JXSubCommentList> JXCommentObject::getListSubComment()
{
    if (!m_listSubComment)
        getNewListSubCommentOnCommplete(nullptr, nullptr);
    // Read again after the call, so a list set during it would be returned.
    return m_listSubComment;
}

void JXCommentObject::updatedata(const QVariant &object)
{
    // An empty QVariant, like the one posted below after a reload, is not a string and would end
    // here without starting another load.
    if (object.typeId() != QMetaType::QString)
        return;
    const std::optional<QString> id = getCommentID();
    // A record without an id matches no notice and never reloads this way.
    if (!id || object.toString() != *id)
        return;
    getNewListSubCommentOnCommplete(
        [](const JXSubCommentList &) {
            NotificationManager::postNotificationWhenPressShowReplyWithObject(QVariant());
        },
        nullptr);
}

// Tests whether the own field is set, not whether it has text: an own "" wins over the object's
// value.
QString JXCommentObject::ownOrText(const Field &own, const QString &key,
                                   const QString &fallback) const
{
    return own ? *own : text(key, fallback);
}

std::optional<QString> JXCommentObject::getCommentID() const
{
    return fields().idComment ? fields().idComment : optionalText(QStringLiteral("id"));
}

bool JXCommentObject::hasCommentText() const
{
    return fields().comment.has_value()
        || JsonValue::isPresent(objectDict().value(QLatin1String("comment")));
}

QString JXCommentObject::getComment() const
{
    return ownOrText(fields().comment, QStringLiteral("comment"));
}

QString JXCommentObject::getTotalReplyComment() const
{
    // There is no own field for the reply count, so it is read from the object alone.
    return text(QStringLiteral("total_reply"), QStringLiteral("0"));
}

QString JXCommentObject::getPublishTime() const
{
    return ownOrText(fields().published_time, QStringLiteral("published_time"));
}

QString JXCommentObject::getUserName() const
{
    return ownOrText(fields().username, QStringLiteral("username"));
}

QString JXCommentObject::getMark() const
{
    return ownOrText(fields().mark, QStringLiteral("mark"));
}

QString JXCommentObject::getLikes() const
{
    return ownOrText(fields().likes, QStringLiteral("likes"));
}

QString JXCommentObject::getisLike() const
{
    // No "0" fallback is passed here, so compare the result with "1" rather than with "0".
    return ownOrText(fields().is_like, QStringLiteral("is_like"));
}

QString JXCommentObject::getAvatar() const
{
    return ownOrText(fields().avatar, QStringLiteral("avatar"));
}
