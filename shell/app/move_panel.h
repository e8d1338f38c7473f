// MovePanel: the user moves and sizes a panel window; it keeps that place (until Ctrl-F).
#pragma once

struct Panel;

void move_panel(Panel& p);
