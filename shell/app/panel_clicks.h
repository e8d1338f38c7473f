// Clicks in the panel area: choosing the panel, putting the cursor on a file, the double click,
// marking by dragging with the right button.
#pragma once

void panel_area_click();
// The entry shown at a screen cell of a file panel (the last one below the last row), or -1.
struct Panel;
int entry_at(const Panel& p, int row, int col);
