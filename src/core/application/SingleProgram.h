#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class DataRootLock;

// One program per data root, settled before anything of the root is opened: a second
// program hands its push to the first, or says that the root is in use and ends.
namespace SingleProgram {

// `vod --push FILE`: hands the payload to the program running on this data root (one
// still starting is waited for) and gives the exit status, without a window. With
// none running, nothing: this process has taken the root into *lock, and the payload
// is the launch's.
std::optional<int> deliverPush(int argc, char *argv[], const QString &file,
                               QJsonObject *launchPayload, std::unique_ptr<DataRootLock> *lock);

// Takes the root for this program into *lock; false, said on the terminal, when
// another program has it. A root that cannot be locked at all is used unlocked, with
// a warning.
bool takeDataRoot(std::unique_ptr<DataRootLock> *lock);

} // namespace SingleProgram
