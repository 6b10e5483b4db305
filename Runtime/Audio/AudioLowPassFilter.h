#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/Math/AnimationCurve.h"

// Keeps what lies below its cutoff. The cutoff comes from a curve over normalised distance whose
// values run from 0 (22,000 Hz) to 1 (10 Hz); the source evaluates it at its listener's distance,
// the listener takes its first key.
class AudioLowPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)

    AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioLowPassFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Cutoff frequencies and the curve's values: f = 22000 - clamp01(v) * 21990.
    static float CutoffForLevel(float level);
    static float LevelForCutoff(float frequency);

    // Replaces the curve by one key at time 0 holding the level of f; the unit hears of it from
    // the next source or listener update.
    void SetCutoffFrequency(float frequency);
    float GetCutoffFrequency() const;
    // The unit's cutoff now, as sources and listeners set it.
    void SetCutoffFrequencyInternal(float frequency);

    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float resonance)
    {
        m_LowpassResonanceQ = resonance;
        Update();
    }

    const AnimationCurve& GetCustomLowpassLevelCurve() const { return m_LowpassLevelCustomCurve; }
    // A copy under the audio label, invalid keys stripped; the caller owns it.
    AnimationCurve* GetCustomLowpassLevelCurveCopy() const;
    // Takes the curve with its time axis scaled so that its last key lands at 1; an equal curve
    // changes nothing.
    void SetCustomLowpassLevelCurve(const AnimationCurve& curve);
    bool NeedsOldFormatUpgrade() const { return m_OldFormatCurve; }

protected:
    void PushParameters() override;

private:
    float m_LowpassResonanceQ;
    AnimationCurve m_LowpassLevelCustomCurve;
    // Read from data that kept the curve over absolute distance.
    bool m_OldFormatCurve;
};

void RegisterClass_AudioLowPassFilter();

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if (TransferFunction::IsSafeBinaryRead() && transfer.IsVersionSmallerOrEqual(2))
        m_OldFormatCurve = true;
}
