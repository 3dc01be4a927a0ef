/*
 * Builds a fixed-size window with two centred lines, the localized word for Home and the API's
 * base URL. Both texts are read once in the constructor, so a later change of language or of base
 * URL does not reach a window already built.
 */
#include "PlaceholderWindow.h"

#include "api/JXAPIEngineer.h"
#include "device/DeviceProfile.h"
#include "services/LocalizationSystem.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("VOD"));
    setFixedSize(DeviceProfile::windowSize());
    setStyleSheet(QStringLiteral("background:#101014; color:#e8e8ec;"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(JXLocalizedString(QStringLiteral("Home")), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:22px; font-weight:bold;"));
    auto *origin = new QLabel(JXAPIEngineer::sharedInstance().baseURL(), this);
    origin->setAlignment(Qt::AlignCenter);
    origin->setObjectName(QStringLiteral("serviceOrigin"));
    // The stretches above and below share the spare height equally, which keeps the two labels
    // together in the vertical middle.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(origin);
    layout->addStretch();
}
