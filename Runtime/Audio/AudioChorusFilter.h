#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Mixes the signal with three taps of itself, their delays swept by a slow oscillator.
class AudioChorusFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)

    AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioChorusFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryMix, "m_DryMix");
        transfer.Transfer(m_WetMix1, "m_WetMix1");
        transfer.Transfer(m_WetMix2, "m_WetMix2");
        transfer.Transfer(m_WetMix3, "m_WetMix3");
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_Rate, "m_Rate");
        transfer.Transfer(m_Depth, "m_Depth");
    }

    void CheckConsistency() override;
    void Reset() override;

    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { Store(m_DryMix, value); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { Store(m_WetMix1, value); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { Store(m_WetMix2, value); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { Store(m_WetMix3, value); }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { Store(m_Delay, value); }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { Store(m_Rate, value); }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { Store(m_Depth, value); }

protected:
    void PushParameters() override;

private:
    void Store(float& field, float value)
    {
        field = value;
        Update();
    }

    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;
    float m_Rate;
    float m_Depth;
};

void RegisterClass_AudioChorusFilter();
