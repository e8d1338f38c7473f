// The event wait: one key or mouse event, with the idle work done while waiting (the clock,
// the key-bar set that follows the shift keys, the pending save, the pointer glyph on a
// panel's scroll edges). Fills settings.event; its type is EVENT_KEY, EVENT_MOUSE or
// EVENT_HANDLED (nothing to dispatch).
#pragma once
#include <cstdint>

void event_wait();

// The key-bar label set (KEYS_* of panels.h) for a shift state.
int keybar_set_for(uint16_t shift);
// The clock's text for a time: "HH:MM" (24 hours, colon blank on odd seconds) or "HH:MMa".
void clock_text(int hour, int minute, int second, bool clock24, char out[7]);
// Shows the clock once, as it stands now, when it is on (a screen drawn again under a box,
// where the event wait does not tick it).
void clock_show();
// The pointer glyph for a screen cell: 24 or 25 on a file panel's scroll edges, else 0.
uint8_t pointer_glyph_at(int row, int col);
