#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

struct AppSeams;

// The rating, comment, reply and like requests as the widgets send them. Each
// reads the answer's envelope (accepted is success) and calls back exactly once, also when
// the comment cool-down refuses to send (the client's own alert shows then). A
// refusal shows the service's message (or a generic one); so does a failure.
namespace JXCommentPosting {

struct Outcome
{
    bool sent = false; // the service accepted it
    bool coolDown = false; // nothing sent: a comment went out less than 30 s ago
    QJsonObject answer;
};
using Done = std::function<void(const Outcome &outcome)>;

void postComment(const AppSeams &seams, const QString &filmId, const QString &text,
                 const Done &done);
void postReply(const AppSeams &seams, const QString &ownerId, const QString &filmId,
               const QString &text, const Done &done);
// Shows nothing on failure: the caller puts the look back.
void postLike(const AppSeams &seams, const QString &commentId, Done done);
void postRate(const AppSeams &seams, const QString &filmId, int stars, Done done);

} // namespace JXCommentPosting
