#pragma once

// The largest sounds the kit opens: the channels of one sound, and the sample rate its file decoders
// (WAV, Ogg Vorbis) take. The game-data builder refuses a sound past them, so none reaches a player.
const int kKitMaxSoundChannels = 16;
const int kKitMaxDecodedSampleRate = 384000;
