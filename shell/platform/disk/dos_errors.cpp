/*
 * Sorts the errno of a failed host call into critical or ordinary, and lets one replaceable hook
 * decide whether a critical one is retried. dos_guarded tries the critical table first; the
 * ordinary table serves what that one answers with -1.
 */
#include "dos_errors.h"

#include <cerrno>

namespace {
DosCriticalHook g_hook = nullptr;
}

DosCriticalHook dos_set_critical_hook(DosCriticalHook hook) {
  DosCriticalHook old = g_hook;
  g_hook = hook;
  return old;
}

int dos_critical_code(int err) {
  switch (err) {
    case EROFS:
      return DOS_CRIT_WRITE_PROTECT;
    case ENODEV:
      return DOS_CRIT_UNKNOWN_UNIT;
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENOLINK:
      return DOS_CRIT_NOT_READY;
    case EMEDIUMTYPE:
      return DOS_CRIT_UNKNOWN_MEDIA;
    case EIO:
    case EREMOTEIO:
    case EUCLEAN:
    case EBADMSG:
      return DOS_CRIT_GENERAL_FAILURE;
    default:
      return -1;
  }
}

// EEXIST ends as access denied here, so callers that must tell an existing file apart map it
// before calling.
int dos_error_number(int err) {
  switch (err) {
    case ENOENT:
      return DOS_E_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return DOS_E_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOS_E_TOO_MANY_OPEN;
    case EBADF:
      return DOS_E_INVALID_HANDLE;
    case ENOMEM:
      return DOS_E_NO_MEMORY;
    case EXDEV:
      return DOS_E_NOT_SAME_DEVICE;
    case ENOTEMPTY:
      return DOS_E_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DOS_E_DISK_FULL;
    case EINVAL:
      return DOS_E_FUNCTION;
    default:  // EACCES, EPERM, EEXIST, EISDIR, EBUSY, ETXTBSY, ...
      return DOS_E_ACCESS_DENIED;
  }
}

int dos_critical(int code, int drive, bool writing) {
  // Without a hook there is no retry, and the critical code stays readable in the error number.
  if (!g_hook) return -(DOS_E_CRITICAL_BASE + code);
  int answer = g_hook(code, drive, writing);
  // Any answer but retry counts as fail, which ends the loop in dos_guarded.
  return answer == DOS_CRIT_RETRY ? DOS_CRIT_RETRY : -DOS_E_FAIL_CRITICAL;
}
