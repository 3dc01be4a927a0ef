/*
 * Lets push tests drive an AppDelegate against the real service layers while choosing when its
 * start-up calls get answers. A test takes a fresh data root, swaps in TestLayers through
 * useTestLayers, and then either lets each call through to ApplicationLayers or holds it and later
 * invokes the stored completion itself. The remaining helpers build JSON payloads and talk to the
 * demo service.
 */
#pragma once

#include "support/DemoService.h"

#include "core/application/ApplicationLayers.h"
#include "core/base/DataRoot.h"
#include "core/base/UserDefaults.h"
#include "gui/app/AppDelegate.h"
#include "support/TestTime.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The application's real service layers, without the crash reporter's signal
// handlers. With hold set, the settings reads answer nothing and the version and
// client-initialisation calls wait until the test answers them.
class TestLayers : public ApplicationLayers
{
public:
    // Gets its entry before hold is looked at, so a held registration is recorded too.
    QStringList log;
    bool hold = false;
    // Empty until a held checkAppVersion call arrives; a second held call replaces the first
    // completion.
    JXCompletion versionComplete;
    JXCompletion clientInitComplete;

    void initCrashReporter(const QString &, const QString &) override { }
    void registerAPN() override
    {
        log.append(QStringLiteral("registerAPN"));
        if (!hold)
            ApplicationLayers::registerAPN();
    }
    void getAppConfig(std::function<void(const QJsonObject &)> complete) override
    {
        if (!hold)
            ApplicationLayers::getAppConfig(std::move(complete));
    }
    void getParseSetting() override
    {
        if (!hold)
            ApplicationLayers::getParseSetting();
    }
    void checkAppVersion(JXCompletion complete, JXErrorBlock error) override
    {
        if (hold)
            versionComplete = std::move(complete);
        else
            ApplicationLayers::checkAppVersion(std::move(complete), std::move(error));
    }
    void clientInit(JXCompletion complete, JXErrorBlock error) override
    {
        // The error block is dropped when held, so a test can answer only through the completion.
        if (hold)
            clientInitComplete = std::move(complete);
        else
            ApplicationLayers::clientInit(std::move(complete), std::move(error));
    }
};

inline TestLayers *useTestLayers(AppDelegate &delegate, bool hold)
{
    auto layers = std::make_unique<TestLayers>();
    layers->hold = hold;
    TestLayers *raw = layers.get();
    delegate.setLayers(std::move(layers));
    // The delegate's side owns the layers now; the pointer is valid only while they live.
    return raw;
}

// A data root of its own for one test.
inline std::unique_ptr<QTemporaryDir> freshDataRoot()
{
    // The caller must keep the result: destroying it removes the directory, while VOD_HOME still
    // names it.
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("VOD_HOME", home->path().toUtf8());
    DataRoot::reload();
    UserDefaults::reload();
    return home;
}

inline QJsonObject jsonObject(const char *text)
{
    // Malformed text or a top-level array gives an empty object, not an error.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A test control of the demo service: a GET, or a POST of the body.
inline QJsonObject demoControl(const DemoService &demo, const QString &path,
                               const QByteArray &postBody = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(demo.url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Null, not empty, selects GET: a body of "" is still posted.
    QNetworkReply *reply
        = postBody.isNull() ? network.get(request) : network.post(request, postBody);
    // A timeout only warns; with nothing to parse, the caller gets an empty object.
    if (!TestTime::waitFor([reply] { return reply->isFinished(); }, 5000))
        qWarning("no answer from %s", qPrintable(path));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
}
