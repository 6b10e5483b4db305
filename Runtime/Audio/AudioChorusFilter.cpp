#include "Runtime/Audio/AudioChorusFilter.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DryMix(0.5f)
    , m_WetMix1(0.5f)
    , m_WetMix2(0.5f)
    , m_WetMix3(0.5f)
    , m_Delay(40.0f)
    , m_Rate(0.8f)
    , m_Depth(0.03f)
{
    SetDSPType(FMOD_DSP_TYPE_CHORUS);
}

AudioChorusFilter::~AudioChorusFilter() = default;

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* mix : { &m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth })
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::PushParameters()
{
    const float values[7] = { m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth };
    for (int index = 0; index < 7; ++index)
        SetParameter(index, values[index]);
}

void RegisterClass_AudioChorusFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioChorusFilter, &AudioChorusFilter::RegisterClass, nullptr, nullptr, nullptr);
}
