#include "Runtime/Audio/Mixer/AudioMixerGraph.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioEffectDefinitions.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/Mixer/AudioMixerUnitHelpers.h"
#include "Runtime/Audio/Mixer/AudioMixerValues.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace audio
{
namespace mixer
{
namespace
{
const int kFallbackMixerSampleRate = 48000;
const int kFallbackMixerChannels = 8;

// Kit errors of the graph go to the console and the work goes on with the next item.
bool MixerKitCall(FMOD_RESULT result, const char* file, int line)
{
    if (result == FMOD_OK)
        return true;
    printf_console("FMOD error in %s line %d: code=%s (%d)\n", file, line, FMOD_ErrorString(result), result);
    return false;
}
#define VELTO_MIXER_KIT(call) MixerKitCall((call), __FILE__, __LINE__)

template<typename T>
T* MixerGraphArray(kelvora::memory::Allocator& allocator, uint32_t count, bool& ok)
{
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(T) * count, alignof(T) > 4 ? alignof(T) : 4);
    if (block == nullptr)
    {
        ok = false;
        return nullptr;
    }
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

const AudioEffectParameterDefinition kDuckParameters[kDuckParameterCount] = {
    { "Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f },
    { "Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f },
    { "Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f },
    { "Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f },
    { "Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f },
    { "Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f },
    { "Sidechain Mix", "%",
        "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f,
        1.0f, 100.0f, 1.0f },
};

// The record of one of the mixer's own units; the definition made from it lives as long as the
// unit does.
VeltoAudioEffectDefinition MixerUnitRecord(const char* name, VeltoAudioEffect_ProcessCallback process)
{
    VeltoAudioEffectDefinition record;
    std::memset(&record, 0, sizeof(record));
    record.structsize = sizeof(VeltoAudioEffectDefinition);
    record.paramstructsize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(record.name, name, sizeof(record.name) - 1);
    record.process = process;
    return record;
}

FMOD::DSP* MakeMixerUnit(
    FMOD::System* system, const VeltoAudioEffectDefinition& record, void* effectData, float* sideChainBuffer)
{
    AudioEffectInternalDefinition definition(record, false);
    return definition.CreateDSP(system, effectData, sideChainBuffer);
}

// The plug-in a type of 1000 or more names through the plug-in name buffer, or null.
AudioEffectInternalDefinition* FindPluginDefinition(const AudioMixerConstant& constant, int32_t type, const char*& name)
{
    name = "";
    if (type < kFirstPluginEffectType)
        return nullptr;
    name = GetMixerBufferString(constant.pluginEffectNameBuffer.Get(), constant.pluginEffectNameBufferSize,
        uint32_t(type - kFirstPluginEffectType));
    if (name[0] == '\0')
        return nullptr;
    return GetAudioEffectDefinition(name, nullptr, 0);
}

bool AnyChannelPlaying(FMOD::ChannelGroup* group, uint32_t depth)
{
    if (group == nullptr || depth > 64)
        return false;
    int channels = 0;
    if (group->getNumChannels(&channels) == FMOD_OK)
        for (int i = 0; i < channels; ++i)
        {
            FMOD::Channel* channel = nullptr;
            bool playing = false;
            if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr
                && channel->isPlaying(&playing) == FMOD_OK && playing)
                return true;
        }
    int groups = 0;
    if (group->getNumGroups(&groups) == FMOD_OK)
        for (int i = 0; i < groups; ++i)
        {
            FMOD::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == FMOD_OK && AnyChannelPlaying(child, depth + 1))
                return true;
        }
    return false;
}

void ApplyEffectBypass(const AudioMixerConstant& constant, AudioMixerGraph& graph, uint32_t index)
{
    FMOD::DSP* unit = graph.entries[index].unit;
    if (unit == nullptr)
        return;
    const EffectConstant& effect = constant.effects[index];
    const float wet = graph.effects[index].wetLevel.load(kMixerWordOrder);
    bool bypass;
    if (effect.type >= 0)
        bypass = wet == 0.0f || constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    else if (effect.type == kEffectSend)
        bypass = wet == 0.0f;
    else
        return;
    bool current = false;
    if (VELTO_MIXER_KIT(unit->getBypass(&current)) && current != bypass)
        VELTO_MIXER_KIT(unit->setBypass(bypass));
}

void InsertUnit(FMOD::ChannelGroup* group, FMOD::DSP* unit)
{
    if (group != nullptr && unit != nullptr)
        VELTO_MIXER_KIT(group->addDSP(unit, nullptr));
}
} // namespace

AudioMixerGraph* CreateAudioMixerGraph(
    const AudioMixerConstant& constant, FMOD::System* system, kelvora::memory::Allocator& allocator, bool enableSuspend)
{
    if (system == nullptr)
        return nullptr;
    AudioMixerGraph* graph = allocator.Construct<AudioMixerGraph>(8);
    if (graph == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(graph), 0, sizeof(*graph));
    const uint32_t groupCount = constant.groupCount;
    const uint32_t effectCount = constant.effectCount;
    graph->groupCount = groupCount;
    graph->effectCount = effectCount;
    bool ok = true;
    graph->groups = MixerGraphArray<FMOD::ChannelGroup*>(allocator, groupCount, ok);
    graph->vuUnits = MixerGraphArray<FMOD::DSP*>(allocator, groupCount, ok);
    graph->faderData = MixerGraphArray<ChannelGroupData>(allocator, groupCount, ok);
    graph->vuData = MixerGraphArray<ChannelGroupData>(allocator, groupCount, ok);
    graph->entries = MixerGraphArray<EffectGraphEntry>(allocator, effectCount, ok);
    graph->effects = MixerGraphArray<EffectMemory>(allocator, effectCount, ok);
    if (!ok)
    {
        DestroyAudioMixerGraph(graph, system, allocator);
        return nullptr;
    }

    VELTO_MIXER_KIT(system->createChannelGroup("MuteGroup", &graph->muteGroup));
    if (graph->muteGroup != nullptr)
        VELTO_MIXER_KIT(graph->muteGroup->setMute(true));
    int sampleRate = 0, channels = 0;
    if (system->getSoftwareFormat(&sampleRate, nullptr, &channels, nullptr, nullptr, nullptr) != FMOD_OK)
    {
        sampleRate = kFallbackMixerSampleRate;
        channels = kFallbackMixerChannels;
    }
    // A format without a channel count of its own mixes to the speaker mode, at most that many.
    if (channels <= 0)
        channels = kFallbackMixerChannels;
    unsigned int blockLength = 0;
    int blockCount = 0;
    VELTO_MIXER_KIT(system->getDSPBufferSize(&blockLength, &blockCount));
    graph->sampleRate = sampleRate;

    for (uint32_t g = 0; g < groupCount; ++g)
    {
        if (g == 0)
        {
            graph->vuData[0].Initialize(sampleRate);
            graph->vuData[0].flags.fetch_or(ChannelGroupData::kMeasureLevels, kMixerWordOrder);
        }
        graph->vuData[g].flags.fetch_or(ChannelGroupData::kApplyGain, kMixerWordOrder);
        VELTO_MIXER_KIT(system->createChannelGroup(GetGroupName(constant, g), &graph->groups[g]));
    }
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        FMOD::ChannelGroup* parent
            = g == 0 ? graph->muteGroup : graph->groups[uint32_t(constant.groups[g].parentConstantIndex)];
        if (parent != nullptr && graph->groups[g] != nullptr)
            VELTO_MIXER_KIT(parent->addGroup(graph->groups[g]));
    }

    // Each side-chain target owns one kit block at the output's channel count.
    const size_t slice = size_t(std::max(channels, 1)) * blockLength;
    graph->sideChainFloats = size_t(constant.numSideChainBuffers) * slice;
    if (graph->sideChainFloats != 0)
    {
        graph->sideChainBuffers = MixerGraphArray<float>(allocator, uint32_t(graph->sideChainFloats), ok);
        if (!ok)
        {
            DestroyAudioMixerGraph(graph, system, allocator);
            return nullptr;
        }
    }
    uint32_t nextBuffer = 0;
    for (uint32_t e = 0; e < effectCount; ++e)
    {
        const int32_t type = constant.effects[e].type;
        const char* name = nullptr;
        AudioEffectInternalDefinition* plugin = FindPluginDefinition(constant, type, name);
        const bool target = type == kEffectReceive || type == kEffectDuckVolume
            || (plugin != nullptr
                && (plugin->GetDefinition().flags & VeltoAudioEffectDefinitionFlags_IsSideChainTarget) != 0);
        if (target && nextBuffer < constant.numSideChainBuffers)
        {
            graph->effects[e].sideChainBuffer = graph->sideChainBuffers + size_t(nextBuffer++) * slice;
            graph->effects[e].sideChainCapacity = slice;
        }
    }

    for (uint32_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        EffectMemory& data = graph->effects[e];
        FMOD::DSP* unit = nullptr;
        int kitType = 1;
        switch (effect.type)
        {
        case kEffectSend:
        {
            // A send without a receiving buffer has nothing to feed: no unit, no message.
            const uint32_t to = effect.sendTargetEffectIndex;
            if (to >= effectCount || graph->effects[to].sideChainBuffer == nullptr)
                continue;
            data.sideChainBuffer = graph->effects[to].sideChainBuffer;
            data.sideChainCapacity = graph->effects[to].sideChainCapacity;
            unit = MakeMixerUnit(system, MixerUnitRecord("Send", &AudioMixerSendProcessCallback), &data, nullptr);
            break;
        }
        case kEffectReceive:
        {
            VeltoAudioEffectDefinition record = MixerUnitRecord("Receive", &AudioMixerReceiveProcessCallback);
            record.flags = VeltoAudioEffectDefinitionFlags_IsSideChainTarget;
            unit = MakeMixerUnit(system, record, &data, data.sideChainBuffer);
            break;
        }
        case kEffectDuckVolume:
        {
            VeltoAudioEffectDefinition record = MixerUnitRecord("Duck Volume", &AudioMixerDuckingProcessCallback);
            record.flags = VeltoAudioEffectDefinitionFlags_IsSideChainTarget;
            record.numparameters = kDuckParameterCount;
            record.paramdefs = const_cast<AudioEffectParameterDefinition*>(kDuckParameters);
            record.create = &AudioMixerDuckingCreateCallback;
            record.release = &AudioMixerDuckingDestroyCallback;
            record.setfloatparameter = &AudioMixerDuckingSetParameterCallback;
            record.getfloatbuffer = &AudioMixerDuckingGetFloatBufferCallback;
            unit = MakeMixerUnit(system, record, &data, data.sideChainBuffer);
            break;
        }
        case kEffectFader:
        {
            // The group's volume is applied here in the chain, no longer by its meter.
            const uint32_t g = effect.groupConstantIndex;
            graph->faderData[g].Initialize(sampleRate);
            graph->faderData[g].flags.fetch_or(ChannelGroupData::kApplyGain, kMixerWordOrder);
            graph->vuData[g].flags.fetch_and(~uint32_t(ChannelGroupData::kApplyGain), kMixerWordOrder);
            unit = MakeMixerUnit(system, MixerUnitRecord("EmbeddedFader", &AudioMixerFaderProcessCallback),
                &graph->faderData[g], nullptr);
            break;
        }
        default:
            if (effect.type > 0 && effect.type < kFirstPluginEffectType)
            {
                if (system->createDSPByType(FMOD_DSP_TYPE(effect.type), &unit) != FMOD_OK)
                {
                    unit = nullptr;
                    ErrorString("Could not initialise internal audio effect");
                }
            }
            else if (effect.type < 0)
                VELTO_MIXER_KIT(system->createDSPByType(FMOD_DSP_TYPE_MIXER, &unit));
            else
            {
                kitType = 0;
                const char* name = nullptr;
                AudioEffectInternalDefinition* plugin = FindPluginDefinition(constant, effect.type, name);
                if (plugin != nullptr)
                    unit = plugin->CreateDSP(system, nullptr, data.sideChainBuffer);
                if (unit == nullptr)
                {
                    ErrorStringMsg("Audio effect %s could not be found. Check that the project contains the "
                                   "correct native audio plugin libraries and that the importer settings are set "
                                   "up correctly.",
                        plugin != nullptr ? plugin->GetName() : name);
                    continue;
                }
            }
            break;
        }
        if (unit == nullptr)
        {
            ErrorStringMsg("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not "
                           "seem to support it.\n",
                kitType);
            continue;
        }
        graph->entries[e].unit = unit;
        VELTO_MIXER_KIT(unit->setBypass(true));
        InsertUnit(graph->groups[effect.groupConstantIndex], unit);
    }

    for (uint32_t g = 0; g < groupCount; ++g)
    {
        const uint32_t flags = graph->vuData[g].flags.load(kMixerWordOrder);
        if ((flags & (ChannelGroupData::kApplyGain | ChannelGroupData::kMeasureLevels)) == 0)
            continue;
        graph->vuUnits[g] = MakeMixerUnit(
            system, MixerUnitRecord("VUFader", &AudioMixerFaderProcessCallback), &graph->vuData[g], nullptr);
        if (graph->vuUnits[g] != nullptr)
        {
            VELTO_MIXER_KIT(graph->vuUnits[g]->setBypass(true));
            InsertUnit(graph->groups[g], graph->vuUnits[g]);
        }
    }

    for (uint32_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        EffectGraphEntry& entry = graph->entries[e];
        graph->effects[e].wetLevel.store(entry.unit != nullptr ? 1.0f : 0.0f, kMixerWordOrder);
        if (entry.unit == nullptr || effect.wetMixLevelIndex == kNoIndex || effect.type == kEffectSend
            || effect.type == kEffectReceive || effect.type == kEffectDuckVolume)
            continue;
        // A dry path beside the effect, so its wet level blends the two.
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        if (entry.unit->getInput(0, &input, nullptr) == FMOD_OK && input != nullptr
            && entry.unit->getOutput(0, &output, &entry.outputConnection) == FMOD_OK && output != nullptr)
            VELTO_MIXER_KIT(output->addInput(input, &entry.dryConnection));
    }
    for (uint32_t e = 0; e < effectCount; ++e)
        if (graph->entries[e].unit != nullptr)
            VELTO_MIXER_KIT(graph->entries[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groupCount; ++g)
        if (graph->vuUnits[g] != nullptr)
            VELTO_MIXER_KIT(graph->vuUnits[g]->setBypass(false));
    if (enableSuspend && groupCount != 0)
        graph->vuData[0].flags.fetch_or(ChannelGroupData::kMeasureLoudness, kMixerWordOrder);
    return graph;
}

void DestroyAudioMixerGraph(AudioMixerGraph* graph, FMOD::System* system, kelvora::memory::Allocator& allocator)
{
    if (graph == nullptr)
        return;
    for (uint32_t e = 0; e < graph->effectCount && graph->entries != nullptr; ++e)
        if (graph->entries[e].unit != nullptr)
            VELTO_MIXER_KIT(graph->entries[e].unit->release());
    for (uint32_t g = 0; g < graph->groupCount && graph->vuUnits != nullptr; ++g)
        if (graph->vuUnits[g] != nullptr)
            VELTO_MIXER_KIT(graph->vuUnits[g]->release());
    // Children first, so no released group is still a parent.
    for (uint32_t g = graph->groupCount; g-- > 0 && graph->groups != nullptr;)
        if (graph->groups[g] != nullptr)
            VELTO_MIXER_KIT(graph->groups[g]->release());
    if (graph->muteGroup != nullptr)
        VELTO_MIXER_KIT(graph->muteGroup->release());
    if (system != nullptr)
        VELTO_MIXER_KIT(system->update());
    allocator.Deallocate(graph->groups);
    allocator.Deallocate(graph->vuUnits);
    allocator.Deallocate(graph->faderData);
    allocator.Deallocate(graph->vuData);
    allocator.Deallocate(graph->entries);
    allocator.Deallocate(graph->effects);
    allocator.Deallocate(graph->sideChainBuffers);
    allocator.Deallocate(graph);
}

void PushAudioMixerValues(
    const AudioMixerConstant& constant, const AudioMixerMemory& memory, AudioMixerGraph& graph, float suspendThreshold)
{
    const uint32_t valueCount = memory.valueCount;
    auto changed = [&](uint32_t index) { return index < valueCount && memory.changed[index]; };
    for (uint32_t g = 0; g < graph.groupCount; ++g)
    {
        const GroupConstant& group = constant.groups[g];
        if (changed(group.volumeIndex))
        {
            const float gain = MixerDecibelsToGain(memory.liveValues[group.volumeIndex]);
            if ((graph.vuData[g].flags.load(kMixerWordOrder) & ChannelGroupData::kApplyGain) != 0)
                graph.vuData[g].targetGain.store(gain, kMixerWordOrder);
            if ((graph.faderData[g].flags.load(kMixerWordOrder) & ChannelGroupData::kApplyGain) != 0)
                graph.faderData[g].targetGain.store(gain, kMixerWordOrder);
        }
        if (changed(group.pitchIndex) && graph.groups[g] != nullptr)
            VELTO_MIXER_KIT(graph.groups[g]->setPitch(memory.liveValues[group.pitchIndex]));
    }
    for (uint32_t e = 0; e < graph.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        EffectGraphEntry& entry = graph.entries[e];
        if (entry.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kNoIndex && changed(effect.wetMixLevelIndex))
        {
            const float wet = MixerDecibelsToGain(memory.liveValues[effect.wetMixLevelIndex]);
            graph.effects[e].wetLevel.store(wet, kMixerWordOrder);
            if (entry.outputConnection != nullptr)
            {
                VELTO_MIXER_KIT(entry.outputConnection->setMix(wet));
                // The dry path carries what the effect does not.
                if (entry.dryConnection != nullptr)
                    VELTO_MIXER_KIT(entry.dryConnection->setMix(1.0f - wet));
            }
            ApplyEffectBypass(constant, graph, e);
        }
        for (uint32_t k = 0; k < effect.parameterIndexCount; ++k)
        {
            const uint32_t index = effect.parameterIndices[k];
            if (changed(index))
                VELTO_MIXER_KIT(entry.unit->setParameter(int(k), memory.liveValues[index]));
        }
    }
    if (graph.groupCount == 0)
        return;
    if (AnyChannelPlaying(graph.groups[0], 0))
        SetSuspended(graph, false);
    else
    {
        ChannelGroupData& master = graph.vuData[0];
        if ((master.flags.load(kMixerWordOrder) & ChannelGroupData::kMeasureLoudness) != 0
            && master.loudness.load(kMixerWordOrder) < suspendThreshold
            && master.suspensionCountdown.load(kMixerWordOrder) == 0)
        {
            master.suspensionCountdown.store(-1, kMixerWordOrder);
            SetSuspended(graph, true);
        }
    }
}

void UpdateAudioMixerBypass(const AudioMixerConstant& constant, AudioMixerGraph& graph)
{
    for (uint32_t e = 0; e < graph.effectCount; ++e)
        ApplyEffectBypass(constant, graph, e);
}

FMOD::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
    const AudioMixerGraph& graph, const VeltoGUID& guid)
{
    const int index = FindGroupIndex(constant, guid);
    if (index < 0 || uint32_t(index) >= graph.groupCount)
        return nullptr;
    if (memory.muted != nullptr && uint32_t(index) < memory.groupCount && memory.muted[index])
        return graph.muteGroup;
    return graph.groups[index];
}

void AssignOutputGroup(AudioMixerGraph& graph, FMOD::ChannelGroup* parent)
{
    if (graph.groupCount == 0 || graph.groups[0] == nullptr || parent == nullptr)
        return;
    FMOD::ChannelGroup* current = nullptr;
    if (graph.groups[0]->getParentGroup(&current) == FMOD_OK && current == parent)
        return;
    VELTO_MIXER_KIT(parent->addGroup(graph.groups[0]));
}

void SetSuspended(AudioMixerGraph& graph, bool suspend)
{
    FMOD::DSP* head = nullptr;
    if (graph.groupCount == 0 || graph.groups[0] == nullptr || graph.groups[0]->getDSPHead(&head) != FMOD_OK
        || head == nullptr)
        return;
    bool active = false;
    if (!suspend && head->getActive(&active) == FMOD_OK && active)
        graph.vuData[0].suspensionCountdown.store(graph.sampleRate, kMixerWordOrder);
    VELTO_MIXER_KIT(head->setActive(!suspend));
}

bool IsSuspended(const AudioMixerGraph& graph)
{
    FMOD::DSP* head = nullptr;
    if (graph.groupCount == 0 || graph.groups[0] == nullptr || graph.groups[0]->getDSPHead(&head) != FMOD_OK
        || head == nullptr)
        return false;
    bool active = false;
    if (head->getActive(&active) != FMOD_OK)
        return true;
    return !active;
}

void SetResultingMuteState(
    const AudioMixerConstant& constant, AudioMixerMemory& memory, AudioMixerGraph& graph, uint32_t group, bool muted)
{
    if (group >= memory.groupCount)
        return;
    memory.muted[group] = muted;
    for (uint32_t e = 0; e < graph.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        if (effect.groupConstantIndex != group || effect.type < 0)
            continue;
        if (AudioEffectInternalInstance* instance = GetAudioEffectInstance(graph.entries[e].unit))
            SetAudioEffectStateFlag(instance->state, VeltoAudioEffectStateFlags_IsMuted, muted);
    }
}

bool GetFloatBuffer(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& effect,
    const char* name, float* buffer, int sampleCount)
{
    const int index = FindEffectIndex(constant, effect);
    if (index < 0 || uint32_t(index) >= graph.effectCount)
        return false;
    AudioEffectInternalInstance* instance = GetAudioEffectInstance(graph.entries[index].unit);
    if (instance == nullptr)
        return false;
    const VeltoAudioEffect_GetFloatBufferCallback callback = instance->description->GetDefinition().getfloatbuffer;
    if (callback == nullptr)
        return false;
    callback(&instance->state, name, buffer, sampleCount);
    return true;
}

float GetCPUUsage(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& effect)
{
    const int index = FindEffectIndex(constant, effect);
    if (index < 0 || uint32_t(index) >= graph.effectCount || graph.entries[index].unit == nullptr)
        return 0.0f;
    float usage = 0.0f;
    if (graph.entries[index].unit->getCPUUsage(&usage) != FMOD_OK)
        return 0.0f;
    return usage;
}

bool GetGroupVUInfo(const AudioMixerConstant& constant, const AudioMixerGraph& graph, const VeltoGUID& guid,
    bool fromFader, float levels[18])
{
    const int index = FindGroupIndex(constant, guid);
    if (index < 0 || uint32_t(index) >= graph.groupCount)
        return false;
    const ChannelGroupData& fader = graph.faderData[index];
    const ChannelGroupData& source
        = fromFader && (fader.flags.load(kMixerWordOrder) & ChannelGroupData::kApplyGain) != 0 ? fader
                                                                                               : graph.vuData[index];
    const bool suspended = IsSuspended(graph);
    const float floor = FastDecibelsToGain(-80.0f);
    for (int i = 0; i <= ChannelGroupData::kMeteredChannels; ++i)
    {
        const float level = source.GetMeasuredVULevel(i);
        const float peak = source.GetMeasuredPeakLevel(i);
        levels[i] = suspended || level < floor ? -80.0f : 20.0f * std::log10(level);
        levels[9 + i] = suspended || peak < floor ? -80.0f : 20.0f * std::log10(peak);
    }
    return true;
}
} // namespace mixer
} // namespace audio
