/*
 * Hands the text unchanged to the navigator that is current at the call.
 */
#include "core/base/ToastPresenter.h"

#include "core/base/Navigator.h"

void ToastPresenter::show(const QString &text)
{
    Navigator::current().showToast(text);
}
