// errno to DOS error numbers, and the critical-error protocol. Internal to the disk services.
#pragma once
#include <cerrno>

#include "dos.h"

// The critical-error code of an errno, or -1 for an ordinary error.
int dos_critical_code(int err);
// The DOS error number of an ordinary errno (ENOENT as "file not found").
int dos_error_number(int err);
// Asks the hook about a critical error: DOS_CRIT_RETRY, or the negative result of the call.
int dos_critical(int code, int drive, bool writing);

// True when the drive's host root is gone: removed, or a mount point whose file system was
// unmounted. The drive is then not ready, like a drive without its disk.
bool dos_drive_gone(int drive);

// Runs op (a result >= 0, or -errno) under the protocol: a critical errno goes to the hook and
// the call is repeated while it answers retry; an ordinary errno becomes -map(errno), unless
// the drive's root is gone.
template <class Op>
int dos_guarded(int drive, bool writing, Op op, int (*map)(int) = dos_error_number) {
  for (;;) {
    int r = op();
    if (r >= 0) return r;
    int code = dos_critical_code(-r);
    if (code < 0 && (r == -ENOENT || r == -ENOTDIR) && dos_drive_gone(drive))
      code = DOS_CRIT_NOT_READY;
    if (code < 0) return -map(-r);
    int answer = dos_critical(code, drive, writing);
    if (answer != DOS_CRIT_RETRY) return answer;
  }
}
