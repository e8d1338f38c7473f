// The inner loop's steps: draw what is stale, wait for one event with the idle work
// (event_wait.h), dispatch it.
#pragma once
#include "panels.h"
#include "screen_draw.h"  // qx_drawall, qx_drawkeyb

// Dispatches the event in settings.event.
void qx_action();
// Shows on the user's screen what is about to run.
void qx_show_command();
