#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"

#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include <cmath>
#include <cstring>

namespace audio
{
namespace mixer
{
namespace
{
const float kMixerNotSet = -INFINITY;

template<typename T>
T* MixerRuntimeArray(kelvora::memory::Allocator& allocator, uint32_t count, const T& value, bool& ok)
{
    if (count == 0)
        return nullptr;
    T* array = allocator.ConstructArray<T>(count, value, MixerArrayAlignment<T>());
    ok = ok && array != nullptr;
    return array;
}

// True when the group or one of its ancestors has the flag; the tree was checked when the constant
// was read, so the walk reaches the master.
template<typename Flag>
bool GroupOrAncestorHas(const AudioMixerConstant& constant, uint32_t group, Flag flag)
{
    for (uint32_t node = group, steps = 0; steps <= constant.groupCount; ++steps)
    {
        if (constant.groups[node].*flag)
            return true;
        if (node == 0)
            return false;
        node = uint32_t(constant.groups[node].parentConstantIndex);
    }
    return false;
}
} // namespace

AudioMixerMemory* CreateAudioMixerMemory(
    const AudioMixerConstant& constant, kelvora::memory::Allocator& allocator, int startSnapshot)
{
    AudioMixerMemory* memory = allocator.Construct<AudioMixerMemory>(8);
    if (memory == nullptr)
        return nullptr;
    memset(memory, 0, sizeof(*memory));
    memory->constant = &constant;
    const uint32_t valueCount = GetMixerValueCount(constant);
    memory->valueCount = valueCount;
    memory->exposedCount = constant.exposedParameterCount;
    memory->groupCount = constant.groupCount;
    bool ok = true;
    memory->fromValues = MixerRuntimeArray(allocator, valueCount, 0.0f, ok);
    memory->liveValues = MixerRuntimeArray(allocator, valueCount, 0.0f, ok);
    memory->appliedValues = MixerRuntimeArray(allocator, valueCount, kMixerNotSet, ok);
    memory->changed = MixerRuntimeArray(allocator, valueCount, false, ok);
    memory->weightedTarget = MixerRuntimeArray(allocator, valueCount, 0.0f, ok);
    memory->exposedOverrides = MixerRuntimeArray(allocator, memory->exposedCount, kMixerNotSet, ok);
    memory->muted = MixerRuntimeArray(allocator, memory->groupCount, false, ok);
    if (!ok)
    {
        DestroyAudioMixerMemory(memory, allocator);
        return nullptr;
    }
    int start = startSnapshot < 0 ? 0 : startSnapshot;
    if (constant.snapshotCount != 0 && uint32_t(start) >= constant.snapshotCount)
        start = int(constant.snapshotCount) - 1;
    memory->currentSnapshot = start;
    memory->transitionProgress = 1.0f;
    memory->transitionDuration = 0.0f;
    if (valueCount != 0)
        memcpy(memory->fromValues, constant.snapshots[0].values.Get(), valueCount * sizeof(float));
    EvaluateAudioMixerValues(*memory, 0.0f);
    return memory;
}

void DestroyAudioMixerMemory(AudioMixerMemory* memory, kelvora::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->fromValues);
    allocator.Deallocate(memory->liveValues);
    allocator.Deallocate(memory->appliedValues);
    allocator.Deallocate(memory->changed);
    allocator.Deallocate(memory->weightedTarget);
    allocator.Deallocate(memory->exposedOverrides);
    allocator.Deallocate(memory->muted);
    allocator.Deallocate(memory);
}

void EvaluateAudioMixerValues(AudioMixerMemory& memory, float deltaTime)
{
    const AudioMixerConstant& constant = *memory.constant;
    if (memory.transitionDuration > 0.0f)
        memory.transitionProgress += deltaTime / memory.transitionDuration;
    else
        memory.transitionProgress = 1.0f;
    if (memory.transitionProgress > 1.0f)
        memory.transitionProgress = 1.0f;
    const float t = memory.transitionProgress;

    float* live = memory.liveValues;
    float* applied = memory.appliedValues;
    bool* changed = memory.changed;
    // Committed live values are the applied ones: each is compared with the value it replaces and
    // kept as applied in the same pass.
    const float* previous = memory.liveValuesApplied ? live : applied;
    if (memory.weighted)
    {
        InterpolateMixerValues(kTransitionLinear, memory.fromValues, memory.weightedTarget, t, previous, applied, live,
            changed, memory.valueCount);
    }
    else if (ValidateSnapshotIndex(constant, memory.currentSnapshot))
    {
        const SnapshotConstant& snapshot = constant.snapshots[uint32_t(memory.currentSnapshot)];
        InterpolateMixerValues(snapshot.transitionType, memory.fromValues, snapshot.values.Get(), t, previous, applied,
            live, changed, memory.valueCount);
        for (uint32_t k = 0; k < snapshot.transitionCount; ++k)
        {
            const uint32_t j = snapshot.transitionIndices[k];
            live[j] = InterpolateMixerValue(snapshot.transitionTypes[k], memory.fromValues[j], snapshot.values[j], t);
            changed[j] = live[j] != applied[j];
        }
    }
    else
    {
        if (memory.liveValuesApplied && memory.valueCount != 0)
            memcpy(applied, live, memory.valueCount * sizeof(float));
        for (uint32_t j = 0; j < memory.valueCount; ++j)
            changed[j] = live[j] != applied[j];
    }
    memory.liveValuesApplied = false;
    // Overrides last: the few values they replace are compared again.
    for (uint32_t k = 0; k < memory.exposedCount; ++k)
    {
        if (memory.exposedOverrides[k] != kMixerNotSet)
        {
            const uint32_t j = constant.exposedParameterIndices[k];
            live[j] = memory.exposedOverrides[k];
            changed[j] = live[j] != applied[j];
        }
    }
}

void CommitAudioMixerValues(AudioMixerMemory& memory)
{
    // The copy waits for the next evaluation, which reads every live value anyway.
    memory.liveValuesApplied = true;
}

bool ValidateSnapshotIndex(const AudioMixerConstant& constant, int index)
{
    return index >= 0 && uint32_t(index) < constant.snapshotCount;
}

void TransitionToSnapshot(AudioMixerMemory& memory, int index, float time)
{
    if (!ValidateSnapshotIndex(*memory.constant, index))
        return;
    if (index != memory.currentSnapshot || memory.weighted)
    {
        if (memory.valueCount != 0)
            memcpy(memory.fromValues, memory.liveValues, memory.valueCount * sizeof(float));
        memory.weighted = false;
        memory.currentSnapshot = index;
        memory.transitionProgress = 0.0f;
    }
    memory.transitionDuration = time;
}

void SetWeightedMix(AudioMixerMemory& memory, const int* indices, const float* weights, uint32_t count, float time)
{
    const AudioMixerConstant& constant = *memory.constant;
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (ValidateSnapshotIndex(constant, indices[i]) && weights[i] > 0.0f)
            total += weights[i];
    }
    for (uint32_t j = 0; j < memory.valueCount; ++j)
    {
        float sum = 0.0f;
        for (uint32_t i = 0; i < count && total > 0.0f; ++i)
        {
            if (ValidateSnapshotIndex(constant, indices[i]) && weights[i] > 0.0f)
                sum += constant.snapshots[uint32_t(indices[i])].values[j] * weights[i] / total;
        }
        memory.weightedTarget[j] = sum;
    }
    if (memory.valueCount != 0)
        memcpy(memory.fromValues, memory.liveValues, memory.valueCount * sizeof(float));
    memory.transitionProgress = 0.0f;
    memory.weighted = true;
    memory.transitionDuration = time;
}

void SetExposedProperty(AudioMixerMemory& memory, uint32_t k, float value)
{
    if (k < memory.exposedCount)
        memory.exposedOverrides[k] = value;
}

void ClearExposedProperty(AudioMixerMemory& memory, uint32_t k)
{
    if (k < memory.exposedCount)
        memory.exposedOverrides[k] = kMixerNotSet;
}

float GetExposedPropertyValue(const AudioMixerMemory& memory, uint32_t k)
{
    return k < memory.exposedCount ? GetLiveValue(memory, memory.constant->exposedParameterIndices[k]) : 0.0f;
}

void ClearExposedParameterValues(AudioMixerMemory& memory)
{
    for (uint32_t k = 0; k < memory.exposedCount; ++k)
        memory.exposedOverrides[k] = kMixerNotSet;
}

bool CopyExposedParameterValues(const AudioMixerMemory& memory, float* values, uint32_t count)
{
    if (count != memory.exposedCount)
        return false;
    for (uint32_t k = 0; k < count; ++k)
        values[k] = memory.exposedOverrides[k];
    return true;
}

bool SetExposedParameterValues(AudioMixerMemory& memory, const float* values, uint32_t count)
{
    if (count != memory.exposedCount)
        return false;
    for (uint32_t k = 0; k < count; ++k)
        memory.exposedOverrides[k] = values[k];
    return true;
}

int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = MixerNameHash(name);
    for (uint32_t k = 0; k < constant.exposedParameterCount; ++k)
    {
        if (constant.exposedParameterNames[k] == hash)
            return int(k);
    }
    return -1;
}

float GetLiveValue(const AudioMixerMemory& memory, uint32_t index)
{
    return index < memory.valueCount ? memory.liveValues[index] : 0.0f;
}

void ComputeMuteStates(AudioMixerMemory& memory)
{
    const AudioMixerConstant& constant = *memory.constant;
    bool anySolo = false;
    for (uint32_t i = 0; i < memory.groupCount; ++i)
        anySolo = anySolo || constant.groups[i].solo;
    for (uint32_t i = 0; i < memory.groupCount; ++i)
        memory.muted[i] = anySolo ? !GroupOrAncestorHas(constant, i, &GroupConstant::solo)
                                  : GroupOrAncestorHas(constant, i, &GroupConstant::mute);
}
} // namespace mixer
} // namespace audio
