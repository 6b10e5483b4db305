#include "Runtime/Audio/AudioEffectDefinitions.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
const AudioEffectPluginSource* s_EffectPluginSource = nullptr;
AudioMasterDSPState* s_EffectMasterState = nullptr;

char* CopyEffectText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemAudio, length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The unit's instance, or the kit's answer when there is none.
FMOD_RESULT EffectInstanceOf(FMOD_DSP_STATE* kitState, AudioEffectInternalInstance*& instance)
{
    instance = nullptr;
    void* userData = nullptr;
    FMOD_RESULT result = kitState->instance->getUserData(&userData);
    if (result != FMOD_OK)
        return result;
    instance = static_cast<AudioEffectInternalInstance*>(userData);
    return instance != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT EffectResult(int answer)
{
    return answer == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

// Playing and paused flags, the clock, the rate and the buffer length, as the master unit last
// left them.
void RefreshEffectFromMaster(VeltoAudioEffectState& state)
{
    const AudioMasterDSPState* master = static_cast<const AudioMasterDSPState*>(state.internal);
    if (master == nullptr)
        return;
    const uint32_t mask = VeltoAudioEffectStateFlags_IsPlaying | VeltoAudioEffectStateFlags_IsPaused;
    const uint32_t wanted = master->flags.load(std::memory_order_relaxed) & mask;
    uint32_t flags = __atomic_load_n(&state.flags, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(
        &state.flags, &flags, (flags & ~mask) | wanted, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
    {
    }
    state.currdsptick = master->frames.load(std::memory_order_relaxed);
    state.samplerate = static_cast<uint32_t>(master->sampleRate.load(std::memory_order_relaxed));
    state.dspbuffersize = static_cast<uint32_t>(master->dspBufferSize.load(std::memory_order_relaxed));
}

const VeltoAudioEffectDefinition& EffectDefinitionOf(const AudioEffectInternalInstance& instance)
{
    return instance.description->GetDefinition();
}

VeltoAudioSpatializerData* NewEffectSpatializerData()
{
    VeltoAudioSpatializerData* data = VELTO_NEW(VeltoAudioSpatializerData, kMemAudio)();
    std::memset(data, 0, sizeof(*data));
    for (int i = 0; i < 4; ++i)
    {
        data->listenermatrix[i * 5] = 1.0f;
        data->sourcematrix[i * 5] = 1.0f;
    }
    return data;
}

void UnlinkEffectInstance(AudioEffectInternalInstance& instance)
{
    if (instance.previous != nullptr)
        instance.previous->next = instance.next;
    if (instance.next != nullptr)
        instance.next->previous = instance.previous;
    instance.previous = nullptr;
    instance.next = nullptr;
}

void DeleteEffectInstance(AudioEffectInternalInstance* instance)
{
    UnlinkEffectInstance(*instance);
    VELTO_DELETE(instance->state.spatializerdata, kMemAudio);
    VELTO_DELETE(instance, kMemAudio);
}

FMOD_RESULT EffectBridgeCreate(FMOD_DSP_STATE* kitState)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    kitState->plugindata = instance;
    RefreshEffectFromMaster(instance->state);
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    if ((definition.flags & VeltoAudioEffectDefinitionFlags_IsSpatializer) != 0)
        instance->state.spatializerdata = NewEffectSpatializerData();
    return definition.create != nullptr ? EffectResult(definition.create(&instance->state)) : FMOD_OK;
}

FMOD_RESULT EffectBridgeRelease(FMOD_DSP_STATE* kitState)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    kitState->instance->setUserData(nullptr);
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    result = definition.release != nullptr ? EffectResult(definition.release(&instance->state)) : FMOD_OK;
    DeleteEffectInstance(instance);
    return result;
}

FMOD_RESULT EffectBridgeReset(FMOD_DSP_STATE* kitState)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    return definition.reset != nullptr ? EffectResult(definition.reset(&instance->state)) : FMOD_OK;
}

FMOD_RESULT EffectBridgeProcess(
    FMOD_DSP_STATE* kitState, float* in, float* out, unsigned int frames, int inChannels, int outChannels)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    VeltoAudioEffectState& state = instance->state;
    RefreshEffectFromMaster(state);
    bool sideChain = state.sidechainbuffer != nullptr
        && (state.flags & VeltoAudioEffectStateFlags_IsSideChainTarget) != 0 && inChannels > 0;
    size_t sideChainBytes = sideChain ? size_t(frames) * size_t(inChannels) * sizeof(float) : 0;
    // A target that missed a block would otherwise read what was left from before the gap.
    bool contiguous = state.currdsptick - state.prevdsptick == frames;
    if (sideChain && !contiguous)
        std::memset(state.sidechainbuffer, 0, sideChainBytes);
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    result = definition.process != nullptr
        ? EffectResult(definition.process(&state, in, out, frames, inChannels, outChannels))
        : FMOD_OK;
    if (sideChain && contiguous)
        std::memset(state.sidechainbuffer, 0, sideChainBytes);
    state.prevdsptick = state.currdsptick;
    return result;
}

FMOD_RESULT EffectBridgeSetPosition(FMOD_DSP_STATE* kitState, unsigned int position)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    return definition.setposition != nullptr ? EffectResult(definition.setposition(&instance->state, position))
                                             : FMOD_OK;
}

FMOD_RESULT EffectBridgeSetParameter(FMOD_DSP_STATE* kitState, int index, float value)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    return definition.setfloatparameter != nullptr
        ? EffectResult(definition.setfloatparameter(&instance->state, index, value))
        : FMOD_OK;
}

FMOD_RESULT EffectBridgeGetParameter(FMOD_DSP_STATE* kitState, int index, float* value, char* text)
{
    AudioEffectInternalInstance* instance = nullptr;
    FMOD_RESULT result = EffectInstanceOf(kitState, instance);
    if (result != FMOD_OK)
        return result;
    const VeltoAudioEffectDefinition& definition = EffectDefinitionOf(*instance);
    return definition.getfloatparameter != nullptr
        ? EffectResult(definition.getfloatparameter(&instance->state, index, value, text))
        : FMOD_OK;
}

bool SameEffectName(const char* a, const char* b)
{
    return std::strncmp(a, b, sizeof(VeltoAudioEffectDefinition::name)) == 0;
}
} // namespace

AudioEffectInternalDescription::AudioEffectInternalDescription(const VeltoAudioEffectDefinition& definition)
    : m_KitParameters(nullptr)
    , m_Texts(nullptr)
    , m_Definition(definition)
    , m_Parameters(nullptr)
    , m_References(0)
{
    uint32_t count = definition.paramdefs != nullptr ? definition.numparameters : 0;
    m_Definition.numparameters = count;
    m_Definition.name[sizeof(m_Definition.name) - 1] = '\0';
    if (count > 0)
    {
        m_Parameters = static_cast<AudioEffectParameterDefinition*>(
            VELTO_MALLOC(kMemAudio, sizeof(AudioEffectParameterDefinition) * count));
        std::memcpy(m_Parameters, definition.paramdefs, sizeof(AudioEffectParameterDefinition) * count);
        m_KitParameters
            = static_cast<FMOD_DSP_PARAMETERDESC*>(VELTO_MALLOC(kMemAudio, sizeof(FMOD_DSP_PARAMETERDESC) * count));
        m_Texts = static_cast<char**>(VELTO_MALLOC(kMemAudio, sizeof(char*) * count));
    }
    m_Definition.paramdefs = m_Parameters;
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& source = m_Parameters[i];
        FMOD_DSP_PARAMETERDESC& target = m_KitParameters[i];
        target.min = source.min;
        target.max = source.max;
        target.defaultval = source.defaultval;
        std::memcpy(target.name, source.name, sizeof(target.name));
        target.name[sizeof(target.name) - 1] = '\0';
        std::memcpy(target.label, source.unit, sizeof(target.label));
        target.label[sizeof(target.label) - 1] = '\0';
        m_Texts[i] = CopyEffectText(source.description);
        target.description = m_Texts[i];
    }

    std::memset(&m_Kit, 0, sizeof(m_Kit));
    std::memcpy(m_Kit.name, m_Definition.name, sizeof(m_Kit.name));
    m_Kit.create = &EffectBridgeCreate;
    m_Kit.release = &EffectBridgeRelease;
    m_Kit.reset = &EffectBridgeReset;
    m_Kit.read = &EffectBridgeProcess;
    m_Kit.setposition = &EffectBridgeSetPosition;
    m_Kit.setparameter = &EffectBridgeSetParameter;
    m_Kit.getparameter = &EffectBridgeGetParameter;
    m_Kit.numparameters = static_cast<int>(count);
    m_Kit.paramdesc = m_KitParameters;
}

AudioEffectInternalDescription::~AudioEffectInternalDescription()
{
    for (uint32_t i = 0; i < m_Definition.numparameters; ++i)
        VELTO_FREE(kMemAudio, m_Texts[i]);
    VELTO_FREE(kMemAudio, m_Texts);
    VELTO_FREE(kMemAudio, m_KitParameters);
    VELTO_FREE(kMemAudio, m_Parameters);
}

void AudioEffectInternalDescription::Release()
{
    if (m_References.fetch_sub(1) == 1)
    {
        AudioEffectInternalDescription* self = this;
        VELTO_DELETE(self, kMemAudio);
    }
}

AudioEffectInternalDescriptionPtr& AudioEffectInternalDescriptionPtr::operator=(
    AudioEffectInternalDescription* description)
{
    if (description != nullptr)
        description->AddReference();
    Release();
    m_Description = description;
    return *this;
}

void AudioEffectInternalDescriptionPtr::Release()
{
    if (m_Description != nullptr)
        m_Description->Release();
    m_Description = nullptr;
}

AudioEffectInternalDefinition::AudioEffectInternalDefinition(
    const VeltoAudioEffectDefinition& definition, bool trackUnits)
    : m_Present(false)
    , m_CreationFailed(false)
    , m_KitType(FMOD_DSP_TYPE_UNKNOWN)
    , m_Instances(nullptr)
{
    m_Description = VELTO_NEW(AudioEffectInternalDescription, kMemAudio)(definition);
    if (trackUnits)
    {
        m_Instances = VELTO_NEW(AudioEffectInternalInstance, kMemAudio)();
        m_Instances->previous = m_Instances->next = nullptr;
        m_Instances->dsp = nullptr;
    }
}

namespace
{
bool SameUnitLabel(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// The record of a kit unit type: its name without a leading "FMOD ", and each parameter with its
// current value as default and the display scale and exponent its unit label implies.
bool DescribeKitUnitType(FMOD::System* system, FMOD_DSP_TYPE type, VeltoAudioEffectDefinition& definition,
    std::vector<AudioEffectParameterDefinition>& parameters, std::vector<std::string>& texts)
{
    FMOD::DSP* unit = nullptr;
    if (system == nullptr || system->createDSPByType(type, &unit) != FMOD_OK || unit == nullptr)
        return false;
    std::memset(&definition, 0, sizeof(definition));
    definition.structsize = sizeof(VeltoAudioEffectDefinition);
    definition.paramstructsize = sizeof(AudioEffectParameterDefinition);
    definition.apiversion = VELTO_AUDIO_PLUGIN_API_VERSION;
    char name[32] = {};
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    const char* shown = std::strncmp(name, "FMOD ", 5) == 0 ? name + 5 : name;
    std::snprintf(definition.name, sizeof(definition.name), "%s", shown);
    int count = 0;
    unit->getNumParameters(&count);
    parameters.assign(static_cast<size_t>(std::max(count, 0)), AudioEffectParameterDefinition {});
    texts.assign(parameters.size(), std::string());
    for (int i = 0; i < count; ++i)
    {
        AudioEffectParameterDefinition& parameter = parameters[static_cast<size_t>(i)];
        char description[256] = {};
        unit->getParameterInfo(
            i, parameter.name, parameter.unit, description, sizeof(description), &parameter.min, &parameter.max);
        unit->getParameter(i, &parameter.defaultval, nullptr, 0);
        if (std::strcmp(parameter.unit, "hz") == 0)
            std::snprintf(parameter.unit, sizeof(parameter.unit), "Hz");
        parameter.displayscale = std::strcmp(parameter.unit, "%") == 0 && parameter.max == 1.0f ? 100.0f : 1.0f;
        parameter.displayexponent
            = SameUnitLabel(parameter.unit, "ms") || SameUnitLabel(parameter.unit, "Hz") ? 3.0f : 1.0f;
        texts[static_cast<size_t>(i)] = description;
    }
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i].description = texts[i].c_str();
    definition.numparameters = static_cast<uint32_t>(parameters.size());
    definition.paramdefs = parameters.empty() ? nullptr : parameters.data();
    unit->release();
    return true;
}
} // namespace

AudioEffectInternalDefinition::AudioEffectInternalDefinition(FMOD::System* system, FMOD_DSP_TYPE kitType)
    : m_Present(false)
    , m_CreationFailed(false)
    , m_KitType(kitType)
    , m_Instances(nullptr)
{
    VeltoAudioEffectDefinition definition;
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<std::string> texts;
    if (!DescribeKitUnitType(system, kitType, definition, parameters, texts))
    {
        ErrorStringMsg("Instantiation of FMOD effect type %d failed", static_cast<int>(kitType));
        m_CreationFailed = true;
        std::memset(&definition, 0, sizeof(definition));
    }
    // The description copies the record and its texts.
    m_Description = VELTO_NEW(AudioEffectInternalDescription, kMemAudio)(definition);
}

AudioEffectInternalDefinition::~AudioEffectInternalDefinition()
{
    if (m_Instances != nullptr)
    {
        // Each release runs the release bridge, which unlinks and deletes its instance.
        while (m_Instances->next != nullptr)
        {
            AudioEffectInternalInstance* instance = m_Instances->next;
            if (instance->dsp == nullptr || instance->dsp->release() != FMOD_OK || m_Instances->next == instance)
                DeleteEffectInstance(instance);
        }
        VELTO_DELETE(m_Instances, kMemAudio);
    }
}

FMOD::DSP* AudioEffectInternalDefinition::CreateDSP(
    FMOD::System* system, void* effectData, float* sideChainBuffer, VeltoAudioSpatializerData** spatializerData)
{
    if (system == nullptr)
        return nullptr;
    FMOD::DSP* dsp = nullptr;
    if (m_KitType != FMOD_DSP_TYPE_UNKNOWN)
        return system->createDSPByType(m_KitType, &dsp) == FMOD_OK ? dsp : nullptr;

    AudioEffectInternalInstance* instance = VELTO_NEW(AudioEffectInternalInstance, kMemAudio)();
    std::memset(&instance->state, 0, sizeof(instance->state));
    instance->previous = instance->next = nullptr;
    instance->dsp = nullptr;
    instance->state.structsize = sizeof(VeltoAudioEffectState);
    instance->state.effectdata = effectData;
    instance->state.sidechainbuffer = sideChainBuffer;
    instance->state.internal = s_EffectMasterState;
    instance->state.hostapiversion = VELTO_AUDIO_PLUGIN_API_VERSION;
    if ((GetDefinition().flags & VeltoAudioEffectDefinitionFlags_IsSideChainTarget) != 0)
        instance->state.flags |= VeltoAudioEffectStateFlags_IsSideChainTarget;
    instance->description = m_Description;
    if (m_Instances != nullptr)
    {
        instance->previous = m_Instances;
        instance->next = m_Instances->next;
        if (m_Instances->next != nullptr)
            m_Instances->next->previous = instance;
        m_Instances->next = instance;
    }
    FMOD_DSP_DESCRIPTION& kit = m_Description->GetKitDescription();
    kit.userdata = instance;
    FMOD_RESULT result = system->createDSP(&kit, &dsp);
    kit.userdata = nullptr;
    if (result != FMOD_OK || dsp == nullptr)
    {
        DeleteEffectInstance(instance);
        return nullptr;
    }
    instance->dsp = dsp;
    if (spatializerData != nullptr && instance->state.spatializerdata != nullptr)
        *spatializerData = instance->state.spatializerdata;
    return dsp;
}

AudioEffectInternalInstance* GetAudioEffectInstance(FMOD::DSP* unit)
{
    void* userData = nullptr;
    if (unit == nullptr || unit->getUserData(&userData) != FMOD_OK)
        return nullptr;
    return static_cast<AudioEffectInternalInstance*>(userData);
}

void SetAudioEffectStateFlag(VeltoAudioEffectState& state, uint32_t flag, bool set)
{
    if (set)
        __atomic_fetch_or(&state.flags, flag, __ATOMIC_RELAXED);
    else
        __atomic_fetch_and(&state.flags, ~flag, __ATOMIC_RELAXED);
}

void SetAudioEffectPluginSource(const AudioEffectPluginSource* source)
{
    s_EffectPluginSource = source;
}

void SetAudioMasterDSPState(AudioMasterDSPState* state)
{
    s_EffectMasterState = state;
}

AudioMasterDSPState* GetAudioMasterDSPState()
{
    return s_EffectMasterState;
}

AudioEffectInternalDefinition** RefreshAudioEffectDefinitions(AudioEffectDefinitionRegistry& registry, int& count)
{
    if (registry.capacity() < 1024)
        registry.reserve(1024);
    for (AudioEffectInternalDefinition* definition : registry)
        definition->m_Present = definition->GetKitType() != FMOD_DSP_TYPE_UNKNOWN;

    int plugins = s_EffectPluginSource != nullptr && s_EffectPluginSource->getCount != nullptr
        ? s_EffectPluginSource->getCount()
        : 0;
    for (int plugin = 0; plugin < plugins; ++plugin)
    {
        VeltoAudioEffectDefinition** records = nullptr;
        int recordCount = s_EffectPluginSource->getDefinitions != nullptr
            ? s_EffectPluginSource->getDefinitions(plugin, &records)
            : 0;
        for (int i = 0; records != nullptr && i < recordCount; ++i)
        {
            const VeltoAudioEffectDefinition* record = records[i];
            if (record == nullptr)
                continue;
            bool known = false;
            for (AudioEffectInternalDefinition* definition : registry)
                if (SameEffectName(definition->GetName(), record->name))
                {
                    definition->m_Present = true;
                    known = true;
                    break;
                }
            if (known)
                continue;
            AudioEffectInternalDefinition* made = VELTO_NEW(AudioEffectInternalDefinition, kMemAudio)(*record, true);
            if (made->CreationFailed())
            {
                VELTO_DELETE(made, kMemAudio);
                continue;
            }
            made->m_Present = true;
            registry.push_back(made);
        }
    }

    for (size_t i = 0; i < registry.size();)
    {
        if (registry[i]->m_Present)
        {
            ++i;
            continue;
        }
        VELTO_DELETE(registry[i], kMemAudio);
        registry[i] = registry.back();
        registry.pop_back();
    }
    count = static_cast<int>(registry.size());
    return count > 0 ? registry.data() : nullptr;
}

void DestroyAudioEffectDefinitions(AudioEffectDefinitionRegistry& registry)
{
    for (AudioEffectInternalDefinition*& definition : registry)
        VELTO_DELETE(definition, kMemAudio);
    registry.clear();
}
