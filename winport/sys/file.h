#pragma once

// The Windows build's <sys/file.h>: flock over LockFileEx, and the open
// flags that have no meaning there or a Windows counterpart. Only what the
// setup file's reading uses.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#ifndef O_NONBLOCK
#define O_NONBLOCK 0  // regular files never block
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0  // no controlling terminals
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT  // not inherited by programs started later
#endif

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

// Locks or unlocks the whole file; with LOCK_NB a lock another program holds
// fails at once with EWOULDBLOCK. The lock goes with the descriptor's close.
inline int flock(int fd, int operation) {
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  OVERLAPPED whole{};
  BOOL done = FALSE;
  if ((operation & LOCK_UN) != 0) {
    done = ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  } else {
    DWORD flags = (operation & LOCK_EX) != 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if ((operation & LOCK_NB) != 0) flags |= LOCKFILE_FAIL_IMMEDIATELY;
    done = ::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole);
  }
  if (done) return 0;
  const DWORD error = ::GetLastError();
  errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : EINVAL;
  return -1;
}
