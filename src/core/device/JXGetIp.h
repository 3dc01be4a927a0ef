#pragma once

#include <QMap>
#include <QString>

// The table of the device's interface addresses, keyed "name/ipv4" and "name/ipv6".
class JXGetIp
{
public:
    static JXGetIp &sharedInstance();

    // Empty when the machine has no address at all. Linux has no "en0": the first
    // interface that is up, not loopback and has an IPv4 address is also listed
    // under "en0", so callers that ask for "en0/ipv4" find the primary address.
    QMap<QString, QString> getIPAddresses() const;
};
