#pragma once

#include <QObject>

// The comment cool-down: after a comment is posted, further comments are refused
// for 30 s. The comment calls read checkSpam() before posting and start the
// cool-down when they post; AppDelegate forwards its own accessors here.
class CommentCoolDown
{
public:
    static constexpr int kCoolDownMs = 30000;

    static CommentCoolDown &sharedInstance();

    bool checkSpam() const { return m_checkSpam; }
    // On now; each start schedules its own end, so a second start within the
    // window does not extend it.
    void startDisableComment();
    void enableComment() { m_checkSpam = false; }

private:
    bool m_checkSpam = false;
    QObject m_context; // scheduled ends die with the object
};
