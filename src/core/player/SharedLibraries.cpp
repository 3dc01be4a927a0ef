#include "core/player/SharedLibraries.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>

namespace {

// A view of the mapped file that refuses reads past its end or out of alignment.
struct Image
{
    const uchar *data = nullptr;
    qint64 size = 0;

    template<typename T> const T *at(quint64 offset, quint64 count = 1) const
    {
        if (offset > quint64(size) || count > (quint64(size) - offset) / sizeof(T)
            || offset % alignof(T) != 0)
            return nullptr;
        return reinterpret_cast<const T *>(data + offset);
    }
};

// The system's library folder: the C library's.
QString systemFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&dlopen), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

bool isLoaded(const QByteArray &name)
{
    void *handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

void loadTree(const QString &path, const QStringList &where, QSet<QString> &seen,
              QStringList &loaded)
{
    for (const QString &name : SharedLibraries::neededBy(path)) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QByteArray encoded = QFile::encodeName(name);
        if (name.contains(QLatin1Char('/')) || isLoaded(encoded))
            continue;
        QString file;
        for (const QString &folder : where) {
            if (QFileInfo::exists(folder + QLatin1Char('/') + name)) {
                file = folder + QLatin1Char('/') + name;
                break;
            }
        }
        if (file.isEmpty())
            continue;
        loadTree(file, where, seen, loaded);
        // Bound whole now, as the media framework loads its plugins (bound lazily,
        // the first calls of a film's first play would look their symbols up), and
        // kept for the process, as the plugin that needs it is. A library that does
        // not name all it uses fails alone, and comes with the one that needs it.
        if (dlopen(encoded.constData(), RTLD_NOW | RTLD_LOCAL))
            loaded << name;
    }
}

} // namespace

QStringList SharedLibraries::neededBy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Image image { file.map(0, file.size()), file.size() };
    if (!image.data)
        return {};
    const auto *header = image.at<Elf64_Ehdr>(0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_phentsize != sizeof(Elf64_Phdr))
        return {};
    const auto *segments = image.at<Elf64_Phdr>(header->e_phoff, header->e_phnum);
    if (!segments)
        return {};
    // Addresses in the dynamic section are where the file is mapped; the loadable
    // segments say where that lies in the file.
    const auto fileOffset = [&](quint64 address) -> qint64 {
        for (int i = 0; i < header->e_phnum; ++i) {
            const Elf64_Phdr &segment = segments[i];
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr
                && address - segment.p_vaddr < segment.p_filesz)
                return qint64(address - segment.p_vaddr + segment.p_offset);
        }
        return -1;
    };
    const Elf64_Dyn *dynamic = nullptr;
    quint64 entries = 0;
    for (int i = 0; i < header->e_phnum; ++i) {
        if (segments[i].p_type == PT_DYNAMIC) {
            entries = segments[i].p_filesz / sizeof(Elf64_Dyn);
            dynamic = image.at<Elf64_Dyn>(segments[i].p_offset, entries);
        }
    }
    if (!dynamic)
        return {};
    qint64 strings = -1;
    quint64 stringsSize = 0;
    for (quint64 i = 0; i < entries && dynamic[i].d_tag != DT_NULL; ++i) {
        if (dynamic[i].d_tag == DT_STRTAB)
            strings = fileOffset(dynamic[i].d_un.d_ptr);
        else if (dynamic[i].d_tag == DT_STRSZ)
            stringsSize = dynamic[i].d_un.d_val;
    }
    const char *table = strings >= 0 ? image.at<char>(quint64(strings), stringsSize) : nullptr;
    if (!table)
        return {};
    QStringList names;
    for (quint64 i = 0; i < entries && dynamic[i].d_tag != DT_NULL; ++i) {
        if (dynamic[i].d_tag != DT_NEEDED || dynamic[i].d_un.d_val >= stringsSize)
            continue;
        const char *name = table + dynamic[i].d_un.d_val;
        names << QFile::decodeName(
            QByteArray(name, qstrnlen(name, stringsSize - dynamic[i].d_un.d_val)));
    }
    return names;
}

QStringList SharedLibraries::loadNeededOneByOne(const QString &object)
{
    const QString system = systemFolder();
    const QString path = object.contains(QLatin1Char('/')) ? object : system + u'/' + object;
    QStringList where { QFileInfo(path).absolutePath() };
    if (!system.isEmpty() && !where.contains(system))
        where << system;
    QSet<QString> seen;
    QStringList loaded;
    loadTree(path, where, seen, loaded);
    return loaded;
}
