#include "Runtime/Audio/Mixer/AudioMixerConstant.h"

#include "Runtime/Core/Hash/CRC32.h"

#include <cstring>

namespace audio
{
namespace mixer
{
namespace
{
// An array of a pair or a record: its count must come with its elements.
template<typename T>
bool MixerArrayPresent(const OffsetPtr<T>& data, uint32_t count)
{
    return count == 0 ? data.IsNull() : !data.IsNull();
}

bool MixerIndexInside(uint32_t index, uint32_t count)
{
    return index < count;
}

bool OptionalMixerIndexInside(uint32_t index, uint32_t count)
{
    return index == kNoIndex || index < count;
}

bool AreMixerGroupsSound(const AudioMixerConstant& constant, uint32_t valueCount)
{
    const uint32_t count = constant.groupCount;
    if (count == 0)
        return true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GroupConstant& group = constant.groups[i];
        const int32_t parent = group.parentConstantIndex;
        // Only the master (index 0) has no parent; any other parent lies inside the groups.
        if (i == 0 ? parent != -1 : (parent < 0 || uint32_t(parent) >= count || uint32_t(parent) == i))
            return false;
        if (!MixerIndexInside(group.volumeIndex, valueCount) || !MixerIndexInside(group.pitchIndex, valueCount))
            return false;
    }
    // Every group reaches the master within count steps, so no walk up the tree loops.
    for (uint32_t i = 1; i < count; ++i)
    {
        uint32_t node = i;
        uint32_t steps = 0;
        while (node != 0 && steps <= count)
        {
            node = uint32_t(constant.groups[node].parentConstantIndex);
            ++steps;
        }
        if (node != 0)
            return false;
    }
    return true;
}

bool AreMixerEffectsSound(const AudioMixerConstant& constant, uint32_t valueCount)
{
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        const EffectConstant& effect = constant.effects[i];
        if (!MixerIndexInside(effect.groupConstantIndex, constant.groupCount)
            || !OptionalMixerIndexInside(effect.sendTargetEffectIndex, constant.effectCount)
            || !OptionalMixerIndexInside(effect.wetMixLevelIndex, valueCount)
            || !OptionalMixerIndexInside(effect.prevEffectIndex, constant.effectCount) || effect.prevEffectIndex == i)
            return false;
        if (!MixerArrayPresent(effect.parameterIndices, effect.parameterIndexCount))
            return false;
        for (uint32_t k = 0; k < effect.parameterIndexCount; ++k)
        {
            if (!MixerIndexInside(effect.parameterIndices[k], valueCount))
                return false;
        }
    }
    return true;
}

bool AreMixerSnapshotsSound(const AudioMixerConstant& constant, uint32_t valueCount)
{
    for (uint32_t i = 0; i < constant.snapshotCount; ++i)
    {
        const SnapshotConstant& snapshot = constant.snapshots[i];
        if (!MixerArrayPresent(snapshot.values, snapshot.valueCount) || snapshot.valueCount < valueCount)
            return false;
        if (!MixerArrayPresent(snapshot.transitionTypes, snapshot.transitionCount)
            || !MixerArrayPresent(snapshot.transitionIndices, snapshot.transitionCount))
            return false;
        for (uint32_t k = 0; k < snapshot.transitionCount; ++k)
        {
            if (!MixerIndexInside(snapshot.transitionIndices[k], valueCount))
                return false;
        }
    }
    return true;
}
} // namespace

uint32_t MixerNameHash(const char* name)
{
    return CRCDone(CRCFeed(CRCBegin(), name, name != nullptr ? strlen(name) : 0));
}

uint32_t GetMixerValueCount(const AudioMixerConstant& constant)
{
    return constant.snapshotCount != 0 && !constant.snapshots.IsNull() ? constant.snapshots[0].valueCount : 0;
}

bool IsAudioMixerConstantSound(const AudioMixerConstant& constant)
{
    // Pairs first: every later check walks the records by their counts.
    if (!MixerArrayPresent(constant.groups, constant.groupCount)
        || !MixerArrayPresent(constant.groupGUIDs, constant.groupCount)
        || !MixerArrayPresent(constant.effects, constant.effectCount)
        || !MixerArrayPresent(constant.effectGUIDs, constant.effectCount)
        || !MixerArrayPresent(constant.snapshots, constant.snapshotCount)
        || !MixerArrayPresent(constant.snapshotGUIDs, constant.snapshotCount)
        || !MixerArrayPresent(constant.groupNameBuffer, constant.groupNameBufferSize)
        || !MixerArrayPresent(constant.snapshotNameBuffer, constant.snapshotNameBufferSize)
        || !MixerArrayPresent(constant.pluginEffectNameBuffer, constant.pluginEffectNameBufferSize)
        || !MixerArrayPresent(constant.exposedParameterNames, constant.exposedParameterCount)
        || !MixerArrayPresent(constant.exposedParameterIndices, constant.exposedParameterCount))
        return false;
    const uint32_t valueCount = GetMixerValueCount(constant);
    if (!AreMixerSnapshotsSound(constant, valueCount) || !AreMixerGroupsSound(constant, valueCount)
        || !AreMixerEffectsSound(constant, valueCount))
        return false;
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
    {
        if (!MixerIndexInside(constant.exposedParameterIndices[i], valueCount))
            return false;
    }
    return true;
}

const char* GetMixerBufferString(const char* buffer, uint32_t size, uint32_t index)
{
    if (buffer == nullptr)
        return "";
    uint32_t start = 0;
    for (uint32_t found = 0; found < index; ++found)
    {
        const void* end = start < size ? memchr(buffer + start, 0, size - start) : nullptr;
        if (end == nullptr)
            return "";
        start = uint32_t(static_cast<const char*>(end) - buffer) + 1;
    }
    // A last string without its terminator would be read past the buffer.
    if (start >= size || memchr(buffer + start, 0, size - start) == nullptr)
        return "";
    return buffer + start;
}

int FindGroupIndex(const AudioMixerConstant& constant, const VeltoGUID& guid)
{
    for (uint32_t i = 0; i < constant.groupCount && !constant.groupGUIDs.IsNull(); ++i)
    {
        if (constant.groupGUIDs[i] == guid)
            return int(i);
    }
    return -1;
}

int FindEffectIndex(const AudioMixerConstant& constant, const VeltoGUID& guid)
{
    for (uint32_t i = 0; i < constant.effectCount && !constant.effectGUIDs.IsNull(); ++i)
    {
        if (constant.effectGUIDs[i] == guid)
            return int(i);
    }
    return -1;
}

int FindSnapshotIndex(const AudioMixerConstant& constant, uint32_t hash)
{
    for (uint32_t i = 0; i < constant.snapshotCount && !constant.snapshots.IsNull(); ++i)
    {
        if (constant.snapshots[i].nameHash == hash)
            return int(i);
    }
    return -1;
}

uint32_t FindExposedParameter(const AudioMixerConstant& constant, uint32_t hash)
{
    for (uint32_t i = 0; i < constant.exposedParameterCount && !constant.exposedParameterNames.IsNull(); ++i)
    {
        if (constant.exposedParameterNames[i] == hash)
            return constant.exposedParameterIndices[i];
    }
    return kNoIndex;
}

VeltoStr GetGroupPath(const AudioMixerConstant& constant, uint32_t group)
{
    if (group >= constant.groupCount)
        return VeltoStr();
    VeltoStr path;
    // The tree was checked: the walk reaches the master in fewer than count steps.
    for (uint32_t node = group, steps = 0; steps < constant.groupCount; ++steps)
    {
        path.insert(0, GetGroupName(constant, node));
        path.insert(0, "/");
        if (node == 0)
            break;
        node = uint32_t(constant.groups[node].parentConstantIndex);
    }
    return path;
}

void ReleaseMixerRecord(EffectConstant& effect, kelvora::memory::Allocator& allocator)
{
    allocator.Deallocate(effect.parameterIndices);
    effect.parameterIndices.Set(nullptr);
    effect.parameterIndexCount = 0;
}

void ReleaseMixerRecord(SnapshotConstant& snapshot, kelvora::memory::Allocator& allocator)
{
    allocator.Deallocate(snapshot.values);
    allocator.Deallocate(snapshot.transitionTypes);
    allocator.Deallocate(snapshot.transitionIndices);
    snapshot.values.Set(nullptr);
    snapshot.transitionTypes.Set(nullptr);
    snapshot.transitionIndices.Set(nullptr);
    snapshot.valueCount = 0;
    snapshot.transitionCount = 0;
}

void DestroyAudioMixerConstant(AudioMixerConstant* constant, kelvora::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // A damaged pair may leave a count without its array: only arrays that exist are walked.
    if (!constant->effects.IsNull())
    {
        for (uint32_t i = 0; i < constant->effectCount; ++i)
            ReleaseMixerRecord(constant->effects[i], allocator);
    }
    if (!constant->snapshots.IsNull())
    {
        for (uint32_t i = 0; i < constant->snapshotCount; ++i)
            ReleaseMixerRecord(constant->snapshots[i], allocator);
    }
    allocator.Deallocate(constant->groups);
    allocator.Deallocate(constant->groupGUIDs);
    allocator.Deallocate(constant->effects);
    allocator.Deallocate(constant->effectGUIDs);
    allocator.Deallocate(constant->snapshots);
    allocator.Deallocate(constant->snapshotGUIDs);
    allocator.Deallocate(constant->groupNameBuffer);
    allocator.Deallocate(constant->snapshotNameBuffer);
    allocator.Deallocate(constant->pluginEffectNameBuffer);
    allocator.Deallocate(constant->exposedParameterNames);
    allocator.Deallocate(constant->exposedParameterIndices);
    constant->~AudioMixerConstant();
    allocator.Deallocate(static_cast<void*>(constant));
}
} // namespace mixer
} // namespace audio
