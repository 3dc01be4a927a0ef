#pragma once

#include "core/application/AppState.h"

#include <QPointer>
#include <QString>

// The application state a test installs for as long as it lives: review mode and the
// login background to set, and a record of what the screens asked (update checks,
// the library's page choice, the registered player).
class StubAppState : public AppState
{
public:
    StubAppState();
    ~StubAppState() override;
    StubAppState(const StubAppState &) = delete;
    StubAppState &operator=(const StubAppState &) = delete;

    // What the test sets.
    void setIsReview(bool review) { m_review = review; }
    void setLoginBackground(const QString &address) { m_loginBackground = address; }

    // What the screens asked.
    int updateChecks() const { return m_updateChecks; }
    bool playerIsShowing() const { return m_playerIsShowing; }
    void reset();

    // AppState.
    bool isReview() const override { return m_review; }
    void checkUpdate() override { ++m_updateChecks; }
    bool showlibraryWithRecent() const override { return m_showlibraryWithRecent; }
    void setShowlibraryWithRecent(bool show) override { m_showlibraryWithRecent = show; }
    PlayerLifecycle *player() const override;
    void setPlayer(QObject *player) override { m_player = player; }
    void setPlayerIsShowing(bool showing) override { m_playerIsShowing = showing; }
    QString loginBackgroundURL(bool) const override { return m_loginBackground; }

private:
    AppState *m_previous = nullptr;
    QPointer<QObject> m_player;
    QString m_loginBackground;
    int m_updateChecks = 0;
    bool m_review = false;
    bool m_showlibraryWithRecent = false;
    bool m_playerIsShowing = false;
};
