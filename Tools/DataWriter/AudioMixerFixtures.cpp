#include "Tools/DataWriter/AudioMixerFixtures.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstring>
#include <new>

using namespace audio::mixer;

namespace AudioMixerFixtures
{
namespace
{
template<typename T>
T* FixtureArray(kelvora::memory::Allocator& allocator, uint32_t count)
{
    // Aligned as the constant's reader aligns its arrays.
    return allocator.ConstructArray<T>(count, T(), MixerArrayAlignment<T>());
}

// The names one after the other, each with its terminator.
char* FixtureNameBuffer(kelvora::memory::Allocator& allocator, const std::vector<const char*>& names, uint32_t& size)
{
    size = 0;
    for (const char* name : names)
        size += uint32_t(strlen(name)) + 1;
    char* buffer = FixtureArray<char>(allocator, size);
    uint32_t at = 0;
    for (const char* name : names)
    {
        const uint32_t length = uint32_t(strlen(name)) + 1;
        memcpy(buffer + at, name, length);
        at += length;
    }
    return buffer;
}

template<class T>
T* MakeFixtureObject(const char* name)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->SetName(name);
    return object;
}
} // namespace

MixerDescription StandardMixer()
{
    MixerDescription mixer;
    mixer.groups = { { "Master", -1 }, { "Music", 0 }, { "Drums", 1 }, { "SFX", 0 } };
    mixer.effects = {
        { kEffectFader, 0, 0 },
        { kEffectReceive, 1, 0 },
        { kEffectFader, 1, 0 },
        { kEffectFader, 2, 0 },
        { kEffectSend, 3, 0, 1, true },
        { kEffectFader, 3, 0 },
    };
    mixer.snapshots = { "Snapshot", "Quiet" };
    mixer.exposed = { { "MasterVolume", 0 }, { "MusicVolume", 2 } };
    mixer.sideChainBuffers = 1;
    return mixer;
}

AudioMixerConstant* BuildMixerConstant(const MixerDescription& description, kelvora::memory::Allocator& allocator)
{
    AudioMixerConstant* constant = allocator.Construct<AudioMixerConstant>(8);
    const uint32_t groupCount = uint32_t(description.groups.size());
    uint32_t valueCount = groupCount * 2;
    std::vector<float> values(valueCount);
    for (uint32_t i = 0; i < groupCount; ++i)
        values[2 * i + 1] = 1.0f;

    constant->groupCount = groupCount;
    GroupConstant* groups = FixtureArray<GroupConstant>(allocator, groupCount);
    VeltoGUID* groupGUIDs = FixtureArray<VeltoGUID>(allocator, groupCount);
    std::vector<const char*> groupNames;
    for (uint32_t i = 0; i < groupCount; ++i)
    {
        groups[i].parentConstantIndex = description.groups[i].parent;
        groups[i].volumeIndex = 2 * i;
        groups[i].pitchIndex = 2 * i + 1;
        groupGUIDs[i] = VeltoGUID(1, i, 0, 0);
        groupNames.push_back(description.groups[i].name);
    }
    constant->groups.Set(groups);
    constant->groupGUIDs.Set(groupGUIDs);
    constant->groupNameBuffer.Set(FixtureNameBuffer(allocator, groupNames, constant->groupNameBufferSize));

    const uint32_t effectCount = uint32_t(description.effects.size());
    constant->effectCount = effectCount;
    EffectConstant* effects = effectCount != 0 ? static_cast<EffectConstant*>(
                                  allocator.Allocate(sizeof(EffectConstant) * effectCount, alignof(EffectConstant)))
                                               : nullptr;
    VeltoGUID* effectGUIDs = FixtureArray<VeltoGUID>(allocator, effectCount);
    std::vector<uint32_t> lastEffectOfGroup(groupCount, kNoIndex);
    for (uint32_t k = 0; k < effectCount; ++k)
    {
        const EffectRow& row = description.effects[k];
        EffectConstant* effect = new (effects + k) EffectConstant();
        effect->type = row.type;
        effect->groupConstantIndex = row.group;
        effect->sendTargetEffectIndex = row.sendTarget;
        effect->prevEffectIndex = lastEffectOfGroup[row.group];
        lastEffectOfGroup[row.group] = k;
        if (row.hasWetLevel)
        {
            effect->wetMixLevelIndex = valueCount++;
            values.push_back(0.0f);
        }
        effect->parameterIndexCount = row.parameterCount;
        uint32_t* parameters = FixtureArray<uint32_t>(allocator, row.parameterCount);
        for (uint32_t p = 0; p < row.parameterCount; ++p)
        {
            parameters[p] = valueCount++;
            values.push_back(0.5f);
        }
        effect->parameterIndices.Set(parameters);
        effectGUIDs[k] = VeltoGUID(2, k, 0, 0);
    }
    constant->effects.Set(effects);
    constant->effectGUIDs.Set(effectGUIDs);
    constant->numSideChainBuffers = description.sideChainBuffers;

    const uint32_t snapshotCount = uint32_t(description.snapshots.size());
    constant->snapshotCount = snapshotCount;
    SnapshotConstant* snapshots = snapshotCount != 0 ? static_cast<SnapshotConstant*>(allocator.Allocate(
                                      sizeof(SnapshotConstant) * snapshotCount, alignof(SnapshotConstant)))
                                                     : nullptr;
    VeltoGUID* snapshotGUIDs = FixtureArray<VeltoGUID>(allocator, snapshotCount);
    for (uint32_t s = 0; s < snapshotCount; ++s)
    {
        SnapshotConstant* snapshot = new (snapshots + s) SnapshotConstant();
        snapshot->nameHash = MixerNameHash(description.snapshots[s]);
        snapshot->valueCount = valueCount;
        float* snapshotValues = FixtureArray<float>(allocator, valueCount);
        for (uint32_t v = 0; v < valueCount; ++v)
            snapshotValues[v] = values[v];
        snapshot->values.Set(snapshotValues);
        snapshotGUIDs[s] = VeltoGUID(3, s, 0, 0);
    }
    constant->snapshots.Set(snapshots);
    constant->snapshotGUIDs.Set(snapshotGUIDs);
    constant->snapshotNameBuffer.Set(
        FixtureNameBuffer(allocator, description.snapshots, constant->snapshotNameBufferSize));

    const uint32_t exposedCount = uint32_t(description.exposed.size());
    constant->exposedParameterCount = exposedCount;
    uint32_t* names = FixtureArray<uint32_t>(allocator, exposedCount);
    uint32_t* indices = FixtureArray<uint32_t>(allocator, exposedCount);
    for (uint32_t e = 0; e < exposedCount; ++e)
    {
        names[e] = MixerNameHash(description.exposed[e].name);
        indices[e] = description.exposed[e].valueIndex;
    }
    constant->exposedParameterNames.Set(names);
    constant->exposedParameterIndices.Set(indices);
    return constant;
}

std::vector<Object*> FillMixer(AudioMixer& mixer, const MixerDescription& description)
{
    std::vector<Object*> made;
    std::vector<AudioMixerGroup*> groups;
    for (uint32_t i = 0; i < description.groups.size(); ++i)
    {
        AudioMixerGroup* group = MakeFixtureObject<AudioMixerGroup>(description.groups[i].name);
        group->SetAudioMixer(&mixer);
        group->SetGroupID(VeltoGUID(1, i, 0, 0));
        groups.push_back(group);
        made.push_back(group);
    }
    for (uint32_t i = 0; i < description.groups.size(); ++i)
    {
        const int parent = description.groups[i].parent;
        if (parent < 0)
            continue;
        std::vector<PPtr<AudioMixerGroup>> children = groups[uint32_t(parent)]->GetChildren();
        children.push_back(groups[i]);
        groups[uint32_t(parent)]->SetChildren(children);
    }
    std::vector<PPtr<AudioMixerSnapshot>> snapshots;
    for (uint32_t s = 0; s < description.snapshots.size(); ++s)
    {
        AudioMixerSnapshot* snapshot = MakeFixtureObject<AudioMixerSnapshot>(description.snapshots[s]);
        snapshot->SetAudioMixer(&mixer);
        snapshot->SetSnapshotID(VeltoGUID(3, s, 0, 0));
        snapshots.push_back(snapshot);
        made.push_back(snapshot);
    }
    mixer.SetMasterGroup(groups.empty() ? nullptr : groups[0]);
    mixer.SetSnapshots(snapshots);
    mixer.SetMixerConstant(BuildMixerConstant(description, mixer.GetAllocator()));
    return made;
}
} // namespace AudioMixerFixtures
