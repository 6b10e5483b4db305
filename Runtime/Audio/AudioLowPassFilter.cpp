#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/AnimationCurveUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

namespace
{
const float kHighestCutoff = 22000.0f;
const float kCutoffSpan = 21990.0f;
// The level of a 5 kHz cutoff, as 17 / 22.
const float kDefaultLowpassLevel = 0.77272725f;

void ReplaceOrAddSingleCurveValue(float value, AnimationCurve& curve)
{
    curve.Assign(AnimationCurve::Keyframe(0.0f, value));
    curve.StripInvalidKeys();
    curve.InvalidateCache();
}
} // namespace

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_LowpassResonanceQ(1.0f)
    , m_OldFormatCurve(false)
{
    SetDSPType(FMOD_DSP_TYPE_LOWPASS);
}

AudioLowPassFilter::~AudioLowPassFilter() = default;

float AudioLowPassFilter::CutoffForLevel(float level)
{
    return kHighestCutoff - std::clamp(level, 0.0f, 1.0f) * kCutoffSpan;
}

float AudioLowPassFilter::LevelForCutoff(float frequency)
{
    return std::clamp((kHighestCutoff - frequency) / kCutoffSpan, 0.0f, 1.0f);
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    ReplaceOrAddSingleCurveValue(kDefaultLowpassLevel, m_LowpassLevelCustomCurve);
    m_OldFormatCurve = false;
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        ReplaceOrAddSingleCurveValue(kDefaultLowpassLevel, m_LowpassLevelCustomCurve);
}

void AudioLowPassFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_OldFormatCurve)
        return;
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    const AudioSource* source = gameObject != nullptr
        ? static_cast<const AudioSource*>(gameObject->QueryComponentImplementation(kClassIDAudioSource))
        : nullptr;
    if (source == nullptr || !(source->GetMaxDistance() > 0.0f))
        return;
    ScaleCurveTime(m_LowpassLevelCustomCurve, 1.0f / source->GetMaxDistance());
    // Once rescaled the curve is in normalised distance; a second awakening must not scale again.
    m_OldFormatCurve = false;
}

void AudioLowPassFilter::SetCutoffFrequency(float frequency)
{
    ReplaceOrAddSingleCurveValue(LevelForCutoff(frequency), m_LowpassLevelCustomCurve);
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    return CutoffForLevel(level);
}

void AudioLowPassFilter::SetCutoffFrequencyInternal(float frequency)
{
    SetParameter(0, frequency);
}

AnimationCurve* AudioLowPassFilter::GetCustomLowpassLevelCurveCopy() const
{
    AnimationCurve* copy = VELTO_NEW(AnimationCurve, kMemAudio)(m_LowpassLevelCustomCurve);
    copy->StripInvalidKeys();
    copy->InvalidateCache();
    return copy;
}

void AudioLowPassFilter::SetCustomLowpassLevelCurve(const AnimationCurve& curve)
{
    if (curve == m_LowpassLevelCustomCurve)
        return;
    m_LowpassLevelCustomCurve = curve;
    float end = curve.GetKeyCount() > 0 ? curve.GetRange().second : 0.0f;
    if (end > 0.0f && std::isfinite(end))
        ScaleCurveTime(m_LowpassLevelCustomCurve, 1.0f / end);
}

void AudioLowPassFilter::PushParameters()
{
    SetParameter(1, m_LowpassResonanceQ);
}

void RegisterClass_AudioLowPassFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioLowPassFilter, &AudioLowPassFilter::RegisterClass, nullptr, nullptr, nullptr);
}
