#pragma once

#include "Runtime/Audio/Mixer/AudioMixerSignalUnits.h"

#include <cstring>

// A block of the kit's length, and a unit state around an effect record.
const unsigned int kMixerTestFrames = 1024;

inline VeltoAudioEffectState MixerUnitState(
    void* effectData, float* sideChain = nullptr, unsigned int blockFrames = kMixerTestFrames)
{
    VeltoAudioEffectState state;
    std::memset(&state, 0, sizeof(state));
    state.structsize = sizeof(state);
    state.samplerate = 48000;
    state.effectdata = effectData;
    state.sidechainbuffer = sideChain;
    state.dspbuffersize = blockFrames;
    return state;
}
