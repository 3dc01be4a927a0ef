/*
 * Forwards the alert to the current navigator, moving the callback along with it.
 */
#include "core/base/AlertPresenter.h"

void AlertPresenter::show(const QString &title, const QString &message, const QStringList &buttons,
                          Dismissed dismissed)
{
    Navigator::current().showAlert(title, message, buttons, std::move(dismissed));
}
