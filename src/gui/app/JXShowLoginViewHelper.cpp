#include "JXShowLoginViewHelper.h"

JXShowLoginViewHelper &JXShowLoginViewHelper::shareInstance()
{
    static JXShowLoginViewHelper instance;
    return instance;
}
