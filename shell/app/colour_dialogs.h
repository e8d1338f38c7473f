// The Configuration dialog and the two colour dialogs: the palette of the settings and the
// colours of one panel, both through the colour editor.
#pragma once
#include <cstdint>

struct Panel;

// Ctrl-C, Options 1. 0 when the settings were taken, -1 when the dialog was left with Esc.
int configure();
// Options 14: the eleven colours of the palette.
void global_colours();
// Ctrl-F10, a panel menu's Colors: the colours of a file panel.
void panel_colours(Panel& p);
