#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_CutoffFrequency(5000.0f)
    , m_HighpassResonanceQ(1.0f)
{
    SetDSPType(FMOD_DSP_TYPE_HIGHPASS);
}

AudioHighPassFilter::~AudioHighPassFilter() = default;

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::PushParameters()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

void RegisterClass_AudioHighPassFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioHighPassFilter, &AudioHighPassFilter::RegisterClass, nullptr, nullptr, nullptr);
}
