#pragma once

#include <QString>

// Everything the user owns lives under one folder: VOD_HOME when set, else the
// platform's application-data folder. Owner only: the root and its folders 0700,
// its files 0600 (the process umask becomes 077 when the root is first found). From then
// on a write past the process's file-size limit fails instead of ending the program.
class DataRoot
{
public:
    static QString path();
    static QString documentsPath(); // downloads, subtitles, thumbnails
    static QString cachesPath();
    static QString defaultsFile(); // the defaults store
    static QString storeFile(); // the SQLite object store
    // Forgets the cached root so the next call reads VOD_HOME again (tests).
    static void reload();
};
