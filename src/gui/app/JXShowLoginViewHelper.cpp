/*
 * Holds one shared flag object, made on first use; asking for the login raises its flag, and
 * asking again changes nothing.
 */
#include "JXShowLoginViewHelper.h"

#include <QtGlobal>

JXShowLoginViewHelper &JXShowLoginViewHelper::shareInstance()
{
    static JXShowLoginViewHelper instance;
    return instance;
}

void JXShowLoginViewHelper::showLoginViewOnView(QWidget *view)
{
    Q_UNUSED(view)
    if (m_showLoginView)
        return;
    m_showLoginView = true;
}
