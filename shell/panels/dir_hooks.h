// The hook batch files of a directory: "diropen.bat" runs when the active panel enters the
// directory, "dirclose.bat" (by its full path) when it leaves it. Each is queued as a command.
#pragma once

// Before each event wait: true when a hook batch file was queued (ST_RUN_QUEUE is set and the
// wait should end at once).
bool directory_hooks();
// Forgets the watched directory (a fresh start).
void directory_hooks_reset();
