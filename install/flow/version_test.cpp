// Whether a file for the Windows or System directory replaces the installed one.
#include "installer.h"

Version version_decision(const VersionFacts& f) {
  if (!f.dest_exists) return Version::copy;
  if (!f.source_versioned)
    return f.source_exists && f.source_time > f.dest_time ? Version::copy_by_date : Version::keep;
  if (!f.dest_versioned) return Version::copy;
  return f.source_version > f.dest_version ? Version::copy : Version::keep;
}

Version version_test(Installer& inst, std::string_view source, std::string_view dest) {
  InstallHost& h = inst.host;
  VersionFacts f;
  FileStamp s, d;
  f.dest_exists = h.file_stamp(dest, d);
  f.source_exists = h.file_stamp(source, s);
  f.source_time = s.date_time;
  f.dest_time = d.date_time;
  if (f.dest_exists) {
    f.source_versioned = h.file_version(source, f.source_version);
    f.dest_versioned = f.source_versioned && h.file_version(dest, f.dest_version);
  }
  return version_decision(f);
}
