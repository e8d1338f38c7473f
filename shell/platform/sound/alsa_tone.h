// The speaker on the sound card: a thread of its own keeps the default ALSA device fed with
// the square wave while a tone is on. Without a device everything here is silent.
#pragma once

// Starts the thread (and opens the device) on the first tone.
void alsa_tone(unsigned hz);
// Silences and closes the device and ends the thread. Later tones stay silent.
void alsa_close();
