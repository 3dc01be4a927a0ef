#pragma once

#include "core/model/BaseObjectData.h"

#include "core/api/ApiTypes.h"

#include <QObject>
#include <QVariant>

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
// whose object is its id reloads its replies.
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
    // The replies when loaded; otherwise starts a load and gives nothing.
    std::shared_ptr<JXSubCommentList> getListSubComment();
    // The handler of "did Press Reply Comment".
    void updatedata(const QVariant &object);

    std::optional<QString> getCommentID() const;
    std::optional<QString> getFilmID() const { return m_idFilm; }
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
    const Field &idComment() const { return m_idComment; }
    void setIdComment(const Field &value) { m_idComment = value; }
    const Field &comment() const { return m_comment; }
    void setComment(const Field &value) { m_comment = value; }
    // As the service sends it; the screens format it.
    const Field &published_time() const { return m_published_time; }
    void setPublished_time(const Field &value) { m_published_time = value; }
    const Field &username() const { return m_username; }
    void setUsername(const Field &value) { m_username = value; }
    const Field &mark() const { return m_mark; }
    void setMark(const Field &value) { m_mark = value; }
    const Field &likes() const { return m_likes; }
    void setLikes(const Field &value) { m_likes = value; }
    // "1" when the signed-in user liked it.
    const Field &is_like() const { return m_is_like; }
    void setIs_like(const Field &value) { m_is_like = value; }
    const Field &avatar() const { return m_avatar; }
    void setAvatar(const Field &value) { m_avatar = value; }
    // Unset until the first load; the same list object is refilled by later loads.
    const std::shared_ptr<JXSubCommentList> &listSubComment() const { return m_listSubComment; }
    void setListSubComment(const std::shared_ptr<JXSubCommentList> &list)
    {
        m_listSubComment = list;
    }
    // Set by the comment list that builds the record.
    const Field &idFilm() const { return m_idFilm; }
    void setIdFilm(const Field &value) { m_idFilm = value; }
    bool isExpanding() const { return m_isExpanding; }
    void setIsExpanding(bool expanding) { m_isExpanding = expanding; }

protected:
    const char *className() const override { return "JXCommentObject"; }

private:
    QString ownOrText(const Field &own, const QString &key, const QString &fallback = {}) const;

    Field m_idComment;
    Field m_comment;
    Field m_published_time;
    Field m_username;
    Field m_mark;
    Field m_likes;
    Field m_is_like;
    Field m_avatar;
    std::shared_ptr<JXSubCommentList> m_listSubComment;
    Field m_idFilm;
    bool m_isExpanding = false;
};
