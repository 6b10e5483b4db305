#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
const char* const kFXIgnoreVolName = "FX_IgnoreVol";
const char* const kFXUseVolName = "FX_UseVol";
const char* const kNoFXIgnoreVolName = "NoFX_IgnoreVol";
const char* const kNoFXUseVolName = "NoFX_UseVol";
const unsigned int kStreamBufferBytes = 64000;
const int kMaxInputChannels = 8;
const int kConfigurationCallbackDepthLimit = 2;

void InvokeManagedConfigurationChanged(bool deviceWasChanged)
{
    const ScriptingMethodMono& method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddBoolean(deviceWasChanged);
    invocation.Invoke();
}

AudioManager::ConfigurationChangedHandler s_ConfigurationChanged = &InvokeManagedConfigurationChanged;

uint64_t KitClock(FMOD::System* system)
{
    unsigned int hi = 0, lo = 0;
    if (system == nullptr || system->getDSPClock(&hi, &lo) != FMOD_OK)
        return 0;
    return (uint64_t(hi) << 32) | lo;
}

VeltoAudioEffectDefinition MasterDSPRecord()
{
    VeltoAudioEffectDefinition record;
    std::memset(&record, 0, sizeof(record));
    record.structsize = sizeof(VeltoAudioEffectDefinition);
    record.paramstructsize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(record.name, "MasterDSP", sizeof(record.name) - 1);
    record.process = &AudioManager::MasterDSPProcess;
    return record;
}
} // namespace

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Volume(1.0f)
    , m_RolloffScale(1.0f)
    , m_DopplerFactor(1.0f)
    , m_DefaultSpeakerMode(FMOD_SPEAKERMODE_STEREO)
    , m_SampleRate(0)
    , m_DSPBufferSize(0)
    , m_VirtualVoiceCount(512)
    , m_RealVoiceCount(32)
    , m_DisableAudio(false)
    , m_ListenerVolume(1.0f)
    , m_IsListenerPaused(false)
    , m_IsApplicationPaused(false)
    , m_FMODSystem(nullptr)
    , m_ChannelGroup_FMODMaster(nullptr)
    , m_ChannelGroup_FX_IgnoreVol(nullptr)
    , m_ChannelGroup_FX_UseVol(nullptr)
    , m_ChannelGroup_NoFX_IgnoreVol(nullptr)
    , m_ChannelGroup_NoFX_UseVol(nullptr)
    , m_MasterDSP(nullptr)
    , m_MasterDSPDefinition(nullptr)
    , m_DriverCaps(0)
    , m_DriverSpeakerMode(FMOD_SPEAKERMODE_STEREO)
    , m_LastErrorCode(FMOD_OK)
    , m_DSPClockOffset(0)
    , m_PauseStartTicks(0)
    , m_SoundManager(nullptr)
    , m_ScriptBufferManager(nullptr)
    , m_EffectDefinitions(kMemDynamicArray)
    , m_ConfigurationCallbackDepth(0)
{
    std::memset(&m_DefaultMicrophone, 0, sizeof(m_DefaultMicrophone));
}

AudioManager::~AudioManager()
{
    m_Sources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_ReverbZones.clear();
    ReleaseMixerRuntimes();
    m_Mixers.clear();
    ReleaseKitSystem();
    VELTO_DELETE(m_ScriptBufferManager, kMemAudio);
    DestroyAudioEffectDefinitions(m_EffectDefinitions);
}

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    std::memset(&m_DefaultMicrophone, 0, sizeof(m_DefaultMicrophone));
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

AudioManager::Configuration AudioManager::SerializedConfiguration() const
{
    Configuration config;
    config.speakerMode = m_DefaultSpeakerMode;
    config.dspBufferSize = m_DSPBufferSize;
    config.sampleRate = m_SampleRate;
    config.virtualVoiceCount = m_VirtualVoiceCount;
    config.realVoiceCount = m_RealVoiceCount;
    return config;
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_IsListenerPaused = false;
    }
    if (m_FMODSystem == nullptr)
        return;
    if (!(m_StartedConfig == SerializedConfiguration()))
    {
        ShutdownReinitializeAndReload();
        if (m_FMODSystem == nullptr)
            return;
    }
    SetVolume(m_Volume);
    FMOD_ASSERT(m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale));
}

bool AudioManager::ValidateFMODResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastErrorCode = result;
    ErrorString((std::string(message) + m_LastErrorString).c_str());
    return false;
}

bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    // No command line reaches the engine here, so the kit's debug level stays 0.
    FMOD::Debug_SetLevel(0);
    if (m_FMODSystem == nullptr)
    {
        FMOD_Memory_Initialize(nullptr, 0, &AudioKitAlloc, &AudioKitRealloc, &AudioKitFree, FMOD_MEMORY_ALL);
        if (!ValidateFMODResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        FMOD_ASSERT(m_FMODSystem->setFileSystem(
            &AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek, nullptr, nullptr, -1));
    }

    if (!InitNormal())
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(kStreamBufferBytes, FMOD_TIMEUNIT_RAWBYTES),
            "FMOD failed to initialize ... "))
        return false;
    if (!ValidateFMODResult(
            m_FMODSystem->setCallback(&AudioKitDeviceChangeCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    SetAudioDeviceChangeFlags(&m_DeviceFlags);
    if (!ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::rolloffCallback),
            "FMOD failed to setup channel callbacks ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
            "FMOD failed to setup channel groups ... "))
        return false;

    m_MasterDSPState.sampleRate = GetOutputSampleRate();
    m_MasterDSPState.dspBufferSize = m_DSPBufferSize;
    m_MasterDSPState.frames = KitClock(m_FMODSystem);
    SetAudioMasterDSPState(&m_MasterDSPState);
    if (m_MasterDSPDefinition == nullptr)
        m_MasterDSPDefinition = VELTO_NEW(AudioEffectInternalDefinition, kMemAudio)(MasterDSPRecord(), false);
    m_MasterDSP = m_MasterDSPDefinition->CreateDSP(m_FMODSystem, &m_MasterDSPState, nullptr);
    if (m_MasterDSP != nullptr)
        FMOD_ASSERT(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    if (!BuildGroupTree())
        return false;
    FixMasterGroupRouting();
    // The speaker mode stays the one the driver allowed.
    int speakerMode = m_ActiveConfig.speakerMode;
    m_ActiveConfig = m_StartedConfig = SerializedConfiguration();
    m_ActiveConfig.speakerMode = speakerMode;
    m_SoundManager = VELTO_NEW(SoundManager, kMemAudio)(m_FMODSystem);
    return true;
}

bool AudioManager::BuildGroupTree()
{
    const char* const kMessage = "FMOD failed to setup channel groups ... ";
    if (!ValidateFMODResult(m_FMODSystem->createChannelGroup(kFXIgnoreVolName, &m_ChannelGroup_FX_IgnoreVol), kMessage)
        || !ValidateFMODResult(m_FMODSystem->createChannelGroup(kFXUseVolName, &m_ChannelGroup_FX_UseVol), kMessage)
        || !ValidateFMODResult(
            m_FMODSystem->createChannelGroup(kNoFXIgnoreVolName, &m_ChannelGroup_NoFX_IgnoreVol), kMessage)
        || !ValidateFMODResult(
            m_FMODSystem->createChannelGroup(kNoFXUseVolName, &m_ChannelGroup_NoFX_UseVol), kMessage))
        return false;
    return ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVol), kMessage)
        && ValidateFMODResult(m_ChannelGroup_FX_IgnoreVol->addGroup(m_ChannelGroup_FX_UseVol), kMessage)
        && ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVol), kMessage)
        && ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVol->addGroup(m_ChannelGroup_NoFX_UseVol), kMessage);
}

bool AudioManager::InitNormal()
{
    int drivers = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    if (drivers == 0 || m_DisableAudio)
        if (!ValidateFMODResult(
                m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;

    m_ActiveConfig = SerializedConfiguration();
    m_DriverCaps = 0;
    m_DriverSpeakerMode = m_ActiveConfig.speakerMode;
    // Without any driver there are no capabilities to read; the no-sound output takes the settings.
    if (drivers > 0)
    {
        int driver = 0;
        FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
        FMOD_RESULT result = m_FMODSystem->getDriver(&driver);
        if (result == FMOD_OK)
            result = m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &speakerMode);
        if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... "))
            return false;
        m_DriverSpeakerMode = speakerMode;
        if (m_DriverSpeakerMode < m_ActiveConfig.speakerMode
            && m_ActiveConfig.speakerMode != FMOD_SPEAKERMODE_SRS5_1_MATRIX)
            m_ActiveConfig.speakerMode = m_DriverSpeakerMode;
    }

    FMOD_RESULT result = m_FMODSystem->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(m_ActiveConfig.speakerMode));
    if (result != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                      "stereo.");
        result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
    }
    if (!ValidateFMODResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        int count = 0;
        if (!ValidateFMODResult(
                m_FMODSystem->getDSPBufferSize(&length, &count), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!ValidateFMODResult(m_FMODSystem->setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), count),
                "FMOD failed to set DSP Buffer size ... "))
            return false;
    }

    int kitRate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!ValidateFMODResult(m_FMODSystem->getSoftwareFormat(&kitRate, &format, nullptr, nullptr, &resampler, nullptr),
            "FMOD failed to get driver capabilities ... "))
        return false;
    int rate = m_ActiveConfig.sampleRate != 0 ? m_ActiveConfig.sampleRate : kitRate;
    result = m_FMODSystem->setSoftwareFormat(rate, format, 0, kMaxInputChannels, resampler);
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(kitRate, format, 0, kMaxInputChannels, resampler);
    if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... "))
        return false;

    if (!ValidateFMODResult(
            m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, nullptr);
    if (result != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, nullptr);
    }
    return ValidateFMODResult(result, "FMOD failed to initialize ... ");
}

void AudioManager::FixMasterGroupRouting()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    FMOD_ASSERT(m_FMODSystem->update());
    FMOD::DSP* head = nullptr;
    FMOD::DSP* parent = nullptr;
    if (FMOD_ASSERT(m_ChannelGroup_FMODMaster->getDSPHead(&head)) != FMOD_OK || head == nullptr)
        return;
    if (FMOD_ASSERT(head->getOutput(0, &parent, nullptr)) != FMOD_OK || parent == nullptr)
        return;
    FMOD::DSP* first = nullptr;
    FMOD::DSP* target = nullptr;
    if (FMOD_ASSERT(head->getInput(0, &first, nullptr)) != FMOD_OK || first == nullptr)
        return;
    if (FMOD_ASSERT(first->getInput(0, &target, nullptr)) != FMOD_OK || target == nullptr)
        return;
    int inputs = 0;
    FMOD_ASSERT(parent->getNumInputs(&inputs));
    for (int i = 0; i < inputs; ++i)
    {
        FMOD::DSP* input = nullptr;
        char name[32] = {};
        if (FMOD_ASSERT(parent->getInput(i, &input, nullptr)) != FMOD_OK || input == nullptr)
            continue;
        if (FMOD_ASSERT(input->getInfo(name, nullptr, nullptr, nullptr, nullptr)) != FMOD_OK
            || std::strcmp(name, "SFX Reverb") != 0)
            continue;
        FMOD_ASSERT(input->disconnectAll(true, true));
        FMOD_ASSERT(target->addInput(input, nullptr));
        // Its place in the parent's inputs is gone; look at the same index again.
        --i;
        --inputs;
    }
}

void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioSource, sources);
    for (Object* object : sources)
        if (AudioSource* source = dynamic_cast<AudioSource*>(object))
            source->Cleanup();
    dynamic_array<Object*> listeners(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioListener, listeners);
    for (Object* object : listeners)
        if (AudioListener* listener = dynamic_cast<AudioListener*>(object))
            listener->Cleanup();
    dynamic_array<Object*> zones(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioReverbZone, zones);
    for (Object* object : zones)
        if (AudioReverbZone* zone = dynamic_cast<AudioReverbZone*>(object))
            zone->Cleanup();
    // Mixers make their runtime again, in their start snapshot, when next needed.
    ReleaseMixerRuntimes();
    // Script filters keep their bypass across the restart.
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMonoBehaviour, behaviours);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        FMOD::DSP* unit = behaviour != nullptr ? behaviour->GetDSP() : nullptr;
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(unit))
        {
            bool bypass = false;
            FMOD_ASSERT(unit->getBypass(&bypass));
            filter->SetSavedBypass(bypass);
            filter->Cleanup();
        }
    }
    // Every unit made by the kit goes with it: filters beside no source or listener too.
    dynamic_array<Object*> filters(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioFilter, filters);
    for (Object* object : filters)
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(object))
            filter->Cleanup();
    FMOD::ChannelGroup** groups[] = { &m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_NoFX_IgnoreVol,
        &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_NoFX_UseVol };
    for (FMOD::ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            FMOD_ASSERT((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        FMOD_ASSERT(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioClip, clips);
    for (Object* object : clips)
        if (AudioClip* clip = dynamic_cast<AudioClip*>(object))
            clip->Cleanup();
    // The sound manager waits for sounds still opening before it goes.
    VELTO_DELETE(m_SoundManager, kMemAudio);
    FMOD_ASSERT(m_FMODSystem->close());
}

void AudioManager::ReleaseKitSystem()
{
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    SetAudioDeviceChangeFlags(nullptr);
    if (GetAudioMasterDSPState() == &m_MasterDSPState)
        SetAudioMasterDSPState(nullptr);
    VELTO_DELETE(m_MasterDSPDefinition, kMemAudio);
}

// A mixer's runtime holds kit groups and units, so it goes before the kit does.
void AudioManager::ReleaseMixerRuntimes()
{
    for (auto it = m_Mixers.begin(); it != m_Mixers.end(); ++it)
        it->GetData()->CleanupMemory();
}

void AudioManager::MainThreadCleanup()
{
    m_Sources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_ReverbZones.clear();
    ReleaseMixerRuntimes();
    m_Mixers.clear();
    ReleaseKitSystem();
    VELTO_DELETE(m_ScriptBufferManager, kMemAudio);
    DestroyAudioEffectDefinitions(m_EffectDefinitions);
    Super::MainThreadCleanup();
}

void AudioManager::ShutdownReinitializeAndReload()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitFMOD();
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioClip, clips);
    for (Object* object : clips)
        if (AudioClip* clip = dynamic_cast<AudioClip*>(object))
            clip->Reload();
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMonoBehaviour, behaviours);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        FMOD::DSP* unit = behaviour != nullptr ? behaviour->GetOrCreateDSP() : nullptr;
        if (unit == nullptr)
            continue;
        AudioCustomFilter* filter = AudioCustomFilter::FromDSP(unit);
        FMOD_ASSERT(unit->setBypass(filter != nullptr ? filter->GetSavedBypass() : !behaviour->GetEnabled()));
    }
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAudioSource, sources);
    for (Object* object : sources)
        if (AudioSource* source = dynamic_cast<AudioSource*>(object))
            source->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
        it->GetData()->ApplyFilters();
    for (auto it = m_ReverbZones.begin(); it != m_ReverbZones.end(); ++it)
        it->GetData()->Init();
    m_DeviceFlags.configurationChangedPending = true;
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::SetConfigurationChangedHandler(ConfigurationChangedHandler handler)
{
    s_ConfigurationChanged = handler != nullptr ? handler : &InvokeManagedConfigurationChanged;
}

void AudioManager::HandlePendingAudioConfigurationCallback()
{
    if (!m_DeviceFlags.configurationChangedPending)
        return;
    bool deviceWasChanged = m_DeviceFlags.deviceWasChanged;
    m_DeviceFlags.configurationChangedPending = false;
    m_DeviceFlags.deviceWasChanged = false;
    if (++m_ConfigurationCallbackDepth > kConfigurationCallbackDepthLimit)
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    else
        s_ConfigurationChanged(deviceWasChanged);
    --m_ConfigurationCallbackDepth;
}

int AudioManager::MasterDSPProcess(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    AudioMasterDSPState* master = static_cast<AudioMasterDSPState*>(state->effectdata);
    if (master != nullptr)
        master->frames.fetch_add(length, std::memory_order_relaxed);
    std::memcpy(out, in, sizeof(float) * size_t(length) * size_t(inChannels));
    return 0;
}

void AudioManager::AddAudioSource(AudioSource& source)
{
    if (!source.m_ManagerNode.IsInList())
        m_Sources.push_back(source.m_ManagerNode);
}

void AudioManager::RemoveAudioSource(AudioSource& source)
{
    source.m_ManagerNode.RemoveFromList();
    source.m_ScheduleNode.RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.m_ScheduleNode);
}

void AudioManager::UnScheduleSource(AudioSource& source)
{
    source.m_ScheduleNode.RemoveFromList();
}

void AudioManager::StopSources()
{
    dynamic_array<AudioSource*> listed(kMemTempAlloc);
    for (ListNode<AudioSource>& node : m_Sources)
        listed.push_back(node.GetData());
    for (AudioSource* source : listed)
        source->Stop(true);
}

int AudioManager::GetPlayingSourceCount() const
{
    int count = 0;
    for (const ListNode<AudioSource>& node : m_Sources)
        count += node.GetData()->IsPlaying() ? 1 : 0;
    return count;
}

void AudioManager::ProcessScheduledSources()
{
    uint64_t now = GetRealDSPTime();
    while (!m_ScheduledSources.empty())
    {
        AudioSource* source = m_ScheduledSources.front().GetData();
        source->m_ScheduleNode.RemoveFromList();
        double time = source->m_ScheduledTime;
        if (time != 0.0 && source->GetMainChannel().IsValid())
        {
            double rate = double(GetOutputSampleRate());
            uint64_t start = time > 0.0 ? m_DSPClockOffset + static_cast<uint64_t>(time * rate)
                                        : now + static_cast<uint64_t>(-time * rate);
            source->GetMainChannel()->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32),
                static_cast<unsigned int>(start & 0xffffffffu));
            source->MarkScheduledStart();
        }
        AddAudioSource(*source);
        source->UpdateAllParameters();
        source->UpdatePauseState();
    }
}

void AudioManager::AddAudioListener(AudioListener& listener)
{
    m_Listeners.push_back(listener.m_ManagerNode);
}

void AudioManager::RemoveAudioListener(AudioListener& listener)
{
    listener.m_ManagerNode.RemoveFromList();
}

AudioScriptBufferManager& AudioManager::GetScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr)
    {
        unsigned int blockFrames = 1024;
        int buffers = 0, outputs = 2, inputs = 0;
        if (m_FMODSystem != nullptr)
        {
            FMOD_ASSERT(m_FMODSystem->getDSPBufferSize(&blockFrames, &buffers));
            FMOD_ASSERT(m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputs, &inputs, nullptr, nullptr));
        }
        m_ScriptBufferManager = VELTO_NEW(AudioScriptBufferManager, kMemAudio)(
            blockFrames, static_cast<uint32_t>(std::max(std::max(outputs, inputs), 1)));
    }
    return *m_ScriptBufferManager;
}

void AudioManager::AddAudioReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.push_back(zone.m_ManagerNode);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone& zone)
{
    zone.m_ManagerNode.RemoveFromList();
}

void AudioManager::AddAudioMixer(AudioMixer& mixer)
{
    if (!mixer.m_ManagerNode.IsInList())
        m_Mixers.push_back(mixer.m_ManagerNode);
}

void AudioManager::RemoveAudioMixer(AudioMixer& mixer)
{
    mixer.m_ManagerNode.RemoveFromList();
}

AudioListener* AudioManager::GetAudioListener() const
{
    return m_Listeners.empty() ? nullptr : m_Listeners.front().GetData();
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    ProcessScheduledSources();
    for (auto it = m_Listeners.begin(); it != m_Listeners.end();)
        (it++)->GetData()->Update();
    for (auto it = m_Sources.begin(); it != m_Sources.end();)
        (it++)->GetData()->Update();
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (auto it = m_Mixers.begin(); it != m_Mixers.end();)
        (it++)->GetData()->Update(deltaTime);
    for (auto it = m_ReverbZones.begin(); it != m_ReverbZones.end();)
        (it++)->GetData()->Update();
    m_MasterDSPState.sampleRate = GetOutputSampleRate();
    uint32_t flags = VeltoAudioEffectStateFlags_IsPlaying;
    if (GetPlayerPause() != kPlayerRunning)
        flags |= VeltoAudioEffectStateFlags_IsPaused;
    m_MasterDSPState.flags = flags;
    FMOD_ASSERT(m_FMODSystem->update());
    if (m_DeviceFlags.resetRequested)
    {
        m_DeviceFlags.resetRequested = false;
        ShutdownReinitializeAndReload();
    }
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    for (auto it = m_Listeners.begin(); it != m_Listeners.end();)
        (it++)->GetData()->FixedUpdate();
    for (auto it = m_Sources.begin(); it != m_Sources.end();)
        (it++)->GetData()->FixedUpdate();
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_IsListenerPaused == pause)
        return;
    m_IsListenerPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (m_IsApplicationPaused == pause)
        return;
    m_IsApplicationPaused = pause;
    UpdatePauseState();
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    uint64_t now = GetRealDSPTime();
    bool paused = m_IsListenerPaused || m_IsApplicationPaused;
    if (paused && m_PauseStartTicks == 0)
        m_PauseStartTicks = now;
    else if (!paused && m_PauseStartTicks != 0)
    {
        m_DSPClockOffset += now - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
    for (auto it = m_Sources.begin(); it != m_Sources.end();)
        (it++)->GetData()->UpdatePauseState();
}

uint64_t AudioManager::GetRealDSPTime() const
{
    return KitClock(m_FMODSystem);
}

int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem != nullptr)
        FMOD_ASSERT(m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    return rate;
}

double AudioManager::GetDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0.0;
    int rate = GetOutputSampleRate();
    if (rate <= 0)
        return 0.0;
    bool paused = m_IsListenerPaused || m_IsApplicationPaused;
    uint64_t clock = paused ? m_PauseStartTicks : GetRealDSPTime();
    return double(clock - m_DSPClockOffset) / double(rate);
}

void AudioManager::SetVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_ChannelGroup_FX_UseVol != nullptr)
        FMOD_ASSERT(m_ChannelGroup_FX_UseVol->setVolume(volume));
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        FMOD_ASSERT(m_ChannelGroup_NoFX_UseVol->setVolume(volume));
    m_ListenerVolume = volume;
}

void AudioManager::UpdateListener(
    const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward)
{
    if (m_FMODSystem == nullptr)
        return;
    FMOD_VECTOR kitPosition = { position.x, position.y, position.z };
    FMOD_VECTOR kitVelocity = { velocity.x, velocity.y, velocity.z };
    FMOD_VECTOR kitForward = { forward.x, forward.y, forward.z };
    FMOD_VECTOR kitUp = { up.x, up.y, up.z };
    FMOD_ASSERT(m_FMODSystem->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp));
}

AudioConfigurationScripting AudioManager::GetConfiguration() const
{
    AudioConfigurationScripting config = {};
    if (m_FMODSystem == nullptr)
        return config;
    unsigned int length = 0;
    int count = 0;
    FMOD_ASSERT(m_FMODSystem->getDSPBufferSize(&length, &count));
    config.speakerMode = m_ActiveConfig.speakerMode;
    config.dspBufferSize = static_cast<int>(length);
    config.sampleRate = GetOutputSampleRate();
    config.numRealVoices = m_ActiveConfig.realVoiceCount;
    config.numVirtualVoices = m_ActiveConfig.virtualVoiceCount;
    return config;
}

bool AudioManager::SetConfiguration(const AudioConfigurationScripting& config)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_DefaultSpeakerMode = config.speakerMode;
    m_DSPBufferSize = config.dspBufferSize;
    m_SampleRate = config.sampleRate;
    m_VirtualVoiceCount = config.numVirtualVoices;
    m_RealVoiceCount = config.numRealVoices;
    CheckConsistency();
    ShutdownReinitializeAndReload();
    return m_FMODSystem != nullptr && m_FMODSystem->update() != FMOD_ERR_UNINITIALIZED;
}

bool AudioManager::SetActiveOutputDriver(const FMOD_GUID* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    // Answers whether driver 0 took, not true whatever the kit said.
    if (guid == nullptr)
        return FMOD_ASSERT(m_FMODSystem->setDriver(0)) == FMOD_OK;
    int drivers = 0;
    if (FMOD_ASSERT(m_FMODSystem->getNumDrivers(&drivers)) != FMOD_OK)
        return false;
    for (int i = 0; i < drivers; ++i)
    {
        char name[64] = {};
        FMOD_GUID driverGuid;
        std::memset(&driverGuid, 0, sizeof(driverGuid));
        if (FMOD_ASSERT(m_FMODSystem->getDriverInfo(i, name, sizeof(name), &driverGuid)) != FMOD_OK)
            continue;
        if (driverGuid.Data1 != guid->Data1 || driverGuid.Data2 != guid->Data2 || driverGuid.Data3 != guid->Data3
            || std::memcmp(driverGuid.Data4, guid->Data4, sizeof(guid->Data4)) != 0)
            continue;
        int previous = 0;
        if (FMOD_ASSERT(m_FMODSystem->getDriver(&previous)) != FMOD_OK)
            return false;
        FMOD_RESULT result = FMOD_ASSERT(m_FMODSystem->setDriver(i));
        if (result == FMOD_OK)
            return true;
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            FMOD_ASSERT(m_FMODSystem->setDriver(previous));
            return false;
        }
    }
    return false;
}

void AudioManager::SetDefaultMicrophoneDriver(const FMOD_GUID* guid)
{
    if (guid != nullptr)
        m_DefaultMicrophone = *guid;
    else
        std::memset(&m_DefaultMicrophone, 0, sizeof(m_DefaultMicrophone));
}

AudioEffectDefinitionRegistry& AudioManager::GetAudioEffectInternalDefinitions()
{
    if (m_EffectDefinitions.capacity() < 1024)
        m_EffectDefinitions.reserve(1024);
    return m_EffectDefinitions;
}

AudioEffectInternalDefinition* AudioManager::GetCurrentSpatializerDefinition()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    dynamic_array<AudioEffectInternalDefinition*> spatializers(kMemTempAlloc);
    GetAudioSpatializerDefinitions(spatializers);
    for (AudioEffectInternalDefinition* definition : spatializers)
    {
        const char* name = definition->GetName();
        if (std::strlen(name) == m_SpatializerPlugin.size()
            && std::memcmp(name, m_SpatializerPlugin.data(), m_SpatializerPlugin.size()) == 0)
            return definition;
    }
    return nullptr;
}

int AudioManager::GetSpeakerCount() const
{
    if (m_FMODSystem == nullptr)
        return 2;
    switch (m_ActiveConfig.speakerMode)
    {
    case FMOD_SPEAKERMODE_MONO:
        return 1;
    case FMOD_SPEAKERMODE_STEREO:
        return 2;
    case FMOD_SPEAKERMODE_QUAD:
        return 4;
    case FMOD_SPEAKERMODE_SURROUND:
        return 5;
    case FMOD_SPEAKERMODE_5POINT1:
        return 6;
    case FMOD_SPEAKERMODE_7POINT1:
        return 8;
    default:
        return 2;
    }
}

float AudioManager::GetCPUUsage() const
{
    float total = 0.0f;
    if (m_FMODSystem != nullptr)
        FMOD_ASSERT(m_FMODSystem->getCPUUsage(nullptr, nullptr, nullptr, nullptr, &total));
    return total;
}

int AudioManager::GetMemoryAllocated() const
{
    int current = 0;
    FMOD_Memory_GetStats(&current, nullptr);
    return current;
}

AudioManager* GetAudioManagerPtr()
{
    Object* manager = GetManagerFromContext(kAudioManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDAudioManager) ? static_cast<AudioManager*>(manager)
                                                                              : nullptr;
}

bool IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr;
}

AudioManager& GetAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    Assert(manager != nullptr);
    return *manager;
}

AudioEffectInternalDefinition** GetAudioEffectDefinitions(int& count)
{
    count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    return RefreshAudioEffectDefinitions(manager->GetAudioEffectInternalDefinitions(), count);
}

void GetAudioSpatializerDefinitions(dynamic_array<AudioEffectInternalDefinition*>& list)
{
    int count = 0;
    AudioEffectInternalDefinition** definitions = GetAudioEffectDefinitions(count);
    for (int i = 0; i < count; ++i)
        if (definitions[i]->IsSpatializer())
            list.push_back(definitions[i]);
}

AudioEffectInternalDefinition* GetAudioEffectDefinition(
    const char* name, AudioEffectInternalDefinition** definitions, int count)
{
    if (definitions == nullptr || count == 0)
        definitions = GetAudioEffectDefinitions(count);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(definitions[i]->GetName(), name, sizeof(VeltoAudioEffectDefinition::name)) == 0)
            return definitions[i];
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int VeltoAudioSupportsPositiveGains(void)
{
    return 1;
}

void RegisterClass_AudioManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioManager, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
}
