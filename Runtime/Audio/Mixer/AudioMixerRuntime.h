#pragma once

#include "Runtime/Audio/Mixer/AudioMixerConstant.h"

#include <cstdint>

// The live state of one mixer, made from its constant: the transition between snapshots, the
// value of every mixer parameter this frame and last frame, the scripts' overrides of exposed
// parameters and each group's effective mute. Every array is allocated once, at creation, through
// the owning mixer's allocator. Main thread only.
namespace audio
{
namespace mixer
{
struct AudioMixerMemory
{
    uint32_t valueCount;
    float* fromValues;
    float* liveValues;
    // -infinity at creation, so the first update counts every value as changed. Behind while
    // liveValuesApplied is set: the live values are the applied ones then, and the next
    // evaluation copies each into this array as it replaces it.
    float* appliedValues;
    bool liveValuesApplied;
    bool* changed;
    uint32_t exposedCount;
    // -infinity while not set.
    float* exposedOverrides;
    float transitionProgress;
    float transitionDuration;
    float* weightedTarget;
    bool weighted;
    int currentSnapshot;
    uint32_t groupCount;
    bool* muted;
    const AudioMixerConstant* constant;
};

// The memory of a sound constant in its start snapshot (0 when negative, the last when past the
// end), its live values already those of that snapshot; null when memory runs out.
AudioMixerMemory* CreateAudioMixerMemory(
    const AudioMixerConstant& constant, kelvora::memory::Allocator& allocator, int startSnapshot);
void DestroyAudioMixerMemory(AudioMixerMemory* memory, kelvora::memory::Allocator& allocator);

// Advances the transition by deltaTime seconds and computes the live values, overrides last, and
// which of them differ from the values applied last frame.
void EvaluateAudioMixerValues(AudioMixerMemory& memory, float deltaTime);
// The live values become the applied ones, which the next evaluation compares them with.
void CommitAudioMixerValues(AudioMixerMemory& memory);

bool ValidateSnapshotIndex(const AudioMixerConstant& constant, int index);
// Starts the way from the live values to snapshot index over time seconds (0: at once). Asking
// again for the snapshot being approached only changes the time.
void TransitionToSnapshot(AudioMixerMemory& memory, int index, float time);
// Starts the way to the weighted mean of the snapshots (negative weights count as 0, all values
// 0 when no weight is positive); the current snapshot stays.
void SetWeightedMix(AudioMixerMemory& memory, const int* indices, const float* weights, uint32_t count, float time);

// Overrides of the parameter exposed as k (index among the constant's exposed names).
void SetExposedProperty(AudioMixerMemory& memory, uint32_t k, float value);
void ClearExposedProperty(AudioMixerMemory& memory, uint32_t k);
float GetExposedPropertyValue(const AudioMixerMemory& memory, uint32_t k);
void ClearExposedParameterValues(AudioMixerMemory& memory);
// All overrides out or in; false unless count is the exposed parameter count.
bool CopyExposedParameterValues(const AudioMixerMemory& memory, float* values, uint32_t count);
bool SetExposedParameterValues(AudioMixerMemory& memory, const float* values, uint32_t count);
// The index of the exposed parameter named so, or -1.
int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name);
float GetLiveValue(const AudioMixerMemory& memory, uint32_t index);

// Each group's effective mute from the constant's flags: with any group soloed, every group that
// is not soloed itself or below a soloed one; otherwise every group muted itself or below a muted
// one.
void ComputeMuteStates(AudioMixerMemory& memory);
} // namespace mixer
} // namespace audio
