#include "Runtime/Audio/AudioSource.h"

#include "Modules/Physics/Rigidbody.h"
#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterChain.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
const float kMinimumRolloffDistance = 0.000001f;
const float kReverbZoneMixLimit = 1.1f;
const char* const kDisabledSourceWarning = "Can not play a disabled audio source";

AnimationCurve OneKeyCurve(float value)
{
    AnimationCurve curve;
    curve.Assign(AnimationCurve::Keyframe(0.0f, value));
    return curve;
}

// An empty curve takes its default keys; a one-key curve keeps its value within its range.
void KeepCurveInRange(AnimationCurve& curve, float emptyValue, float high)
{
    if (curve.GetKeyCount() == 0)
        curve = OneKeyCurve(emptyValue);
    else if (curve.GetKeyCount() == 1)
        curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, 0.0f, high);
}

float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// Custom curves run over distance / "MaxDistance": the time axis is scaled so the curve ends at 1.
void StoreNormalizedCurve(AnimationCurve& stored, const AnimationCurve& curve)
{
    stored = curve;
    const float end = curve.GetKeyCount() > 0 ? curve.GetRange().second : 0.0f;
    if (end > 0.0f)
        for (int i = 0; i < stored.GetKeyCount(); ++i)
            stored.GetKey(i).time /= end;
}

AnimationCurve* CopyCurve(const AnimationCurve& curve)
{
    return VELTO_NEW(AnimationCurve, kMemAudio)(curve);
}

int RoomLevelFor(float mix)
{
    if (mix > 1.0f)
        return static_cast<int>((mix - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return static_cast<int>(2000.0f * std::log10(mix));
    return -10000;
}

FMOD_VECTOR KitVector(const Vector3f& v)
{
    return FMOD_VECTOR { v.x, v.y, v.z };
}

// A component added beside the source may be a filter: the chain is rebuilt.
void OnAudioSourceDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
} // namespace

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_ManagerNode(this)
    , m_ScheduleNode(this)
    , m_ScheduledTime(0.0)
    , m_PlayOnAwake(true)
    , m_Volume(1.0f)
    , m_Pitch(1.0f)
    , m_Loop(false)
    , m_Mute(false)
    , m_Spatialize(false)
    , m_Priority(128)
    , m_DopplerLevel(1.0f)
    , m_MinDistance(1.0f)
    , m_MaxDistance(500.0f)
    , m_Pan2D(0.0f)
    , m_RolloffMode(kRolloffLogarithmic)
    , m_BypassEffects(false)
    , m_BypassListenerEffects(false)
    , m_BypassReverbZones(false)
    , m_PanLevelCustomCurve(OneKeyCurve(1.0f))
    , m_SpreadCustomCurve(OneKeyCurve(0.0f))
    , m_ReverbZoneMixCustomCurve(OneKeyCurve(1.0f))
    , m_DryGroup(nullptr)
    , m_WetGroup(nullptr)
    , m_IgnoreListenerVolume(false)
    , m_IgnoreListenerPause(false)
    , m_HasScheduledStartDelay(false)
    , m_HasScheduledEndDelay(false)
    , m_UpdateKind(0)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_PausedAtClock(0)
    , m_SamplePosition(0)
    , m_PausedByScript(true)
    , m_PlayingDSP(nullptr)
    , m_SpatializerDSP(nullptr)
    , m_SpatializerData(nullptr)
    , m_ConvertedFromOldData(false)
{
}

AudioSource::~AudioSource()
{
    while (!m_OneShots.empty())
    {
        OneShot* shot = m_OneShots.front().GetData();
        shot->node.RemoveFromList();
        VELTO_DELETE(shot, kMemAudio);
    }
    m_ManagerNode.RemoveFromList();
    m_ScheduleNode.RemoveFromList();
}

void AudioSource::Reset()
{
    Super::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_RolloffCustomCurve = AnimationCurve();
    m_PanLevelCustomCurve = AnimationCurve();
    m_SpreadCustomCurve = AnimationCurve();
    m_ReverbZoneMixCustomCurve = AnimationCurve();
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + kMinimumRolloffDistance);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        AnimationCurve::Keyframe keys[2]
            = { AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(1.0f, 0.0f) };
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    else if (m_RolloffCustomCurve.GetKeyCount() == 1)
        m_RolloffCustomCurve.GetKey(0).value = std::clamp(m_RolloffCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    KeepCurveInRange(m_PanLevelCustomCurve, 0.0f, 1.0f);
    KeepCurveInRange(m_SpreadCustomCurve, 0.0f, 1.0f);
    KeepCurveInRange(m_ReverbZoneMixCustomCurve, 1.0f, kReverbZoneMixLimit);
    // Old data stays as it sounded: a 2D clip keeps playing in 2D.
    AudioClip* clip = m_AudioClip;
    if (m_ConvertedFromOldData && m_PanLevelCustomCurve.GetKeyCount() == 1 && clip != nullptr && !clip->IsLegacy3D())
    {
        m_PanLevelCustomCurve = OneKeyCurve(0.0f);
        m_ReverbZoneMixCustomCurve = OneKeyCurve(0.0f);
    }
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (IsAddedToManager())
    {
        AssignProps();
        if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0)
            m_LastPosition = GetPosition();
    }
    Super::AwakeFromLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    Cleanup();
}

Vector3f AudioSource::GetPosition() const
{
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    const Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

template<class Function>
void AudioSource::ForEachChannel(Function function)
{
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* shot = (it++)->GetData();
        if (shot->channel.IsValid())
            function(shot->channel);
    }
    if (m_Channel.IsValid())
        function(m_Channel);
}

void AudioSource::CreateFMODGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    if (m_DryGroup == nullptr)
        FMOD_ASSERT(system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        FMOD_ASSERT(system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!m_Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            FMOD_ASSERT(m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr)
    {
        AudioEffectInternalDefinition* definition = manager->GetCurrentSpatializerDefinition();
        if (definition == nullptr)
            WarningString("Failed to initialize spatializer. No plugin has been selected. Please check that the "
                          "project audio settings and the plugin importer settings have been set up correctly.");
        else
        {
            m_SpatializerDSP = definition->CreateDSP(system, nullptr, nullptr, &m_SpatializerData);
            if (m_SpatializerDSP != nullptr && m_DryGroup != nullptr)
                FMOD_ASSERT(m_DryGroup->addDSP(m_SpatializerDSP, nullptr));
        }
    }
    ConfigureFMODGroups();
    UpdateAllParameters();
}

void AudioSource::ConfigureFMODGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    // A source routed to a mixer group plays into that group's channel group in its mixer.
    AudioMixerGroup* output = m_OutputAudioMixerGroup;
    AudioMixer* mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    FMOD::ChannelGroup* mixerTarget = mixer != nullptr ? mixer->GetFMODChannelGroup(output->GetGroupID()) : nullptr;
    FMOD::ChannelGroup* target = mixerTarget != nullptr ? mixerTarget
        : m_BypassListenerEffects ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                            : manager->GetChannelGroup_NoFX_UseVolume())
                                  : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                            : manager->GetChannelGroup_FX_UseVolume());
    if (target == nullptr)
        return;
    auto attach = [](FMOD::ChannelGroup* child, FMOD::ChannelGroup* parent)
    {
        FMOD::ChannelGroup* current = nullptr;
        child->getParentGroup(&current);
        if (current != parent)
            FMOD_ASSERT(parent->addGroup(child));
    };
    if (m_BypassEffects)
        attach(m_DryGroup, target);
    else
    {
        attach(m_DryGroup, m_WetGroup);
        attach(m_WetGroup, target);
    }
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        SetFilterComponentsActive(*gameObject, !m_BypassEffects);
}

void AudioSource::ApplyFilters()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (m_WetGroup == nullptr || gameObject == nullptr)
        return;
    dynamic_array<FMOD::DSP*> units(kMemTempAlloc);
    GetFilterComponents(*gameObject, units, true);
    for (FMOD::DSP* unit : units)
    {
        if (unit == m_PlayingDSP)
            continue;
        FMOD_ASSERT(unit->remove());
        FMOD_ASSERT(m_WetGroup->addDSP(unit, nullptr));
    }
}

void AudioSource::Play(double time)
{
    if (IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        DebugStringToFile(kDisabledSourceWarning, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    CreateFMODGroups();
    ResumeOutputMixer();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->LoadAudioData();
    if (m_Channel.IsValid())
    {
        m_Channel->setChannelGroup(m_DryGroup);
        if (m_Channel->GetPaused())
        {
            AssignProps();
            UnPause();
            return;
        }
        Stop(false);
    }
    if (m_Channel.IsNull() && clip != nullptr)
    {
        m_Channel = clip->AllocateChannel(true, 0);
        if (m_Channel.IsValid())
        {
            clip->IncrementPlayCount();
            m_Channel->BindTo(this);
        }
    }
    else if (m_Channel.IsNull() && !PlayFilterInPlaceOfClip())
        return;
    if (m_Channel.IsNull())
        return;
    m_Channel->setChannelGroup(m_DryGroup);
    ApplyFilters();
    AssignProps();
    m_PausedByScript = false;
    m_Channel->SetPositionPCM(m_SamplePosition);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ScheduleSource(*this, time);
}

bool AudioSource::PlayFilterInPlaceOfClip()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (system == nullptr || gameObject == nullptr)
        return false;
    dynamic_array<FMOD::DSP*> units(kMemTempAlloc);
    if (!GetFilterComponents(*gameObject, units, true))
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
            gameObject->GetName());
        return false;
    }
    FMOD::DSP* unit = units[0];
    AudioCustomFilter* script = AudioCustomFilter::FromDSP(unit);
    if (script != nullptr && script->GetListener() != nullptr)
    {
        DebugStringToFile(kScriptFilterSharedWarning, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    if (script != nullptr)
        script->SetPlayingSource(this);
    m_PlayingDSP = unit;
    FMOD_ASSERT(unit->remove());
    FMOD::Channel* kitChannel = nullptr;
    FMOD_RESULT result = system->playDSP(FMOD_CHANNEL_FREE, unit, true, &kitChannel);
    if (result == FMOD_ERR_CHANNEL_ALLOC)
    {
        WarningString("Ran out of virtual channels. Sound will not be played.");
        return false;
    }
    if (result != FMOD_OK)
    {
        ErrorStringMsg("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result));
        return false;
    }
    FMOD_ASSERT(kitChannel->setMode(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL));
    FMOD_ASSERT(kitChannel->setFrequency(static_cast<float>(manager->GetOutputSampleRate())));
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    m_Channel->SetFMODChannel(kitChannel);
    m_Channel->BindTo(this);
    return true;
}

void AudioSource::StopPlayingFilter()
{
    if (m_PlayingDSP == nullptr)
        return;
    FMOD::DSP* unit = m_PlayingDSP;
    m_PlayingDSP = nullptr;
    FMOD_ASSERT(unit->remove());
    if (AudioCustomFilter* script = AudioCustomFilter::FromDSP(unit))
        if (script->GetPlayingSource() == this)
            script->SetPlayingSource(nullptr);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        DebugStringToFile(kDisabledSourceWarning, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    CreateFMODGroups();
    ResumeOutputMixer();
    if (clip.GetLoadState() == 0)
        clip.LoadAudioData();
    SoundChannel channel = clip.AllocateChannel(true, 0);
    if (channel.IsNull())
        return;
    clip.IncrementPlayCount();
    channel->SetOneShot(true);
    channel->SetOneShotVolume(volumeScale);
    channel->UpdateVolume();
    channel->SetLoop(false);
    channel->BindTo(this);
    ApplyFilters();
    if (m_DryGroup != nullptr)
        channel->setChannelGroup(m_DryGroup);
    FMOD_VECTOR position = KitVector(GetPosition());
    channel->set3DAttributes(&position, nullptr);
    OneShot* shot = VELTO_NEW(OneShot, kMemAudio)(channel);
    m_OneShots.push_back(shot->node);
    AssignProps();
    UpdateParameters(shot->channel, Vector3f(0.0f, 0.0f, 0.0f));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioSource(*this);
    UnPause();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
    if (m_Channel.IsValid())
    {
        SoundChannel channel = m_Channel;
        m_Channel = SoundChannel();
        channel->BindTo(nullptr);
        channel->Stop();
    }
    StopPlayingFilter();
    if (stopOneShots)
        for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
        {
            OneShot* shot = (it++)->GetData();
            if (shot->channel.IsValid())
                shot->channel->Stop();
        }
    if (!m_OneShots.empty())
        return;
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        RemoveFilterComponentsFromGraph(*gameObject);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(*this);
}

void AudioSource::UnbindFromChannelInstance(SoundChannelInstance* channel)
{
    if (m_Channel.Get() == channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnScheduleSource(*this);
        return;
    }
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* shot = (it++)->GetData();
        if (shot->channel.Get() == channel)
        {
            shot->node.RemoveFromList();
            VELTO_DELETE(shot, kMemAudio);
        }
    }
}

// A one-shot the kit has ended before reporting it leaves the list now, so that the main
// channel's update steers nothing that is gone; its end report then finds no owner.
void AudioSource::DropFinishedOneShots()
{
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* shot = (it++)->GetData();
        SoundChannelInstance* channel = shot->channel.Get();
        if (channel != nullptr && !channel->HasFinished())
            continue;
        if (channel != nullptr)
            channel->BindTo(nullptr);
        shot->node.RemoveFromList();
        VELTO_DELETE(shot, kMemAudio);
    }
}

void AudioSource::Pause()
{
    m_PausedByScript = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_PausedByScript = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool paused;
    if (manager->ShouldSourcePause(m_IgnoreListenerPause))
    {
        if (m_PausedAtClock == 0)
            m_PausedAtClock = manager->GetRealDSPTime();
        paused = true;
    }
    else
    {
        paused = m_PausedByScript;
        if (m_PausedAtClock != 0)
        {
            uint64_t pausedFor = manager->GetRealDSPTime() - m_PausedAtClock;
            const FMOD_DELAYTYPE types[2] = { FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END };
            const bool wanted[2] = { m_HasScheduledStartDelay, m_HasScheduledEndDelay };
            for (int i = 0; i < 2 && m_Channel.IsValid(); ++i)
            {
                if (!wanted[i])
                    continue;
                unsigned int high = 0, low = 0;
                m_Channel->getDelay(types[i], &high, &low);
                uint64_t moved = ((uint64_t(high) << 32) | low) + pausedFor;
                m_Channel->setDelay(
                    types[i], static_cast<unsigned int>(moved >> 32), static_cast<unsigned int>(moved & 0xffffffffu));
            }
            m_PausedAtClock = 0;
        }
    }
    ForEachChannel(
        [paused](SoundChannel& channel)
        {
            channel->SetPaused(paused);
            channel->UpdatePauseState();
        });
}

bool AudioSource::IsPlaying() const
{
    if (m_PausedByScript)
    {
        if (m_Channel.IsNull() || m_Channel->GetFMODChannel() == nullptr)
            return false;
        bool playing = false, paused = true;
        m_Channel->isPlaying(&playing);
        m_Channel->GetFMODChannel()->getPaused(&paused);
        return playing && !paused;
    }
    if (m_ScheduleNode.IsInList() || !m_OneShots.empty())
        return true;
    if (m_Channel.IsNull())
        return false;
    bool playing = false;
    return m_Channel->isPlaying(&playing) == FMOD_OK;
}

bool AudioSource::IsPaused() const
{
    return m_Channel.IsValid() && m_Channel->GetPaused();
}

void AudioSource::Cleanup()
{
    Stop(true);
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        CleanupFilterComponents(*gameObject);
    if (m_SpatializerDSP != nullptr)
        FMOD_ASSERT(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
    if (m_DryGroup != nullptr)
        FMOD_ASSERT(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        FMOD_ASSERT(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
}

void AudioSource::AssignProps()
{
    ConfigureFMODGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetStereoPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
}

void AudioSource::SetScheduledDelay(FMOD_DELAYTYPE type, bool& flag, double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_Channel.IsNull() || manager == nullptr)
        return;
    uint64_t clock = manager->GetDSPClockOffset() + static_cast<uint64_t>(time * manager->GetOutputSampleRate());
    flag = true;
    m_Channel->setDelay(type, static_cast<unsigned int>(clock >> 32), static_cast<unsigned int>(clock & 0xffffffffu));
}

void AudioSource::SetScheduledStartTime(double time)
{
    SetScheduledDelay(FMOD_DELAYTYPE_DSPCLOCK_START, m_HasScheduledStartDelay, time);
}

void AudioSource::SetScheduledEndTime(double time)
{
    SetScheduledDelay(FMOD_DELAYTYPE_DSPCLOCK_END, m_HasScheduledEndDelay, time);
}

unsigned int AudioSource::GetSamplePosition() const
{
    return m_Channel.IsValid() ? m_Channel->GetPositionPCM() : m_SamplePosition;
}

void AudioSource::SetSamplePosition(unsigned int position)
{
    if (m_Channel.IsValid())
        m_Channel->SetPositionPCM(position);
    m_SamplePosition = position;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::ApplyVolume()
{
    float volume = m_Volume;
    if (m_SpatializerData != nullptr)
        volume *= 1.0f + (CalculateDistanceAttenuation() - 1.0f) * GetSpatialBlendMix();
    ForEachChannel(
        [volume](SoundChannel& channel)
        {
            channel->SetVolume(volume);
            channel->UpdateVolume();
        });
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        WarningString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && pitch < 0.0f && clip->GetCompressionFormat() != 0 && clip->GetLoadTypeValue() != 0)
    {
        WarningString("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                      "supported for AudioClips which are stored in an uncompressed format or will be decompressed "
                      "at load time.");
        return;
    }
    m_Pitch = pitch;
    ForEachChannel(
        [pitch](SoundChannel& channel)
        {
            channel->SetPitch(pitch);
            channel->UpdatePitch();
        });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    float value = m_DopplerLevel;
    ForEachChannel([value](SoundChannel& channel) { channel->set3DDopplerLevel(value); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    int value = m_Priority;
    ForEachChannel([value](SoundChannel& channel) { channel->setPriority(value); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    float low = m_MinDistance, high = m_MaxDistance;
    ForEachChannel([low, high](SoundChannel& channel) { channel->set3DMinMaxDistance(low, high); });
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    float low = m_MinDistance, high = m_MaxDistance;
    ForEachChannel([low, high](SoundChannel& channel) { channel->set3DMinMaxDistance(low, high); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* shot = (it++)->GetData();
        if (shot->channel.IsValid())
            shot->channel->SetLoop(false);
    }
    if (m_Channel.IsValid())
        m_Channel->SetLoop(loop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([mute](SoundChannel& channel) { channel->setMute(mute); });
}

void AudioSource::SetStereoPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    UpdateAllParameters();
}

void AudioSource::SetSpread(float degrees)
{
    m_SpreadCustomCurve = OneKeyCurve(std::clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

float AudioSource::GetSpread() const
{
    return FirstKeyValue(m_SpreadCustomCurve) * 360.0f;
}

void AudioSource::SetReverbZoneMix(float mix)
{
    m_ReverbZoneMixCustomCurve = OneKeyCurve(std::clamp(mix, 0.0f, kReverbZoneMixLimit));
}

float AudioSource::GetReverbZoneMix() const
{
    return FirstKeyValue(m_ReverbZoneMixCustomCurve);
}

void AudioSource::SetSpatialBlendMix(float blend)
{
    m_PanLevelCustomCurve = OneKeyCurve(std::clamp(blend, 0.0f, 1.0f));
}

float AudioSource::GetSpatialBlendMix() const
{
    return FirstKeyValue(m_PanLevelCustomCurve);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateFMODGroups();
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    if (m_IgnoreListenerPause == ignore)
        return;
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

void AudioSource::SetCustomRolloffCurve(const AnimationCurve& curve)
{
    if (curve == m_RolloffCustomCurve)
        return;
    StoreNormalizedCurve(m_RolloffCustomCurve, curve);
    // The kit re-evaluates the attenuation of channels whose cone changes.
    ForEachChannel(
        [](SoundChannel& channel)
        {
            FMOD_VECTOR orientation;
            channel->get3DConeOrientation(&orientation);
            channel->set3DConeOrientation(&orientation);
        });
}

void AudioSource::SetCustomSpatialBlendCurve(const AnimationCurve& curve)
{
    if (!(curve == m_PanLevelCustomCurve))
        StoreNormalizedCurve(m_PanLevelCustomCurve, curve);
}

void AudioSource::SetCustomReverbZoneMixCurve(const AnimationCurve& curve)
{
    if (!(curve == m_ReverbZoneMixCustomCurve))
        StoreNormalizedCurve(m_ReverbZoneMixCustomCurve, curve);
}

void AudioSource::SetCustomSpreadCurve(const AnimationCurve& curve)
{
    if (!(curve == m_SpreadCustomCurve))
        StoreNormalizedCurve(m_SpreadCustomCurve, curve);
}

AnimationCurve* AudioSource::GetCustomRolloffCurveCopy() const
{
    return CopyCurve(m_RolloffCustomCurve);
}

AnimationCurve* AudioSource::GetCustomSpatialBlendCurveCopy() const
{
    return CopyCurve(m_PanLevelCustomCurve);
}

AnimationCurve* AudioSource::GetCustomReverbZoneMixCurveCopy() const
{
    return CopyCurve(m_ReverbZoneMixCustomCurve);
}

AnimationCurve* AudioSource::GetCustomSpreadCurveCopy() const
{
    return CopyCurve(m_SpreadCustomCurve);
}

void AudioSource::ResumeOutputMixer()
{
    AudioMixerGroup* output = m_OutputAudioMixerGroup;
    if (AudioMixer* mixer = output != nullptr ? output->GetAudioMixer() : nullptr)
        mixer->ResumeProcessing();
}

void AudioSource::SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group)
{
    m_OutputAudioMixerGroup = group;
    ConfigureFMODGroups();
}

AudioMixerGroup* AudioSource::GetOutputAudioMixerGroup() const
{
    return m_OutputAudioMixerGroup;
}

bool AudioSource::SetSpatializerFloat(int index, float value)
{
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->setParameter(index, value) == FMOD_OK;
}

bool AudioSource::GetSpatializerFloat(int index, float& value) const
{
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->getParameter(index, &value, nullptr, 0) == FMOD_OK;
}

double AudioSource::GetSecPosition() const
{
    const AudioClip* clip = m_AudioClip;
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0;
    return static_cast<double>(GetSamplePosition()) / clip->GetFrequency();
}

void AudioSource::SetSecPosition(double seconds)
{
    const AudioClip* clip = m_AudioClip;
    if (clip == nullptr)
    {
        m_SamplePosition = 0;
        return;
    }
    SetSamplePosition(static_cast<unsigned int>(std::max(seconds, 0.0) * clip->GetFrequency()));
}

void AudioSource::CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    const float volume = m_Volume;
    auto g = [&](float x)
    {
        float denominator = 1.0f + rolloffFactor * (x - 1.0f);
        return denominator > 0.0f ? volume / denominator : volume;
    };
    auto gain = [&](float x) { return std::clamp(g(x), minVolume, maxVolume); };
    m_RolloffCustomCurve = AnimationCurve();
    m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, gain(0.0f)));
    for (float x = 0.1f; x < m_MaxDistance; x *= 2.0f)
    {
        AnimationCurve::Keyframe key(x, gain(x));
        key.inSlope = (g(x) - g(0.9f * x)) / (0.1f * x);
        key.outSlope = (g(1.1f * x) - g(x)) / (0.1f * x);
        m_RolloffCustomCurve.AddKey(key);
    }
    if (m_MaxDistance > 0.0f)
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(m_MaxDistance, gain(m_MaxDistance)));
}

void AudioSource::NormalizeOldCurveTimes()
{
    if (!(m_MaxDistance > 0.0f))
        return;
    for (AnimationCurve* curve : { &m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve })
        for (int i = 0; i < curve->GetKeyCount(); ++i)
            curve->GetKey(i).time /= m_MaxDistance;
}

void AudioSource::GetOutputData(float* samples, int count, int channelOffset)
{
    if (m_DryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(count, 0), 0.0f);
        return;
    }
    FMOD_ASSERT(m_DryGroup->getWaveData(samples, count, channelOffset));
}

void AudioSource::GetSpectrumData(float* samples, int count, int channelOffset, int window)
{
    if (m_DryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(count, 0), 0.0f);
        return;
    }
    FMOD_ASSERT(m_DryGroup->getSpectrum(samples, count, channelOffset, window));
}

float AudioSource::DistanceToListener() const
{
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    if (listener == nullptr)
        return 0.0f;
    Vector3f position = GetPosition();
    const Vector3f& ear = listener->GetLastPosition();
    float dx = position.x - ear.x, dy = position.y - ear.y, dz = position.z - ear.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float AudioSource::EvaluateCurve(const AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (m_MaxDistance > 0.0f)
        return curve.EvaluateWithoutCache(distance / m_MaxDistance);
    return FirstKeyValue(curve);
}

float AudioSource::EvaluateAttenuationCurve(float distance) const
{
    AudioManager* manager = GetAudioManagerPtr();
    float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float attenuation = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
        if (distance > m_MinDistance && scale != 1.0f)
            distance = m_MinDistance + (distance - m_MinDistance) * scale;
        attenuation = m_MinDistance / std::max(distance, kMinimumRolloffDistance);
        break;
    case kRolloffLinear:
        attenuation = m_MaxDistance - m_MinDistance <= 0.0f
            ? 1.0f
            : (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case kRolloffCustom:
        attenuation
            = m_MaxDistance <= 0.0f ? 1.0f : m_RolloffCustomCurve.EvaluateWithoutCache(distance / m_MaxDistance);
        break;
    default:
        break;
    }
    return std::clamp(attenuation, 0.0f, 1.0f);
}

float AudioSource::CalculateDistanceAttenuation() const
{
    float distance = DistanceToListener();
    float attenuation = EvaluateAttenuationCurve(distance);
    if (m_SpatializerData != nullptr && m_SpatializerData->distanceattenuationcallback != nullptr
        && m_SpatializerDSP != nullptr)
    {
        void* userData = nullptr;
        if (m_SpatializerDSP->getUserData(&userData) == FMOD_OK && userData != nullptr)
        {
            float out = attenuation;
            VeltoAudioEffectState* state = static_cast<VeltoAudioEffectState*>(userData);
            if (m_SpatializerData->distanceattenuationcallback(state, distance, attenuation, &out) == 0)
                attenuation = out;
        }
    }
    return attenuation;
}

float AudioSource::rolloffCallback(FMOD_CHANNEL* kitChannel, float)
{
    FMOD::Channel* channel = reinterpret_cast<FMOD::Channel*>(kitChannel);
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != FMOD_OK)
        return 1.0f;
    SoundChannelInstance* instance
        = static_cast<SoundChannelInstance*>(SoundUserDataObject(userData, GetChannelInstanceUserDataTag()));
    AudioSource* source = instance != nullptr ? dynamic_cast<AudioSource*>(instance->GetOwner()) : nullptr;
    return source != nullptr ? source->CalculateDistanceAttenuation() : 1.0f;
}

void AudioSource::UpdateParameters(SoundChannel& channel, const Vector3f& sharedVelocity)
{
    if (channel->HasFinished())
        return;
    Vector3f position = GetPosition();
    Vector3f velocity = sharedVelocity;
    if (const Velto::GameObject* gameObject = GetGameObjectPtr())
        if (Velto::Component* body = gameObject->QueryComponentExactTypeImplementation(kClassIDRigidbody))
            if (IPhysics* physics = GetIPhysics())
                velocity = physics->GetRigidBodyVelocity(*static_cast<Rigidbody*>(body));
    FMOD_VECTOR kitPosition = KitVector(position), kitVelocity = KitVector(velocity);
    channel->set3DAttributes(&kitPosition, &kitVelocity);

    float distance = DistanceToListener();
    float blend = std::clamp(EvaluateCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    float spread = std::clamp(EvaluateCurve(m_SpreadCustomCurve, distance), 0.0f, 1.0f);
    float pan = std::clamp(m_Pan2D, -1.0f, 1.0f);
    if (m_SpatializerDSP != nullptr)
    {
        channel->set3DPanLevel(0.0f);
        channel->set3DSpread(180.0f);
        channel->setPan(0.0f);
    }
    else
    {
        channel->set3DPanLevel(blend);
        channel->set3DSpread(spread * 360.0f);
        channel->setPan(pan);
    }
    float mix = m_BypassReverbZones
        ? 0.0f
        : std::clamp(EvaluateCurve(m_ReverbZoneMixCustomCurve, distance), 0.0f, kReverbZoneMixLimit);
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    channel->getReverbProperties(&reverb);
    reverb.Room = RoomLevelFor(mix);
    channel->setReverbProperties(&reverb);
    if (const Velto::GameObject* gameObject = GetGameObjectPtr())
        if (AudioLowPassFilter* lowPass = FindLowPassFilter(*gameObject);
            lowPass != nullptr && lowPass->GetCustomLowpassLevelCurve().GetKeyCount() > 0)
        {
            // The curve runs over normalised distance, its values from 22 kHz (0) down to 10 Hz (1).
            float level = EvaluateCurve(lowPass->GetCustomLowpassLevelCurve(), distance);
            lowPass->SetCutoffFrequencyInternal(AudioLowPassFilter::CutoffForLevel(level));
        }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialblend = blend;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereopan = pan;
        m_SpatializerData->reverbzonemix = mix;
        const Velto::GameObject* gameObject = GetGameObjectPtr();
        const Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
        Matrix4x4f sourceMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        AudioManager* manager = GetAudioManagerPtr();
        const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
        const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : sourceMatrix;
        for (int i = 0; i < 16; ++i)
        {
            m_SpatializerData->sourcematrix[i] = sourceMatrix.m_Data[i];
            m_SpatializerData->listenermatrix[i] = listenerMatrix.m_Data[i];
        }
    }
    ApplyVolume();
}

void AudioSource::UpdateAllParameters()
{
    Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    Vector3f velocity((position.x - m_LastPosition.x) * inverseDelta, (position.y - m_LastPosition.y) * inverseDelta,
        (position.z - m_LastPosition.z) * inverseDelta);
    DropFinishedOneShots();
    ForEachChannel([this, &velocity](SoundChannel& channel) { UpdateParameters(channel, velocity); });
    m_LastPosition = position;
}

void AudioSource::DecideUpdateKind()
{
    if (m_UpdateKind == 0 && GetGameObjectPtr() != nullptr)
        m_UpdateKind = GetAudioAutomaticUpdateMode(GetGameObject());
}

void AudioSource::DoUpdate()
{
    if (IsAddedToManager())
        UpdateAllParameters();
}

void AudioSource::Update()
{
    DecideUpdateKind();
    if (m_UpdateKind == 2)
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    DecideUpdateKind();
    if (m_UpdateKind == 1)
        DoUpdate();
}

void AudioSource::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAudioSource, kDidAddComponent, &OnAudioSourceDidAddComponent, kClassIDComponent);
}

void RegisterClass_AudioSource()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioSource, &AudioSource::RegisterClass, &AudioSource::InitializeClass, nullptr, nullptr);
}
