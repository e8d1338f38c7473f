// The PC speaker: one continuous square wave until told otherwise. It sounds on the sound card
// when a device opens and is silent otherwise; QX_SPEAKER_WAV=file records it into a WAV file
// instead, at nominal durations, so that tests running under QX_TIME_SCALE can measure it.
#pragma once

// Starts a continuous tone of hz; 0 stops it.
void speaker_tone(unsigned hz);
// A nominal pause of ms has passed (every delay reports its pauses here).
void speaker_elapse(unsigned ms);
// Sleeps ms nominal milliseconds (scaled) and reports them. When cut is given it is asked
// every few milliseconds and ends the pause early; returns the nominal milliseconds that
// passed.
unsigned speaker_delay_ms(unsigned ms, bool (*cut)() = nullptr);
// Stops the tone, closes the device, finishes the WAV file. Later calls change nothing.
void speaker_shutdown();
