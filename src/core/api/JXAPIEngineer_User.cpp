/*
 * Sends the account requests: signing in, reading and updating the profile, and the package and
 * transaction calls. Most methods put their arguments into a JXParams and move the caller's
 * callbacks straight into requestWithLink, so the caller gets the answer as it comes. Two do more:
 * loginWithUserName checks its arguments before anything is sent, and
 * updateUserInfoWithDisplayName wraps both callbacks to show an alert when the update does not go
 * through.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"

#include <QJsonObject>

namespace {
// In the interface's language, as the message under them.
QString alertTitle()
{
    // Looked up on each call rather than kept in a static, so the text is chosen when the alert is
    // shown.
    return JXLocalizedString(QStringLiteral("Notice"));
}
QString alertButton()
{
    return JXLocalizedString(QStringLiteral("OK"));
}
} // namespace

void JXAPIEngineer::loginFacebookWithFacebookAccessToken(const QString &facebookAccessToken,
                                                         JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "facebook_access_token", facebookAccessToken);
    requestWithLink(withTokenLang("/account/login_facebook"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::loginWithGooglePlusAccessToken(const QString &googleAccessToken,
                                                   JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "google_access_token", googleAccessToken);
    requestWithLink(withTokenLang("/account/login_google"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::loginWithUserName(const QString &userName, const QString &password,
                                      JXCompletion complete, JXErrorBlock error)
{
    // The || stops at the first refusal: with both values missing, the password is not looked at.
    // The check also has to come before error is moved into the request below.
    if (refuseMissing(userName, "username", error) || refuseMissing(password, "password", error))
        return;
    // Both values go in directly, without putIfGiven, because a missing one has already ended the
    // method.
    const JXParams params { { QStringLiteral("username"), userName },
                            { QStringLiteral("password"), password } };
    requestWithLink(withTokenLang("/account/login"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getUserInfoWithCompletBlock(JXCompletion complete, JXErrorBlock error)
{
    requestWithLink(withTokenLang("/user/get_info"), QStringLiteral("POST"), {},
                    std::move(complete), std::move(error));
}

// The callbacks come by const reference because the lambdas below keep copies. Both lambdas need
// error, so it can't simply be moved into one of them.
void JXAPIEngineer::updateUserInfoWithDisplayName(const QString &displayName,
                                                  const QString &userName, const QString &password,
                                                  const QString &email, const QString &phone,
                                                  const JXCompletion &complete,
                                                  const JXErrorBlock &error)
{
    JXParams params;
    putIfGiven(params, "fullname", displayName);
    putIfGiven(params, "email", email);
    putIfGiven(params, "username", userName);
    putIfGiven(params, "password", password);
    putIfGiven(params, "phone", phone);
    requestWithLink(
        withTokenLang("/user/update_profile"), QStringLiteral("POST"), params,
        [complete, error](const QJsonValue &answer) {
            const QJsonObject object = answer.toObject();
            // A refusal with code 3 arrives as an ordinary answer, so it is caught here and turned
            // into an error. Any other code, 0 or 5 alike, reaches complete with the whole answer,
            // and the caller has to read the code itself.
            if (wholeNumberOf(object.value(QLatin1String("code")).toVariant()) == 3) {
                const QString message = object.value(QLatin1String("message")).toString();
                AlertPresenter::show(alertTitle(), message, { alertButton() });
                // The form waits for one of its callbacks to leave its submitting state.
                if (error)
                    error(ApiError { ApiError::Kind::Refused, 0, message });
                // Without this return a refused update would also run complete, and the caller
                // would hear both a failure and a success.
                return;
            }
            if (complete)
                complete(answer);
        },
        [error](const ApiError &failure) {
            // A failed request has no service message to show, so the alert takes its text from
            // the error itself. The alert appears even when the caller gave no error callback.
            AlertPresenter::show(alertTitle(), failure.userText(), { alertButton() });
            if (error)
                error(failure);
        });
}

void JXAPIEngineer::getHistoryUser(const QString &userId, JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    // The /content requests of this class build their link with withTokenLangBuild, while the
    // /account and /user ones use withTokenLang.
    requestWithLink(withTokenLangBuild("/content/historytransaction"), QStringLiteral("POST"),
                    params, std::move(complete), std::move(error));
}

void JXAPIEngineer::getUserPackage(const QString &userId, JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/getuserpackage"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getListPackage(const QString &userId, JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/getPackages"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

// Posts the user id to /content/addpackagefree. Nothing is signed in here and no user state is
// stored; the caller learns the outcome from the callbacks alone.
void JXAPIEngineer::postUserLoginWithUserId(const QString &userId, JXCompletion complete,
                                            JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/addpackagefree"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}
