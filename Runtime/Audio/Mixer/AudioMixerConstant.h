#pragma once

#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstddef>
#include <cstdint>

// The compact description of a mixer: its group tree, the effects on each group, its snapshots of
// parameter values and the parameters exposed to scripts. Every part is a separate allocation of
// the owning mixer's allocator, reached through self-relative offsets; counts shared by two arrays
// are stored once.
namespace audio
{
namespace mixer
{
const uint32_t kNoIndex = 0xFFFFFFFFu;
// Every array of a constant and of its runtime starts on 16 bytes (or its elements' own alignment
// when larger), so the value passes' four-lane reads and writes never straddle a cache line.
template<typename T>
constexpr size_t MixerArrayAlignment()
{
    return alignof(T) > 16 ? alignof(T) : 16;
}

// Effect types below the kit's built-in range.
enum EffectType : int32_t
{
    kEffectFader = -2,
    kEffectSend = -3,
    kEffectReceive = -4,
    kEffectDuckVolume = -5,
    kFirstPluginEffectType = 1000
};

struct GroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
};

struct EffectConstant
{
    int32_t type = -1;
    uint32_t groupConstantIndex = kNoIndex;
    uint32_t sendTargetEffectIndex = kNoIndex;
    uint32_t wetMixLevelIndex = kNoIndex;
    uint32_t prevEffectIndex = kNoIndex;
    bool bypass = false;
    uint32_t parameterIndexCount = 0;
    OffsetPtr<uint32_t> parameterIndices;
};

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    uint32_t valueCount = 0;
    OffsetPtr<float> values;
    // Not stored: 0 (linear) after loading.
    uint32_t transitionType = 0;
    uint32_t transitionCount = 0;
    OffsetPtr<uint32_t> transitionTypes;
    OffsetPtr<uint32_t> transitionIndices;
};

struct AudioMixerConstant
{
    uint32_t groupCount = 0;
    OffsetPtr<GroupConstant> groups;
    OffsetPtr<VeltoGUID> groupGUIDs;
    uint32_t effectCount = 0;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<VeltoGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    uint32_t snapshotCount = 0;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<VeltoGUID> snapshotGUIDs;
    uint32_t groupNameBufferSize = 0;
    OffsetPtr<char> groupNameBuffer;
    uint32_t snapshotNameBufferSize = 0;
    OffsetPtr<char> snapshotNameBuffer;
    uint32_t pluginEffectNameBufferSize = 0;
    OffsetPtr<char> pluginEffectNameBuffer;
    uint32_t exposedParameterCount = 0;
    OffsetPtr<uint32_t> exposedParameterNames;
    OffsetPtr<uint32_t> exposedParameterIndices;
};

// The standard CRC-32 of a name's bytes, as snapshot and exposed-parameter names are keyed.
uint32_t MixerNameHash(const char* name);

// The number of values every snapshot holds: the first snapshot's count, 0 without snapshots.
uint32_t GetMixerValueCount(const AudioMixerConstant& constant);

// True when every index of a read constant stays inside its array, the arrays of each pair have
// one length, every snapshot holds the mixer's value count and the group tree is a tree with the
// master at index 0. Nothing else may follow an index of a constant that fails.
bool IsAudioMixerConstantSound(const AudioMixerConstant& constant);

// The index-th NUL-terminated string of a name buffer, or "" when the buffer ends first.
const char* GetMixerBufferString(const char* buffer, uint32_t size, uint32_t index);
inline const char* GetGroupName(const AudioMixerConstant& constant, uint32_t group)
{
    return GetMixerBufferString(constant.groupNameBuffer.Get(), constant.groupNameBufferSize, group);
}
inline const char* GetSnapshotName(const AudioMixerConstant& constant, uint32_t snapshot)
{
    return GetMixerBufferString(constant.snapshotNameBuffer.Get(), constant.snapshotNameBufferSize, snapshot);
}

// The index of the group or snapshot with that GUID, or -1.
int FindGroupIndex(const AudioMixerConstant& constant, const VeltoGUID& guid);
int FindEffectIndex(const AudioMixerConstant& constant, const VeltoGUID& guid);
// The index of the snapshot whose name hashes to hash, or -1.
int FindSnapshotIndex(const AudioMixerConstant& constant, uint32_t hash);
// The value index of the exposed parameter whose name hashes to hash, or kNoIndex.
uint32_t FindExposedParameter(const AudioMixerConstant& constant, uint32_t hash);

// The group's path from the master down, a slash before each name: "/Master/Music". The constant
// must be sound.
VeltoStr GetGroupPath(const AudioMixerConstant& constant, uint32_t group);

// Frees every part of the constant and the record itself; null is ignored.
void DestroyAudioMixerConstant(AudioMixerConstant* constant, kelvora::memory::Allocator& allocator);
// Frees the arrays one record owns, leaving the record empty.
void ReleaseMixerRecord(EffectConstant& effect, kelvora::memory::Allocator& allocator);
void ReleaseMixerRecord(SnapshotConstant& snapshot, kelvora::memory::Allocator& allocator);
template<typename T>
void ReleaseMixerRecord(T&, kelvora::memory::Allocator&)
{
}
} // namespace mixer
} // namespace audio
