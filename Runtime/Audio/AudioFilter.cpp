#include "Runtime/Audio/AudioFilter.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

IMPLEMENT_OBJECT_CLASS(AudioFilter)

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Type(kNoUnit)
    , m_DSP(nullptr)
{
}

AudioFilter::~AudioFilter() = default;

void AudioFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr || manager->IsAudioDisabled() || m_DSP != nullptr || m_Type == kNoUnit)
        return;
    if (system->createDSPByType(m_Type, &m_DSP) != FMOD_OK)
    {
        m_DSP = nullptr;
        return;
    }
    FMOD_ASSERT(m_DSP->setBypass(!GetEnabled()));
}

FMOD::DSP* AudioFilter::GetDSP()
{
    // A unit made again (after a source's clean-up or a kit restart) carries the settings at once.
    if (m_DSP == nullptr)
    {
        Init();
        Update();
    }
    return m_DSP;
}

void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        FMOD_ASSERT(m_DSP->setParameter(index, value));
}

void AudioFilter::Update()
{
    if (m_DSP != nullptr)
        PushParameters();
}

void AudioFilter::AddToManager()
{
    if (IsAudioDisabled())
        return;
    Init();
    Update();
    // Every setting is in place before the unit is heard.
    if (m_DSP != nullptr)
        FMOD_ASSERT(m_DSP->setBypass(false));
}

void AudioFilter::RemoveFromManager()
{
    // The unit stays in its chain, passing the signal through untouched.
    if (m_DSP != nullptr)
        FMOD_ASSERT(m_DSP->setBypass(true));
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Update();
}

void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
        FMOD_ASSERT(m_DSP->release());
    m_DSP = nullptr;
}

void AudioFilter::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void RegisterClass_AudioFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioFilter, &AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
}
