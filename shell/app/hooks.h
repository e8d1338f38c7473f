// Every hook of every layer is filled in here and nowhere else: those of the settings, the
// toolkit, the panels and the command line. Each gets its subsystem's function or a named stub
// that stands for a piece still to come, so that no hook is left null in the program.
#pragma once
#include <string>
#include <vector>

// The settings', the toolkit's, the catalogue's and the trace log's hooks, and the disk
// services started.
void install_shell_hooks();
// The panels' and the command line's hooks, filled with the pieces of the other subsystems.
void install_panel_wiring();
// Both, as the program does at start.
void install_hooks();
// The hooks still null, as "table.hook": none once install_hooks has run.
std::vector<std::string> empty_hooks();
