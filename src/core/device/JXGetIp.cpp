/*
 * Builds the address table anew at each call from the interfaces that are up, then copies the
 * primary one's addresses under "en0".
 */
#include "core/device/JXGetIp.h"

#include <QNetworkInterface>

JXGetIp &JXGetIp::sharedInstance()
{
    static JXGetIp instance;
    return instance;
}

QMap<QString, QString> JXGetIp::getIPAddresses() const
{
    QMap<QString, QString> table;
    QString primary;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp))
            continue;
        bool hasV4 = false;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
                // insert() replaces, so an interface with several IPv4 addresses keeps the last
                // one listed.
                table.insert(iface.name() + QStringLiteral("/ipv4"), ip.toString());
                hasV4 = true;
            } else if (ip.protocol() == QAbstractSocket::IPv6Protocol) {
                table.insert(iface.name() + QStringLiteral("/ipv6"), ip.toString());
            }
        }
        if (primary.isEmpty() && hasV4 && !(flags & QNetworkInterface::IsLoopBack))
            primary = iface.name();
    }
    // With eth0 as primary, "en0/ipv4" repeats "eth0/ipv4". A primary already named en0 needs no
    // copy.
    if (!primary.isEmpty() && primary != QLatin1String("en0")) {
        table.insert(QStringLiteral("en0/ipv4"), table.value(primary + QStringLiteral("/ipv4")));
        const QString v6 = table.value(primary + QStringLiteral("/ipv6"));
        // Without an IPv6 address the key stays absent instead of holding an empty text.
        if (!v6.isEmpty())
            table.insert(QStringLiteral("en0/ipv6"), v6);
    }
    return table;
}
