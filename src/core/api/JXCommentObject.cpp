#include "core/api/JXCommentObject.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationManager.h"

#include <QPointer>

JXCommentObject::JXCommentObject(const QJsonValue &objectDict)
    : BaseObjectData(objectDict)
{
    NotificationManager::registerNotiWhenPressShowReplyOnServer(
        this, [this](const QVariant &object) { updatedata(object); });
}

JXCommentObject::~JXCommentObject()
{
    NotificationManager::removeObserver(this);
}

std::shared_ptr<JXCommentObject> JXCommentObject::getJXCommentFromObject(const QJsonValue &comment)
{
    auto record = std::make_shared<JXCommentObject>();
    const QJsonObject object = comment.toObject();
    // Some lists send the id as a number: its decimal text is the same id.
    const QJsonValue id = object.value(QLatin1String("id"));
    if (id.isString())
        record->m_idComment = id.toString();
    else if (id.isDouble())
        record->m_idComment = JsonValue::numberText(id.toDouble());
    record->m_username = JsonValue::optionalText(object, QStringLiteral("username"));
    record->m_comment = JsonValue::optionalText(object, QStringLiteral("comment"));
    record->m_likes = JsonValue::optionalText(object, QStringLiteral("likes"));
    record->m_mark = JsonValue::optionalText(object, QStringLiteral("mark"));
    record->m_published_time = JsonValue::optionalText(object, QStringLiteral("published_time"));
    record->m_is_like = JsonValue::text(object, QStringLiteral("is_like"), QStringLiteral("0"));
    const QJsonValue avatar = object.value(QLatin1String("avatar"));
    if (avatar.isString() && !avatar.toString().isEmpty())
        record->m_avatar = avatar.toString();
    return record;
}

void JXCommentObject::getNewListSubCommentOnCommplete(SubCommentCompletion complete,
                                                      JXErrorBlock error)
{
    // The id the service knows the comment by, however the record was built.
    const std::optional<QString> commentId = getCommentID();
    QPointer<JXCommentObject> guard(this);
    JXAPIEngineer::sharedInstance().getDetailCommentWithCommentID(
        commentId.value_or(QString()),
        [guard, complete = std::move(complete)](const QJsonValue &answer) {
            if (!guard)
                return;
            QJsonObject header;
            header.insert(QStringLiteral("title"), QStringLiteral("Reply Comment"));
            if (const std::optional<QString> owner = guard->getCommentID())
                header.insert(QStringLiteral("ownerId"), *owner);
            if (guard->m_idFilm)
                header.insert(QStringLiteral("filmId"), *guard->m_idFilm);
            JXSubCommentList list;
            list.append(header);
            const auto replies
                = createListDataFromListDict(answer.toObject().value(QLatin1String("data")));
            for (const std::shared_ptr<JXCommentObject> &reply :
                 replies.value_or(RecordList<JXCommentObject>()))
                list.append(reply);
            if (guard->m_listSubComment)
                *guard->m_listSubComment = list;
            else
                guard->m_listSubComment = std::make_shared<JXSubCommentList>(list);
            if (complete)
                complete(list);
        },
        [guard, error = std::move(error)](const ApiError &failure) {
            if (guard && error)
                error(failure);
        });
}

std::shared_ptr<JXSubCommentList> JXCommentObject::getListSubComment()
{
    if (!m_listSubComment)
        getNewListSubCommentOnCommplete(nullptr, nullptr);
    return m_listSubComment;
}

void JXCommentObject::updatedata(const QVariant &object)
{
    if (object.typeId() != QMetaType::QString)
        return;
    const std::optional<QString> id = getCommentID();
    if (!id || object.toString() != *id)
        return;
    getNewListSubCommentOnCommplete(
        [](const JXSubCommentList &) {
            NotificationManager::postNotificationWhenPressShowReplyWithObject(QVariant());
        },
        nullptr);
}

QString JXCommentObject::ownOrText(const Field &own, const QString &key,
                                   const QString &fallback) const
{
    return own ? *own : text(key, fallback);
}

std::optional<QString> JXCommentObject::getCommentID() const
{
    return m_idComment ? m_idComment : optionalText(QStringLiteral("id"));
}

bool JXCommentObject::hasCommentText() const
{
    return m_comment.has_value()
        || JsonValue::isPresent(objectDict().value(QLatin1String("comment")));
}

QString JXCommentObject::getComment() const
{
    return ownOrText(m_comment, QStringLiteral("comment"));
}

QString JXCommentObject::getTotalReplyComment() const
{
    return text(QStringLiteral("total_reply"), QStringLiteral("0"));
}

QString JXCommentObject::getPublishTime() const
{
    return ownOrText(m_published_time, QStringLiteral("published_time"));
}

QString JXCommentObject::getUserName() const
{
    return ownOrText(m_username, QStringLiteral("username"));
}

QString JXCommentObject::getMark() const
{
    return ownOrText(m_mark, QStringLiteral("mark"));
}

QString JXCommentObject::getLikes() const
{
    return ownOrText(m_likes, QStringLiteral("likes"));
}

QString JXCommentObject::getisLike() const
{
    return ownOrText(m_is_like, QStringLiteral("is_like"));
}

QString JXCommentObject::getAvatar() const
{
    return ownOrText(m_avatar, QStringLiteral("avatar"));
}
