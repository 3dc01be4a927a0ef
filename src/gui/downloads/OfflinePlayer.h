#pragma once

#include <QString>

class QWidget;

// Plays a downloaded file over the whole window until Escape or a click on "×".
// Stands in for the full player screen, which will take over this hand-off.
namespace OfflinePlayer {
QWidget *open(const QString &file, const QString &title);
}
