#pragma once

#include <QString>
#include <QStringList>

// The dynamic loader holds one lock for the whole of a load: every library the
// object needs, and theirs, mapped, relocated and initialised. A media plugin can
// need well over a hundred (the libav decoders do), a tenth of a second and more,
// and any thread starting a thread meanwhile (the GUI thread's painter does) waits
// for it. Loaded one at a time, leaves first, the lock is held for one library at
// once; the object itself then loads what is already there.
namespace SharedLibraries {

// The names an ELF shared object asks the loader for (its DT_NEEDED entries), in its
// own order; empty when the file is not one.
QStringList neededBy(const QString &path);

// Loads every library the object needs, and theirs, one at a time, each after what
// it needs; the object itself is not loaded. The object is a path, or a library's
// name found in the system's library folder. Libraries already loaded are left
// alone, and one not found in the object's folder or the system's is left to the
// object's own load. They stay loaded for the process. Returns the names loaded, in
// their order. Any thread.
QStringList loadNeededOneByOne(const QString &object);

} // namespace SharedLibraries
