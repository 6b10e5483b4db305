#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Keeps what lies above its cutoff, with a resonance at it.
class AudioHighPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)

    AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioHighPassFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }

    void CheckConsistency() override;
    void Reset() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float frequency)
    {
        m_CutoffFrequency = frequency;
        Update();
    }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float resonance)
    {
        m_HighpassResonanceQ = resonance;
        Update();
    }

protected:
    void PushParameters() override;

private:
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};

void RegisterClass_AudioHighPassFilter();
