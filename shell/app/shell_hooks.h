// Wires the settings, the catalogue, the trace log and the toolkit to each other and to the
// disk services.
#pragma once

void install_shell_hooks();
