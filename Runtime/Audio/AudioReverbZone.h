#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

namespace FMOD
{
class Reverb;
}

// A sphere of reverberation around its game object: full inside the minimum distance, fading out
// towards the maximum. Its room comes from a preset row or, for the user preset, its own fields.
class AudioReverbZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour)

    AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Called by the audio manager every frame: the reverb follows the zone's place.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes, activates and fills the kit reverb; logs when the kit refuses it.
    void Init();
    void Cleanup();
    // The kit record of a preset row, or for any other value row 0 with the zone's own fields.
    FMOD_REVERB_PROPERTIES GetReverbProperty(int preset) const;
    // Copies the selected preset into the fields and resets the roll-off factor.
    void ChangeProperties();
    void SetFMODValues();
    // The fields' ranges; the maximum distance never stays below the minimum.
    void VerifyValues();

    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int preset);

    // The room settings by name, as scripts reach them; the ints are millibels.
    enum Setting
    {
        kRoom,
        kRoomHF,
        kRoomLF,
        kDecayTime,
        kDecayHFRatio,
        kReflections,
        kReflectionsDelay,
        kReverb,
        kReverbDelay,
        kHFReference,
        kLFReference,
        kRoomRolloffFactor,
        kDiffusion,
        kDensity,
        kSettingCount
    };
    float Get(Setting setting) const;
    // Store, check the ranges, send.
    void Set(Setting setting, float value);

    FMOD::Reverb* GetFMODReverb() const { return m_FMODReverb; }
    ListNode<AudioReverbZone> m_ManagerNode;

private:
    void SetDefaults();
    // The thirteen room values of a kit record into the fields; the roll-off factor to 0.
    void CopyRoom(const FMOD_REVERB_PROPERTIES& properties);

    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;
    float m_LFReference;
    int m_RoomLF;
    FMOD::Reverb* m_FMODReverb;
};

void RegisterClass_AudioReverbZone();

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
