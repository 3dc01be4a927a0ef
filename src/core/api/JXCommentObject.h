#pragma once

#include "core/model/BaseObjectData.h"

#include "core/api/ApiTypes.h"

#include <QObject>
#include <QVariant>

#include <atomic>
#include <functional>
#include <variant>

class JXCommentObject;

// An item of a reply list: the reply-input header object ("title" "Reply Comment",
// "ownerId", "filmId"), always first, or a reply.
using JXSubCommentItem = std::variant<QJsonObject, std::shared_ptr<JXCommentObject>>;
using JXSubCommentList = QList<JXSubCommentItem>;

// A comment of a film, or a reply, with its replies loaded on demand. Held either
// over its JSON object, or with its own fields copied from the object
// (getJXCommentFromObject); getters take the own field first, then the object.
//
// Every record listens to "did Press Reply Comment" for its whole life: a post
// whose object is its id reloads its replies. The records share one registration
// with the notification centre, so building thousands of them stays cheap. A record
// made off the main thread hears the notice once the main thread takes it and calls it
// complete, so a notice never reads one half made nor one a worker is destroying.
class JXCommentObject : public QObject, public BaseObjectData
{
    Q_OBJECT
public:
    explicit JXCommentObject(const QJsonValue &objectDict = QJsonValue());
    ~JXCommentObject() override;

    static std::optional<RecordList<JXCommentObject>>
    createListDataFromListDict(const QJsonValue &list)
    {
        return createListOf<JXCommentObject>(list);
    }
    // A record without an object, its fields copied from the comment object.
    static std::shared_ptr<JXCommentObject> getJXCommentFromObject(const QJsonValue &comment);

    using SubCommentCompletion = std::function<void(const JXSubCommentList &list)>;
    // Loads the replies: on success listSubComment is refilled in place (or set) with
    // the header followed by the replies, and complete gets the new list. On failure
    // error gets the error and the list stays. Once the record is destroyed, a load
    // still in flight is dropped: neither callback runs.
    void getNewListSubCommentOnCommplete(SubCommentCompletion complete, JXErrorBlock error);
    // Refills listSubComment in place (or sets it) from a /comment/get_detail answer:
    // the header, then a record per reply; gives the new list.
    JXSubCommentList setListSubCommentFromAnswer(const QJsonValue &answer);
    // The replies when loaded; otherwise starts a load and gives nothing.
    std::shared_ptr<JXSubCommentList> getListSubComment();
    // The handler of "did Press Reply Comment".
    void updatedata(const QVariant &object);
    // Made off the main thread: the main thread has taken the whole record, which may
    // now hear the notice.
    void markComplete() { m_complete.store(true, std::memory_order_release); }
    bool isComplete() const { return m_complete.load(std::memory_order_acquire); }

    std::optional<QString> getCommentID() const;
    std::optional<QString> getFilmID() const { return fields().idFilm; }
    QString getComment() const;
    // False when the text is absent or JSON null (an empty text is a text).
    bool hasCommentText() const;
    QString getTotalReplyComment() const;
    QString getPublishTime() const;
    QString getUserName() const;
    QString getMark() const;
    QString getLikes() const;
    QString getisLike() const;
    QString getAvatar() const;

    using Field = std::optional<QString>;
    const Field &idComment() const { return fields().idComment; }
    void setIdComment(const Field &value) { ownFields().idComment = value; }
    const Field &comment() const { return fields().comment; }
    void setComment(const Field &value) { ownFields().comment = value; }
    // As the service sends it; the screens format it.
    const Field &published_time() const { return fields().published_time; }
    void setPublished_time(const Field &value) { ownFields().published_time = value; }
    const Field &username() const { return fields().username; }
    void setUsername(const Field &value) { ownFields().username = value; }
    const Field &mark() const { return fields().mark; }
    void setMark(const Field &value) { ownFields().mark = value; }
    const Field &likes() const { return fields().likes; }
    void setLikes(const Field &value) { ownFields().likes = value; }
    // "1" when the signed-in user liked it.
    const Field &is_like() const { return fields().is_like; }
    void setIs_like(const Field &value) { ownFields().is_like = value; }
    const Field &avatar() const { return fields().avatar; }
    void setAvatar(const Field &value) { ownFields().avatar = value; }
    // Unset until the first load; the same list object is refilled by later loads.
    const std::shared_ptr<JXSubCommentList> &listSubComment() const { return m_listSubComment; }
    void setListSubComment(const std::shared_ptr<JXSubCommentList> &list)
    {
        m_listSubComment = list;
    }
    // Set by the comment list that builds the record.
    const Field &idFilm() const { return fields().idFilm; }
    void setIdFilm(const Field &value) { ownFields().idFilm = value; }
    bool isExpanding() const { return m_isExpanding; }
    void setIsExpanding(bool expanding) { m_isExpanding = expanding; }

protected:
    const char *className() const override { return "JXCommentObject"; }

private:
    QString ownOrText(const Field &own, const QString &key, const QString &fallback = {}) const;

    // The fields held apart from the object, allocated when the first is set: a
    // record over its object (every reply) carries none of them.
    struct Fields
    {
        Field idComment;
        Field comment;
        Field published_time;
        Field username;
        Field mark;
        Field likes;
        Field is_like;
        Field avatar;
        Field idFilm;
    };
    const Fields &fields() const;
    Fields &ownFields();

    std::unique_ptr<Fields> m_fields;
    std::shared_ptr<JXSubCommentList> m_listSubComment;
    bool m_isExpanding = false;
    std::atomic<bool> m_complete;
};
