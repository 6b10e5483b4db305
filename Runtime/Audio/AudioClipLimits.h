#pragma once

// What a clip's stored description can hold: far above any sound's rate and sample size, and small
// enough that their product (the bit rate) stays an int. The clip's loader clears a stored value past
// them; the game-data builder refuses a sound past them.
const int kMaxClipFrequency = 1000000;
const int kMaxClipBitsPerSample = 64;
