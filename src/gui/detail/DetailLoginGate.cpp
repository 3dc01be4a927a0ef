#include "gui/detail/DetailLoginGate.h"

#include "core/base/LocalizationSystem.h"
#include "gui/ui/JXAlertView.h"

#include <QPointer>
#include <QWidget>

namespace {

DetailLoginGate::Opener &opener()
{
    static DetailLoginGate::Opener value;
    return value;
}

} // namespace

void DetailLoginGate::ask(const QString &message, QWidget *owner)
{
    QPointer<QWidget> guard(owner);
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Login")), message, QString(),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [guard](int button) {
            if (button == 0 && opener())
                opener()(guard.data());
        },
        {});
}

void DetailLoginGate::setLoginOpener(Opener value)
{
    opener() = std::move(value);
}
