// Test access to our DirectSound layer's mixer.
#pragma once

// With manual mixing no SDL audio device is opened: sound advances only when a test calls
// dsoundmix, at the given output rate. Set it while no DirectSound object exists.
void dsoundsetmanualmixing(bool manual, int rate = 44100);

// Mixes the next `frames` stereo frames of every playing buffer of every device object into
// `out` (interleaved left, right; `out` is overwritten), advancing their play cursors.
void dsoundmix(float* out, int frames);

// The output rate buffers are resampled to.
int dsoundoutputrate();
