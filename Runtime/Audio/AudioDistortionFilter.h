#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Waveshapes the signal by one level.
class AudioDistortionFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)

    AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioDistortionFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
    }

    void CheckConsistency() override;
    void Reset() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float level)
    {
        m_DistortionLevel = level;
        Update();
    }

protected:
    void PushParameters() override;

private:
    float m_DistortionLevel;
};

void RegisterClass_AudioDistortionFilter();
