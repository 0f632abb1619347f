#pragma once

// Win32 error codes as the errno values the serial link's stops are chosen
// by: a port in use or closed to this user is EACCES or EBUSY ("Permission
// denied"), one that is not there ENOENT, a device without modem lines
// EINVAL, anything else EIO ("Device unavailable").

#include <windows.h>

namespace kova {

int errnoOfWin32(DWORD error);

}  // namespace kova
