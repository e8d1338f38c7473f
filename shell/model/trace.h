// The trace log QX.TRC: one line per traced routine while tracing is on.
#pragma once
#include <cstdint>

// Tracing follows the ST_TRACE bit of the settings' state word; unbound (null), it is off.
void trace_bind(const uint32_t* state);

// Gives the active panel's current directory (a DOS path). Every entry shows it, and a new log
// is made in it; unset, no log is written.
void trace_set_path_source(const char* (*active_path)());

// Appends "\n<name>  (path=<directory>)" to the log while tracing is on. A log starts at the
// first entry after the program started or after tracing was found off: it replaces QX.TRC in
// the active panel's directory and begins with "--- TRACE Started ---"; later entries go to
// that file wherever the panel has moved. The file is opened and closed for every entry, so it
// holds everything up to a crash.
void trace(const char* name);
