#include "Runtime/Audio/AudioEchoFilter.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_Delay(500)
    , m_DecayRatio(0.5f)
    , m_DryMix(1.0f)
    , m_WetMix(1.0f)
{
    SetDSPType(FMOD_DSP_TYPE_ECHO);
}

AudioEchoFilter::~AudioEchoFilter() = default;

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = m_WetMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored data compares the delay as signed, so a huge value counts as below the range.
    m_Delay = static_cast<unsigned int>(std::clamp(static_cast<int>(m_Delay), 10, 5000));
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::PushParameters()
{
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

void RegisterClass_AudioEchoFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioEchoFilter, &AudioEchoFilter::RegisterClass, nullptr, nullptr, nullptr);
}
