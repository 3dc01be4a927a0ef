#pragma once

// Root reads and writes any file whatever its mode (the capabilities CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH and CAP_FOWNER), so to a test run as root, as CI runs, a
// read-only file or folder would not be read-only at all. enforce() takes those three
// out of the process's effective set: files and folders then answer to their modes
// as they do for any user. A normal user has none of them, and nothing changes.
//
// Capabilities belong to a thread, and a thread starts with its creator's: call it
// first in main(), before any thread starts. A program the test starts (the demo
// service) has root's whole set again.
namespace FilePermissions {

// False when the capabilities could not be read or changed.
bool enforce();

} // namespace FilePermissions
