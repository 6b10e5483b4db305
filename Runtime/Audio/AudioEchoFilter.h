#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Repeats the signal after a delay, each trip scaled by the decay ratio.
class AudioEchoFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)

    AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioEchoFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_DecayRatio, "m_DecayRatio");
        transfer.Transfer(m_WetMix, "m_WetMix");
        transfer.Transfer(m_DryMix, "m_DryMix");
    }

    void CheckConsistency() override;
    void Reset() override;

    unsigned int GetDelay() const { return m_Delay; }
    void SetDelay(unsigned int milliseconds)
    {
        m_Delay = milliseconds;
        Update();
    }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float ratio)
    {
        m_DecayRatio = ratio;
        Update();
    }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float mix)
    {
        m_DryMix = mix;
        Update();
    }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float mix)
    {
        m_WetMix = mix;
        Update();
    }

protected:
    void PushParameters() override;

private:
    unsigned int m_Delay;
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;
};

void RegisterClass_AudioEchoFilter();
