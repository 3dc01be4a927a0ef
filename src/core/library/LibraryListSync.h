#pragma once

#include "core/model/StoreRows.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QJsonArray>
#include <QObject>

#include <functional>

// Brings the signed-in user's recent or favorite list from the service into the
// store, a page at a time. The store changes only on a "code" 0 answer, each page in
// one transaction. Recents merge: the service's rows join the stored ones (the later
// save wins), and the first page drops only rows the service had and no longer
// lists; a recent saved here that the service has not taken yet stays. The first
// page of favorites replaces the stored list, a later page adds to it. A refusal or
// a failed request keeps every stored row.
class LibraryListSync : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Recent, Favorite };
    enum class Outcome {
        Stored, // the page is in the store
        Refused, // not accepted by the service: nothing changed
        Failed, // no answer: nothing changed
        Dropped, // signed out, another user, or cancelled: nothing asked or changed
    };
    struct Result
    {
        Outcome outcome = Outcome::Dropped;
        int received = 0; // items in the answer
        bool more = false; // the page came back full
        QString message;
    };
    using Done = std::function<void(const Result &result)>;

    explicit LibraryListSync(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    // done always runs once, on the GUI thread (at once when signed out).
    void fetch(int start, int limit, const Done &done);
    // Answers still on their way change nothing.
    void cancel() { ++m_generation; }
    bool isLoading() const { return m_pending > 0; }

    // The rows an answer's "data" holds, one per film (the first wins). A recent
    // without a "cover" picture is left out.
    static QList<RecentRow> recentRowsOf(const QJsonArray &data);
    static QList<JXMyFavoriteObject> favoritesOf(const QJsonArray &data);

private:
    Result store(const QJsonValue &answer, int start, int limit) const;

    Kind m_kind;
    int m_generation = 0;
    int m_pending = 0;
};
