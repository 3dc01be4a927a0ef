#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include "core/model/StoreRows.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXFilmObject.h"

#include <sys/mount.h>

// Helpers shared by the download tests and benchmarks.
namespace downloadtest {

inline QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

inline QByteArray headOf(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

// Writes `bytes` bytes whose every MiB differs (a pattern, quick to make).
inline bool writePatternFile(const QString &path, qint64 bytes, quint32 seed = 7)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 index = 0, written = 0; written < bytes; ++index) {
        memcpy(block.data(), &index, sizeof index);
        const qint64 n = std::min<qint64>(block.size(), bytes - written);
        if (file.write(block.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

inline bool writePrefix(const QString &from, const QString &to, qint64 bytes,
                        const QByteArray &extra = {})
{
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.write(headOf(from, bytes));
    out.write(extra);
    return true;
}

// Writes a file until the disk takes no byte more.
inline bool fillDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    for (const qint64 size : { qint64(1) << 20, qint64(4096), qint64(1) }) {
        const QByteArray block(int(size), 'x');
        while (file.write(block) == size) { }
    }
    return true;
}

// A tmpfs of a given size over a folder, while the object lives (root only).
class SmallDisk
{
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk() { unmount(); }
    bool mount(const QString &folder, qint64 bytes)
    {
        if (!resize(folder, bytes, 0))
            return false;
        m_folder = folder;
        return true;
    }
    bool grow(qint64 bytes) { return resize(m_folder, bytes, MS_REMOUNT); }
    void unmount()
    {
        if (!m_folder.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        m_folder.clear();
    }

private:
    static bool resize(const QString &folder, qint64 bytes, unsigned long flags)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                       flags | MS_NOSUID | MS_NODEV, options.constData())
            == 0;
    }
    QString m_folder;
};

// Stores the film's row and an idle row for the episode under it, as a download finds
// them before it starts.
inline bool storeIdleEpisodeRow(const QString &filmId, const QString &episodeId)
{
    JXFilmObject film;
    film.id_film = filmId;
    if (!JXDatabaseHelper::saveDetailFilm(film))
        return false;
    EpisodeRow row;
    row.id_episode = episodeId;
    row.id_film = filmId;
    row.isDownloading = QStringLiteral("0");
    row.isDownloaded = QStringLiteral("0");
    return JXDatabaseHelper::saveOneEpisode(row, film);
}

} // namespace downloadtest
