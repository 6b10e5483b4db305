#pragma once

#include "Platform/AudioKit/KitTypes.h"

#include <cstddef>

// Whole runs of frames for the mixer's inner loop: stored samples to floats in one pass, and sums
// with gains four floats at a time where SSE2 is there. Each gives the same floats, in the same
// order of additions, as the frame-by-frame road.
namespace audiokit
{
// count samples of data in format into out, with ReadSample's results (non-finite floats are 0).
void ConvertSamples(const unsigned char* data, FMOD_SOUND_FORMAT format, size_t count, float* out);

// out[f × outputs + o] += in[f × inputs + s] × gains[s × outputs + o] over frames, for each source
// channel s in turn.
void MixFrames(float* out, int outputs, const float* in, int inputs, const float* gains, size_t frames);

// out[k] += in[k] × gain.
void AddScaled(float* out, const float* in, float gain, size_t count);
} // namespace audiokit
