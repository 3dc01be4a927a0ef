/*
 * Reads the calling thread's capability sets through the raw system call and writes them back
 * without the three file overrides, if any of them is effective.
 */
#include "support/FilePermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FilePermissions {

bool enforce()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // All three capability numbers are below 32, so their bits sit in data[0].
    constexpr unsigned overrides
        = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);
    if ((data[0].effective & overrides) == 0)
        return true;
    data[0].effective &= ~overrides;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace FilePermissions
