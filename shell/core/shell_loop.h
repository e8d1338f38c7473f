// The inner loop's steps: draw what is stale, wait for one event with the idle work
// (event_wait.h), dispatch it.
#pragma once

void qx_drawall();
// Dispatches the event in settings.event.
void qx_action();
// The key bar on the last screen line, with the command line above it.
void qx_drawkeyb();
// Shows on the user's screen what is about to run.
void qx_show_command();
