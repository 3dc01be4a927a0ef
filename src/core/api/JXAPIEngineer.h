#pragma once

#include "ApiTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The one client of the video service. Call families (catalogue, account, comments,
// links, version and settings) are members declared here and defined in
// JXAPIEngineer_<Family>.cpp files.
//
// Requests are started on the thread the engine lives on (the GUI thread); calls
// from other threads are forwarded there. Callbacks run on that thread.
class JXAPIEngineer : public QObject
{
    Q_OBJECT
public:
    static JXAPIEngineer &sharedInstance();

    // Path template filling: "{access_token}", "{lang}", "{build_index}".
    static QString replaceTokenString(const QString &templ);
    // "vi" for an unset, "vi" or "Vietnamese" in-app language, else "en".
    static QString getLangFromDefault();
    // The parameters every signed request carries.
    static JXParams defaultParam();
    // The request signature over the merged parameters (MD5, 32 lowercase hex digits).
    static QString getHashStringFromDict(const JXParams &params);
    static QString md5stringFromArray(QStringList keys, const JXParams &params);
    // A value's text form as signed and sent: text as is, numbers in plain decimal.
    static QString textForm(const QVariant &value);
    // Percent-encodes a form or query value; only RFC 3986 unreserved characters stay.
    static QByteArray formEncode(const JXParams &params);
    // "<client id>-ios-<short version>-<build index>".
    static QString applicationClientHeader();

    // The signed API request. The method is ignored: every call goes out as POST.
    void requestWithLink(const QString &link, const QString &method, const JXParams &param,
                         JXCompletion complete, JXErrorBlock error);
    // The plain JSON request (token exchange): no template, defaults or signature.
    void newrequestWithLink(const QString &link, const QString &method, const JXParams &param,
                            JXCompletion complete, JXErrorBlock error);
    // The hosted backend's REST read; the completion receives "results".
    void requestParseWithLink(const QString &link, JXCompletion complete, JXErrorBlock error);

    // Drops null-valued object entries, recursively.
    static QJsonValue handleAPICompletionData(const QJsonValue &value);
    // Parses JSON text off the GUI thread; the completion runs on the engine's thread
    // with the cleaned value (null when the text does not parse).
    void objectFromJSonString(const QString &text, JXCompletion completion);

    // The service origin requests resolve against.
    QString baseURL() const;
    // Re-reads deployment settings (tests point the engine at a new demo service).
    void reloadSettings();

    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

private:
    explicit JXAPIEngineer(QObject *parent = nullptr);

    QUrl resolve(const QString &link) const;
    enum class Reader { JsonAndHtml, Json };
    void send(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
              const JXParams &logParams, Reader reader,
              std::function<void(const QJsonValue &)> onJson, JXErrorBlock error);

    QNetworkAccessManager *m_manager = nullptr;
    QString m_origin;
};
