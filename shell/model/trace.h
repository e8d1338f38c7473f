// The trace log QX.TRC: one line per traced routine while tracing is on.
#pragma once
#include <cstdint>

// Tracing follows the ST_TRACE bit of the settings' state word; unbound (null), it is off.
void trace_bind(const uint32_t* state);

// The host directory of the log. It is read when a log starts, that is at the first entry
// after the program started or after tracing was found off; unset, no log is written.
void trace_set_dir(const char* host_dir);

// Gives the active panel's current directory, shown in every entry; unset, nothing is shown.
void trace_set_path_source(const char* (*active_path)());

// Appends "\n<name>  (path=<directory>)" to the log while tracing is on. A new log replaces
// the old file and begins with "--- TRACE Started ---". The file is opened and closed for
// every entry, so it holds everything up to a crash.
void trace(const char* name);
