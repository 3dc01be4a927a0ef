/*
 * Turns a machine identifier into a model name by searching a fixed table, and takes this
 * machine's own facts from QSysInfo.
 */
#include "core/device/SUHardware.h"

#include <QSysInfo>

#include <utility>

QString SUHardware::platformType(const QString &machine)
{
    static const std::pair<const char *, const char *> table[] = {
        { "i386", "Simulator" },           { "iPod3,1", "iPod Touch 3" },
        { "iPod4,1", "iPod Touch 4" },     { "iPod5,1", "iPod Touch 5" },
        { "iPhone2,1", "iPhone 3Gs" },     { "iPhone3,1", "iPhone 4" },
        { "iPhone4,1", "iPhone 4s" },      { "iPhone5,1", "iPhone 5" },
        { "iPhone5,2", "iPhone 5" },       { "iPad2,1", "iPad 2" },
        { "iPad2,2", "iPad 2" },           { "iPad2,3", "iPad 2" },
        { "iPad3,1", "iPad 3" },           { "iPad3,2", "iPad 3" },
        { "iPad3,3", "iPad 3" },           { "iPad3,4", "iPad 4" },
        { "iPad3,5", "iPad 4" },           { "iPad3,6", "iPad 4" },
        { "iPad4,1", "iPad Air" },         { "iPad4,2", "iPad Air" },
        { "iPad2,5", "iPad Mini" },        { "iPad2,6", "iPad Mini" },
        { "iPad2,7", "iPad Mini" },        { "iPad4,4", "iPad Mini Retina" },
        { "iPad4,5", "iPad Mini Retina" }, { "iPad5,4", "iPad Air 2" },
        { "iPhone6,1", "iPhone 5s" },      { "iPhone6,2", "iPhone 5s" },
        { "iPhone5,3", "iPhone 5c" },      { "iPhone5,4", "iPhone 5c" },
        { "iPhone7,2", "iPhone 6" },       { "iPhone7,1", "iPhone 6 Plus" },
    };
    for (const auto &[id, name] : table) {
        // The whole identifier must match, as a family prefix does not settle the model: "iPad2,3"
        // is an iPad 2, but "iPad2,5" an iPad Mini.
        if (machine == QLatin1String(id))
            return QString::fromLatin1(name);
    }
    return machine;
}

QString SUHardware::platformType()
{
    // On a 64-bit x86 machine the argument is "x86_64", which the table lacks, so that text itself
    // is the answer.
    return platformType(QSysInfo::currentCpuArchitecture());
}

QString SUHardware::systemVersion()
{
    // QSysInfo gives one readable text with the product's name, and its version where known.
    return QSysInfo::prettyProductName();
}
