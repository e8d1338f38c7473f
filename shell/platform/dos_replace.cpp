// A file put in place of another in one step: a list or a setting written anew is either the
// old one or the whole new one, never half of either.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "dos.h"
#include "dos_errors.h"
#include "drives.h"
#include "short_names.h"

int dos_replace(std::string_view from, std::string_view to) {
  Resolved rf, rt;
  if (int e = resolve(from, DOS_NAME_KNOWN, rf)) return e;
  if (!rf.exists) return -DOS_E_FILE_NOT_FOUND;
  if (rf.root || rf.cache) return -DOS_E_ACCESS_DENIED;
  if (int e = resolve(to, DOS_NAME_TYPED, rt)) return e;
  if (rt.root || rt.cache) return -DOS_E_ACCESS_DENIED;
  if (rt.drive != rf.drive) return -DOS_E_NOT_SAME_DEVICE;
  struct stat st;
  // Only a file takes the place of a file; a link in the way is replaced, not followed.
  if (lstat(rf.host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -DOS_E_ACCESS_DENIED;
  if (rt.exists && lstat(rt.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -DOS_E_ACCESS_DENIED;
  int e = dos_guarded(rf.drive, true, [&] {
    return std::rename(rf.host.c_str(), rt.host.c_str()) == 0 ? 0 : -errno;
  });
  if (e < 0) return e;
  name_table_removed(rf.dir_host, rf.leaf_host);
  if (!rt.exists) name_table_added(rt.dir_host, rt.leaf_host, DT_REG, last_dos_name(rt));
  return 0;
}
