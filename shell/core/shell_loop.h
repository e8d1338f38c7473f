// The inner loop's three steps: draw what is stale, wait for one event with the idle work,
// dispatch it.
#pragma once
#include "input.h"

void qx_drawall();
void qx_wait_event(EventRecord* ev);
void qx_action(EventRecord* ev);
// Shows on the user's screen what is about to run.
void qx_show_command();
