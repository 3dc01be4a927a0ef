#pragma once

#include <QtGlobal>

#include <atomic>

// The one instance of T the application installs at launch (a test installs its own),
// for code that has no owner to hand it in. T derives from Installed<T>; the slot is
// atomic, as a few seams are asked from worker threads.
template<class T> class Installed
{
public:
    // The installed instance, or null.
    static T *installed() { return slot().load(); }
    static bool isInstalled() { return installed() != nullptr; }
    // Installs an instance (null: none) and returns the one it replaces, which the
    // caller puts back when it goes.
    static T *install(T *instance) { return slot().exchange(instance); }

protected:
    // The installed instance; none installed is a fault of the set-up and stops the
    // program with a message naming what was asked.
    static T &required(const char *what)
    {
        T *instance = installed();
        if (!instance)
            qFatal("no %s installed: the application or the test installs one first", what);
        return *instance;
    }
    // The installed instance, else the fallback.
    static T &installedOr(T &fallback)
    {
        T *instance = installed();
        return instance ? *instance : fallback;
    }

private:
    // One slot for the whole program only because the libraries export every symbol
    // and the dynamic linker binds them all to the first copy of this static: built
    // with -fvisibility=hidden, each library using T would keep a slot of its own and
    // miss what another installed (slot() would then be defined once, exported).
    static std::atomic<T *> &slot()
    {
        static std::atomic<T *> instance { nullptr };
        return instance;
    }
};
