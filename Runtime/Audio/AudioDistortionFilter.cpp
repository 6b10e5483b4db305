#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DistortionLevel(0.5f)
{
    SetDSPType(FMOD_DSP_TYPE_DISTORTION);
}

AudioDistortionFilter::~AudioDistortionFilter() = default;

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::PushParameters()
{
    SetParameter(0, m_DistortionLevel);
}

void RegisterClass_AudioDistortionFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioDistortionFilter, &AudioDistortionFilter::RegisterClass, nullptr, nullptr, nullptr);
}
