// The screen blanker: a dark star field with a prompt and a sliding line of text, run by the
// idle timer, the top right corner and the computer lock until the user acts.
#pragma once
#include <cstdint>

// Arms the idle timer: after `seconds` without an event (0: never) the blanker runs with the
// text of `message` (0: no text).
void blanker_set(int seconds, int message);
// The message the idle timer's blanker slides along the bottom row.
int blanker_message();
// Runs the blanker with the text of `message` (0: none) until a key (read and dropped), a
// mouse move or button, or a change of the shift and lock keys. The screen, cursor and pointer
// come back as they were. Does nothing outside a text mode.
void screen_blanker(uint32_t message);
// True when the user acted since the blanker started; keys waiting are read and dropped.
bool wake_check();
// While the blanker runs: the time (pc_millis) of its next frame, for a wait that sleeps until
// then; 0 when it does not run.
uint64_t blanker_frame_due();
