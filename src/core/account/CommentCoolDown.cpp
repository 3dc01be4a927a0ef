/*
 * Raises the flag that holds back further comments and has the shared clock lower it again later.
 */
#include "core/account/CommentCoolDown.h"

#include "core/base/Clock.h"

CommentCoolDown &CommentCoolDown::sharedInstance()
{
    static CommentCoolDown instance;
    return instance;
}

void CommentCoolDown::startDisableComment()
{
    m_checkSpam = true;
    Clock::shared().singleShot(kCoolDownMs, &m_context, [this] { enableComment(); });
}
