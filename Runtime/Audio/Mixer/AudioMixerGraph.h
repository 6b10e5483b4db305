#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/Mixer/AudioMixerConstant.h"
#include "Runtime/Audio/Mixer/AudioMixerSignalUnits.h"

#include <cstdint>

// The kit side of a mixer's runtime: a channel group per group below a muted "MuteGroup", the
// mixer's own units (faders and meters, sends, receives, duck volume) and the kit's and plug-ins'
// effect units in each group's chain, and the side-chain buffers sends fill for their targets.
// Every array is allocated once through the owning mixer's allocator. Main thread only; the
// records the units read are shared with the kit's mixer thread word by word.
namespace audio
{
namespace mixer
{
struct AudioMixerMemory;

struct EffectGraphEntry
{
    FMOD::DSP* unit;
    FMOD::DSPConnection* outputConnection;
    FMOD::DSPConnection* dryConnection;
};

struct AudioMixerGraph
{
    uint32_t groupCount;
    FMOD::ChannelGroup** groups;
    FMOD::DSP** vuUnits;
    ChannelGroupData* faderData;
    ChannelGroupData* vuData;
    uint32_t effectCount;
    EffectGraphEntry* entries;
    EffectMemory* effects;
    FMOD::ChannelGroup* muteGroup;
    float* sideChainBuffers;
    size_t sideChainFloats;
    int sampleRate;
};

// The graph of a sound constant on the kit, suspension flags set when enableSuspend; null when
// memory runs out. Effects whose unit cannot be made are logged and left without one.
AudioMixerGraph* CreateAudioMixerGraph(const AudioMixerConstant& constant, FMOD::System* system,
    kelvora::memory::Allocator& allocator, bool enableSuspend);
// Releases every unit and channel group, then the arrays.
void DestroyAudioMixerGraph(AudioMixerGraph* graph, FMOD::System* system, kelvora::memory::Allocator& allocator);

// Hands the values that changed this frame to the kit: group gains and pitches, effect wet
// levels with their bypass, and effect parameters. Then wakes the mixer when anything plays in
// its tree, or suspends it when its master has been quiet below the threshold long enough.
void PushAudioMixerValues(
    const AudioMixerConstant& constant, const AudioMixerMemory& memory, AudioMixerGraph& graph, float suspendThreshold);
// The bypass of every effect with a unit from its stored wet level and the flags.
void UpdateAudioMixerBypass(const AudioMixerConstant& constant, AudioMixerGraph& graph);

// Where a source routed to the group with that GUID plays: the mute group while the group is
// muted; null when no group has that GUID.
FMOD::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
    const AudioMixerGraph& graph, const VeltoGUID& guid);
// Makes the master group's channel group a child of parent.
void AssignOutputGroup(AudioMixerGraph& graph, FMOD::ChannelGroup* parent);

// Stores whether a group is muted and tells the kit and plug-in effects of that group through the
// muted flag of their effect state.
void SetResultingMuteState(
    const AudioMixerConstant& constant, AudioMixerMemory& memory, AudioMixerGraph& graph, uint32_t group, bool muted);

// What the get-float-buffer callback of the effect with that GUID writes; false when the effect,
// its unit's state or the callback is missing.
bool GetFloatBuffer(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& effect,
    const char* name, float* buffer, int sampleCount);
// The kit's CPU figure for the unit of the effect with that GUID; 0 when there is none.
float GetCPUUsage(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& effect);

void SetSuspended(AudioMixerGraph& graph, bool suspend);
bool IsSuspended(const AudioMixerGraph& graph);

// The levels of a group in dB: 9 levels then 9 peaks, entry 8 the loudest channel; -80 while the
// mixer is suspended. Answers false when no group has that GUID.
bool GetGroupVUInfo(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& guid,
    bool fromFader, float levels[18]);
} // namespace mixer
} // namespace audio
