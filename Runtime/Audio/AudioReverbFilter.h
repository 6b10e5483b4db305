#pragma once

#include "Runtime/Audio/AudioFilter.h"

// One reverb unit in its object's chain. While a preset row is selected the row's values replace
// the covered settings at every push; the user preset keeps the object's own.
class AudioReverbFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)

    AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioReverbFilter() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryLevel, "m_DryLevel");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
        transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }

    void Update() override;
    void CheckConsistency() override;
    void Reset() override;

    // Copies a preset row into the covered settings; the user preset changes nothing.
    void ChangeProperties();
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int preset);

    // The settings by name, as scripts reach them; each setter pushes at once.
    enum Setting
    {
        kDryLevel,
        kRoom,
        kRoomHF,
        kRoomRolloff,
        kDecayTime,
        kDecayHFRatio,
        kReflectionsLevel,
        kReflectionsDelay,
        kReverbLevel,
        kReverbDelay,
        kDiffusion,
        kDensity,
        kHFReference,
        kRoomLF,
        kLFReference,
        kSettingCount
    };
    float Get(Setting setting) const;
    void Set(Setting setting, float value);

protected:
    void PushParameters() override;

private:
    void SetDefaults();
    float* Field(Setting setting);

    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    float m_RoomRolloff;
    int m_ReverbPreset;
};

void RegisterClass_AudioReverbFilter();
