#pragma once

// Win32 error codes as the errno values the serial link's stops are chosen
// by: a port in use or closed to this user is EACCES or EBUSY ("Permission
// denied"), one that is not there ENOENT, a device without modem lines
// EINVAL, anything else EIO ("Device unavailable").

#include <windows.h>

namespace kova {

int errnoOfWin32(DWORD error);

// Whether a failed WriteFile only ran into the port's write timeout, which
// drivers report in several ways (ERROR_SEM_TIMEOUT from many USB adapters):
// the bytes not taken are tried again, up to the bounded send's stop.
bool isWriteTimeout(DWORD error);

}  // namespace kova
